/* vxfx: ten video operators for 8-bit YUV 4:2:2 fields, as a C library.
 *
 * Eight transitions turn input 0 (the outgoing clip) into input 1 (the
 * incoming clip) over the fields 0..lastField of one use; two effects work
 * on input 0 alone. Every output byte is defined: for the same pictures,
 * parameters and seed the library gives exactly the bytes of the operator
 * plug-ins, on every platform.
 *
 * A use of an operator:
 *
 *   VxfxInstance* fx;
 *   if (vxfx_create(name, &fx) != VXFX_OK) ...;   (a name from vxfx_operator)
 *   vxfx_set_param(fx, "direction", "reverse");
 *   vxfx_set_seed(fx, 7);
 *   vxfx_begin(fx);
 *   for (int n = 0; n <= last; ++n) {
 *     ... fill in0, in1 (VxfxPicture) with field n of each clip ...
 *     if (vxfx_render(fx, n, last, &in0, &in1, &out, NULL) != VXFX_OK)
 *       fprintf(stderr, "%s\n", vxfx_error(fx));
 *   }
 *   vxfx_end(fx);
 *   vxfx_destroy(fx);
 *
 * A host that renders fields out of order, or one field again (several
 * threads sharing an instance in turn, seeking), calls vxfx_seek(fx, n)
 * before each vxfx_render of field n and gets the bytes of the in-order use.
 *
 * Threads: instances share nothing. Any number of instances may be used at
 * once from different threads; one instance is used by one thread at a time.
 * Nothing in the library aborts, throws or prints: every failure is a status
 * with a message kept by the instance. */
#ifndef VXFX_H
#define VXFX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VXFX_VERSION_MAJOR 1
#define VXFX_VERSION_MINOR 2
#define VXFX_VERSION_PATCH 0

/* The library's version, "1.2.0". */
const char* vxfx_version(void);

typedef enum VxfxStatus {
  VXFX_OK = 0,
  VXFX_ERROR_ARGUMENT = 1, /* a null, malformed or out-of-range argument */
  VXFX_ERROR_UNKNOWN = 2,  /* no operator or parameter of that name */
  VXFX_ERROR_VALUE = 3,    /* a parameter value outside its range or choices */
  VXFX_ERROR_MEMORY = 4,   /* an allocation failed; the instance stays usable */
  VXFX_ERROR_RENDER = 5    /* the operator could not render the field */
} VxfxStatus;

/* A short text for a status, e.g. "out of memory". Never null. */
const char* vxfx_status_text(VxfxStatus status);

/* ---- Discovery ---------------------------------------------------------- */

typedef enum VxfxKind { VXFX_TRANSITION = 0, VXFX_EFFECT = 1 } VxfxKind;
/* A map is a greyscale picture that orders a wipe: a binary PGM (P5, maxval
 * up to 255) or an 8-bit greyscale PNG, of 2 to 8192 x 8192 pixels. (Since 1.2.) */
typedef enum VxfxParamKind {
  VXFX_PARAM_CHOICE = 0,
  VXFX_PARAM_RANGE = 1,
  VXFX_PARAM_MAP = 2
} VxfxParamKind;

typedef struct VxfxParamInfo {
  const char* name;    /* the word hosts use, e.g. "block-size", "direction" */
  const char* meaning; /* one line */
  VxfxParamKind kind;
  int minimum;                /* range: smallest value; choice and map: 0 */
  int maximum;                /* range: largest value; choice: choiceCount - 1; map: 0 */
  int defaultValue;           /* range: the value; choice: the position; map: 0 */
  int choiceCount;            /* 0 for a range or a map */
  const char* const* choices; /* choice words by position, e.g. "normal", "reverse" */
  /* map: the file name endings a file chooser offers, ".pgm .png"; null for
   * the other kinds. (Since 1.2.) */
  const char* fileTypes;
} VxfxParamInfo;

/* What menus show of a parameter (since 1.2). */
typedef struct VxfxParamTitles {
  const char* title;               /* e.g. "Corner" */
  const char* const* choiceTitles; /* by position, e.g. "Bottom left"; null for a range */
} VxfxParamTitles;

typedef struct VxfxOperatorInfo {
  const char* name; /* "tx_..." for a transition, "fx_..." for an effect */
  VxfxKind kind;
  int inputs;          /* 2 for a transition, 1 for an effect */
  const char* summary; /* one line */
  int paramCount;
  const VxfxParamInfo* params;
  /* Since 1.2: the operator's name in menus, e.g. "Across", its
     parameters' titles, paramCount of them, in the order of params, and 1
     when it draws random numbers, so that its seed changes its output. */
  const char* title;
  const VxfxParamTitles* paramTitles;
  int drawsRandom;
} VxfxOperatorInfo;

/* The number of operators, and operator `index` (0-based; null outside). */
int vxfx_operator_count(void);
const VxfxOperatorInfo* vxfx_operator(int index);
/* The operator of that name (case-insensitive), or null. */
const VxfxOperatorInfo* vxfx_find_operator(const char* name);

/* ---- Pictures ----------------------------------------------------------- */

typedef enum VxfxLayout {
  /* The operators' own field layout, used without a copy: planes[0] holds
   * width*height luma bytes, then the chroma of every 16 consecutive pixels
   * (counted row after row) as 8 U then 8 V bytes, padded to 16 bytes;
   * vxfx_field_size gives the size. strides are not used. */
  VXFX_LAYOUT_FIELD = 0,
  /* Planar 4:2:2: planes Y, U, V with strides in bytes (FFmpeg's yuv422p). */
  VXFX_LAYOUT_YUV422P = 1,
  /* Packed 4:2:2, one plane: Y0 U Y1 V (YUYV, YUY2) or U Y0 V Y1 (UYVY). */
  VXFX_LAYOUT_YUYV = 2,
  VXFX_LAYOUT_UYVY = 3
} VxfxLayout;

typedef struct VxfxPicture {
  VxfxLayout layout;
  int width;  /* 1..4094 pixels; even for the planar and packed layouts */
  int height; /* 1..32767 lines */
  uint8_t* planes[3];
  ptrdiff_t strides[3]; /* bytes from one line to the next, per plane */
} VxfxPicture;

/* Bytes of a VXFX_LAYOUT_FIELD picture of that size; 0 when out of range. */
size_t vxfx_field_size(int width, int height);

/* The part of the field an operator processes; the rest of the output is
 * input 0. x + width and y + height lie inside the picture. */
typedef struct VxfxArea {
  int x;
  int y;
  int width;
  int height;
} VxfxArea;

/* ---- Instances ---------------------------------------------------------- */

typedef struct VxfxInstance VxfxInstance;

/* A new instance of the named operator with default parameters and seed 1.
 * VXFX_ERROR_UNKNOWN for a name that is no operator, VXFX_ERROR_MEMORY when
 * it cannot be allocated; *instance is then null. */
VxfxStatus vxfx_create(const char* name, VxfxInstance** instance);
/* Releases the instance and everything it holds (an open use is ended). */
void vxfx_destroy(VxfxInstance* instance);
const VxfxOperatorInfo* vxfx_instance_operator(const VxfxInstance* instance);

/* Sets a parameter by name (or number "1".."4") to a word or a number:
 * "reverse", "1", "-2", "16" (digits with an optional minus, no spaces or
 * plus sign). Checked against the range or the choices. Messages quote the
 * value with control bytes written as \xNN.
 * A map parameter takes the path of its file, which is read here: a file
 * that cannot be read or is no map is VXFX_ERROR_VALUE, with a message
 * naming the file and what is wrong; the map set before stays. */
VxfxStatus vxfx_set_param(VxfxInstance* instance, const char* name, const char* value);
/* For choices and ranges; a map parameter refuses it (VXFX_ERROR_VALUE). */
VxfxStatus vxfx_set_param_int(VxfxInstance* instance, const char* name, int value);
/* Sets a map parameter from the bytes of a PGM or PNG file in memory, which
 * are not kept after the call; refused as vxfx_set_param refuses a file,
 * the message naming the map by `label` (may be null). (Since 1.2.) */
VxfxStatus vxfx_set_param_map(VxfxInstance* instance, const char* name, const void* bytes,
                              size_t size, const char* label);
/* The value; for a map parameter 1 when a map is set, else 0. An operator
 * with a map parameter renders only once a map is set (VXFX_ERROR_ARGUMENT
 * until then). */
VxfxStatus vxfx_get_param(const VxfxInstance* instance, const char* name, int* value);

/* Seeds the random numbers of the operators that draw them (a mask of random
 * blocks, a shake); each begin starts from this seed. The same seed gives the
 * plug-ins' output under a host that seeds its rand with it (default 1). */
VxfxStatus vxfx_set_seed(VxfxInstance* instance, unsigned seed);

/* Starts a use: the random numbers start again from the seed and the
 * operator's kept state (masks) is released. Fields follow in order for the
 * operators that draw random numbers. A render outside a use begins one; a
 * begin inside a use ends it first. */
VxfxStatus vxfx_begin(VxfxInstance* instance);
/* Renders field fieldIndex of 0..lastField: output gets input 0 with `area`
 * (null: the whole picture) replaced by the operator's picture. All pictures
 * have one size; input1 is ignored (may be null) for effects. output may be
 * input0 itself (same planes and layout); it shares no bytes with input1 or
 * with a different input0. Layouts may differ between the pictures.
 * VXFX_ERROR_ARGUMENT for an output that shares bytes with input1 or with
 * an input0 it is not, and, leaving vxfx_error as it is, for a call made
 * while another render of the same instance runs (a second thread). */
VxfxStatus vxfx_render(VxfxInstance* instance, int fieldIndex, int lastField,
                       const VxfxPicture* input0, const VxfxPicture* input1,
                       const VxfxPicture* output, const VxfxArea* area);
/* Readies the instance to render field fieldIndex of its use (beginning one
 * if none is open) as an in-order use would: the random numbers continue
 * from where fields 0..fieldIndex-1, each rendered with a non-empty area,
 * leave them, so the next vxfx_render of that field gives the in-order
 * bytes whatever was rendered before. What the operator keeps (masks, drawn
 * from the seed on a use's first field) stays. Cheap when fields come in
 * order or for operators that draw no random numbers; otherwise its time
 * grows linearly with the distance: a seek back starts again from the seed,
 * and each field passed costs that operator's draws (fx_earthquake draws 3
 * numbers a field, so a seek from 0 to field 10^6 draws 3 million numbers,
 * some milliseconds).
 * VXFX_ERROR_ARGUMENT for a negative index. (Since 1.1.) */
VxfxStatus vxfx_seek(VxfxInstance* instance, int fieldIndex);
/* Ends the use and releases what the operator kept between fields; nothing
 * when no use is open. */
VxfxStatus vxfx_end(VxfxInstance* instance);

/* The message of the instance's last failure ("" after success). Valid until
 * the next call on the instance. */
const char* vxfx_error(const VxfxInstance* instance);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VXFX_H */
