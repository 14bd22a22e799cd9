#include "effects/whirl.h"

#include <math.h>

#include "effects/effectMath.h"
#include "yuv8/yuv8fastcopyfullline.h"
#include "yuv8/yuv8fastcopyfulllinedim.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const double whirlPi = 3.14159265358979323846;

}  // namespace

void whirlMotion(int32_t first, int32_t N, int32_t n, int32_t width, int32_t height,
                 int32_t direction, WhirlMotion* motion) {
  const int32_t span = N - first + 2;
  float p, s;
  if (direction == 1) {
    p = static_cast<float>(0.9 * (n + 1) / span + 0.01);
    s = static_cast<float>((cos(p * whirlPi) + 1.0) * 0.5);
  } else {
    p = static_cast<float>(0.88 * (n + 1) / span + 0.08);
    s = static_cast<float>((1.0 + cos((1.0 - p) * whirlPi)) * 0.5);
  }
  const float theta = static_cast<float>(2.0 * s * whirlPi);
  const double rest = 1.0 - s;
  // Direction 1 rounds the factor of the vertical radius only.
  const double restH = direction == 1 ? static_cast<double>(static_cast<float>(rest)) : rest;
  motion->p = p;
  motion->s = s;
  motion->theta = theta;
  motion->rW = width * rest;
  motion->rH = height * restH;
  // Double arguments: C++'s float overloads would call sinf and cosf.
  const double sinTheta = sin(static_cast<double>(theta));
  const double cosTheta = cos(static_cast<double>(theta));
  motion->A = effectTruncate(sinTheta * motion->rW);
  motion->B = effectTruncate(cosTheta * motion->rH);
  motion->C = effectTruncate(cosTheta * motion->rW);
  motion->D = effectTruncate(sinTheta * motion->rH);
}

int32_t whirlRender(int32_t first, int32_t N, int32_t n, const ImageView* input1,
                    const ImageView* input0, const ImageView* out, const ImageArea* area,
                    int32_t direction) {
  const int32_t W = area->width, H = area->height;
  const int32_t halfW = W / 2, halfH = H / 2;
  WhirlMotion m;
  whirlMotion(first, N, n, W, H, direction, &m);
  const ImageView* moving = input1;
  if (direction == 1) {
    yuv8CopyImage(input1, out);
    moving = input0;
  } else {
    yuv8CopyArea(input0, out, area);
  }
  // Line by line, later runs win where quarters overlap. Column halfW belongs
  // to the left and the right quarters; the right runs end at W, which lies
  // outside the area and is always skipped.
  for (int32_t y = 0; y < halfH; ++y) {
    yuv8CopyLineInArea(moving, out, area, halfW, y, W, halfW - m.A, y - m.B);
    yuv8CopyLineInArea(moving, out, area, 0, y, halfW, m.C, y + m.D);
  }
  for (int32_t y = halfH; y < H; ++y) {
    yuv8CopyLineInArea(moving, out, area, 0, y, halfW, m.A, y + m.B);
    yuv8CopyLineInArea(moving, out, area, halfW, y, W, halfW - m.C, y - m.D);
  }
  return 0;
}
