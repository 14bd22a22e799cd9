/*
 * Converts between RGBA and limited-range planar YUV 4:2:2 with fixed-point coefficients worked
 * out at compile time from each standard's kr and kb. The matrix picks the table on each call. The
 * forward pass writes one luma byte per pixel and one U and V from each pair's summed RGB; the way
 * back gives both pixels of a pair the same chroma.
 */
#include "integrations/common/rgbYuv.h"

namespace integration {
namespace {

// With 16 fraction bits, a coefficient of 1.0 is stored as 65536.
constexpr int kShift = 16;
constexpr int32_t kHalf = 1 << (kShift - 1);

// Rounds half away from zero, so a negative coefficient is the exact negation of the positive one:
// fixed(-0.5) is -32768.
constexpr int32_t fixed(double x) {
  return x >= 0 ? static_cast<int32_t>(x * (1 << kShift) + 0.5)
                : -static_cast<int32_t>(-x * (1 << kShift) + 0.5);
}

// Forward: Y = 16 + yr R + yg G + yb B; U = 128 + ur R + ug G + ub B, V alike.
// Back: R = ys (Y - 16) + rv (V - 128), G = ys (Y - 16) + gu (U - 128) +
// gv (V - 128), B = ys (Y - 16) + bu (U - 128).
struct Coefficients {
  int32_t yr, yg, yb, ur, ug, ub, vr, vg, vb;
  int32_t ys, rv, gu, gv, bu;
};

// ly and lc scale 0..255 into 219 luma and 224 chroma steps; dividing by cb and cr brings B-Y and
// R-Y to plus or minus a half first. The way back inverts these steps, and green is recovered from
// Y less the red and blue shares over kg.
constexpr Coefficients coefficients(double kr, double kb) {
  const double kg = 1 - kr - kb, ly = 219.0 / 255, lc = 224.0 / 255;
  const double cb = 2 * (1 - kb), cr = 2 * (1 - kr);
  return Coefficients{fixed(ly * kr),
                      fixed(ly * kg),
                      fixed(ly * kb),
                      fixed(-lc * kr / cb),
                      fixed(-lc * kg / cb),
                      fixed(lc * (1 - kb) / cb),
                      fixed(lc * (1 - kr) / cr),
                      fixed(-lc * kg / cr),
                      fixed(-lc * kb / cr),
                      fixed(1 / ly),
                      fixed(cr / lc),
                      fixed(-cb * kb / kg / lc),
                      fixed(-cr * kr / kg / lc),
                      fixed(cb / lc)};
}

constexpr Coefficients kBt601 = coefficients(0.299, 0.114);
constexpr Coefficients kBt709 = coefficients(0.2126, 0.0722);

// Any matrix other than BT.709 takes the BT.601 table.
const Coefficients& of(YuvMatrix matrix) { return matrix == YuvMatrix::kBt709 ? kBt709 : kBt601; }

uint8_t clampByte(int32_t value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Rounds a value with kShift fraction bits (floor of value + 1/2).
int32_t rounded(int32_t value, int shift = kShift) { return (value + (1 << (shift - 1))) >> shift; }

}  // namespace

// Either dimension past the limit chooses BT.709: 1024 x 576 itself stays BT.601, while 1280 x 720
// is BT.709.
YuvMatrix matrixForSize(int width, int height) {
  return width > 1024 || height > 576 ? YuvMatrix::kBt709 : YuvMatrix::kBt601;
}

void rgbaToYuv422(const uint8_t* rgba, int rgbaWidth, YuvMatrix matrix, const Planar422& dst) {
  const Coefficients& c = of(matrix);
  for (int row = 0; row < dst.height; ++row) {
    const uint8_t* line = rgba + static_cast<ptrdiff_t>(row) * rgbaWidth * 4;
    uint8_t* y = dst.y + static_cast<ptrdiff_t>(row) * dst.width;
    uint8_t* u = dst.u + static_cast<ptrdiff_t>(row) * (dst.width / 2);
    uint8_t* v = dst.v + static_cast<ptrdiff_t>(row) * (dst.width / 2);
    for (int x = 0; x < dst.width; x += 2) {
      // Columns at or past rgbaWidth repeat the last RGBA pixel: with rgbaWidth 5 and width 6,
      // pixel 5 reuses pixel 4.
      const uint8_t* p0 = line + 4 * (x < rgbaWidth ? x : rgbaWidth - 1);
      const uint8_t* p1 = line + 4 * (x + 1 < rgbaWidth ? x + 1 : rgbaWidth - 1);
      // No clamp is needed here: both tables' luma coefficients sum to 56284, so white rounds to
      // 16 + 219 = 235 and black to 16.
      y[x] = static_cast<uint8_t>(16 + rounded(c.yr * p0[0] + c.yg * p0[1] + c.yb * p0[2]));
      y[x + 1] = static_cast<uint8_t>(16 + rounded(c.yr * p1[0] + c.yg * p1[1] + c.yb * p1[2]));
      const int32_t r = p0[0] + p1[0], g = p0[1] + p1[1], b = p0[2] + p1[2];
      // The pair's sums carry one more bit: the mean rounds once.
      u[x / 2] = static_cast<uint8_t>(128 + rounded(c.ur * r + c.ug * g + c.ub * b, kShift + 1));
      v[x / 2] = static_cast<uint8_t>(128 + rounded(c.vr * r + c.vg * g + c.vb * b, kShift + 1));
    }
  }
}

void yuv422ToRgba(const Planar422& src, YuvMatrix matrix, uint8_t* rgba, int rgbaWidth) {
  const Coefficients& c = of(matrix);
  for (int row = 0; row < src.height; ++row) {
    const uint8_t* y = src.y + static_cast<ptrdiff_t>(row) * src.width;
    const uint8_t* u = src.u + static_cast<ptrdiff_t>(row) * (src.width / 2);
    const uint8_t* v = src.v + static_cast<ptrdiff_t>(row) * (src.width / 2);
    uint8_t* out = rgba + static_cast<ptrdiff_t>(row) * rgbaWidth * 4;
    // Loops over rgbaWidth rather than src.width, so a padding column is dropped, and x/2 gives
    // both pixels of a pair one chroma.
    for (int x = 0; x < rgbaWidth; ++x) {
      // Adding kHalf once makes each later shift round to nearest. Y 16 with U and V at 128 gives
      // 0, and Y 235 gives 255. Other inputs can leave 0..255, hence clampByte.
      const int32_t l = c.ys * (y[x] - 16) + kHalf;
      const int32_t cu = u[x / 2] - 128, cv = v[x / 2] - 128;
      out[4 * x] = clampByte((l + c.rv * cv) >> kShift);
      out[4 * x + 1] = clampByte((l + c.gu * cu + c.gv * cv) >> kShift);
      out[4 * x + 2] = clampByte((l + c.bu * cu) >> kShift);
      out[4 * x + 3] = 255;
    }
  }
}

}  // namespace integration
