// Renders single fields of one use in any order, each with the bytes an
// in-order use gives it: what lets a host render several fields at once,
// one renderer per thread. Renderers share nothing with each other.
#ifndef VX_HOST_RUNTIME_FIELDRENDERER_H
#define VX_HOST_RUNTIME_FIELDRENDERER_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/runtime/picture.h"
#include "host/runtime/usePlan.h"

namespace vxhost {

class FieldRenderer {
 public:
  virtual ~FieldRenderer() = default;
  // Renders field n of the use from the planes of its inputs into the
  // planes of `output` (all of one size); input1 is null for an effect.
  // False with a one-line reason in *error.
  virtual bool render(int32_t n, const PlanarField& input0, const PlanarField* input1,
                      const PlanarField& output, std::string* error) = 0;
};

// What a library renderer is made from: the operator, its parameter
// values by name, the seed, and the use's last field and area.
struct FieldRendererSettings {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> params;
  uint32_t seed = 1;
  int32_t lastField = 1;
  FieldArea area;
  std::vector<std::pair<std::string, std::string>> maps;  // map parameters: their files
};

// A renderer over an instance of the library of its own (which reads the
// maps again); null with a reason in *error when the instance cannot be
// made or a parameter is refused.
std::unique_ptr<FieldRenderer> newLibraryFieldRenderer(const FieldRendererSettings& settings,
                                                       std::string* error);

}  // namespace vxhost

#endif  // VX_HOST_RUNTIME_FIELDRENDERER_H
