// The library backend of the native host: an instance of libvxfx per
// operator, described from the library's own table, rendering each field
// from the clips' planes (or field pictures) straight into the planes the
// output gives (or a picture reused from field to field).
#include <chrono>

#include "host/runtime/libraryPicture.h"
#include "host/runtime/loadedOperator.h"
#include "include/vxfx.h"

namespace vxhost {
namespace {

// Converts one entry of the library's parameter table. Any kind other than choice or map is
// treated as a range, and the default becomes the current value because there is no descriptor to
// hold one.
ParamInfo paramOf(const VxfxParamInfo& info, int number) {
  ParamInfo param;
  param.number = number;
  param.kind = info.kind == VXFX_PARAM_CHOICE ? uint16_t{PARAM_CHOICE}
               : info.kind == VXFX_PARAM_MAP  ? uint16_t{PARAM_MAP}
                                              : uint16_t{PARAM_RANGE};
  param.minimum = info.minimum;
  param.maximum = info.maximum;
  param.current = info.defaultValue;
  param.name = info.name;
  param.meaning = info.meaning;
  for (int i = 0; i < info.choiceCount; ++i) param.choiceWords.push_back(info.choices[i]);
  return param;
}

// Parameters are numbered from 1 in table order, so params[0] answers to the key "1" in findParam.
// An input count other than 1 makes the operator a two-input one.
TagListDescription describe(const VxfxOperatorInfo& info) {
  TagListDescription description;
  description.singleInput = info.inputs == 1;
  for (int i = 0; i < info.paramCount; ++i)
    description.params.push_back(paramOf(info.params[i], i + 1));
  return description;
}

// A field-layout picture of the library over a host picture, without a copy.
VxfxPicture fieldPicture(const Picture& picture) {
  VxfxPicture p{};
  p.layout = VXFX_LAYOUT_FIELD;
  p.width = picture.width;
  p.height = picture.height;
  // The library's plane pointer is not const. The output picture is written through it, so its
  // bytes must already be sized.
  p.planes[0] = const_cast<uint8_t*>(picture.bytes.data());
  return p;
}

// Input `input` of field n as the plan has it: planes where it holds them,
// else its picture; false when it has neither.
bool inputPicture(const UsePlan& plan, int32_t input, int32_t n, VxfxPicture* picture) {
  PlanarField planes;
  // Planes are preferred when the plan offers them for this input and field. The picture is used
  // only when inputPlanes is absent or declines.
  if (plan.inputPlanes && plan.inputPlanes(input, n, &planes)) {
    *picture = planarPicture(planes);
    return true;
  }
  const Picture* field = plan.input(input, n);
  if (field) *picture = fieldPicture(*field);
  return field != nullptr;
}

class LibraryBackend : public OperatorBackend {
 public:
  explicit LibraryBackend(VxfxInstance* instance)
      : instance_(instance), origin_(std::string("libvxfx ") + vxfx_version()) {}
  ~LibraryBackend() override { vxfx_destroy(instance_); }
  LibraryBackend(const LibraryBackend&) = delete;
  LibraryBackend& operator=(const LibraryBackend&) = delete;

  const std::string& origin() const override { return origin_; }
  bool writeParam(const ParamInfo& param, int32_t value, std::string* error) override {
    if (vxfx_set_param_int(instance_, param.name.c_str(), value) == VXFX_OK) return true;
    *error = "parameter " + param.name + ": " + vxfx_error(instance_);
    return false;
  }
  bool writeMap(const ParamInfo& param, const std::string& path, std::string* error) override {
    if (vxfx_set_param(instance_, param.name.c_str(), path.c_str()) == VXFX_OK) return true;
    *error = std::string("parameter ") + vxfx_error(instance_);
    return false;
  }
  void seed(uint32_t seed) override {
    // The seed is kept so that fieldRenderer can pass the same seed to the instances it creates;
    // it stays 1 until seed is called.
    seed_ = seed;
    vxfx_set_seed(instance_, seed);
  }
  UseResult run(LoadedOperator& op, const UsePlan& plan) override;
  std::unique_ptr<FieldRenderer> fieldRenderer(const LoadedOperator& op, int32_t lastField,
                                               const FieldArea& area, std::string* error) override {
    FieldRendererSettings settings{op.name(), {}, seed_, lastField, area, {}};
    for (const ParamInfo& p : op.description().params) {
      if (p.isMap()) {
        // A map never set stays unset: the render says which is missing.
        if (!p.mapPath.empty()) settings.maps.emplace_back(p.name, p.mapPath);
      } else {
        // value() yields current here, because library parameters have no descriptor.
        settings.params.emplace_back(p.name, p.value());
      }
    }
    return newLibraryFieldRenderer(settings, error);
  }

 private:
  VxfxInstance* instance_;
  std::string origin_;
  uint32_t seed_ = 1;
};

UseResult LibraryBackend::run(LoadedOperator& op, const UsePlan& plan) {
  UseResult use;
  const VxfxArea area = {plan.area.x, plan.area.y, plan.area.width, plan.area.height};
  // Two inputs make the operator a transition, which needs input 1 for every field as well.
  const bool transition = op.inputCount() == 2;
  Picture output;  // for outputs that take no planes; its buffer serves every field
  vxfx_begin(instance_);
  using Clock = std::chrono::steady_clock;
  for (int32_t n = 0; n <= plan.lastField; ++n) {
    VxfxPicture in0{}, in1{}, out{};
    if (!inputPicture(plan, 0, n, &in0) || (transition && !inputPicture(plan, 1, n, &in1))) {
      stopUse(&use, UseOutcome::kRenderFailed, n,
              op.name() + " has no input field " + std::to_string(n));
      break;
    }
    PlanarField planes;
    const bool intoPlanes = plan.outputPlanes && plan.outputPlanes(n, &planes);
    if (intoPlanes) {
      // When rendering into the output's planes, the host picture is emptied so it carries no
      // bytes from an earlier field.
      output.bytes.clear();
      out = planarPicture(planes);
    } else {
      output.width = in0.width;
      output.height = in0.height;
      // The buffer is sized from the first input's dimensions on every field, so the reused buffer
      // follows any change of size.
      output.bytes.resize(vxfx_field_size(in0.width, in0.height));
      out = fieldPicture(output);
    }
    // Only the render call is timed; fetching inputs and delivering the field are not counted.
    const auto start = Clock::now();
    const VxfxStatus status =
        vxfx_render(instance_, n, plan.lastField, &in0, transition ? &in1 : nullptr, &out, &area);
    use.renderSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (status != VXFX_OK) {
      stopUse(&use, UseOutcome::kRenderFailed, n,
              op.name() + " failed to render field " + std::to_string(n) + ": " +
                  vxfx_error(instance_));
      break;
    }
    // A false return from deliverField ends the loop without a further stopUse here.
    if (!deliverField(plan, n, output, &use)) break;
  }
  // This is reached after every break too, so each vxfx_begin is matched by one vxfx_end.
  vxfx_end(instance_);
  return use;
}

}  // namespace

std::unique_ptr<LoadedOperator> LoadedOperator::openBuiltin(const std::string& name,
                                                            std::string* error) {
  // The table's own name, not the one typed, names both the instance and the operator.
  const VxfxOperatorInfo* info = vxfx_find_operator(name.c_str());
  VxfxInstance* instance = nullptr;
  if (!info || vxfx_create(info->name, &instance) != VXFX_OK) {
    *error = info ? "cannot create " + name + ": out of memory" : "no operator '" + name + "'";
    return nullptr;
  }
  return std::make_unique<LoadedOperator>(std::make_unique<LibraryBackend>(instance), info->name,
                                          describe(*info));
}

}  // namespace vxhost
