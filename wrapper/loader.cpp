#include "wrapper/loader.h"

#include <stdlib.h>
#include <string.h>

#include "wrapper/aoutImage.h"

static_assert(sizeof(void*) == 4, "images hold 32-bit addresses");

namespace {

constexpr uint32_t kCommonAlign = 16;

const char kEntryName[] = "_GetOperatorInfo";

struct Mapping {
  AoutImage image;
  const LoaderService* services;
  LoadedImage* out;
  // Per symbol: the address an external relocation against it resolves to.
  // For a common it first holds the storage's offset in the data block.
  uint32_t* symbolAddress;
  uint64_t dataSize;
};

uint32_t addressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

bool isCommon(const AoutSymbol& s) { return s.type == AOUT_TYPE_UNDEF_EXT && s.value != 0; }

// Places each common symbol after the bss, aligned, and sizes the data block.
// Commons count against the same cap as the segments, before anything is mapped.
const char* planDataBlock(Mapping* m) {
  const AoutHeader& h = m->image.header;
  const uint64_t maxDataBlock = AOUT_MAX_SEGMENTS - h.text;
  uint64_t end = uint64_t{h.data} + h.bss;
  for (uint32_t i = 0; i < m->image.symbolCount; ++i) {
    const AoutSymbol s = aoutSymbol(&m->image, i);
    if (!isCommon(s)) continue;
    end = (end + kCommonAlign - 1) / kCommonAlign * kCommonAlign;
    if (end > maxDataBlock) break;
    m->symbolAddress[i] = static_cast<uint32_t>(end);
    end += s.value;
  }
  if (end > maxDataBlock) return "text, data, bss and common storage exceed 64 MiB";
  m->dataSize = end;
  return nullptr;
}

const char* commitBlocks(Mapping* m) {
  const AoutImage& img = m->image;
  LoadedImage* out = m->out;
  out->textSize = img.header.text;
  out->textBlock = out->memory->commit(out->textSize);
  if (!out->textBlock) return "cannot allocate the text block";
  memcpy(out->textBlock, img.text, img.header.text);
  out->dataSize = static_cast<uint32_t>(m->dataSize);
  out->dataBlock = out->memory->commit(out->dataSize);
  if (!out->dataBlock) return "cannot allocate the data block";
  // The block comes zeroed: bss and common storage need no clearing.
  memcpy(out->dataBlock, img.data, img.header.data);
  return nullptr;
}

// Services by name (the image's names carry a leading underscore), commons to
// their storage, anything else to the zero stub.
const char* bindExternals(Mapping* m) {
  const uint32_t zeroStub = addressOf(reinterpret_cast<void*>(loaderZeroStub));
  for (uint32_t i = 0; i < m->image.symbolCount; ++i) {
    const AoutSymbol s = aoutSymbol(&m->image, i);
    if (isCommon(s)) {
      m->symbolAddress[i] += addressOf(m->out->dataBlock);
      continue;
    }
    m->symbolAddress[i] = zeroStub;
    const char* name = aoutSymbolName(&m->image, &s);
    if (s.type != AOUT_TYPE_UNDEF_EXT || name[0] != '_') continue;
    const LoaderService* service = loaderFindService(m->services, name + 1);
    if (!service) continue;
    if (!service->address) return "the image imports a service this program does not link";
    m->symbolAddress[i] = addressOf(service->address);
  }
  return nullptr;
}

uint32_t readField(const uint8_t* at) {
  uint32_t field;
  memcpy(&field, at, sizeof field);
  return field;
}

void writeField(uint8_t* at, uint32_t field) { memcpy(at, &field, sizeof field); }

// Where a local relocation's stored image address lands in memory.
uint32_t localTarget(const Mapping* m, uint32_t segment, uint32_t stored) {
  if (segment == AOUT_SEG_TEXT) return stored + addressOf(m->out->textBlock);
  // Data and bss share the data block; image addresses count from a_text.
  return stored - m->image.header.text + addressOf(m->out->dataBlock);
}

// Applies one table; the reader has checked every record.
void relocate(const Mapping* m, AoutRelocTable table) {
  const bool text = table == AOUT_TEXT_RELOCS;
  const uint8_t* stored = text ? m->image.text : m->image.data;
  uint8_t* block = text ? m->out->textBlock : m->out->dataBlock;
  const uint32_t textBase = addressOf(m->out->textBlock);
  for (uint32_t i = 0; i < m->image.relocCount[table]; ++i) {
    const AoutRelocation r = aoutRelocation(&m->image, table, i);
    const uint32_t place = addressOf(block + r.address);
    uint32_t field;
    if (r.external) {
      const uint32_t symbol = m->symbolAddress[r.symbolnum];
      field = r.pcrel ? symbol - (place + 4)  // S - (P + 4)
                      : symbol;               // S
    } else {
      const uint32_t target = localTarget(m, r.symbolnum, readField(stored + r.address));
      field = r.pcrel ? target - textBase  // V - text: the displacement survives the move
                      : target;            // V
    }
    writeField(block + r.address, field);
  }
}

// The last external text symbol named _GetOperatorInfo.
const char* findEntry(Mapping* m) {
  bool found = false;
  uint32_t offset = 0;
  for (uint32_t i = 0; i < m->image.symbolCount; ++i) {
    const AoutSymbol s = aoutSymbol(&m->image, i);
    if (s.type != AOUT_TYPE_TEXT_EXT || strcmp(aoutSymbolName(&m->image, &s), kEntryName) != 0)
      continue;
    found = true;
    offset = s.value;
  }
  if (!found) return "no _GetOperatorInfo in the image";
  if (offset >= m->image.header.text) return "_GetOperatorInfo lies outside the text segment";
  m->out->entry = reinterpret_cast<GetOperatorInfoFn>(m->out->textBlock + offset);
  return nullptr;
}

const char* mapPhases(Mapping* m) {
  const char* error = planDataBlock(m);
  if (!error) error = commitBlocks(m);
  if (!error) error = bindExternals(m);
  if (error) return error;
  relocate(m, AOUT_TEXT_RELOCS);
  LoadedImage* out = m->out;
  if (out->memory->protectExecute(out->textBlock, out->textSize) != 0)
    return "cannot make the text block executable";
  relocate(m, AOUT_DATA_RELOCS);
  error = findEntry(m);
  if (error) return error;
  out->memory->lock(out->textBlock, out->textSize);
  out->memory->lock(out->dataBlock, out->dataSize);
  out->memory->flushInstructions(out->textBlock, out->textSize);
  return nullptr;
}

}  // namespace

const char* loaderMap(const uint8_t* bytes, size_t size, const LoaderService* services,
                      const LoaderMemory* memory, LoadedImage* loaded) {
  *loaded = LoadedImage{};
  loaded->memory = memory;
  Mapping m{};
  m.services = services;
  m.out = loaded;
  const char* error = aoutOpen(bytes, size, &m.image);
  if (error) {
    *loaded = LoadedImage{};
    return error;
  }
  m.symbolAddress = static_cast<uint32_t*>(calloc(m.image.symbolCount + 1, sizeof(uint32_t)));
  error = m.symbolAddress ? mapPhases(&m) : "cannot allocate the symbol table";
  free(m.symbolAddress);
  if (error) loaderRelease(loaded);
  return error;
}

void loaderRelease(LoadedImage* loaded) {
  if (loaded->textBlock) loaded->memory->release(loaded->textBlock, loaded->textSize);
  if (loaded->dataBlock) loaded->memory->release(loaded->dataBlock, loaded->dataSize);
  *loaded = LoadedImage{};
}
