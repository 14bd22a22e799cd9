#include "yuv8/yuv8Alloc.h"

#include <stdlib.h>
#include <string.h>

#include "yuv8/yuv8fastcopyline.h"

int32_t yuv8FieldSize(int32_t width, int32_t height) { return yuv8FieldBytes(width, height); }

uint8_t* yuv8AllocField(int32_t width, int32_t height) {
  return static_cast<uint8_t*>(malloc(static_cast<uint32_t>(yuv8FieldSize(width, height))));
}

void yuv8ViewOfField(ImageView* view, const FieldImage* field) {
  view->data = field->data;
  view->width = field->width;
  view->height = field->height;
}

void yuv8AreaOfField(ImageArea* area, const FieldImage* field) {
  int32_t x = field->areaX, y = field->areaY;
  int32_t aw = field->areaWidth, ah = field->areaHeight;
  int32_t w = field->width, h = field->height;
  area->left = x;
  area->top = y;
  area->width = aw;
  area->height = ah;
  area->right = x + aw;
  area->bottom = y + ah;
  area->leftMargin = x;
  area->rightMargin = w - (x + aw);
  area->topMargin = y;
  area->bottomMargin = h - (y + ah);
  area->horizontalMargins = w - aw;
  area->verticalMargins = h - ah;
}

void yuv8CopyAreaToField(const ImageView* source, const FieldImage* field) {
  const int32_t w = field->width, h = field->height;
  const int32_t x = field->areaX, y = field->areaY;
  const int32_t aw = field->areaWidth, ah = field->areaHeight;
  const uint8_t* src = source->data;
  uint8_t* dst = field->data;
  if (aw <= 0 || ah <= 0) return;
  // Chroma by pairs stepping from the first column: an odd areaX takes the
  // pair to its left, and with an even width then leaves the last column's.
  const int32_t pairs = (aw + 1) / 2;
  const uint8_t* srcChroma = src + w * h;
  uint8_t* dstChroma = dst + w * h;
  if (x == 0 && aw == w) {
    // Whole rows: the rows' luma is one block and their pairs one run (a
    // pair that two rows of an odd width share is copied alike by both).
    memcpy(dst + y * w, src + y * w, static_cast<uint32_t>(ah * w));
    yuv8CopyPairs(srcChroma, dstChroma, (y * w) >> 1, (((y + ah - 1) * w) >> 1) + pairs - 1);
    return;
  }
  for (int32_t r = y; r < y + ah; ++r) {
    memcpy(dst + r * w + x, src + r * w + x, static_cast<uint32_t>(aw));
  }
  for (int32_t r = y; r < y + ah; ++r) {
    const int32_t first = (r * w + x) >> 1;
    yuv8CopyPairs(srcChroma, dstChroma, first, first + pairs - 1);
  }
}

int32_t yuv8InArea(const ImageArea* area, int32_t x, int32_t y) {
  if (x < area->left || x >= area->right) return 0;
  if (y < area->top || y >= area->bottom) return 0;
  return 1;
}
