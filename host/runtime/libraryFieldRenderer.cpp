// Field renderers over the library: each owns an instance set up as the
// host's own, and seeks it to every field before rendering it, so fields
// taken in any order get the bytes of the in-order use.
#include "host/runtime/fieldRenderer.h"
#include "host/runtime/libraryPicture.h"
#include "include/vxfx.h"

namespace vxhost {
namespace {

class LibraryFieldRenderer : public FieldRenderer {
 public:
  // Takes ownership of an instance that newLibraryFieldRenderer has already created; the instance
  // is destroyed with the renderer.
  LibraryFieldRenderer(VxfxInstance* instance, const FieldRendererSettings& settings)
      : instance_(instance),
        name_(settings.name),
        lastField_(settings.lastField),
        area_{settings.area.x, settings.area.y, settings.area.width, settings.area.height} {}
  ~LibraryFieldRenderer() override { vxfx_destroy(instance_); }
  LibraryFieldRenderer(const LibraryFieldRenderer&) = delete;
  LibraryFieldRenderer& operator=(const LibraryFieldRenderer&) = delete;

  bool render(int32_t n, const PlanarField& input0, const PlanarField* input1,
              const PlanarField& output, std::string* error) override {
    const VxfxPicture in0 = planarPicture(input0), out = planarPicture(output);
    const VxfxPicture in1 = input1 ? planarPicture(*input1) : VxfxPicture{};
    // Seeking to n before each render gives the instance the state an in-order use has at field n,
    // whatever field was rendered before.
    VxfxStatus status = vxfx_seek(instance_, n);
    if (status == VXFX_OK) {
      // A second picture is passed only when input1 was given. lastField and the area are the ones
      // fixed at construction.
      status = vxfx_render(instance_, n, lastField_, &in0, input1 ? &in1 : nullptr, &out, &area_);
    }
    if (status == VXFX_OK) return true;
    *error = name_ + " failed to render field " + std::to_string(n) + ": " + vxfx_error(instance_);
    return false;
  }

 private:
  VxfxInstance* instance_;
  std::string name_;
  int32_t lastField_;
  VxfxArea area_;
};

}  // namespace

std::unique_ptr<FieldRenderer> newLibraryFieldRenderer(const FieldRendererSettings& settings,
                                                       std::string* error) {
  VxfxInstance* instance = nullptr;
  if (vxfx_create(settings.name.c_str(), &instance) != VXFX_OK) {
    *error = "cannot create " + settings.name;
    return nullptr;
  }
  // The renderer is made before the parameters are set, so every failing return below destroys the
  // instance through the renderer.
  auto renderer = std::make_unique<LibraryFieldRenderer>(instance, settings);
  for (const auto& [param, value] : settings.params) {
    if (vxfx_set_param_int(instance, param.c_str(), value) != VXFX_OK) {
      *error = "parameter " + param + ": " + vxfx_error(instance);
      return nullptr;
    }
  }
  // Map paths are set after the integer parameters. The first refusal from either list ends the
  // setup and returns null.
  for (const auto& [param, path] : settings.maps) {
    if (vxfx_set_param(instance, param.c_str(), path.c_str()) != VXFX_OK) {
      *error = std::string("parameter ") + vxfx_error(instance);
      return nullptr;
    }
  }
  // The seed is set last, only after every parameter and map was accepted.
  vxfx_set_seed(instance, settings.seed);
  return renderer;
}

}  // namespace vxhost
