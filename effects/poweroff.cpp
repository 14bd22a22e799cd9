#include "effects/poweroff.h"

#include "effects/effectMath.h"
#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8colors.h"
#include "yuv8/yuv8fastcopyline.h"
#include "yuv8/yuv8filldim.h"

namespace {

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

uint8_t raised(uint8_t value, int32_t gain) {
  const int32_t v = value + gain;
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// Adds gain to Y, U and V of every pixel of the band, one pixel after the
// other (the pixel read and write inlined): a chroma pair with both pixels
// inside is raised twice.
void brighten(const ImageView* out, const ImageArea* area, int32_t topBand, int32_t sideBand,
              int32_t gain) {
  const int32_t W = area->width, H = area->height, w = out->width;
  const int32_t plane = w * out->height;
  uint8_t* d = out->data;
  for (int32_t y = topBand; y < H - topBand; ++y) {
    const int32_t row = (area->top + y) * w + area->left;
    for (int32_t i = row + sideBand; i < row + W - sideBand; ++i) {
      const int32_t c = plane + yuv8PairOffset(i);
      d[i] = raised(d[i], gain);
      d[c] = raised(d[c], gain);
      d[c + 8] = raised(d[c + 8], gain);
    }
  }
}

// Input 0 squeezed by about dH lines and dH / 2 columns around the centre.
// hh stays within 0..H so that a field index below 0 cannot widen the band
// beyond the area.
void collapse(Yuv8StretchTables* tables, int32_t L, int32_t n, const ImageView* input0,
              const ImageView* out, const ImageArea* area) {
  const int32_t W = area->width, H = area->height;
  const double shrink = 3.0 * (n + 1) / (L + 2);
  const int32_t hh = clampTo(effectTruncate(H * (1.0 - shrink)), 0, H);
  const int32_t dH = H - hh, topBand = dH / 2, sideBand = dH / 4;
  const CornerRect src = {0, 0, W - 1, H - 1};
  const CornerRect dst = {sideBand, topBand, W - 1 - sideBand, H - 1 - topBand};
  yuv8StretchRectInArea(tables, input0, &src, out, &dst, area);
  const float f = static_cast<float>(3.0 * (n + 1) / (L + 1));
  brighten(out, area, topBand, sideBand, clampTo(effectTruncate(f * 255.0), 0, 255));
}

// The white line on the area's middle line, centred, clipped to the area.
void drawLine(int32_t L, int32_t n, int32_t third, const ImageView* out, const ImageArea* area) {
  const int32_t W = area->width, H = area->height;
  const float g = static_cast<float>(1.0 - (n - third) / (L / 3.0));
  const int32_t hw = effectTruncate(g * static_cast<double>((W - H) / 2));
  if (hw <= 0 || H <= 0) return;
  const int32_t from = clampTo(W / 2 - hw, 0, W), to = clampTo(W / 2 + hw, 0, W);
  const int32_t row = (area->top + H / 2) * out->width + area->left;
  for (int32_t x = from; x < to; ++x) yuv8PutPixel(out, row + x, &yuv8White);
}

}  // namespace

int32_t poweroffRender(Yuv8StretchTables* tables, int32_t first, int32_t N, int32_t n,
                       const ImageView* input0, const ImageView* out, const ImageArea* area) {
  const int32_t L = N - first, third = L / 3;
  yuv8FillArea(out, area, &yuv8Black);
  if (n < third) {
    collapse(tables, L, n, input0, out, area);
  } else if (n < 2 * third) {
    drawLine(L, n, third, out, area);
  }
  return 0;
}
