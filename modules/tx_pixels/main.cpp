// tx_pixels: the pixels transition, input 1 replacing input 0 in random blocks.
#include "effects/pixels.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"

namespace {

ParamDescriptor blockSize = {
    .range = {PARAM_RANGE, PARAM_NAME_BLOCK_SIZE, 4, PARAM_INFO_BLOCK_SIZE, 0, 8, 25, 16}};

const char ident[] = "$Id: pixels.cpp,v 1.4 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return pixelsRender(static_cast<PixelsState*>(job->state), job->random, 0, job->lastField,
                      job->fieldIndex, &job->view1, &job->view0, &job->out, &job->area,
                      job->params[0]);
}

void endUse(void* state) { pixelsFreeMask(static_cast<PixelsState*>(state)); }

}  // namespace

extern "C" const ModuleSpec txPixelsModule = {
    /*singleInput=*/0,
    {&blockSize},
    ident,
    /*preCopy=*/yuv8CopyArea,
    renderEffect,
    /*begin=*/0,
    /*end=*/endUse,
    /*initialState=*/0,
    sizeof(PixelsState)};

VX_MODULE_ENTRY_POINTS(txPixelsModule, PixelsState, {})
