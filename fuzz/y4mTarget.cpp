// Y4M streams: read whole (as the header says), then the first fields written
// back, so that every header value that reaches the output is exercised.
// A header may legally ask for frames of hundreds of MiB; the fuzz run caps
// single allocations (max_allocation_size_mb), and an allocation that fails
// throws std::bad_alloc, which vxhost reports in one line at its top.
#include <cstdio>
#include <new>

#include "host/clips/y4m.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  std::FILE* in = fmemopen(const_cast<uint8_t*>(bytes), size, "rb");
  std::FILE* out = std::fopen("/dev/null", "wb");
  if (!in || !out) std::abort();
  try {
    vxhost::Clip clip;
    std::string error;
    if (vxhost::readY4m(in, "fuzz", vxhost::FieldMode::kAsHeader, &clip, &error)) {
      vxhost::Y4mWriter writer(out, clip.format);
      bool ok = writer.writeHeader(&error);
      for (size_t i = 0; ok && i < clip.fields.size() && i < 3; ++i)
        ok = writer.writeField(clip.fields[i], &error);
      if (ok) writer.finish(&error);
    }
  } catch (const std::bad_alloc&) {
  }
  std::fclose(in);
  std::fclose(out);
  return 0;
}
