/* A C program built against the installed library through pkg-config: a
 * rain transition between two planar 4:2:2 pictures, black into white,
 * checked at its first and its last field. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vxfx.h>

enum { W = 64, H = 32 };

static uint8_t planes[3][3][W * H]; /* input 0, input 1, output; Y U V */

static VxfxPicture planar(int which) {
  VxfxPicture p;
  memset(&p, 0, sizeof p);
  p.layout = VXFX_LAYOUT_YUV422P;
  p.width = W;
  p.height = H;
  for (int i = 0; i < 3; ++i) {
    p.planes[i] = planes[which][i];
    p.strides[i] = i == 0 ? W : W / 2;
  }
  return p;
}

/* Output luma bytes equal to `value`. */
static int lumaCount(uint8_t value) {
  int count = 0;
  for (int i = 0; i < W * H; ++i) count += planes[2][0][i] == value;
  return count;
}

int main(void) {
  VxfxInstance* fx = NULL;
  memset(planes, 128, sizeof planes);
  memset(planes[0][0], 16, W * H);
  memset(planes[1][0], 235, W * H);
  if (vxfx_create("tx_rain", &fx) != VXFX_OK) return 1;
  const VxfxPicture in0 = planar(0), in1 = planar(1), out = planar(2);
  const int last = 24;
  vxfx_begin(fx);
  if (vxfx_render(fx, 0, last, &in0, &in1, &out, NULL) != VXFX_OK) {
    fprintf(stderr, "field 0: %s\n", vxfx_error(fx));
    return 1;
  }
  const int blackFirst = lumaCount(16);
  if (vxfx_render(fx, last, last, &in0, &in1, &out, NULL) != VXFX_OK) {
    fprintf(stderr, "last field: %s\n", vxfx_error(fx));
    return 1;
  }
  const int whiteLast = lumaCount(235);
  vxfx_end(fx);
  vxfx_destroy(fx);
  printf("field 0: %d of %d pixels input 0; last field: %d input 1\n", blackFirst, W * H,
         whiteLast);
  return blackFirst > W * H * 9 / 10 && whiteLast > W * H * 9 / 10 ? 0 : 1;
}
