// tx_mask: how the map wipe renders; what it is and its parameters: description.h.
// Its map parameter has no place in the plug-in contract, so it renders in
// the library alone.
#include "effects/mask.h"
#include "modules/tx_mask/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_mask {
namespace {

constexpr int32_t kMap = paramSlot(description, "map");
constexpr int32_t kSoftness = paramSlot(description, "softness");
constexpr int32_t kInvert = paramSlot(description, "invert");

constexpr MaskState initialState = MASK_STATE_INIT;

int32_t renderEffect(const RenderJob* job) {
  const ParamMap* given = job->maps[kMap];
  if (!given) return 1;
  const MaskMap map = {given->values, given->width, given->height};
  // The map's slot holds its serial number: a new map makes the stretched one anew.
  return maskRender(static_cast<MaskState*>(job->state), &map, job->params[kMap], 0, job->lastField,
                    job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                    job->params[kSoftness], job->params[kInvert]);
}

void endUse(void* state) { maskFreeScaled(static_cast<MaskState*>(state)); }

}  // namespace

// No pre-copy: the wipe writes every luma byte and chroma pair of the area.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,
                                      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/endUse,
                                      /*initialState=*/&initialState,
                                      sizeof initialState};

}  // namespace tx_mask

VX_MODULE_ENTRY_POINTS(tx_mask, MaskState, tx_mask::initialState)
