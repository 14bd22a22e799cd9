/*
 * Turns a greyscale map, from a file or from bytes in memory, into a GreyMap of width, height and
 * one 0..255 byte per pixel, and refuses with a one-line reason anything that is not a well-formed
 * 8-bit map. readGreyMap reads the file in chunks of at most kMaxFileBytes in all and hands the
 * bytes to decodeGreyMap, which picks a decoder from the first bytes. decodePgm walks the header
 * with PgmHeader and needs the pixel bytes to fill the map exactly; decodePng uses libpng's
 * simplified reader. Both run the size through checkSize before they write the map.
 */
#include "lib/greyMap.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vxmap {
namespace {

// The largest map, 8192 x 8192, with room for a header and a PNG's
// compression at its worst; a longer file is refused before it is read.
constexpr size_t kMaxFileBytes = size_t{kMaxMapSide} * kMaxMapSide + (size_t{1} << 24);

// Stores the reason and returns false, so that each refusal is a single return statement.
bool refuse(std::string* error, const std::string& reason) {
  *error = reason;
  return false;
}

std::string sizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// What a map's size may be: at least two pixels, at most 8192 on each side.
bool checkSize(uint64_t width, uint64_t height, std::string* error) {
  if (width == 0 || height == 0) return refuse(error, "a map of no pixels");
  // A 1 x 1 map passes the zero checks but is refused here, so 1 x 2 is the smallest map accepted.
  if (width * height < 2) return refuse(error, "a map of one pixel orders nothing");
  // Each side is checked on its own, so 8192 x 8192 is the largest map; no larger side reaches the
  // int32_t casts in the decoders.
  if (width > kMaxMapSide || height > kMaxMapSide) {
    return refuse(error, "a map of " + sizeText(width, height) + " is larger than " +
                             sizeText(kMaxMapSide, kMaxMapSide));
  }
  return true;
}

// The PGM header's fields: whitespace and comments (# to the line's end)
// before each number.
class PgmHeader {
 public:
  // at_ starts at 2, past the P5 magic that decodeGreyMap has already matched.
  PgmHeader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size), at_(2) {}

  // Reads one unsigned decimal after any whitespace and comments; false if no digit follows.
  bool number(uint64_t* value) {
    skipSpaceAndComments();
    if (at_ >= size_ || bytes_[at_] < '0' || bytes_[at_] > '9') return false;
    *value = 0;
    for (; at_ < size_ && bytes_[at_] >= '0' && bytes_[at_] <= '9'; ++at_) {
      *value = *value * 10 + (bytes_[at_] - '0');
      // Refusing above 1000000 keeps width * height far from overflowing uint64_t; a longer digit
      // string is refused, not wrapped.
      if (*value > 1000000) return false;  // no field of a map is this large
    }
    return true;
  }
  // The single whitespace byte that ends the header; false if there is none.
  bool end() {
    // Exactly one byte is taken, because the pixel bytes begin right after it and may themselves
    // have whitespace values such as 10 or 32.
    if (at_ >= size_ || !isSpace(bytes_[at_])) return false;
    ++at_;
    return true;
  }
  size_t offset() const { return at_; }

 private:
  static bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void skipSpaceAndComments() {
    // A comment runs up to its newline, which the next pass of the loop then skips as whitespace.
    while (at_ < size_) {
      if (isSpace(bytes_[at_])) {
        ++at_;
      } else if (bytes_[at_] == '#') {
        while (at_ < size_ && bytes_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  const uint8_t* bytes_;
  size_t size_;
  size_t at_;
};

bool decodePgm(const uint8_t* bytes, size_t size, GreyMap* map, std::string* error) {
  PgmHeader header(bytes, size);
  uint64_t width = 0, height = 0, maxval = 0;
  // The fields are read in order, and the single end byte must follow maxval directly, with no
  // comment between them.
  if (!header.number(&width) || !header.number(&height) || !header.number(&maxval) ||
      !header.end()) {
    return refuse(error, "a PGM header that cannot be read (P5, width, height, maxval)");
  }
  if (maxval > 255) {
    return refuse(error,
                  "a 16-bit PGM (maxval " + std::to_string(maxval) + "); maps are 8-bit greyscale");
  }
  if (maxval == 0) return refuse(error, "a PGM with maxval 0");
  if (!checkSize(width, height, error)) return false;
  // Both sides are checked, so pixels cannot overflow; available counts the bytes after the
  // header's end byte.
  const size_t pixels = width * height, available = size - header.offset();
  if (available < pixels) {
    return refuse(error, "a truncated PGM: " + std::to_string(available) + " of the " +
                             std::to_string(pixels) + " bytes of a " + sizeText(width, height) +
                             " map");
  }
  // Extra bytes are refused too, so a file must hold exactly width * height pixel bytes.
  if (available > pixels) {
    return refuse(error, "a PGM with " + std::to_string(available - pixels) + " bytes after its " +
                             sizeText(width, height) + " map");
  }
  map->width = static_cast<int32_t>(width);
  map->height = static_cast<int32_t>(height);
  map->values.assign(bytes + header.offset(), bytes + size);
  for (uint8_t& value : map->values) {
    if (value > maxval) {
      return refuse(error, "a PGM value of " + std::to_string(value) + " above its maxval " +
                               std::to_string(maxval));
    }
    // Rounds to the nearest value: with maxval 15, value 7 gives (1785 + 7) / 15 = 119 and value
    // 15 gives 255.
    if (maxval != 255) value = static_cast<uint8_t>((value * 255u + maxval / 2) / maxval);
  }
  return true;
}

struct PngImageFree {
  void operator()(png_image* image) const { png_image_free(image); }
};

bool decodePng(const uint8_t* bytes, size_t size, GreyMap* map, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // Frees libpng's reader on every return below, whether or not the read worked.
  std::unique_ptr<png_image, PngImageFree> release(&png);
  if (!png_image_begin_read_from_memory(&png, bytes, size)) {
    return refuse(error, std::string("a PNG that cannot be read (") + png.message + ")");
  }
  // These flags describe the file's own format as begin_read found it, so 16-bit, colour or alpha
  // files are refused rather than converted.
  if (png.format & PNG_FORMAT_FLAG_LINEAR) {
    return refuse(error, "a 16-bit PNG; maps are 8-bit greyscale");
  }
  if (png.format & PNG_FORMAT_FLAG_COLOR) {
    return refuse(error, "a colour PNG; maps are 8-bit greyscale");
  }
  if (png.format & PNG_FORMAT_FLAG_ALPHA) {
    return refuse(error, "a PNG with an alpha channel; maps are 8-bit greyscale without one");
  }
  if (!checkSize(png.width, png.height, error)) return false;
  map->width = static_cast<int32_t>(png.width);
  map->height = static_cast<int32_t>(png.height);
  map->values.resize(static_cast<size_t>(png.width) * png.height);
  // Asks libpng for one 8-bit grey byte per pixel, which matches the buffer sized above.
  png.format = PNG_FORMAT_GRAY;
  // A row stride of 0 has libpng lay rows out at exactly width bytes; no background is needed
  // because files with alpha were refused.
  if (!png_image_finish_read(&png, nullptr, map->values.data(), 0, nullptr)) {
    return refuse(error, std::string("a PNG that cannot be read (") + png.message + ")");
  }
  return true;
}

struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool decodeGreyMap(const uint8_t* bytes, size_t size, GreyMap* map, std::string* error) {
  // The eight-byte PNG signature, compared whole.
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  *map = GreyMap();
  // The map has already been reset, so a refusal here leaves it empty.
  if (!bytes || size == 0) return refuse(error, "an empty map");
  // P5 is tested before the wider P1..P6 test below, so only the other PNM kinds reach that
  // refusal.
  if (size >= 2 && bytes[0] == 'P' && bytes[1] == '5') return decodePgm(bytes, size, map, error);
  if (size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0)
    return decodePng(bytes, size, map, error);
  if (size >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') {
    return refuse(error, "a text or colour PNM (P" + std::string(1, static_cast<char>(bytes[1])) +
                             "); maps are binary PGM (P5)");
  }
  return refuse(error, "neither a binary PGM (P5) nor a PNG");
}

bool readGreyMap(const std::string& path, GreyMap* map, std::string* error) {
  std::string reason;
  // FileClose closes the file on every return; a failed fopen leaves the pointer null and errno
  // holds the reason.
  std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  std::vector<uint8_t> bytes;
  if (!file) {
    reason = std::strerror(errno);
  } else {
    uint8_t chunk[65536];
    size_t got = 0;
    // Reads 64 KiB at a time and checks the limit before each append, so no more than
    // kMaxFileBytes are ever held.
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
      if (bytes.size() + got > kMaxFileBytes) {
        reason =
            "a file longer than any map (more than " + std::to_string(kMaxFileBytes) + " bytes)";
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at end of file and on an error; ferror tells them apart.
    if (reason.empty() && std::ferror(file.get())) reason = std::strerror(errno);
  }
  // Decoding runs only if reading worked, and either failure gets the path put in front of its
  // reason.
  if (reason.empty() && decodeGreyMap(bytes.data(), bytes.size(), map, &reason)) return true;
  *error = "file '" + path + "': " + reason;
  return false;
}

}  // namespace vxmap
