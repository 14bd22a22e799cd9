// tx_pixels: how the pixels transition renders; what it is and its parameters: description.h.
#include "effects/pixels.h"
#include "modules/tx_pixels/description.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace tx_pixels {
namespace {

constexpr int32_t kBlockSize = paramSlot(description, "block-size");

int32_t renderEffect(const RenderJob* job) {
  return pixelsRenderOverInput0(static_cast<PixelsState*>(job->state), job->random, 0,
                                job->lastField, job->fieldIndex, &job->view1, &job->view0,
                                &job->out, &job->area, job->params[kBlockSize]);
}

void endUse(void* state) { pixelsFreeMask(static_cast<PixelsState*>(state)); }

}  // namespace

// No pre-copy: the effect takes input 0 itself where a block is not yet
// input 1's, so every byte of the area is written once.
extern const ModuleSpec moduleSpec = {&description,
                                      /*preCopy=*/0,      renderEffect,
                                      /*begin=*/0,
                                      /*end=*/endUse,
                                      /*initialState=*/0, sizeof(PixelsState)};

}  // namespace tx_pixels

VX_MODULE_ENTRY_POINTS(tx_pixels, PixelsState, {})
