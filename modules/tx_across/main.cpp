// tx_across: how the across transition renders; what it is and its parameters: description.h.
#include "effects/across.h"
#include "modules/tx_across/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_across {
namespace {

constexpr int32_t kDirection = paramSlot(description, "direction");

int32_t renderEffect(const RenderJob* job) {
  return acrossRender(static_cast<Yuv8StretchTables*>(job->state), 0, job->lastField,
                      job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                      job->params[kDirection]);
}

}  // namespace

// No pre-copy: the effect paints the whole area black before it draws, so a
// copy of input 0 there would only be overwritten.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/0,
                                      /*initialState=*/0, sizeof(Yuv8StretchTables)};

}  // namespace tx_across

VX_MODULE_ENTRY_POINTS(tx_across, Yuv8StretchTables, {})
