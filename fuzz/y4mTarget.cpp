// Y4M streams: opened as the header says, the first field read, the frames
// counted (every frame line checked, a cut last frame found), then the first
// fields read and written back, so that every header value that reaches
// the output is exercised. A header may legally ask for frames of hundreds of MiB; the
// fuzz run caps single allocations (max_allocation_size_mb), and an
// allocation that fails throws std::bad_alloc, which vxhost reports in one
// line at its top.
#include <cstdio>
#include <new>

#include "host/clips/y4m.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  std::FILE* in = fmemopen(const_cast<uint8_t*>(bytes), size, "rb");
  std::FILE* out = std::fopen("/dev/null", "wb");
  if (!in || !out) std::abort();
  try {
    std::string error;
    // The clip closes `in`.
    auto clip = vxhost::openY4m(in, "fuzz", vxhost::FieldMode::kAsHeader, &error);
    if (clip) {
      if (clip->hasField(0)) clip->fieldCount();
      vxhost::Y4mWriter writer(out, clip->format());
      bool ok = writer.writeHeader(&error);
      for (int64_t n = 0; ok && n < 3 && clip->hasField(n); ++n) {
        const vxhost::Picture* field = clip->field(n);
        ok = field && writer.writeField(*field, &error);
      }
      if (ok) writer.finish(&error);
    }
  } catch (const std::bad_alloc&) {
  }
  std::fclose(out);
  return 0;
}
