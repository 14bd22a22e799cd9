/*
 * Turns an RGB image into a clip that serves one picture. makeStillClip converts the image once to
 * planar 4:2:2 and, for an interlaced format, splits it into two fields. StillClip then serves
 * those pictures by index, wrapping around their count.
 */
#include "host/clips/stillClip.h"

#include <vector>

namespace vxhost {
namespace {

class StillClip : public ClipSource {
 public:
  StillClip(const std::string& name, ClipFormat format, std::vector<Picture> fields)
      : ClipSource(name, std::move(format)), fields_(std::move(fields)) {}

  bool still() const override { return true; }
  // Fields alternate as in any interlaced clip: top and bottom lines in turn.
  const Picture* field(int64_t n) override {
    // With two fields, n = 5 gives 5 % 2 = 1, the second field. A progressive clip has one
    // picture, so every n gives fields_[0].
    return &fields_[static_cast<size_t>(n % static_cast<int64_t>(fields_.size()))];
  }
  bool hasField(int64_t n) override { return n < static_cast<int64_t>(fields_.size()); }
  int64_t fieldCount() override { return static_cast<int64_t>(fields_.size()); }

 private:
  std::vector<Picture> fields_;  // one frame's
};

}  // namespace

std::unique_ptr<ClipSource> makeStillClip(const std::string& name, const RgbImage& image,
                                          ClipFormat format, ColourMatrix matrix) {
  // The picture's own size replaces any size in `format`.
  format.frameWidth = image.width;
  format.frameHeight = image.height;
  Planar422 frame = planarOfRgb(image, matrix);
  std::vector<Picture> fields;
  if (!format.interlaced()) {
    fields.push_back(pictureOfPlanar(frame));
  } else {
    // The first field in time takes the format's first parity, and the second takes the other one,
    // 1 minus it.
    fields.push_back(pictureOfPlanar(fieldOfFrame(frame, format.firstParity())));
    fields.push_back(pictureOfPlanar(fieldOfFrame(frame, 1 - format.firstParity())));
  }
  return std::make_unique<StillClip>(name, std::move(format), std::move(fields));
}

}  // namespace vxhost
