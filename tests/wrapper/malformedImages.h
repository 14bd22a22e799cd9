// Malformed variants of GoodImage, one fault each, with the words the
// reader's refusal must contain.
#ifndef VX_TESTS_WRAPPER_MALFORMEDIMAGES_H
#define VX_TESTS_WRAPPER_MALFORMEDIMAGES_H

#include <functional>
#include <string>
#include <vector>

#include "tests/wrapper/imageBuilder.h"

namespace vxtest {

// One faulty image, and reason, a fragment the refusal must contain.
struct MalformedImage {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string reason;  // part of the refusal
};

// Builds GoodImage once and applies each edit to a fresh copy, so each case carries exactly one
// fault.
inline std::vector<MalformedImage> malformedImages() {
  const GoodImage good;
  const ImageBuilder& b = good.builder;
  const std::vector<uint8_t> image = good.build();
  using Edit = std::function<void(std::vector<uint8_t>*)>;
  // Field n is the nth 4-byte header word, in build's order: magic, text, data, bss, symbol bytes,
  // a zero word, text reloc bytes, data reloc bytes.
  const auto header = [](uint32_t field, uint32_t value) -> Edit {
    return [=](std::vector<uint8_t>* i) { putWord(i, 4 * field, value); };
  };
  const auto word = [](uint32_t offset, uint32_t value) -> Edit {
    return [=](std::vector<uint8_t>* i) { putWord(i, offset, value); };
  };
  // Length 2 in bits 25 and 26 means a 4-byte field, matching Reloc's default. As build packs
  // them, symbolnum takes the low bits, pcrel bit 24 and external bit 27.
  const uint32_t relocInfo = 2u << 25;
  // Text starts after the eight-word header, at 32, and data at 96.
  const uint32_t textAt = 32, dataAt = textAt + GoodImage::kTextSize;
  // bss as an image address: after text and data, at 80.
  const uint32_t bssAt = GoodImage::kTextSize + GoodImage::kDataSize;
  const uint32_t strings = b.stringsAt();
  // The size includes the table's own 4-byte size word.
  const uint32_t stringsSize = static_cast<uint32_t>(image.size()) - strings;
  // For example, TextFieldsOverlap moves the third text field from 32 to 13, so bytes 13 to 16
  // overlap the malloc field at 11 to 14.
  const struct {
    const char* name;
    Edit edit;
    const char* reason;
  } cases[] = {
      {"WrongMagic", header(0, 0x00640108), "magic"},
      {"WrongMachine", header(0, 0x00860107), "magic"},
      {"Truncated", [](std::vector<uint8_t>* i) { i->resize(20); }, "header"},
      {"TextBeyondImage", header(1, 0x7FFFFFF0), "beyond the image"},
      {"SizesWrapTo32Bits",
       [](std::vector<uint8_t>* i) {
         // 0x80000040 plus 0x80000010 wraps to 0x50, or 80, in 32 bits, which would look small
         // enough to fit.
         putWord(i, 4, 0x80000000u + GoodImage::kTextSize);
         putWord(i, 8, 0x80000000u + GoodImage::kDataSize);
       },
       "beyond the image"},
      {"SymbolSizeNotMultipleOf12", header(4, 12 * 7 + 4), "multiple of 12"},
      {"RelocSizeNotMultipleOf8", header(6, 8 * 3 + 4), "multiple of 8"},
      {"StringTableBeyondImage", word(strings, stringsSize + 1), "string table"},
      {"StringTableSmallerThanItsSizeWord", word(strings, 3), "string table"},
      {"NoRoomForStringTableSizeWord", [=](std::vector<uint8_t>* i) { i->resize(strings + 2); },
       "size word"},
      {"TextFieldPastSegmentEnd", word(b.textRelocAt(0), GoodImage::kTextSize - 3),
       "outside its segment"},
      {"TextFieldAddressWraps", word(b.textRelocAt(0), 0xFFFFFFFE), "outside its segment"},
      {"DataFieldPastSegmentEnd", word(b.dataRelocAt(0), GoodImage::kDataSize - 2),
       "outside its segment"},
      {"SymbolIndexPastTable", word(b.textRelocAt(1) + 4, relocInfo | 1u << 27 | 7),
       "symbol index"},
      {"SegmentOtherThan468", word(b.textRelocAt(0) + 4, relocInfo | 5), "segment"},
      {"SegmentZero", word(b.dataRelocAt(0) + 4, relocInfo | 0), "segment"},
      {"ExternalInData", word(b.dataRelocAt(0) + 4, relocInfo | 1u << 27 | 0), "data segment"},
      {"PcRelativeInData", word(b.dataRelocAt(0) + 4, relocInfo | 1u << 24 | 4), "data segment"},
      // A skipped record would leave its field holding an image offset.
      {"FieldOfLengthZero", word(b.dataRelocAt(1) + 4, 0u << 25 | AOUT_SEG_DATA), "4 bytes"},
      {"FieldOfLengthOne", word(b.textRelocAt(0) + 4, 1u << 25 | AOUT_SEG_DATA), "4 bytes"},
      {"FieldOfLengthThree", word(b.textRelocAt(1) + 4, 3u << 25 | 1u << 27 | 1u << 24), "4 bytes"},
      // Each field alone lies inside text; together they share bytes.
      {"TextFieldsOverlap", word(b.textRelocAt(2), GoodImage::kCallOne + 5 + 2), "overlap"},
      {"DataFieldRelocatedTwice",
       [=](std::vector<uint8_t>* i) {
         // Copies data record 0 over record 1, so the same field is relocated twice.
         for (uint32_t k = 0; k < 8; ++k) (*i)[b.dataRelocAt(1) + k] = (*i)[b.dataRelocAt(0) + k];
       },
       "overlap"},
      {"UnknownInfoBits", word(b.dataRelocAt(1) + 4, relocInfo | 1u << 30 | AOUT_SEG_DATA),
       "unknown bits"},
      {"DataTargetPastData", word(dataAt + 4, 0x00100000), "target outside"},
      {"DataTargetBeforeData", word(dataAt + 4, GoodImage::kTextSize - 4), "target outside"},
      {"TextTargetInData", word(dataAt + 0, GoodImage::kTextSize + 4), "target outside"},
      {"BssShrunkBelowItsReferences", header(3, 2), "target outside"},
      {"BssTargetInData", word(textAt + GoodImage::kReadBss + 1, bssAt - 4), "target outside"},
      {"PcRelativeTargetPastText",
       word(textAt + GoodImage::kCallLocal + 1, GoodImage::kTextSize - GoodImage::kCallLocal),
       "target outside"},
      {"PcRelativeTargetBeforeText",
       word(textAt + GoodImage::kCallLocal + 1, 0 - (GoodImage::kCallLocal + 1 + 4) - 4),
       "target outside"},
      // bss costs nothing in the file: only the cap stops it being mapped and locked.
      {"BssOfAGibibyte", header(3, 0x3FFFFFF0), "exceed 64 MiB"},
      {"SegmentsOneByteOverTheCap",
       header(3, (64u << 20) - GoodImage::kTextSize - GoodImage::kDataSize + 1), "exceed 64 MiB"},
      {"NameOffsetPastTable", word(b.symbolAt(0), stringsSize), "name offset"},
      {"NameOffsetInSizeWord", word(b.symbolAt(0), 2), "name offset"},
      {"NameWithoutNul", [=](std::vector<uint8_t>* i) { i->back() = 'x'; }, "past the end"},
  };
  std::vector<MalformedImage> out;
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = image;
    c.edit(&bytes);
    out.push_back({c.name, bytes, c.reason});
  }
  return out;
}

}  // namespace vxtest

#endif  // VX_TESTS_WRAPPER_MALFORMEDIMAGES_H
