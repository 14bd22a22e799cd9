// One MLT service (transition or filter) with the library operator it runs.
//
// Each service owns one library instance, kept in its properties and
// released with it. MLT renders frames on several threads at once and in any
// order; the threads take turns with the instance under the service's lock,
// and every field is rendered after a seek to its index, so a field's bytes
// depend only on the frames, the parameters, the seed and its index.
#ifndef VX_INTEGRATIONS_MLT_OPERATORSERVICE_H
#define VX_INTEGRATIONS_MLT_OPERATORSERVICE_H

#include <framework/mlt.h>

#include <cstdint>

namespace integration {

// Gives `service` an instance of the operator named `operatorName` and sets
// its properties to the operator's defaults (and the first parameter to
// `arg` when one is given; a map has no default). False when the library
// cannot make one.
bool attachOperator(mlt_service service, const char* operatorName, const char* arg);

// Renders the frame at `position` of a use `length` frames long in place
// into `image0` (packed 4:2:2, width x height); `image1` is input 1 for a
// transition and ignored for an effect. The frame's own progressive and
// field order flags (else the profile's) say whether it is rendered as two
// fields or one picture; the service property `progressive`, unless empty,
// overrides them.
// Failures are logged on the service and leave image0 as it was.
void renderFrame(mlt_service service, mlt_frame frame, uint8_t* image0, const uint8_t* image1,
                 int width, int height, int64_t position, int64_t length);

}  // namespace integration

#endif  // VX_INTEGRATIONS_MLT_OPERATORSERVICE_H
