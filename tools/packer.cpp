/*
 * Converts an ELF32 i386 relocatable object into an a.out image, and renders such an image as C++
 * source. Packer::pack runs its steps in a fixed order: read the header and section table, sort
 * each allocated section into text, data or bss and place it, read the symbol table, rewrite each
 * REL relocation of a kept section into its segment's bytes and relocation table, add the entry
 * symbol, then join the parts. Any unsupported feature throws a Refusal, which packObject turns
 * into PackResult::error. A packed image is then reopened with aoutOpen, so the loader's own
 * checks run before the image is returned.
 */
#include "tools/packer.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "wrapper/aoutImage.h"

namespace {

// Thrown by refuse and caught only in packObject, so any step can abandon packing with a message
// instead of returning an error.
struct Refusal {
  std::string message;
};

[[noreturn]] void refuse(const std::string& message) { throw Refusal{message}; }

enum class Segment { None, Text, Data, Bss };

struct Section {
  Elf32_Shdr header;
  std::string name;
  Segment segment = Segment::None;
  uint32_t offset = 0;  // within its segment
};

struct Symbol {
  std::string name;
  uint8_t type;
  uint32_t value;
};

// Copies a T out of the object at offset, refusing when it does not fit. The offset is 64-bit, so
// adding a 32-bit ELF field cannot wrap, and memcpy avoids unaligned reads.
template <typename T>
T readAt(const std::vector<uint8_t>& bytes, uint64_t offset, const std::string& what) {
  if (offset + sizeof(T) > bytes.size()) refuse(what + " lies beyond the end of the object");
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

void appendWord(std::vector<uint8_t>* out, uint32_t word) {
  uint8_t bytes[4];
  std::memcpy(bytes, &word, 4);
  out->insert(out->end(), bytes, bytes + 4);
}

// Rounds up to a multiple of align, e.g. 13 with align 4 gives 16. align must be non-zero, which
// place ensures by taking at least 1.
uint32_t alignUp(uint32_t value, uint32_t align) { return (value + align - 1) / align * align; }

std::string relocTypeName(uint32_t type) {
  static const std::map<uint32_t, std::string> names = {
      {R_386_NONE, "R_386_NONE"},
      {R_386_GOT32, "R_386_GOT32"},
      {R_386_COPY, "R_386_COPY"},
      {R_386_GLOB_DAT, "R_386_GLOB_DAT"},
      {R_386_JMP_SLOT, "R_386_JMP_SLOT"},
      {R_386_RELATIVE, "R_386_RELATIVE"},
      {R_386_GOTOFF, "R_386_GOTOFF"},
      {R_386_GOTPC, "R_386_GOTPC"},
      {R_386_GOT32X, "R_386_GOT32X"},
      {R_386_16, "R_386_16"},
      {R_386_PC16, "R_386_PC16"},
      {R_386_8, "R_386_8"},
      {R_386_PC8, "R_386_PC8"},
      {R_386_TLS_LE, "R_386_TLS_LE"},
      {R_386_TLS_GD, "R_386_TLS_GD"},
      {R_386_TLS_LDM, "R_386_TLS_LDM"},
      {R_386_TLS_IE, "R_386_TLS_IE"},
      {R_386_TLS_LE_32, "R_386_TLS_LE_32"},
      {R_386_TLS_GOTIE, "R_386_TLS_GOTIE"},
      {R_386_TLS_LDO_32, "R_386_TLS_LDO_32"},
  };
  auto it = names.find(type);
  return (it != names.end() ? it->second : "relocation type") + " (" + std::to_string(type) + ")";
}

class Packer {
 public:
  Packer(const std::vector<uint8_t>& object, const std::vector<std::string>& services)
      : elf_(object), services_(services) {}

  // Each step uses fields set by the earlier ones: classification needs section names, relocations
  // need placed offsets, symbols and the final segment sizes, and the entry needs placement too.
  // Relocation sections whose target is left out, such as those for .eh_frame, are skipped.
  std::vector<uint8_t> pack() {
    readHeader();
    readSections();
    placeSections();
    readSymbols();
    for (const Section& s : sections_) {
      if (s.header.sh_type == SHT_RELA && isKept(s.header.sh_info))
        refuse("section " + s.name + ": RELA relocations are not supported on i386");
      if (s.header.sh_type == SHT_REL && isKept(s.header.sh_info)) packRelocations(s);
    }
    addEntry();
    return writeImage();
  }

 private:
  // Only 32-bit little-endian i386 relocatable objects are accepted, and only with
  // Elf32_Shdr-sized section headers, so the fixed-size header reads that follow line up.
  void readHeader() {
    header_ = readAt<Elf32_Ehdr>(elf_, 0, "ELF header");
    if (std::memcmp(header_.e_ident, ELFMAG, SELFMAG) != 0) refuse("not an ELF object");
    if (header_.e_ident[EI_CLASS] != ELFCLASS32 || header_.e_ident[EI_DATA] != ELFDATA2LSB ||
        header_.e_machine != EM_386)
      refuse("not an ELF32 little-endian i386 object");
    if (header_.e_type != ET_REL) refuse("not a relocatable object");
    if (header_.e_shentsize != sizeof(Elf32_Shdr)) refuse("unexpected section header size");
  }

  // A section's contents must lie inside the object, except for SHT_NOBITS, which has none in the
  // file. Names are resolved only after the loop because the name table is itself one of these
  // sections.
  void readSections() {
    for (uint32_t i = 0; i < header_.e_shnum; ++i) {
      Section s;
      s.header = readAt<Elf32_Shdr>(elf_, uint64_t{header_.e_shoff} + i * sizeof(Elf32_Shdr),
                                    "section header");
      if (s.header.sh_type != SHT_NOBITS &&
          uint64_t{s.header.sh_offset} + s.header.sh_size > elf_.size())
        refuse("section " + std::to_string(i) + " lies beyond the end of the object");
      sections_.push_back(s);
    }
    if (header_.e_shstrndx >= sections_.size()) refuse("no section name table");
    for (Section& s : sections_) s.name = stringAt(header_.e_shstrndx, s.header.sh_name);
  }

  // strnlen is bounded by the bytes left in the section, so reaching that bound means the name has
  // no terminator inside the table.
  std::string stringAt(uint32_t table, uint32_t offset) const {
    const Elf32_Shdr& t = sections_.at(table).header;
    if (offset >= t.sh_size) refuse("name offset outside its string table");
    const char* start = reinterpret_cast<const char*>(elf_.data() + t.sh_offset + offset);
    const size_t length = strnlen(start, t.sh_size - offset);
    if (length == t.sh_size - offset) refuse("name without its terminating NUL");
    return std::string(start, length);
  }

  static bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
  }

  // Unallocated sections, notes and .eh_frame are left out. TLS, constructor and destructor
  // tables, and types other than PROGBITS and NOBITS are refused. Executable or read-only PROGBITS
  // goes to text, writable PROGBITS to data.
  Segment classify(const Section& s) const {
    const Elf32_Shdr& h = s.header;
    if (!(h.sh_flags & SHF_ALLOC)) return Segment::None;
    if (h.sh_flags & SHF_TLS) refuse("section " + s.name + ": thread-local data");
    if (h.sh_type == SHT_INIT_ARRAY || h.sh_type == SHT_FINI_ARRAY ||
        h.sh_type == SHT_PREINIT_ARRAY || startsWith(s.name, ".ctors") ||
        startsWith(s.name, ".dtors") || s.name == ".init" || s.name == ".fini")
      refuse("section " + s.name + ": constructors and destructors are not run in an image");
    // Notes and unwind tables are never read by image code.
    if (h.sh_type == SHT_NOTE || s.name == ".eh_frame") return Segment::None;
    if (h.sh_type == SHT_NOBITS) return Segment::Bss;
    if (h.sh_type != SHT_PROGBITS)
      refuse("section " + s.name + ": section type " + std::to_string(h.sh_type) +
             " not supported");
    if (h.sh_flags & SHF_EXECINSTR) return Segment::Text;
    return (h.sh_flags & SHF_WRITE) ? Segment::Data : Segment::Text;
  }

  // Text sections first, then read-only data; each aligned within its segment.
  void placeSections() {
    // The data segment is later padded to the strictest bss alignment (at least 16), so bss placed
    // right after data keeps each section's alignment.
    uint32_t bssAlign = 16;
    for (Section& s : sections_) {
      s.segment = classify(s);
      if (s.header.sh_addralign > 4096) refuse("section " + s.name + ": alignment above a page");
      if (s.segment == Segment::Bss) bssAlign = std::max(bssAlign, s.header.sh_addralign);
    }
    // Pass 0 places the executable sections and pass 1 the read-only data, each in section-table
    // order, so code comes first in text.
    for (int pass = 0; pass < 2; ++pass) {
      for (Section& s : sections_) {
        if (s.segment != Segment::Text) continue;
        if ((pass == 0) != static_cast<bool>(s.header.sh_flags & SHF_EXECINSTR)) continue;
        place(&s, &textSize_);
      }
    }
    for (Section& s : sections_) {
      if (s.segment == Segment::Data) place(&s, &dataSize_);
      if (s.segment == Segment::Bss) place(&s, &bssSize_);
    }
    // Rounding each segment's size keeps the next segment aligned, e.g. 13 bytes of text become
    // 16.
    textSize_ = alignUp(textSize_, 4);
    // The bss follows the data in the loader's data block.
    dataSize_ = alignUp(dataSize_, bssAlign);
    bssSize_ = alignUp(bssSize_, 4);
  }

  // Places the section at the segment's next offset aligned to sh_addralign (0 counts as 1) and
  // grows the segment past it, e.g. size 10 with alignment 8 puts it at 16 and makes the size 16 +
  // sh_size. The 1 GiB cap keeps the end within 32 bits.
  static void place(Section* s, uint32_t* size) {
    const uint64_t at = alignUp(*size, std::max<uint32_t>(s->header.sh_addralign, 1));
    if (at + s->header.sh_size > 0x40000000u) refuse("section " + s->name + ": segment too large");
    s->offset = static_cast<uint32_t>(at);
    *size = static_cast<uint32_t>(at + s->header.sh_size);
  }

  bool isKept(uint32_t index) const {
    return index < sections_.size() && sections_[index].segment != Segment::None;
  }

  // Address in the image's space: text at 0, data after it, bss after data.
  uint32_t imageAddress(const Section& s) const {
    // Valid only after placeSections, because data and bss addresses depend on the final text and
    // data sizes.
    switch (s.segment) {
      case Segment::Text:
        return s.offset;
      case Segment::Data:
        return textSize_ + s.offset;
      case Segment::Bss:
        return textSize_ + dataSize_ + s.offset;
      case Segment::None:
        break;
    }
    refuse("section " + s.name + " is not part of the image");
  }

  // Anything other than text or data maps to bss; callers pass only kept sections.
  static uint32_t segmentNumber(Segment segment) {
    return segment == Segment::Text   ? AOUT_SEG_TEXT
           : segment == Segment::Data ? AOUT_SEG_DATA
                                      : AOUT_SEG_BSS;
  }

  // Loads the entries of the first SHT_SYMTAB section, with names from its linked string table.
  // Relocation symbol indices index into these two parallel vectors.
  void readSymbols() {
    for (uint32_t i = 0; i < sections_.size(); ++i) {
      const Elf32_Shdr& h = sections_[i].header;
      if (h.sh_type != SHT_SYMTAB) continue;
      for (uint32_t at = 0; at + sizeof(Elf32_Sym) <= h.sh_size; at += sizeof(Elf32_Sym)) {
        const Elf32_Sym sym = readAt<Elf32_Sym>(elf_, uint64_t{h.sh_offset} + at, "symbol");
        symbols_.push_back(sym);
        symbolNames_.push_back(stringAt(h.sh_link, sym.st_name));
      }
      return;
    }
    refuse("no symbol table");
  }

  // sh_info names the section these entries patch, already known to be kept.
  void packRelocations(const Section& rel) {
    const Section& target = sections_[rel.header.sh_info];
    if (target.segment == Segment::Bss) refuse("section " + target.name + ": relocations in bss");
    for (uint32_t at = 0; at + sizeof(Elf32_Rel) <= rel.header.sh_size; at += sizeof(Elf32_Rel)) {
      const Elf32_Rel r =
          readAt<Elf32_Rel>(elf_, uint64_t{rel.header.sh_offset} + at, "relocation");
      packRelocation(target, r);
    }
  }

  // Image symbol index for a service or common, each listed once.
  uint32_t externalSymbol(uint32_t elfIndex, const std::string& where) {
    // Undefined names must appear in services, while commons need no listing. A repeated name
    // returns its earlier index, so each external appears once. A common's value is its size,
    // which is how a common is told apart from a service.
    const Elf32_Sym& sym = symbols_[elfIndex];
    const std::string& name = symbolNames_[elfIndex];
    const bool common = sym.st_shndx == SHN_COMMON;
    if (!common && std::find(services_.begin(), services_.end(), name) == services_.end())
      refuse(where + ": symbol " + name + " is not a service an image may import");
    const std::string imageName = "_" + name;
    for (uint32_t i = 0; i < imageSymbols_.size(); ++i) {
      if (imageSymbols_[i].name == imageName) return i;
    }
    if (common && sym.st_size == 0) refuse(where + ": common symbol " + name + " of size 0");
    imageSymbols_.push_back({imageName, AOUT_TYPE_UNDEF_EXT, common ? sym.st_size : 0});
    return static_cast<uint32_t>(imageSymbols_.size() - 1);
  }

  // R_386_32 becomes an absolute field; R_386_PC32 and R_386_PLT32 become pc-relative fields. i386
  // REL keeps the addend in the field itself, so it is read from the section's bytes.
  void packRelocation(const Section& target, const Elf32_Rel& r) {
    const uint32_t type = ELF32_R_TYPE(r.r_info);
    const uint32_t symIndex = ELF32_R_SYM(r.r_info);
    const std::string where = "section " + target.name + " offset " + std::to_string(r.r_offset);
    if (type != R_386_32 && type != R_386_PC32 && type != R_386_PLT32)
      refuse(where + ": " + relocTypeName(type) + " cannot be represented in an image");
    const bool pcrel = type != R_386_32;
    if (uint64_t{r.r_offset} + 4 > target.header.sh_size)
      refuse(where + ": field outside the section");
    if (symIndex == 0 || symIndex >= symbols_.size()) refuse(where + ": bad symbol index");
    if (pcrel && target.segment == Segment::Data)
      refuse(where + ": pc-relative relocation in data");
    const Elf32_Sym& sym = symbols_[symIndex];
    const uint64_t fieldAt = uint64_t{target.header.sh_offset} + r.r_offset;
    const uint32_t addend = readAt<uint32_t>(elf_, fieldAt, where);
    // The field's image address, P in the formulas below.
    const uint32_t place = imageAddress(target) + r.r_offset;

    uint32_t stored, symbolnum;
    bool external = false;
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx == SHN_COMMON) {
      external = true;
      if (target.segment == Segment::Data)
        refuse(where + ": data refers to symbol " + symbolNames_[symIndex] +
               ", which the loader binds in text only");
      symbolnum = externalSymbol(symIndex, where);
      // The loader ignores the stored field of an external: only S and S - (P + 4) are possible.
      const uint32_t expected = pcrel ? static_cast<uint32_t>(-4) : 0;
      if (addend != expected)
        refuse(where + ": symbol " + symbolNames_[symIndex] +
               " with an offset cannot be represented");
      // e.g. P = 0x20 stores -(0x24) = 0xFFFFFFDC. The addend was required to be -4 above, so this
      // value holds nothing else.
      stored = pcrel ? 0 - (place + 4) : 0;
    } else {
      // SHN_ABS and other reserved indices have no segment to rebase against.
      if (sym.st_shndx >= SHN_LORESERVE)
        refuse(where + ": symbol " + symbolNames_[symIndex] + " is absolute");
      if (!isKept(sym.st_shndx))
        refuse(where + ": symbol " + symbolNames_[symIndex] +
               " lies in a section left out of the image");
      const Section& home = sections_[sym.st_shndx];
      symbolnum = segmentNumber(home.segment);
      // e.g. a symbol at 8 in a data section placed at 0x10, with 0x40 bytes of text, has S =
      // 0x58. A pc-relative field at P = 4 with A = -4 stores 0x58 - 4 - 4 = 0x50.
      const uint32_t address = imageAddress(home) + sym.st_value;
      stored = pcrel ? address + addend - place  // S + A - P
                     : address + addend;         // S + A
    }
    std::vector<uint8_t>& segment = target.segment == Segment::Text ? text_ : data_;
    recordRelocation(target, r.r_offset, symbolnum, pcrel, external, stored, &segment);
  }

  // Writes the stored value into the field and appends an 8-byte record: the field's segment
  // offset, then an info word with symbolnum in bits 0 to 23, pcrel in bit 24, length 2 (4 bytes)
  // in bits 25 and 26, and external in bit 27.
  void recordRelocation(const Section& target, uint32_t offset, uint32_t symbolnum, bool pcrel,
                        bool external, uint32_t stored, std::vector<uint8_t>* segment) {
    const uint32_t address = target.offset + offset;
    segmentBytes(target, segment);
    std::memcpy(segment->data() + address, &stored, 4);
    const uint32_t info =
        symbolnum | (uint32_t{pcrel} << 24) | (2u << 25) | (uint32_t{external} << 27);
    std::vector<uint8_t>& table = target.segment == Segment::Text ? textRelocs_ : dataRelocs_;
    appendWord(&table, address);
    appendWord(&table, info);
  }

  // The segment's bytes, filled from the sections on first use.
  void segmentBytes(const Section& which, std::vector<uint8_t>* segment) {
    // A filled buffer is reused, so patches written by earlier relocations survive.
    if (!segment->empty()) return;
    const uint32_t size = which.segment == Segment::Text ? textSize_ : dataSize_;
    segment->assign(size, 0);
    for (const Section& s : sections_) {
      // An empty section (an image whose data is all bss) copies nothing.
      if (s.segment != which.segment || s.header.sh_size == 0) continue;
      std::memcpy(segment->data() + s.offset, elf_.data() + s.header.sh_offset, s.header.sh_size);
    }
  }

  // Exports the first defined GetOperatorInfo as _GetOperatorInfo at its image address. It must be
  // global and lie in a kept executable section.
  void addEntry() {
    for (uint32_t i = 0; i < symbols_.size(); ++i) {
      const Elf32_Sym& sym = symbols_[i];
      if (symbolNames_[i] != "GetOperatorInfo" || sym.st_shndx == SHN_UNDEF) continue;
      if (ELF32_ST_BIND(sym.st_info) != STB_GLOBAL || !isKept(sym.st_shndx) ||
          !(sections_[sym.st_shndx].header.sh_flags & SHF_EXECINSTR))
        refuse("symbol GetOperatorInfo is not a global function in text");
      imageSymbols_.push_back({"_GetOperatorInfo", AOUT_TYPE_TEXT_EXT,
                               imageAddress(sections_[sym.st_shndx]) + sym.st_value});
      return;
    }
    refuse("symbol GetOperatorInfo is not defined");
  }

  // Segments that no relocation touched are filled here. Symbol records are 12 bytes: name offset,
  // type byte, three zero bytes, value. Names follow the 4-byte size word at the start of the
  // string table, and that word is written once the table's size is known.
  std::vector<uint8_t> writeImage() {
    for (const Section& s : sections_) {
      if (s.segment == Segment::Text) segmentBytes(s, &text_);
      if (s.segment == Segment::Data) segmentBytes(s, &data_);
    }
    text_.resize(textSize_);
    data_.resize(dataSize_);
    std::vector<uint8_t> symbolTable, strings(4);
    for (const Symbol& s : imageSymbols_) {
      appendWord(&symbolTable, static_cast<uint32_t>(strings.size()));
      symbolTable.insert(symbolTable.end(), {s.type, 0, 0, 0});
      appendWord(&symbolTable, s.value);
      strings.insert(strings.end(), s.name.begin(), s.name.end());
      strings.push_back(0);
    }
    const uint32_t stringsSize = static_cast<uint32_t>(strings.size());
    std::memcpy(strings.data(), &stringsSize, 4);

    std::vector<uint8_t> image;
    // Header words in the order checkHeader reads them, with entry 0. The parts then follow in the
    // order placeParts expects.
    for (uint32_t word :
         {AOUT_MIDMAG, textSize_, dataSize_, bssSize_, static_cast<uint32_t>(symbolTable.size()),
          0u, static_cast<uint32_t>(textRelocs_.size()), static_cast<uint32_t>(dataRelocs_.size())})
      appendWord(&image, word);
    for (const std::vector<uint8_t>* part :
         {&text_, &data_, &textRelocs_, &dataRelocs_, &symbolTable, &strings})
      image.insert(image.end(), part->begin(), part->end());
    return image;
  }

  const std::vector<uint8_t>& elf_;
  const std::vector<std::string>& services_;
  Elf32_Ehdr header_{};
  std::vector<Section> sections_;
  std::vector<Elf32_Sym> symbols_;
  std::vector<std::string> symbolNames_;
  std::vector<Symbol> imageSymbols_;
  uint32_t textSize_ = 0, dataSize_ = 0, bssSize_ = 0;
  std::vector<uint8_t> text_, data_, textRelocs_, dataRelocs_;
};

}  // namespace

// On either failure the image is empty and error says why.
PackResult packObject(const std::vector<uint8_t>& object,
                      const std::vector<std::string>& services) {
  PackResult result;
  try {
    result.image = Packer(object, services).pack();
  } catch (const Refusal& refusal) {
    result.error = refusal.message;
    return result;
  }
  // The loader must accept what we write.
  AoutImage check;
  if (const char* error = aoutOpen(result.image.data(), result.image.size(), &check)) {
    result.error = std::string("packed image does not read back: ") + error;
    result.image.clear();
  }
  return result;
}

namespace {

// True when imageName is an undefined external with value 0, that is a service rather than a
// common. An image that fails to open counts as not importing it.
bool importsService(const std::vector<uint8_t>& bytes, const char* imageName) {
  AoutImage image;
  if (aoutOpen(bytes.data(), bytes.size(), &image)) return false;
  for (uint32_t i = 0; i < image.symbolCount; ++i) {
    const AoutSymbol s = aoutSymbol(&image, i);
    if (s.type == AOUT_TYPE_UNDEF_EXT && s.value == 0 &&
        std::strcmp(aoutSymbolName(&image, &s), imageName) == 0)
      return true;
  }
  return false;
}

}  // namespace

// Emits the image as a decimal byte array, sixteen bytes to a line, plus its size. When
// _uncompress is imported, a used variable takes uncompress's address so that zlib is linked into
// the plug-in.
std::string imageAsCpp(const std::vector<uint8_t>& image, const std::string& origin) {
  std::ostringstream out;
  out << "// Generated by vxpack from " << origin << ": the module image this plug-in maps.\n"
      << "#include \"wrapper/embeddedObject.h\"\n";
  if (importsService(image, "_uncompress")) {
    // The services table refers to uncompress weakly; the plug-in must link zlib.
    out << "#include <zlib.h>\n\n"
        << "extern \"C\" __attribute__((used)) const void* const loaderZlibAnchor =\n"
        << "    reinterpret_cast<const void*>(&uncompress);\n";
  }
  out << "\nextern \"C\" const uint8_t embeddedObject[] = {";
  for (size_t i = 0; i < image.size(); ++i) {
    out << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<unsigned>(image[i]) << ',';
  }
  out << "\n};\nextern \"C\" const uint32_t embeddedObjectSize = " << image.size() << ";\n";
  return out.str();
}
