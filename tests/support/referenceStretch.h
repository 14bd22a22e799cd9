// Plain reference paths for tests: the nearest-neighbour rectangle stretch
// and the area fill written straight from their definitions, one pixel at a
// time, without index tables.
#ifndef VX_TESTS_SUPPORT_REFERENCESTRETCH_H
#define VX_TESTS_SUPPORT_REFERENCESTRETCH_H

#include <cstdint>
#include <cstdlib>

#include "yuv8/yuv8Area.h"
#include "yuv8/yuv8Types.h"
#include "yuv8/yuv8fastcopyline.h"

namespace vxtest {

inline int32_t refExtent(int32_t a, int32_t b) { return std::abs(b - a) + 1; }
inline int32_t refStep(int32_t a, int32_t b) { return a < b ? 1 : -1; }
inline bool refInside(int32_t v, int32_t limit) { return v >= 0 && v < limit; }

// Destination pixel (d.x0 + k*dh, d.y0 + j*dv) takes source pixel
// (s.x0 + sh*floor(k*S/D), s.y0 + sv*floor(j*R/Q)) when both lie in their
// pictures; nothing at all when a start corner lies outside its picture or
// the destination is more than 4095 columns wide. Rows in walk order.
inline void refStretchRect(const ImageView* src, const CornerRect& s, const ImageView* dst,
                           const CornerRect& d) {
  if (!refInside(s.x0, src->width) || !refInside(d.x0, dst->width)) return;
  if (!refInside(s.y0, src->height) || !refInside(d.y0, dst->height)) return;
  const int32_t S = refExtent(s.x0, s.x1), D = refExtent(d.x0, d.x1);
  const int32_t R = refExtent(s.y0, s.y1), Q = refExtent(d.y0, d.y1);
  if (D > 4095) return;
  for (int32_t j = 0; j < Q; ++j) {
    const int32_t dy = d.y0 + j * refStep(d.y0, d.y1);
    const int32_t sy = s.y0 + refStep(s.y0, s.y1) * (j * R / Q);
    if (!refInside(dy, dst->height) || !refInside(sy, src->height)) continue;
    for (int32_t k = 0; k < D; ++k) {
      const int32_t dx = d.x0 + k * refStep(d.x0, d.x1);
      const int32_t sx = s.x0 + refStep(s.x0, s.x1) * (k * S / D);
      if (!refInside(dx, dst->width) || !refInside(sx, src->width)) continue;
      yuv8CopyPixel(src, sy * src->width + sx, dst, dy * dst->width + dx);
    }
  }
}

inline CornerRect refTranslated(const CornerRect& r, const ImageArea& area) {
  return {r.x0 + area.left, r.y0 + area.top, r.x1 + area.left, r.y1 + area.top};
}

// Rectangles relative to the area; only the start columns are held to the
// area's columns.
inline void refStretchRectInArea(const ImageView* src, const CornerRect& s, const ImageView* dst,
                                 const CornerRect& d, const ImageArea& area) {
  const CornerRect ts = refTranslated(s, area), td = refTranslated(d, area);
  if (ts.x0 < area.left || ts.x0 >= src->width - area.rightMargin) return;
  if (td.x0 < area.left || td.x0 >= dst->width - area.rightMargin) return;
  refStretchRect(src, ts, dst, td);
}

inline void refFillArea(const ImageView* view, const ImageArea& area, YuvTriple colour) {
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      yuv8PutPixel(view, y * view->width + x, &colour);
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_REFERENCESTRETCH_H
