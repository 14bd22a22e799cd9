// An effect on the frames of one clip: the position in the use is the
// frame's place between the filter's in and out points, or, when the filter
// has none, in the clip it is attached to: an editor's timeline entry, a cut
// of a longer source, is the use, not the whole source.
#include <cstring>

#include "integrations/mlt/mltServices.h"
#include "integrations/mlt/operatorService.h"

namespace integration {
namespace {

int filterImage(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height,
                int writable) {
  (void)writable;
  const int length = mlt_frame_pop_service_int(frame);
  const int position = mlt_frame_pop_service_int(frame);
  auto filter = static_cast<mlt_filter>(mlt_frame_pop_service(frame));
  mlt_service service = MLT_FILTER_SERVICE(filter);

  *format = mlt_image_yuv422;
  const int error = mlt_frame_get_image(frame, image, format, width, height, 1);
  if (error != 0) return error;
  if (*format != mlt_image_yuv422 || *width % 2 != 0) {
    mlt_log_error(service, "a %dx%d frame in 4:2:2 needed; frame left as it was\n", *width,
                  *height);
    return 0;
  }
  renderFrame(service, frame, *image, nullptr, *width, *height, position, length);
  return 0;
}

// The frame's place in the use and the use's length in frames. MLT counts a
// filter without in and out points on a cut in the cut's source, from its
// first frame to its last.
void placeInUse(mlt_filter filter, mlt_frame frame, int* position, int* length) {
  *position = mlt_filter_get_position(filter, frame);
  *length = mlt_filter_get_length2(filter, frame);
  if (mlt_filter_get_in(filter) != 0 || mlt_filter_get_out(filter) != 0) return;
  mlt_producer clip = mlt_frame_get_original_producer(frame);
  if (!clip || !mlt_producer_is_cut(clip)) return;
  const mlt_position in = mlt_producer_get_in(clip);
  *position = static_cast<int>(mlt_frame_get_position(frame) - in);
  *length = static_cast<int>(mlt_producer_get_out(clip) - in + 1);
}

mlt_frame filterProcess(mlt_filter filter, mlt_frame frame) {
  int position = 0, length = 0;
  placeInUse(filter, frame, &position, &length);
  mlt_frame_push_service(frame, filter);
  mlt_frame_push_service_int(frame, position);
  mlt_frame_push_service_int(frame, length);
  mlt_frame_push_get_image(frame, filterImage);
  return frame;
}

}  // namespace

mlt_filter makeFilter(mlt_profile profile, mlt_service_type type, const char* id, char* arg) {
  (void)profile, (void)type;
  mlt_filter filter = mlt_filter_new();
  if (!filter) return nullptr;
  if (!attachOperator(MLT_FILTER_SERVICE(filter), id + std::strlen(kServicePrefix), arg)) {
    mlt_filter_close(filter);
    return nullptr;
  }
  filter->process = filterProcess;
  return filter;
}

}  // namespace integration
