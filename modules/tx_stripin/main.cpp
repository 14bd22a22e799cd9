// tx_stripin: how the strip-in transition renders; what it is and its parameters: description.h.
#include "effects/stripin.h"
#include "modules/tx_stripin/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_stripin {
namespace {

constexpr int32_t kOrientation = paramSlot(description, "orientation");

int32_t renderEffect(const RenderJob* job) {
  return stripinRender(static_cast<Yuv8StretchTables*>(job->state), 0, job->lastField,
                       job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                       job->params[kOrientation]);
}

}  // namespace

// No pre-copy: the effect lays input 0 under its strips itself.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/0,
                                      /*initialState=*/0, sizeof(Yuv8StretchTables)};

}  // namespace tx_stripin

VX_MODULE_ENTRY_POINTS(tx_stripin, Yuv8StretchTables, {})
