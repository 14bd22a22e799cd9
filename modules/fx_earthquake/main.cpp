// fx_earthquake: the earthquake effect, input 0 shaken and zoomed at random
// on a black background.
#include "effects/earthquake.h"
#include "operator/driver.h"
#include "operator/module.h"
#include "operator/paramIds.h"

namespace {

ParamDescriptor shakeX = {
    .range = {PARAM_RANGE, PARAM_NAME_SHAKE_X, 4, PARAM_INFO_SHAKE_X, 0, 0, 15, 5}};
ParamDescriptor shakeY = {
    .range = {PARAM_RANGE, PARAM_NAME_SHAKE_Y, 4, PARAM_INFO_SHAKE_Y, 0, 0, 15, 5}};
ParamDescriptor shakeZoom = {
    .range = {PARAM_RANGE, PARAM_NAME_SHAKE_ZOOM, 4, PARAM_INFO_SHAKE_ZOOM, 0, 0, 15, 5}};
ParamDescriptor rampPercent = {
    .range = {PARAM_RANGE, PARAM_NAME_RAMP_PERCENT, 4, PARAM_INFO_RAMP_PERCENT, 0, 0, 99, 25}};

const char ident[] = "$Id: earthquake.cpp,v 1.6 2026/11/30 10:12:44 vxfx Exp $";

int32_t renderEffect(const RenderJob* job) {
  return earthquakeRender(job->random, 0, job->lastField, job->fieldIndex, &job->view0, &job->out,
                          &job->area, job->params[0], job->params[1], job->params[2],
                          job->params[3]);
}

}  // namespace

extern "C" const ModuleSpec fxEarthquakeModule = {
    /*singleInput=*/1,
    {&shakeX, &shakeY, &shakeZoom, &rampPercent},
    ident,
    /*preCopy=*/0,
    renderEffect,
    /*begin=*/0,
    /*end=*/0,
    /*initialState=*/0,
    sizeof(DriverNoState)};

VX_MODULE_ENTRY_POINTS(fxEarthquakeModule, DriverNoState, {})
