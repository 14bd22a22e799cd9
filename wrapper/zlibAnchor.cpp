// Linked into a program whose images import zlib's uncompress: the loader's
// services table refers to it only weakly, and this strong reference makes
// the link keep zlib (also where the linker drops libraries not referenced).
#include <zlib.h>

extern "C" __attribute__((used)) const void* const loaderZlibAnchor =
    reinterpret_cast<const void*>(&uncompress);
