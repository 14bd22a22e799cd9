#include "yuv8/yuv8fastcopyline.h"

void yuv8GetPixel(const ImageView* view, int32_t i, YuvTriple* triple) {
  const uint8_t* d = view->data;
  int32_t c = yuv8ChromaIndex(view->width, view->height, i);
  triple->y = d[i];
  triple->u = d[c];
  triple->v = d[c + 8];
}

void yuv8PutPixel(const ImageView* view, int32_t i, const YuvTriple* triple) {
  uint8_t* d = view->data;
  int32_t c = yuv8ChromaIndex(view->width, view->height, i);
  d[i] = triple->y;
  d[c] = triple->u;
  d[c + 8] = triple->v;
}

void yuv8CopyPixel(const ImageView* src, int32_t srcIndex, const ImageView* dst, int32_t dstIndex) {
  const uint8_t* s = src->data;
  uint8_t* d = dst->data;
  int32_t sc = yuv8ChromaIndex(src->width, src->height, srcIndex);
  int32_t dc = yuv8ChromaIndex(dst->width, dst->height, dstIndex);
  d[dstIndex] = s[srcIndex];
  d[dc] = s[sc];
  d[dc + 8] = s[sc + 8];
}
