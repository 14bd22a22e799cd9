// Random operator uses that the plug-ins (in the i386 tree) and the library
// (in the native tree) render alike: both sides make the same cases and the
// same field pictures from one seed, with a generator of their own, so the
// outputs can be compared byte for byte across the two builds.
#ifndef VX_TESTS_SUPPORT_RANDOMCASES_H
#define VX_TESTS_SUPPORT_RANDOMCASES_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/runtime/picture.h"
#include "modules/operatorList.h"

namespace vxtest {

// SplitMix64: the same numbers on every platform and compiler.
class CaseRandom {
 public:
  explicit CaseRandom(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi inclusive.
  int32_t between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(next() % static_cast<uint64_t>(hi - lo + 1));
  }

 private:
  uint64_t state_;
};

// The operators that have a plug-in (those whose parameters the contract
// carries), in the order of the operator list: the same in both builds.
inline const std::vector<std::string>& caseOperators() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    int count = 0;
    const OperatorDescription* const* all = operatorDescriptions(&count);
    for (int i = 0; i < count; ++i) {
      if (descriptionFitsContract(*all[i])) found.push_back(all[i]->name);
    }
    return found;
  }();
  return names;
}

struct RandomCase {
  int32_t width = 0, height = 0;
  vxhost::FieldArea area;
  int32_t lastField = 1;
  uint32_t seed = 1;
  uint32_t paramDraws[4] = {};  // mapped into each parameter's range by its user
  uint64_t pictureSeed = 0;
};

// Case `index` of operator `op` under `seed`: sizes odd and even, areas from
// one pixel to the whole picture, short uses.
inline RandomCase makeCase(uint64_t seed, size_t op, int32_t index) {
  CaseRandom r(seed ^ (static_cast<uint64_t>(op) << 40) ^ static_cast<uint64_t>(index));
  RandomCase c;
  c.width = r.between(1, 100);
  c.height = r.between(1, 60);
  if (r.between(0, 3) == 0) {
    c.area = {0, 0, c.width, c.height};
  } else {
    c.area.x = r.between(0, c.width - 1);
    c.area.y = r.between(0, c.height - 1);
    c.area.width = r.between(1, c.width - c.area.x);
    c.area.height = r.between(1, c.height - c.area.y);
  }
  c.lastField = r.between(1, 7);
  c.seed = static_cast<uint32_t>(r.next());
  for (uint32_t& draw : c.paramDraws) draw = static_cast<uint32_t>(r.next());
  c.pictureSeed = r.next();
  return c;
}

// A parameter value in minimum..maximum from the case's draw.
inline int32_t caseParam(const RandomCase& c, int index, int32_t minimum, int32_t maximum) {
  return minimum +
         static_cast<int32_t>(c.paramDraws[index] % static_cast<uint32_t>(maximum - minimum + 1));
}

// Field `field` of input `input`: random bytes everywhere, rounding bytes too.
inline vxhost::Picture casePicture(const RandomCase& c, int32_t input, int32_t field) {
  vxhost::Picture picture(c.width, c.height);
  CaseRandom r(c.pictureSeed ^ (static_cast<uint64_t>(input) << 32) ^ static_cast<uint64_t>(field));
  for (uint8_t& b : picture.bytes) b = static_cast<uint8_t>(r.next() >> 56);
  return picture;
}

}  // namespace vxtest

#endif  // VX_TESTS_SUPPORT_RANDOMCASES_H
