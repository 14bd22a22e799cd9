// Reading an i386 a.out OMAGIC relocatable image held in memory: header,
// text, data, text and data relocations, symbols and the string table, one
// after the other. aoutOpen checks every size, offset and index against the
// bytes that are there, so the accessors below never read outside the image.
#ifndef VX_WRAPPER_AOUTIMAGE_H
#define VX_WRAPPER_AOUTIMAGE_H

#include <stddef.h>
#include <stdint.h>

// OMAGIC (0x0107), machine i386 (0x64), no flags.
constexpr uint32_t AOUT_MIDMAG = 0x00640107u;
constexpr uint32_t AOUT_HEADER_SIZE = 32;
constexpr uint32_t AOUT_RELOC_SIZE = 8;
constexpr uint32_t AOUT_SYMBOL_SIZE = 12;

// Text, data and bss together may not exceed this: real modules need well
// under 1 MiB, and a header asking for more is refused before anything is
// mapped (bss costs no bytes in the file, so only this bounds it).
constexpr uint64_t AOUT_MAX_SEGMENTS = uint64_t{64} << 20;

// Segment numbers of local relocations; also the symbol types N_TEXT, N_DATA, N_BSS.
constexpr uint32_t AOUT_SEG_TEXT = 4;
constexpr uint32_t AOUT_SEG_DATA = 6;
constexpr uint32_t AOUT_SEG_BSS = 8;

// Symbol types: undefined external (a service, or a common when its value is
// non-zero) and external text (the entry).
constexpr uint8_t AOUT_TYPE_UNDEF_EXT = 0x01;
constexpr uint8_t AOUT_TYPE_TEXT_EXT = 0x05;

struct AoutHeader {
  uint32_t midmag;
  uint32_t text;
  uint32_t data;
  uint32_t bss;
  uint32_t syms;
  uint32_t entry;
  uint32_t trsize;
  uint32_t drsize;
};

struct AoutRelocation {
  uint32_t address;    // offset of the 4-byte field within its segment
  uint32_t symbolnum;  // symbol index (external) or AOUT_SEG_* (local)
  bool pcrel;
  uint32_t length;  // log2 of the field size; only 2 (4 bytes) is accepted
  bool external;
  uint32_t spareBits;  // bits 28 to 31 of the info word; must be 0
};

struct AoutSymbol {
  uint32_t strx;
  uint8_t type;
  uint32_t value;
};

enum AoutRelocTable { AOUT_TEXT_RELOCS, AOUT_DATA_RELOCS };

// A validated view of an image; points into the caller's bytes.
struct AoutImage {
  AoutHeader header;
  const uint8_t* text;
  const uint8_t* data;
  const uint8_t* relocs[2];  // indexed by AoutRelocTable
  uint32_t relocCount[2];
  const uint8_t* symbols;
  uint32_t symbolCount;
  const uint8_t* strings;  // starts with the table's size word
  uint32_t stringsSize;
};

// Validates `size` bytes at `bytes` and fills `image`. Returns null when the
// image is usable, else a one-line reason (static text).
const char* aoutOpen(const uint8_t* bytes, size_t size, AoutImage* image);

// Record `index` (below the table's count) of a relocation table.
AoutRelocation aoutRelocation(const AoutImage* image, AoutRelocTable table, uint32_t index);
// Symbol `index` (below symbolCount).
AoutSymbol aoutSymbol(const AoutImage* image, uint32_t index);
// The symbol's NUL-terminated name inside the string table ("" for offset 0).
const char* aoutSymbolName(const AoutImage* image, const AoutSymbol* symbol);

#endif  // VX_WRAPPER_AOUTIMAGE_H
