// Random cases of the pixels transition and their check against the field
// one pixel at a time, into an output holding input 0 and into one that does
// not. Shared by the image's test and the library's (whose rows may be wider).
#ifndef VX_TESTS_SUPPORT_RANDOMPIXELSCASE_H
#define VX_TESTS_SUPPORT_RANDOMPIXELSCASE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "effects/pixels.h"
#include "tests/support/testPictures.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace vxtest {

// A render's copies one pixel at a time: every pixel inside the mask, the
// area and both pictures whose level lies below the field's threshold.
inline void refPixelsField(const PixelsState& mask, int32_t N, int32_t n, const ImageView* input1,
                           const ImageView* out, const ImageArea& area) {
  const int32_t threshold = (255 * n + 255) / (N + 2);
  const int32_t w = mask.w, h = mask.h;
  for (int32_t y = 0; y < h && y < area.height && area.top + y < out->height; ++y)
    for (int32_t x = 0; x < w && x < area.width && area.left + x < input1->width; ++x) {
      const int32_t i = (area.top + y) * input1->width + area.left + x;
      if (mask.pixelsMask[y * w + x] < threshold) yuv8CopyPixel(input1, i, out, i);
    }
}

// Gives `state` a new w x h mask: a random level per pixel, or per block of
// random size as the transition makes them, so that long runs of pixels
// come from one picture.
inline void setRandomPixelsMask(std::mt19937& gen, PixelsState* state, int32_t w, int32_t h) {
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  pixelsFreeMask(state);
  state->w = w;
  state->h = h;
  state->pixelsMask = static_cast<uint8_t*>(malloc(static_cast<size_t>(w * h)));
  const bool blocks = pick(0, 1) != 0;
  const int32_t blockW = pick(1, 80), blockH = pick(1, 8);
  std::vector<uint8_t> blockLevels(static_cast<size_t>(((w + blockW - 1) / blockW) * h));
  for (uint8_t& level : blockLevels) level = static_cast<uint8_t>(gen());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t block =
          static_cast<size_t>((y / blockH) * ((w + blockW - 1) / blockW) + x / blockW);
      state->pixelsMask[y * w + x] = blocks ? blockLevels[block] : static_cast<uint8_t>(gen());
    }
}

// Renders case `round` with pixelsRender into an output that already holds
// input 0: random sizes, input 1 taller than the output, areas touching any
// edge, masks smaller or larger than the area. Input 1 must stay as it was.
inline void checkRandomPixelsField(std::mt19937& gen, int round, int32_t width, int32_t height,
                                   PixelsState* state) {
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  Picture input1(width, height + pick(0, 3)), out(width, height);
  input1.fillRandom(static_cast<uint32_t>(2 * round));
  out.fillRandom(static_cast<uint32_t>(2 * round + 1));
  const int32_t x = pick(0, 2) ? pick(0, width - 1) : 0, y = pick(0, height - 1);
  out.setArea(x, y, pick(0, 2) ? pick(1, width - x) : width - x, pick(1, height - y));
  const ImageArea area = out.area();
  const int32_t w = pick(0, 2) ? pick(1, area.width + 2) : area.width;
  setRandomPixelsMask(gen, state, w, pick(1, area.height + 2));
  // Thresholds from 0 (long uses, field 0) to beyond 255 (fields past N,
  // where every level is chosen).
  const int32_t N = pick(1, 300), n = pick(0, 7) ? pick(0, N) : N + pick(1, 3);
  Picture expected = out;
  const Picture before1 = input1;
  ASSERT_EQ(pixelsRender(state, nullptr, 0, N, n, &input1.view, &input1.view, &out.view, &area, 8),
            0);
  refPixelsField(*state, N, n, &input1.view, &expected.view, area);
  ASSERT_EQ(out.bytes, expected.bytes)
      << "round " << round << ": " << width << "x" << height << ", area " << x << "," << y << " "
      << area.width << "x" << area.height << ", mask " << state->w << "x" << state->h;
  ASSERT_EQ(input1.bytes, before1.bytes);
}

// Renders case `round` with pixelsRenderOverInput0 into an output that does
// not hold input 0: as the bytes of input 0's area copied first and then the
// field. Whole pictures of odd widths (pairs shared by the end of one row and
// the start of the next), masks smaller than the area, partial areas and a
// taller input 1. Neither input may change.
inline void checkRandomPixelsOverInput0(std::mt19937& gen, int round, int32_t width, int32_t height,
                                        PixelsState* state) {
  auto pick = [&gen](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(gen);
  };
  Picture input1(width, height + (pick(0, 5) ? 0 : pick(1, 3))), input0(width, height),
      out(width, height);
  input1.fillRandom(static_cast<uint32_t>(3 * round));
  input0.fillRandom(static_cast<uint32_t>(3 * round + 1));
  out.fillRandom(static_cast<uint32_t>(3 * round + 2));
  if (pick(0, 3)) {
    out.setArea(0, 0, width, height);
  } else {
    const int32_t x = pick(0, width - 1), y = pick(0, height - 1);
    out.setArea(x, y, pick(1, width - x), pick(1, height - y));
  }
  const ImageArea area = out.area();
  const bool covering = pick(0, 3) != 0;
  const int32_t w = covering ? area.width + pick(0, 2) : pick(1, area.width + 2);
  const int32_t h = covering ? area.height + pick(0, 2) : pick(1, area.height + 2);
  setRandomPixelsMask(gen, state, w, h);
  // Thresholds from 0 (long uses, field 0) to beyond 255 (fields past N,
  // where every level is chosen).
  const int32_t N = pick(1, 300), n = pick(0, 7) ? pick(0, N) : N + pick(1, 3);
  Picture expected = out;
  const Picture before0 = input0, before1 = input1;
  yuv8CopyArea(&input0.view, &expected.view, &area);
  refPixelsField(*state, N, n, &input1.view, &expected.view, area);
  ASSERT_EQ(pixelsRenderOverInput0(state, nullptr, 0, N, n, &input1.view, &input0.view, &out.view,
                                   &area, 8),
            0);
  ASSERT_EQ(out.bytes, expected.bytes)
      << "round " << round << ": " << width << "x" << height << ", area " << area.left << ","
      << area.top << " " << area.width << "x" << area.height << ", mask " << w << "x" << h;
  ASSERT_EQ(input0.bytes, before0.bytes);
  ASSERT_EQ(input1.bytes, before1.bytes);
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_RANDOMPIXELSCASE_H
