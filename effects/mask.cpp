#include "effects/mask.h"

#include <stdlib.h>

#include "effects/alpha.h"
#include "effects/alphaRows.h"
#include "effects/maskSoft.h"

namespace {

int32_t areaIsEmpty(const ImageArea* area) {
  return area->right <= area->left || area->bottom <= area->top;
}

// The stretched map holds values only for the picture shape, area and map
// it was made for.
int32_t scaledMapFits(const MaskState* s, int32_t serial, int32_t w, int32_t h,
                      const ImageArea* area) {
  const ImageArea* made = &s->area;
  return s->scaled && s->mapSerial == serial && s->width == w && s->height == h &&
         made->left == area->left && made->top == area->top && made->right == area->right &&
         made->bottom == area->bottom;
}

int32_t buildScaledMap(MaskState* s, const MaskMap* map, int32_t serial, int32_t w, int32_t h,
                       const ImageArea* area) {
  maskFreeScaled(s);
  if (!map || !map->values || map->width < 1 || map->height < 1) return 0;
  uint8_t* scaled = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(w * h)));
  if (!scaled) return 0;
  s->scaled = scaled;
  s->mapSerial = serial;
  s->width = w;
  s->height = h;
  s->area = *area;
  MaskScale scale;
  maskScaleOf(w, h, map->width, map->height, &scale);
  MaskPoint point;
  for (int32_t y = area->top; y < area->bottom; ++y) {
    for (int32_t x = area->left; x < area->right; ++x) {
      maskLocate(&scale, x, y, &point);
      scaled[y * w + x] = maskSample(map->values, &scale, &point);
    }
  }
  return 1;
}

uint32_t mapByte(const uint8_t* map, const MaskScale* scale, uint64_t k) {
  const uint64_t last = static_cast<uint64_t>(scale->mapWidth) * scale->mapHeight - 1;
  return map[k < last ? k : last];
}

}  // namespace

void maskScaleOf(int32_t w, int32_t h, int32_t mapWidth, int32_t mapHeight, MaskScale* scale) {
  // A map wider or taller than a thousand times the picture would give a
  // scale of 0: a scale of 1 takes every thousandth map cell instead.
  const int32_t sx = 1000 * w / mapWidth, sy = 1000 * h / mapHeight;
  scale->sx = static_cast<uint32_t>(sx > 0 ? sx : 1);
  scale->sy = static_cast<uint32_t>(sy > 0 ? sy : 1);
  // The map's width for every picture at least 56 / 285 of the map's
  // width; narrower pictures keep the built-in masks' formula.
  scale->stride = static_cast<uint32_t>(1000 * w) / scale->sx;
  scale->mapWidth = static_cast<uint32_t>(mapWidth);
  scale->mapHeight = static_cast<uint32_t>(mapHeight);
}

void maskLocate(const MaskScale* scale, int32_t x, int32_t y, MaskPoint* point) {
  const uint32_t ux = static_cast<uint32_t>(x) * 1000u, uy = static_cast<uint32_t>(y) * 1000u;
  point->mx = ux / scale->sx;
  point->my = uy / scale->sy;
  // 1024 * remainder / scale: in 64 bits, as a small map's scale over a
  // large picture exceeds 2^22.
  point->fx = static_cast<uint32_t>(1024u * static_cast<uint64_t>(ux % scale->sx) / scale->sx);
  point->fy = static_cast<uint32_t>(1024u * static_cast<uint64_t>(uy % scale->sy) / scale->sy);
}

uint8_t maskSample(const uint8_t* map, const MaskScale* scale, const MaskPoint* p) {
  const uint64_t k = static_cast<uint64_t>(p->my) * scale->stride + p->mx;
  // Below the last map row the last row stands in; beyond the map's last
  // byte, the last byte.
  const uint64_t below = p->my + 1 < scale->mapHeight ? k + scale->mapWidth : k;
  const uint32_t top =
      (1024u - p->fx) * mapByte(map, scale, k) + p->fx * mapByte(map, scale, k + 1);
  const uint32_t bottom =
      (1024u - p->fx) * mapByte(map, scale, below) + p->fx * mapByte(map, scale, below + 1);
  return static_cast<uint8_t>(((1024u - p->fy) * top + p->fy * bottom) >> 20);
}

void maskFreeScaled(MaskState* state) {
  if (state->scaled) {
    free(state->scaled);
    state->scaled = 0;
    state->mapSerial = 0;
  }
}

int32_t maskRender(MaskState* state, const MaskMap* map, int32_t mapSerial, int32_t first,
                   int32_t N, int32_t n, const ImageView* incoming, const ImageView* outgoing,
                   const ImageView* work, const ImageArea* area, int32_t softness, int32_t invert) {
  const int32_t fields = N - first > 0 ? N - first : 1;
  const int32_t w = work->width, h = work->height;
  if (areaIsEmpty(area)) return 0;
  if (!scaledMapFits(state, mapSerial, w, h, area) &&
      !buildScaledMap(state, map, mapSerial, w, h, area)) {
    return 1;
  }
  const AlphaField f = alphaFieldOf(state->scaled, fields, n, incoming, outgoing, work, invert);
  MaskRamp ramp = {};
  if (softness > 0) maskRampOf(f.threshold, f.bandEnd, softness, &ramp);
  AlphaRowsKernel* const rows = alphaRowsAt(yuv8SimdLevel());
  MaskSoftRowsKernel* const softRows = maskSoftRowsAt(yuv8SimdLevel());
  // Rows as wide as the picture follow each other: one run over all of
  // them ends every pair as the rows would, in turn.
  const int32_t whole = area->left == 0 && area->right == w;
  const int32_t step = whole ? (area->bottom - area->top) * w : w;
  for (int32_t o = area->top * w; o < area->bottom * w; o += step) {
    const int32_t i0 = whole ? o : o + area->left;
    const int32_t i1 = whole ? o + step - 1 : o + area->right - 1;
    if (softness > 0) {
      softRows(f, ramp, i0, i1);
    } else {
      rows(f, i0, i1);
    }
  }
  return 0;
}
