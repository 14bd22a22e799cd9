// Builds synthetic a.out images for the reader and loader tests, and the
// small hand-assembled image most of them start from.
#ifndef VX_TESTS_WRAPPER_IMAGEBUILDER_H
#define VX_TESTS_WRAPPER_IMAGEBUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "wrapper/aoutImage.h"

namespace vxtest {

struct ImageBuilder {
  struct Reloc {
    uint32_t address;
    uint32_t symbolnum;
    bool pcrel;
    bool external;
    uint32_t length = 2;
  };
  struct Sym {
    std::string name;
    uint8_t type;
    uint32_t value;
  };

  std::vector<uint8_t> text, data;
  uint32_t bss = 0;
  std::vector<Reloc> textRelocs, dataRelocs;
  std::vector<Sym> symbols;

  uint32_t addSymbol(const std::string& name, uint8_t type, uint32_t value = 0) {
    symbols.push_back({name, type, value});
    return static_cast<uint32_t>(symbols.size() - 1);
  }

  // Byte offsets of the parts in the built image.
  uint32_t textRelocAt(uint32_t i) const { return 32 + size(text) + size(data) + 8 * i; }
  uint32_t dataRelocAt(uint32_t i) const { return textRelocAt(size(textRelocs)) + 8 * i; }
  uint32_t symbolAt(uint32_t i) const { return dataRelocAt(size(dataRelocs)) + 12 * i; }
  uint32_t stringsAt() const { return symbolAt(size(symbols)); }

  std::vector<uint8_t> build() const {
    std::vector<uint8_t> out;
    for (uint32_t w : {AOUT_MIDMAG, size(text), size(data), bss, 12 * size(symbols), 0u,
                       8 * size(textRelocs), 8 * size(dataRelocs)})
      word(&out, w);
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), data.begin(), data.end());
    for (const auto* table : {&textRelocs, &dataRelocs}) {
      for (const Reloc& r : *table) {
        word(&out, r.address);
        word(&out,
             r.symbolnum | uint32_t{r.pcrel} << 24 | r.length << 25 | uint32_t{r.external} << 27);
      }
    }
    std::string strings(4, '\0');
    for (const Sym& s : symbols) {
      word(&out, static_cast<uint32_t>(strings.size()));
      out.insert(out.end(), {s.type, 0, 0, 0});
      word(&out, s.value);
      strings += s.name + '\0';
    }
    const uint32_t stringsSize = static_cast<uint32_t>(strings.size());
    std::memcpy(strings.data(), &stringsSize, 4);
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
  }

  template <typename T>
  static uint32_t size(const std::vector<T>& v) {
    return static_cast<uint32_t>(v.size());
  }
  static void word(std::vector<uint8_t>* out, uint32_t w) {
    uint8_t b[4];
    std::memcpy(b, &w, 4);
    out->insert(out->end(), b, b + 4);
  }
};

inline uint32_t wordAt(const uint8_t* at) {
  uint32_t w;
  std::memcpy(&w, at, 4);
  return w;
}
inline void putWord(std::vector<uint8_t>* image, uint32_t offset, uint32_t w) {
  std::memcpy(image->data() + offset, &w, 4);
}

// A hand-assembled image with every relocation kind. Text:
//   0 entry:     mov eax, data+0 ; ret          -> returns the data block
//   6 callOne:   push [esp+4] ; call _malloc ; add esp, 4 ; ret
//  19 callThree: push [esp+12] x3 ; call _memset ; add esp, 12 ; ret
//  40 callLocal: call entry ; ret                (pc-relative, text)
//  46 readBss:   mov eax, [bss+4] ; ret
//  52 commons:   dd _counter, dd _flag           (absolute externals)
//  60 unknown:   dd _printf                      (absolute external, not a service)
// Data: 0 dd callThree (text), 4 dd data+12, 8 dd bss+0, 12 dd 0x5EED.
// Bss: 16 bytes. Commons: _counter (8 bytes), _flag (4 bytes).
struct GoodImage {
  static constexpr uint32_t kCallOne = 6, kCallThree = 19, kCallLocal = 40, kReadBss = 46;
  static constexpr uint32_t kCounterField = 52, kFlagField = 56, kUnknownField = 60;
  static constexpr uint32_t kTextSize = 64, kDataSize = 16, kBssSize = 16;

  ImageBuilder builder;

  GoodImage() {
    ImageBuilder& b = builder;
    std::vector<uint8_t>& text = b.text;
    const uint32_t malloc = b.addSymbol("_malloc", AOUT_TYPE_UNDEF_EXT);
    const uint32_t memset = b.addSymbol("_memset", AOUT_TYPE_UNDEF_EXT);
    const uint32_t counter = b.addSymbol("_counter", AOUT_TYPE_UNDEF_EXT, 8);
    const uint32_t flag = b.addSymbol("_flag", AOUT_TYPE_UNDEF_EXT, 4);
    const uint32_t printf = b.addSymbol("_printf", AOUT_TYPE_UNDEF_EXT);
    b.addSymbol("unit.o", AOUT_SEG_TEXT, 0);  // a compile-unit marker: ignored
    b.addSymbol("_GetOperatorInfo", AOUT_TYPE_TEXT_EXT, 0);

    const uint32_t dataStart = kTextSize, bssStart = kTextSize + kDataSize;
    text = {0xB8};
    add32(dataStart);
    text.push_back(0xC3);
    b.textRelocs.push_back({1, AOUT_SEG_DATA, false, false});
    append({0xFF, 0x74, 0x24, 0x04, 0xE8});
    add32(0 - (kCallOne + 5 + 4));  // -(r_address + 4)
    append({0x83, 0xC4, 0x04, 0xC3});
    b.textRelocs.push_back({kCallOne + 5, malloc, true, true});
    append({0xFF, 0x74, 0x24, 0x0C, 0xFF, 0x74, 0x24, 0x0C, 0xFF, 0x74, 0x24, 0x0C, 0xE8});
    add32(0 - (kCallThree + 13 + 4));
    append({0x83, 0xC4, 0x0C, 0xC3});
    b.textRelocs.push_back({kCallThree + 13, memset, true, true});
    text.push_back(0xE8);
    add32(0 - (kCallLocal + 1 + 4));  // target 0 - (r_address + 4)
    text.push_back(0xC3);
    b.textRelocs.push_back({kCallLocal + 1, AOUT_SEG_TEXT, true, false});
    text.push_back(0xA1);
    add32(bssStart + 4);
    text.push_back(0xC3);
    b.textRelocs.push_back({kReadBss + 1, AOUT_SEG_BSS, false, false});
    add32(0);
    add32(0);
    add32(0);
    b.textRelocs.push_back({kCounterField, counter, false, true});
    b.textRelocs.push_back({kFlagField, flag, false, true});
    b.textRelocs.push_back({kUnknownField, printf, false, true});

    b.data.resize(kDataSize);
    setData(0, kCallThree);
    setData(4, dataStart + 12);
    setData(8, bssStart);
    setData(12, 0x5EED);
    b.dataRelocs = {{0, AOUT_SEG_TEXT, false, false},
                    {4, AOUT_SEG_DATA, false, false},
                    {8, AOUT_SEG_BSS, false, false}};
    b.bss = kBssSize;
  }

  std::vector<uint8_t> build() const { return builder.build(); }

 private:
  void append(std::initializer_list<uint8_t> bytes) {
    builder.text.insert(builder.text.end(), bytes);
  }
  void add32(uint32_t w) { ImageBuilder::word(&builder.text, w); }
  void setData(uint32_t at, uint32_t w) { std::memcpy(builder.data.data() + at, &w, 4); }
};

}  // namespace vxtest

#endif  // VX_TESTS_WRAPPER_IMAGEBUILDER_H
