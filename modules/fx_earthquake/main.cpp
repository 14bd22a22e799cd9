// fx_earthquake: how the earthquake effect renders; what it is and its parameters: description.h.
#include "effects/earthquake.h"
#include "modules/fx_earthquake/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace fx_earthquake {
namespace {

constexpr int32_t kShakeX = paramSlot(description, "shake-x");
constexpr int32_t kShakeY = paramSlot(description, "shake-y");
constexpr int32_t kShakeZoom = paramSlot(description, "shake-zoom");
constexpr int32_t kRampPercent = paramSlot(description, "ramp-percent");

int32_t renderEffect(const RenderJob* job) {
  return earthquakeRender(job->random, 0, job->lastField, job->fieldIndex, &job->view0, &job->out,
                          &job->area, job->params[kShakeX], job->params[kShakeY],
                          job->params[kShakeZoom], job->params[kRampPercent]);
}

}  // namespace

// No pre-copy: the effect paints the area black around the shaken picture.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/0,
                                      /*initialState=*/0, sizeof(DriverNoState)};

}  // namespace fx_earthquake

VX_MODULE_ENTRY_POINTS(fx_earthquake, DriverNoState, {})
