// A packed frame as its fields in temporal order, and a frame's place in a
// use as field indices: the split vxhost makes of an interlaced clip.
#include "integrations/common/frameFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using integration::FrameScan;

struct ScanCase {
  const char* name;
  FrameScan scan;
  int count;
  int firstFieldLine;   // frame line of line 0 of the first field in time
  int secondFieldLine;  // ... of the second field
};

TEST(FrameFields, FieldsAreEveryOtherLineFirstInTimeFirst) {
  constexpr int kW = 6, kH = 8;
  std::vector<uint8_t> frame(kW * 2 * kH);
  for (int line = 0; line < kH; ++line)
    for (int b = 0; b < kW * 2; ++b) frame[line * kW * 2 + b] = static_cast<uint8_t>(line);
  const ScanCase cases[] = {{"top first", FrameScan::kTopFieldFirst, 2, 0, 1},
                            {"bottom first", FrameScan::kBottomFieldFirst, 2, 1, 0},
                            {"progressive", FrameScan::kProgressive, 1, 0, -1}};
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    VxfxPicture fields[2];
    ASSERT_EQ(integration::framePictures(frame.data(), VXFX_LAYOUT_YUYV, kW, kH, c.scan, fields),
              c.count);
    const int starts[2] = {c.firstFieldLine, c.secondFieldLine};
    for (int k = 0; k < c.count; ++k) {
      const VxfxPicture& f = fields[k];
      EXPECT_EQ(f.layout, VXFX_LAYOUT_YUYV);
      EXPECT_EQ(f.width, kW);
      EXPECT_EQ(f.height, kH / c.count);
      for (int line = 0; line < f.height; ++line) {
        EXPECT_EQ(f.planes[0][line * f.strides[0]], starts[k] + line * c.count) << "line " << line;
        EXPECT_EQ(f.planes[0][line * f.strides[0] + kW * 2 - 1], starts[k] + line * c.count);
      }
    }
  }
}

TEST(FrameFields, AUseOfFFramesHasTwoFFieldsInterlacedAndFProgressive) {
  struct Case {
    int64_t position, length;
    bool interlaced;
    int lastField, firstField;
  };
  const Case cases[] = {
      {0, 4, true, 7, 0},   {3, 4, true, 7, 6}, {0, 4, false, 3, 0},
      {3, 4, false, 3, 3},  {5, 4, true, 7, 6},  // past the out point: held to the last frame
      {-2, 4, false, 3, 0}, {0, 1, true, 1, 0}, {0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const integration::UseFields use = integration::useFields(c.position, c.length, c.interlaced);
    EXPECT_EQ(use.lastField, c.lastField) << c.position << "/" << c.length;
    EXPECT_EQ(use.firstField, c.firstField) << c.position << "/" << c.length;
  }
}

}  // namespace
