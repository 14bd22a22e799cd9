// tx_kleckse: how the blots wipe renders; what it is and its parameters: description.h.
#include "effects/alpha.h"
#include "effects/kleckse.h"
#include "modules/tx_kleckse/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_kleckse {
namespace {

// The stretched mask and the inflated blots mask it is made from. The blots
// mask is inflated on OP_ACTION_BEGIN (or by the first render that needs it)
// and released on OP_ACTION_END.
struct KleckseModuleState {
  AlphaState alpha;
  KleckseState kleckse;
};

constexpr KleckseModuleState initialState = {ALPHA_STATE_INIT, {0}};

int32_t renderEffect(const RenderJob* job) {
  KleckseModuleState* state = static_cast<KleckseModuleState*>(job->state);
  // A render without OP_ACTION_BEGIN, or after a failed one, inflates the
  // mask itself; if that fails too, a render that needs it fails.
  const uint8_t* mask = state->kleckse.kleckseMask;
  if (!mask) mask = kleckseLoadMask(&state->kleckse);
  return alphaRender(&state->alpha, mask, 0, job->lastField, job->fieldIndex, &job->view1,
                     &job->view0, &job->out, &job->area, /*reverse=*/0);
}

void beginUse(void* state) { kleckseLoadMask(&static_cast<KleckseModuleState*>(state)->kleckse); }

void endUse(void* state) {
  KleckseModuleState* s = static_cast<KleckseModuleState*>(state);
  kleckseFreeMask(&s->kleckse);
  alphaFreeMask(&s->alpha);
}

}  // namespace

// No pre-copy: the wipe writes every luma byte and chroma pair of the area
// from the inputs, so a copy of input 0 there would only be overwritten.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,
                                      renderEffect,
                                      /*begin=*/beginUse,
                                      /*end=*/endUse,
                                      /*initialState=*/&initialState,
                                      sizeof initialState};

}  // namespace tx_kleckse

VX_MODULE_ENTRY_POINTS(tx_kleckse, tx_kleckse::KleckseModuleState, tx_kleckse::initialState)
