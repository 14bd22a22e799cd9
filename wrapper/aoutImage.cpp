/*
 * Validates an a.out image held in memory and decodes its records. aoutOpen checks the header,
 * lays out each part using 64-bit sums against the buffer size, bounds the segment total, checks
 * every relocation in both tables and every symbol name, and clears the view on the first failure.
 * The accessors read records without checks of their own and rely on that validation. Words are
 * read with memcpy in host byte order.
 */
#include "wrapper/aoutImage.h"

#include <stdlib.h>
#include <string.h>

namespace {

uint32_t readWord(const uint8_t* at) {
  uint32_t word;
  memcpy(&word, at, sizeof word);
  return word;
}

// Reads the eight header words in order, then requires the i386 OMAGIC magic and table sizes that
// are whole numbers of records.
const char* checkHeader(const uint8_t* bytes, size_t size, AoutHeader* header) {
  if (size < AOUT_HEADER_SIZE) return "image shorter than its header";
  uint32_t words[8];
  for (uint32_t i = 0; i < 8; ++i) words[i] = readWord(bytes + 4 * i);
  *header = {words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
  if (header->midmag != AOUT_MIDMAG) return "not an i386 OMAGIC image (wrong magic)";
  if (header->syms % AOUT_SYMBOL_SIZE != 0) return "symbol table size is not a multiple of 12";
  if (header->trsize % AOUT_RELOC_SIZE != 0 || header->drsize % AOUT_RELOC_SIZE != 0)
    return "relocation table size is not a multiple of 8";
  return nullptr;
}

// Lays the parts out one after the other; the sums are 64-bit, so 32-bit
// header sizes cannot wrap them.
const char* placeParts(const uint8_t* bytes, size_t size, AoutImage* image) {
  const AoutHeader& h = image->header;
  const uint64_t textAt = AOUT_HEADER_SIZE;
  const uint64_t dataAt = textAt + h.text;
  const uint64_t trelAt = dataAt + h.data;
  const uint64_t drelAt = trelAt + h.trsize;
  const uint64_t symAt = drelAt + h.drsize;
  const uint64_t strAt = symAt + h.syms;
  if (strAt > size) return "segments or tables extend beyond the image";
  image->text = bytes + textAt;
  image->data = bytes + dataAt;
  image->relocs[AOUT_TEXT_RELOCS] = bytes + trelAt;
  image->relocs[AOUT_DATA_RELOCS] = bytes + drelAt;
  image->relocCount[AOUT_TEXT_RELOCS] = h.trsize / AOUT_RELOC_SIZE;
  image->relocCount[AOUT_DATA_RELOCS] = h.drsize / AOUT_RELOC_SIZE;
  image->symbols = bytes + symAt;
  image->symbolCount = h.syms / AOUT_SYMBOL_SIZE;
  image->strings = nullptr;
  image->stringsSize = 0;
  // An image without symbols may end without a string table.
  if (strAt == size && h.syms == 0) return nullptr;
  if (strAt + 4 > size) return "string table size word beyond the image";
  const uint32_t stringsSize = readWord(bytes + strAt);
  // The size word counts itself, so a value below 4 cannot describe a table.
  if (stringsSize < 4) return "string table size smaller than its size word";
  if (strAt + stringsSize > size) return "string table extends beyond the image";
  image->strings = bytes + strAt;
  image->stringsSize = stringsSize;
  return nullptr;
}

// The image address a local relocation's stored field refers to: the
// field itself when absolute; for a pc-relative field (target minus the
// address after the field) the target it was computed from.
int64_t storedTarget(const AoutImage* image, AoutRelocTable table, const AoutRelocation& r) {
  const uint8_t* segment = table == AOUT_TEXT_RELOCS ? image->text : image->data;
  const uint32_t field = readWord(segment + r.address);
  if (!r.pcrel) return field;
  const uint32_t segmentStart = table == AOUT_TEXT_RELOCS ? 0 : image->header.text;
  // e.g. a text field at 0x10 holding 0x20 targets 0x10 + 4 + 0x20 = 0x34. The field is read as
  // signed and widened to 64 bits, so a backward offset below 0 stays negative and fails the range
  // test.
  return int64_t{static_cast<int32_t>(field)} + segmentStart + r.address + 4;
}

// A local field must point into the segment it names, so that the loader's
// rebasing keeps it inside that segment's block. The end itself is allowed:
// C code may hold a pointer one past its last object.
bool targetInsideSegment(const AoutHeader& h, uint32_t segment, int64_t target) {
  const int64_t dataStart = h.text, bssStart = dataStart + h.data;
  switch (segment) {
    case AOUT_SEG_TEXT:
      return target >= 0 && target <= dataStart;
    case AOUT_SEG_DATA:
      return target >= dataStart && target <= bssStart;
    // Local segment numbers are limited to text, data and bss before this is called.
    default:
      return target >= bssStart && target <= bssStart + h.bss;
  }
}

const char* checkRelocation(const AoutImage* image, AoutRelocTable table, const AoutRelocation& r) {
  const uint32_t segmentSize = table == AOUT_TEXT_RELOCS ? image->header.text : image->header.data;
  if (r.length != 2) return "relocation of a field other than 4 bytes";
  if (r.spareBits != 0) return "relocation with unknown bits set in its info word";
  // e.g. in a 16-byte segment, address 12 passes (12 + 4 = 16) and 13 fails.
  if (uint64_t{r.address} + 4 > segmentSize) return "relocation field outside its segment";
  if (r.external) {
    if (table == AOUT_DATA_RELOCS) return "external relocation in the data segment";
    if (r.symbolnum >= image->symbolCount) return "relocation symbol index outside the table";
    return nullptr;
  }
  if (r.symbolnum != AOUT_SEG_TEXT && r.symbolnum != AOUT_SEG_DATA && r.symbolnum != AOUT_SEG_BSS)
    return "relocation against a segment other than text, data or bss";
  if (r.pcrel && table == AOUT_DATA_RELOCS) return "pc-relative relocation in the data segment";
  if (!targetInsideSegment(image->header, r.symbolnum, storedTarget(image, table, r)))
    return "relocation target outside the segment it names";
  return nullptr;
}

const char* checkSegmentSizes(const AoutHeader& h) {
  // The sum is 64-bit, so three large 32-bit sizes cannot wrap below the limit.
  if (uint64_t{h.text} + h.data + h.bss > AOUT_MAX_SEGMENTS)
    return "text, data and bss exceed 64 MiB";
  return nullptr;
}

// Marks the 4 bytes of each checked record's field in `patched` (a bit per
// segment byte): two records that patch one byte would leave it a mix of
// two addresses, which points nowhere the loader placed anything.
const char* checkFieldsDisjoint(const AoutImage* image, AoutRelocTable table, uint8_t* patched) {
  for (uint32_t i = 0; i < image->relocCount[table]; ++i) {
    const uint32_t address = aoutRelocation(image, table, i).address;
    // address + 4 cannot wrap, because checkRelocation has already held each field inside its
    // segment.
    for (uint32_t at = address; at < address + 4; ++at) {
      const uint8_t bit = static_cast<uint8_t>(1u << (at & 7));
      if (patched[at >> 3] & bit) return "relocation fields overlap";
      patched[at >> 3] |= bit;
    }
  }
  return nullptr;
}

const char* checkRelocations(const AoutImage* image, AoutRelocTable table) {
  for (uint32_t i = 0; i < image->relocCount[table]; ++i) {
    const char* error = checkRelocation(image, table, aoutRelocation(image, table, i));
    if (error) return error;
  }
  // Each record has passed checkRelocation before the bitmap is indexed by its address; fewer than
  // two records cannot overlap.
  if (image->relocCount[table] < 2) return nullptr;
  const uint32_t segmentSize = table == AOUT_TEXT_RELOCS ? image->header.text : image->header.data;
  // One bit per segment byte, rounded up by a spare byte, e.g. 20 bytes need 3.
  uint8_t* patched = static_cast<uint8_t*>(calloc(segmentSize / 8 + 1, 1));
  if (!patched) return "cannot allocate the relocation check";
  const char* error = checkFieldsDisjoint(image, table, patched);
  free(patched);
  return error;
}

const char* checkSymbols(const AoutImage* image) {
  for (uint32_t i = 0; i < image->symbolCount; ++i) {
    const AoutSymbol s = aoutSymbol(image, i);
    if (s.strx == 0) continue;  // nameless
    // A name must start after the size word and meet a NUL before the table ends, so
    // aoutSymbolName always returns a terminated string.
    if (s.strx < 4 || s.strx >= image->stringsSize)
      return "symbol name offset outside the string table";
    if (!memchr(image->strings + s.strx, 0, image->stringsSize - s.strx))
      return "symbol name runs past the end of the string table";
  }
  return nullptr;
}

}  // namespace

const char* aoutOpen(const uint8_t* bytes, size_t size, AoutImage* image) {
  *image = AoutImage{};
  const char* error = checkHeader(bytes, size, &image->header);
  if (!error) error = placeParts(bytes, size, image);
  if (!error) error = checkSegmentSizes(image->header);
  if (!error) error = checkRelocations(image, AOUT_TEXT_RELOCS);
  if (!error) error = checkRelocations(image, AOUT_DATA_RELOCS);
  if (!error) error = checkSymbols(image);
  if (error) *image = AoutImage{};
  return error;
}

// Record layout as the packer writes it: the field address, then the info word.
AoutRelocation aoutRelocation(const AoutImage* image, AoutRelocTable table, uint32_t index) {
  const uint8_t* record = image->relocs[table] + index * AOUT_RELOC_SIZE;
  const uint32_t info = readWord(record + 4);
  AoutRelocation r;
  r.address = readWord(record);
  r.symbolnum = info & 0x00FFFFFFu;
  r.pcrel = (info >> 24) & 1u;
  r.length = (info >> 25) & 3u;
  r.external = (info >> 27) & 1u;
  r.spareBits = info >> 28;
  return r;
}

// Bytes 5 to 7 of each record are not read.
AoutSymbol aoutSymbol(const AoutImage* image, uint32_t index) {
  const uint8_t* record = image->symbols + index * AOUT_SYMBOL_SIZE;
  AoutSymbol s;
  s.strx = readWord(record);
  s.type = record[4];
  s.value = readWord(record + 8);
  return s;
}

const char* aoutSymbolName(const AoutImage* image, const AoutSymbol* symbol) {
  if (symbol->strx == 0) return "";
  return reinterpret_cast<const char*>(image->strings + symbol->strx);
}
