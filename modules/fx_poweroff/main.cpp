// fx_poweroff: how the power-off effect renders; what it is and its parameters: description.h.
#include "effects/poweroff.h"
#include "modules/fx_poweroff/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace fx_poweroff {
namespace {

int32_t renderEffect(const RenderJob* job) {
  return poweroffRender(static_cast<Yuv8StretchTables*>(job->state), 0, job->lastField,
                        job->fieldIndex, &job->view0, &job->out, &job->area);
}

}  // namespace

// No pre-copy: the effect writes the whole area, picture, band or black.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/0,
                                      /*initialState=*/0, sizeof(Yuv8StretchTables)};

}  // namespace fx_poweroff

VX_MODULE_ENTRY_POINTS(fx_poweroff, Yuv8StretchTables, {})
