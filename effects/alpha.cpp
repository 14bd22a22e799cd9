#include "effects/alpha.h"

#include <stdlib.h>
#include <string.h>

#include "yuv8/yuv8Crop.h"
#include "yuv8/yuv8fastcopyline.h"

namespace {

const uint32_t kLastByte = ALPHA_MASK_SIZE - 1;
// Runs of at most this many pixels are copied without memcpy.
const int32_t kShortRun = 16;

uint32_t maskByte(const uint8_t* mask, uint32_t k) { return mask[k < kLastByte ? k : kLastByte]; }

int32_t areaIsEmpty(const ImageArea* area) {
  return area->right <= area->left || area->bottom <= area->top;
}

// The stretched mask is only valid for the picture shape, the area and the
// direction it was made for: it holds no values outside that area.
int32_t scaledMaskFits(const AlphaState* s, int32_t w, int32_t h, const ImageArea* area,
                       int32_t reverse) {
  const ImageArea* made = &s->alphaScaledArea;
  return s->alphaScaledMask && s->alphaScaledSize == w * h && s->alphaScaledWidth == w &&
         s->alphaScaledHeight == h && s->alphaScaledReverse == reverse &&
         made->left == area->left && made->top == area->top && made->right == area->right &&
         made->bottom == area->bottom;
}

// Fills the area's bytes of a new stretched mask; 0 when it cannot be made.
int32_t buildScaledMask(AlphaState* s, const uint8_t* mask, int32_t w, int32_t h,
                        const ImageArea* area, int32_t reverse) {
  alphaFreeMask(s);
  if (!mask) return 0;
  uint8_t* scaled = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(w * h)));
  if (!scaled) return 0;
  s->alphaScaledMask = scaled;
  s->alphaScaledSize = w * h;
  s->alphaScaledReverse = reverse;
  s->alphaScaledWidth = w;
  s->alphaScaledHeight = h;
  s->alphaScaledArea = *area;

  AlphaScale scale;
  alphaScaleOf(w, h, &scale);
  AlphaPoint point;
  for (int32_t y = area->top; y < area->bottom; ++y) {
    // Reverse mirrors the mask top to bottom over the picture.
    const int32_t maskY = reverse ? h - 1 - y : y;
    for (int32_t x = area->left; x < area->right; ++x) {
      alphaLocate(&scale, x, maskY, &point);
      scaled[y * w + x] = alphaSample(mask, &scale, &point);
    }
  }
  return 1;
}

// The pictures of one render, each with the start of its own chroma plane,
// and the mask values that pick input a, input b or their mean.
struct AlphaField {
  const uint8_t *a, *aChroma, *b, *bChroma, *mask;
  uint8_t *work, *workChroma;
  int32_t threshold, bandEnd;
};

const uint8_t* chromaPlane(const ImageView* view) {
  return view->data + view->width * view->height;
}

enum AlphaPick { kPickA, kPickB, kPickMean };

AlphaPick pickOf(const AlphaField& f, int32_t i) {
  const int32_t m = f.mask[i];
  if (m < f.threshold) return kPickA;
  return m >= f.bandEnd ? kPickB : kPickMean;
}

// The last pixel j >= i (up to i1) that picks the same as pixel i.
int32_t runEnd(const AlphaField& f, int32_t i, int32_t i1, AlphaPick pick) {
  int32_t j = i;
  if (pick == kPickA) {
    while (j < i1 && f.mask[j + 1] < f.threshold) ++j;
  } else if (pick == kPickB) {
    while (j < i1 && f.mask[j + 1] >= f.bandEnd) ++j;
  } else {
    while (j < i1 && f.mask[j + 1] >= f.threshold && f.mask[j + 1] < f.bandEnd) ++j;
  }
  return j;
}

// Luma and chroma pairs p0..p1 as the mean of a and b.
void renderMean(const AlphaField& f, int32_t i0, int32_t i1, int32_t p0, int32_t p1) {
  for (int32_t i = i0; i <= i1; ++i) f.work[i] = yuv8CropY[(f.a[i] + f.b[i]) >> 1];
  for (int32_t p = p0; p <= p1; ++p) {
    const int32_t u = yuv8PairIndexOffset(p);
    f.workChroma[u] = yuv8CropC[(f.aChroma[u] + f.bChroma[u]) >> 1];
    f.workChroma[u + 8] = yuv8CropC[(f.aChroma[u + 8] + f.bChroma[u + 8]) >> 1];
  }
}

// Luma i0..i1 and chroma pairs p0..p1 from one input. Short runs go byte by
// byte: the calls would cost more than they save.
void copyRun(const uint8_t* src, const uint8_t* srcChroma, const AlphaField& f, int32_t i0,
             int32_t i1, int32_t p0, int32_t p1) {
  if (i1 - i0 + 1 > kShortRun) {
    memcpy(f.work + i0, src + i0, static_cast<uint32_t>(i1 - i0 + 1));
    yuv8CopyPairs(srcChroma, f.workChroma, p0, p1);
    return;
  }
  for (int32_t i = i0; i <= i1; ++i) f.work[i] = src[i];
  for (int32_t p = p0; p <= p1; ++p) {
    const int32_t u = yuv8PairIndexOffset(p);
    f.workChroma[u] = srcChroma[u];
    f.workChroma[u + 8] = srcChroma[u + 8];
  }
}

// Pixels i0..i1 of one row, in runs that pick alike. Pixel by pixel, left to
// right, each pair would end up as written for its last pixel in the row, so
// only that one decides it: the odd pixels, and the row's last pixel when it
// is even. A run r0..r1 therefore decides the pairs from r0's (odd r0 is its
// pair's last pixel, even r0 is followed by r0 + 1 in the run or ends the row)
// to r1's when r1 is odd or ends the row, else to the pair before r1's.
void renderRow(const AlphaField& f, int32_t i0, int32_t i1) {
  for (int32_t r0 = i0; r0 <= i1;) {
    const AlphaPick pick = pickOf(f, r0);
    const int32_t r1 = runEnd(f, r0, i1, pick);
    const int32_t p0 = r0 >> 1, p1 = (r1 & 1) || r1 == i1 ? r1 >> 1 : (r1 >> 1) - 1;
    if (pick == kPickMean) {
      renderMean(f, r0, r1, p0, p1);
    } else if (pick == kPickA) {
      copyRun(f.a, f.aChroma, f, r0, r1, p0, p1);
    } else {
      copyRun(f.b, f.bChroma, f, r0, r1, p0, p1);
    }
    r0 = r1 + 1;
  }
}

}  // namespace

void alphaScaleOf(int32_t w, int32_t h, AlphaScale* scale) {
  scale->sx = static_cast<uint32_t>(1000 * w / ALPHA_MASK_WIDTH);
  scale->sy = static_cast<uint32_t>(1000 * h / ALPHA_MASK_HEIGHT);
  // 285 for every width of 56 or more; narrower pictures keep the formula.
  scale->stride = scale->sx ? static_cast<uint32_t>(1000 * w) / scale->sx : ALPHA_MASK_WIDTH;
}

void alphaLocate(const AlphaScale* scale, int32_t x, int32_t y, AlphaPoint* point) {
  const uint32_t ux = static_cast<uint32_t>(x) * 1000u, uy = static_cast<uint32_t>(y) * 1000u;
  point->mx = ux / scale->sx;
  point->my = uy / scale->sy;
  // Equal to 1024000*x/sx - 1024*mx, without the product that overflows
  // 32 bits beyond 4194 pixels.
  point->fx = 1024u * (ux % scale->sx) / scale->sx;
  point->fy = 1024u * (uy % scale->sy) / scale->sy;
}

uint8_t alphaSample(const uint8_t* mask, const AlphaScale* scale, const AlphaPoint* p) {
  const uint32_t k = p->my * scale->stride + p->mx;
  // The last mask row has no row below it: it stands in for itself.
  const uint32_t below = p->my + 1 < ALPHA_MASK_HEIGHT ? k + ALPHA_MASK_WIDTH : k;
  const uint32_t top = (1024u - p->fx) * maskByte(mask, k) + p->fx * maskByte(mask, k + 1);
  const uint32_t bottom =
      (1024u - p->fx) * maskByte(mask, below) + p->fx * maskByte(mask, below + 1);
  return static_cast<uint8_t>(((1024u - p->fy) * top + p->fy * bottom) >> 20);
}

void alphaFreeMask(AlphaState* state) {
  if (state->alphaScaledMask) {
    free(state->alphaScaledMask);
    state->alphaScaledMask = 0;
    state->alphaScaledSize = 0;
  }
}

int32_t alphaRender(AlphaState* state, const uint8_t* mask, int32_t first, int32_t N, int32_t n,
                    const ImageView* incoming, const ImageView* outgoing, const ImageView* work,
                    const ImageArea* area, int32_t reverse) {
  // The driver never passes N below 1; a stray call must still not divide by zero.
  const int32_t fields = N - first > 0 ? N - first : 1;
  const int32_t w = work->width, h = work->height;
  if (areaIsEmpty(area)) return 0;
  if (!scaledMaskFits(state, w, h, area, reverse) &&
      !buildScaledMask(state, mask, w, h, area, reverse)) {
    return 1;
  }

  const ImageView* a = reverse ? outgoing : incoming;
  const ImageView* b = reverse ? incoming : outgoing;
  AlphaField f;
  f.a = a->data;
  f.aChroma = chromaPlane(a);
  f.b = b->data;
  f.bChroma = chromaPlane(b);
  f.mask = state->alphaScaledMask;
  f.work = work->data;
  f.workChroma = work->data + w * h;
  f.threshold = 255 * (reverse ? fields - n : n) / fields;
  f.bandEnd = f.threshold + 255 / fields;
  // Rows top to bottom: a pair shared across two rows ends up as the lower row writes it.
  for (int32_t o = area->top * w; o < area->bottom * w; o += w) {
    renderRow(f, o + area->left, o + area->right - 1);
  }
  return 0;
}
