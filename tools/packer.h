// Turns an ELF32 i386 relocatable object (a module's units combined with
// `ld -r`) into an a.out OMAGIC image of the subset the loader maps: text
// sections then read-only data as text, writable data as data, bss; absolute
// and pc-relative 4-byte relocations with the a.out addend conventions;
// imported services and common symbols as undefined externals; the object's
// GetOperatorInfo as the one text-external symbol `_GetOperatorInfo`.
#ifndef VX_TOOLS_PACKER_H
#define VX_TOOLS_PACKER_H

#include <cstdint>
#include <string>
#include <vector>

struct PackResult {
  std::vector<uint8_t> image;  // empty when refused
  std::string error;           // why the object was refused, naming the section, symbol or type
};

// Packs `object`; it may import only the names in `services` (C names,
// without the image's leading underscore).
PackResult packObject(const std::vector<uint8_t>& object, const std::vector<std::string>& services);

// C++ source defining `embeddedObject` and `embeddedObjectSize` for the
// wrapper; for an image importing uncompress it also anchors zlib, so the
// plug-in must link it.
std::string imageAsCpp(const std::vector<uint8_t>& image, const std::string& origin);

#endif  // VX_TOOLS_PACKER_H
