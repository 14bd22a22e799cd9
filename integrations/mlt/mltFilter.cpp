// An effect on the frames of one clip: the position in the use is the
// frame's place between the filter's in and out points (the whole clip when
// the filter has none).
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

mlt_frame filterProcess(mlt_filter filter, mlt_frame frame) {
  mlt_frame_push_service(frame, filter);
  mlt_frame_push_service_int(frame, mlt_filter_get_position(filter, frame));
  mlt_frame_push_service_int(frame, mlt_filter_get_length2(filter, frame));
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
