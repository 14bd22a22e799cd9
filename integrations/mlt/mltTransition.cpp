// A transition between the frames of track a (input 0) and track b
// (input 1): the position in the use is the frame's place between the
// transition's in and out points.
#include <cstring>

#include "integrations/mlt/mltServices.h"
#include "integrations/mlt/operatorService.h"

namespace integration {
namespace {

// Pops in the reverse order of transitionProcess's pushes: frame b, then the length, then the
// position, then the transition.
int transitionImage(mlt_frame aFrame, uint8_t** image, mlt_image_format* format, int* width,
                    int* height, int writable) {
  (void)writable;
  mlt_frame bFrame = mlt_frame_pop_frame(aFrame);
  const int length = mlt_frame_pop_service_int(aFrame);
  const int position = mlt_frame_pop_service_int(aFrame);
  auto transition = static_cast<mlt_transition>(mlt_frame_pop_service(aFrame));
  mlt_service service = MLT_TRANSITION_SERVICE(transition);

  *format = mlt_image_yuv422;
  // Frame a is requested writable because the render writes its result into a's image in place.
  int error = mlt_frame_get_image(aFrame, image, format, width, height, 1);
  if (error != 0) return error;
  uint8_t* imageB = nullptr;
  mlt_image_format formatB = mlt_image_yuv422;
  // Frame b is requested at a's size and only read, and any mismatch in size or format is caught
  // below.
  int widthB = *width, heightB = *height;
  error = mlt_frame_get_image(bFrame, &imageB, &formatB, &widthB, &heightB, 0);
  // Odd widths are refused because 4:2:2 pairs each chroma sample with two pixels. Returning 0
  // leaves frame a as it came and lets playback go on.
  if (error != 0 || *format != mlt_image_yuv422 || formatB != mlt_image_yuv422 ||
      widthB != *width || heightB != *height || *width % 2 != 0) {
    mlt_log_error(service, "frames of %dx%d and %dx%d in 4:2:2 needed; frame left as it was\n",
                  *width, *height, widthB, heightB);
    return 0;
  }
  renderFrame(service, aFrame, *image, imageB, *width, *height, position, length);
  return 0;
}

mlt_frame transitionProcess(mlt_transition transition, mlt_frame aFrame, mlt_frame bFrame) {
  mlt_frame_push_service(aFrame, transition);
  // The position and length are captured at process time, when the transition and frame are known,
  // and carried on the frame's stack to the image callback.
  mlt_frame_push_service_int(aFrame, mlt_transition_get_position(transition, aFrame));
  mlt_frame_push_service_int(aFrame, mlt_transition_get_length(transition));
  mlt_frame_push_frame(aFrame, bFrame);
  mlt_frame_push_get_image(aFrame, transitionImage);
  return aFrame;
}

}  // namespace

mlt_transition makeTransition(mlt_profile profile, mlt_service_type type, const char* id,
                              char* arg) {
  (void)profile, (void)type;
  mlt_transition transition = mlt_transition_new();
  if (!transition) return nullptr;
  // Everything after the "vxfx." prefix is the operator's name. If the operator cannot be
  // attached, the new transition is closed and null is returned.
  if (!attachOperator(MLT_TRANSITION_SERVICE(transition), id + std::strlen(kServicePrefix), arg)) {
    mlt_transition_close(transition);
    return nullptr;
  }
  transition->process = transitionProcess;
  // Video only: audio is left to the audio transitions.
  mlt_properties_set_int(MLT_TRANSITION_PROPERTIES(transition), "_transition_type", 1);
  return transition;
}

}  // namespace integration
