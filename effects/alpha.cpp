#include "effects/alpha.h"

#include <stdlib.h>

#include "yuv8/yuv8Crop.h"

uint8_t* alphaScaledMask = 0;
int32_t alphaScaledSize = 0;
int32_t alphaScaledReverse = -1;
int32_t alphaScaledWidth = 0;
int32_t alphaScaledHeight = 0;
ImageArea alphaScaledArea;

namespace {

const uint32_t kLastByte = ALPHA_MASK_SIZE - 1;

uint32_t maskByte(const uint8_t* mask, uint32_t k) { return mask[k < kLastByte ? k : kLastByte]; }

int32_t areaIsEmpty(const ImageArea* area) {
  return area->right <= area->left || area->bottom <= area->top;
}

// The stretched mask is only valid for the picture shape, the area and the
// direction it was made for: it holds no values outside that area.
int32_t scaledMaskFits(int32_t w, int32_t h, const ImageArea* area, int32_t reverse) {
  const ImageArea* made = &alphaScaledArea;
  return alphaScaledMask && alphaScaledSize == w * h && alphaScaledWidth == w &&
         alphaScaledHeight == h && alphaScaledReverse == reverse && made->left == area->left &&
         made->top == area->top && made->right == area->right && made->bottom == area->bottom;
}

// Fills the area's bytes of a new stretched mask; 0 when it cannot be made.
int32_t buildScaledMask(int32_t w, int32_t h, const ImageArea* area, int32_t reverse) {
  alphaFreeMask();
  const uint8_t* mask = alphaMask();
  if (!mask) return 0;
  uint8_t* scaled = static_cast<uint8_t*>(malloc(static_cast<uint32_t>(w * h)));
  if (!scaled) return 0;
  alphaScaledMask = scaled;
  alphaScaledSize = w * h;
  alphaScaledReverse = reverse;
  alphaScaledWidth = w;
  alphaScaledHeight = h;
  alphaScaledArea = *area;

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

// Luma of pixels i0..i1 (linear indexes of one row).
void renderLuma(const AlphaField& f, int32_t i0, int32_t i1) {
  for (int32_t i = i0; i <= i1; ++i) {
    const int32_t m = f.mask[i];
    if (m < f.threshold) {
      f.work[i] = f.a[i];
    } else if (m >= f.bandEnd) {
      f.work[i] = f.b[i];
    } else {
      f.work[i] = yuv8CropY[(f.a[i] + f.b[i]) >> 1];
    }
  }
}

// U and V of pixel i's pair as pixel i's mask value picks them.
void renderPair(const AlphaField& f, int32_t i) {
  const int32_t c = (i & ~15) + ((i >> 1) & 7);
  const int32_t m = f.mask[i];
  for (int32_t k = c; k <= c + 8; k += 8) {
    if (m < f.threshold) {
      f.workChroma[k] = f.aChroma[k];
    } else if (m >= f.bandEnd) {
      f.workChroma[k] = f.bChroma[k];
    } else {
      f.workChroma[k] = yuv8CropC[(f.aChroma[k] + f.bChroma[k]) >> 1];
    }
  }
}

// Pixels i0..i1 of one row. Pixel by pixel, left to right, each pair would
// end up as written for its last pixel in the row, so only that one writes:
// the odd pixels, and the row's last pixel when it is even.
void renderRow(const AlphaField& f, int32_t i0, int32_t i1) {
  renderLuma(f, i0, i1);
  for (int32_t i = i0 | 1; i <= i1; i += 2) renderPair(f, i);
  if (!(i1 & 1)) renderPair(f, i1);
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

void alphaFreeMask(void) {
  if (alphaScaledMask) {
    free(alphaScaledMask);
    alphaScaledMask = 0;
    alphaScaledSize = 0;
  }
}

int32_t alphaRender(int32_t first, int32_t N, int32_t n, const ImageView* incoming,
                    const ImageView* outgoing, const ImageView* work, const ImageArea* area,
                    int32_t reverse) {
  // The driver never passes N below 1; a stray call must still not divide by zero.
  const int32_t fields = N - first > 0 ? N - first : 1;
  const int32_t w = work->width, h = work->height;
  if (areaIsEmpty(area)) return 0;
  if (!scaledMaskFits(w, h, area, reverse) && !buildScaledMask(w, h, area, reverse)) return 1;

  const ImageView* a = reverse ? outgoing : incoming;
  const ImageView* b = reverse ? incoming : outgoing;
  AlphaField f;
  f.a = a->data;
  f.aChroma = chromaPlane(a);
  f.b = b->data;
  f.bChroma = chromaPlane(b);
  f.mask = alphaScaledMask;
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
