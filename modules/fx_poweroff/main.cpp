// fx_poweroff: the power-off effect, input 0 collapsing into a bright band,
// a shrinking white line, then black.
#include "effects/poweroff.h"
#include "operator/driver.h"
#include "operator/module.h"

namespace {

const char ident[] = "$Id: poweroff.cpp,v 1.2 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return poweroffRender(static_cast<Yuv8StretchTables*>(job->state), 0, job->lastField,
                        job->fieldIndex, &job->view0, &job->out, &job->area);
}

}  // namespace

extern "C" const ModuleSpec fxPoweroffModule = {
    /*singleInput=*/1,
    {},
    ident,
    /*preCopy=*/0,
    renderEffect,
    /*begin=*/0,
    /*end=*/0,
    /*initialState=*/0,
    sizeof(Yuv8StretchTables)};

VX_MODULE_ENTRY_POINTS(fxPoweroffModule, Yuv8StretchTables, {})
