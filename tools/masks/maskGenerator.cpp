#include "tools/masks/maskGenerator.h"

#include <algorithm>
#include <numeric>

namespace vxmasks {

namespace {

constexpr int32_t kCount = kMaskWidth * kMaskHeight;

uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// A counter-based stream of 32-bit numbers.
class Random {
 public:
  explicit Random(uint32_t seed) : seed_(hash32(seed)) {}
  uint32_t next() { return hash32(seed_ + 0x9E3779B9u * ++counter_); }
  // 0 .. bound-1.
  int32_t below(int32_t bound) {
    return static_cast<int32_t>((static_cast<uint64_t>(next()) * static_cast<uint32_t>(bound)) >>
                                32);
  }
  int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }

 private:
  uint32_t seed_;
  uint32_t counter_ = 0;
};

uint32_t isqrt(uint64_t v) {
  uint64_t r = 0;
  uint64_t bit = uint64_t{1} << 62;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(r);
}

Greymap blankMap() {
  Greymap map;
  map.width = kMaskWidth;
  map.height = kMaskHeight;
  map.pixels.assign(kCount, 0);
  return map;
}

// Replaces each key by its rank scaled to 0..255: every value gets 253 or 254
// pixels. Equal keys are ordered by a hash of the position, not by the
// position, so ties leave no streaks.
Greymap equaliseByRank(const std::vector<uint32_t>& keys, uint32_t seed) {
  std::vector<int32_t> order(kCount);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (keys[a] != keys[b]) return keys[a] < keys[b];
    const uint32_t ha = hash32(seed ^ static_cast<uint32_t>(a));
    const uint32_t hb = hash32(seed ^ static_cast<uint32_t>(b));
    return ha != hb ? ha < hb : a < b;
  });
  Greymap map = blankMap();
  for (int32_t rank = 0; rank < kCount; ++rank) {
    map.pixels[order[rank]] = static_cast<uint8_t>(rank * 256 / kCount);
  }
  return map;
}

// ---- smooth noise ----------------------------------------------------------

// Value noise in 0..65535 at (x, y) given in 1/256 pixels, lattice spacing
// `period` pixels, smoothstep between lattice values.
uint32_t valueNoise(int64_t x, int64_t y, int32_t period, uint32_t seed) {
  const int64_t cell = int64_t{period} * 256;
  const int64_t cx = x >= 0 ? x / cell : (x - cell + 1) / cell;
  const int64_t cy = y >= 0 ? y / cell : (y - cell + 1) / cell;
  const int64_t tx = ((x - cx * cell) << 16) / cell;  // 0..65535
  const int64_t ty = ((y - cy * cell) << 16) / cell;
  auto smooth = [](int64_t t) { return (t * t >> 16) * (3 * 65536 - 2 * t) >> 16; };
  auto lattice = [&](int64_t lx, int64_t ly) {
    return static_cast<int64_t>(hash32(seed ^ hash32(static_cast<uint32_t>(lx) * 73856093u ^
                                                     static_cast<uint32_t>(ly) * 19349663u)) >>
                                16);
  };
  const int64_t sx = smooth(tx), sy = smooth(ty);
  const int64_t top = lattice(cx, cy) + ((lattice(cx + 1, cy) - lattice(cx, cy)) * sx >> 16);
  const int64_t bottom =
      lattice(cx, cy + 1) + ((lattice(cx + 1, cy + 1) - lattice(cx, cy + 1)) * sx >> 16);
  return static_cast<uint32_t>(top + ((bottom - top) * sy >> 16));
}

// Octaves of value noise, each half the period and half the weight of the one before.
uint32_t fractalNoise(int64_t x, int64_t y, int32_t period, int32_t octaves, uint32_t seed) {
  uint64_t sum = 0, weight = 0;
  uint64_t amplitude = 256;
  for (int32_t o = 0; o < octaves && period >= 2; ++o) {
    sum += valueNoise(x, y, period, seed + static_cast<uint32_t>(o) * 1013u) * amplitude;
    weight += amplitude;
    amplitude /= 2;
    period /= 2;
  }
  return static_cast<uint32_t>(sum / weight);
}

// ---- rain ------------------------------------------------------------------

struct Drop {
  int32_t x, y;     // centre, pixels
  int32_t radius;   // in 1/16 pixels
  uint32_t moment;  // when it lands, 0 .. 2^20
};

}  // namespace

Greymap makeRainMask() {
  Random random(0x5241494Eu);
  constexpr int32_t kDrops = 5200;
  constexpr uint32_t kSpread = 1u << 20;     // the moments of the whole wipe
  constexpr uint32_t kGrowth = kSpread / 6;  // a landed drop spreads 6 pixels over the wipe
  constexpr int32_t kReach = 20;
  std::vector<uint32_t> keys(kCount, 0xFFFFFFFFu);
  for (int32_t d = 0; d < kDrops; ++d) {
    Drop drop{random.below(kMaskWidth), random.below(kMaskHeight), random.between(10, 36),
              static_cast<uint32_t>(random.below(static_cast<int32_t>(kSpread)))};
    for (int32_t y = std::max(0, drop.y - kReach); y <= std::min(kMaskHeight - 1, drop.y + kReach);
         ++y) {
      for (int32_t x = std::max(0, drop.x - kReach); x <= std::min(kMaskWidth - 1, drop.x + kReach);
           ++x) {
        const int32_t dx = x - drop.x, dy = y - drop.y;
        const int32_t distance =
            static_cast<int32_t>(isqrt(static_cast<uint64_t>(dx * dx + dy * dy) << 8));
        const int32_t beyond = std::max(0, distance - drop.radius);  // 1/16 pixels
        const uint32_t key = drop.moment + kGrowth / 16 * static_cast<uint32_t>(beyond);
        uint32_t& slot = keys[y * kMaskWidth + x];
        slot = std::min(slot, key);
      }
    }
  }
  // Grain: a little noise so that the rims of the drops fray.
  for (int32_t i = 0; i < kCount; ++i) {
    if (keys[i] != 0xFFFFFFFFu) keys[i] += random.next() % (kSpread / 24);
  }
  return equaliseByRank(keys, 0x7261696Eu);
}

Greymap makeSmokeMask() {
  constexpr uint32_t kSeed = 0x534D4F4Bu;
  std::vector<uint32_t> keys(kCount);
  for (int32_t y = 0; y < kMaskHeight; ++y) {
    for (int32_t x = 0; x < kMaskWidth; ++x) {
      const int64_t px = int64_t{x} * 256 + 100000, py = int64_t{y} * 256 + 100000;
      // Swirls: the field is read through coordinates that are themselves pushed
      // around by two slower noise fields.
      const int64_t pushX = static_cast<int64_t>(fractalNoise(px, py, 96, 3, kSeed + 1)) - 32768;
      const int64_t pushY = static_cast<int64_t>(fractalNoise(px, py, 96, 3, kSeed + 2)) - 32768;
      const int64_t wx = px + pushX * 40 * 256 / 32768;
      const int64_t wy = py + pushY * 40 * 256 / 32768;
      keys[y * kMaskWidth + x] = fractalNoise(wx, wy, 112, 4, kSeed);
    }
  }
  return equaliseByRank(keys, kSeed);
}

namespace {

// ---- blots -----------------------------------------------------------------

constexpr int32_t kNoBlot = -1;

void paintDisc(std::vector<int32_t>* ids, int32_t cx, int32_t cy, int32_t radius16, int32_t id) {
  const int32_t reach = radius16 / 16 + 1;
  const int32_t r2 = radius16 * radius16;
  for (int32_t y = std::max(0, cy - reach); y <= std::min(kMaskHeight - 1, cy + reach); ++y) {
    for (int32_t x = std::max(0, cx - reach); x <= std::min(kMaskWidth - 1, cx + reach); ++x) {
      const int32_t dx = (x - cx) * 16, dy = (y - cy) * 16;
      if (dx * dx + dy * dy <= r2) (*ids)[y * kMaskWidth + x] = id;
    }
  }
}

// A blot: a body of overlapping lobes and a few splashes around it.
void paintBlot(std::vector<int32_t>* ids, Random* random, int32_t id) {
  const int32_t cx = random->between(-8, kMaskWidth + 7);
  const int32_t cy = random->between(-8, kMaskHeight + 7);
  const int32_t radius = 4 + random->below(7) + random->below(7);  // pixels
  const int32_t lobes = random->between(3, 7);
  for (int32_t l = 0; l < lobes; ++l) {
    const int32_t ox = random->between(-radius * 7 / 10, radius * 7 / 10);
    const int32_t oy = random->between(-radius * 7 / 10, radius * 7 / 10);
    paintDisc(ids, cx + ox, cy + oy, radius * random->between(7, 12), id);
  }
  const int32_t splashes = random->below(5);
  for (int32_t s = 0; s < splashes; ++s) {
    int32_t dx, dy;
    do {
      dx = random->between(-64, 64);
      dy = random->between(-64, 64);
    } while (dx * dx + dy * dy > 64 * 64 || dx * dx + dy * dy < 24 * 24);
    const int32_t far = radius * random->between(14, 22) / 10;
    paintDisc(ids, cx + dx * far / 64, cy + dy * far / 64, random->between(12, 36), id);
  }
}

// Gives every unpainted pixel the blot of a painted neighbour, growing the
// blots outwards one ring at a time.
void fillGaps(std::vector<int32_t>* ids) {
  bool changed = true;
  while (changed) {
    changed = false;
    std::vector<int32_t> next = *ids;
    for (int32_t y = 0; y < kMaskHeight; ++y) {
      for (int32_t x = 0; x < kMaskWidth; ++x) {
        if ((*ids)[y * kMaskWidth + x] != kNoBlot) continue;
        const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& p : around) {
          if (p[0] < 0 || p[0] >= kMaskWidth || p[1] < 0 || p[1] >= kMaskHeight) continue;
          const int32_t id = (*ids)[p[1] * kMaskWidth + p[0]];
          if (id == kNoBlot) continue;
          next[y * kMaskWidth + x] = id;
          changed = true;
          break;
        }
      }
    }
    *ids = next;
  }
}

// Clears every piece of a blot smaller than `minimum` pixels (specks left
// where later blots covered most of an earlier one), for fillGaps to close.
void clearSpecks(std::vector<int32_t>* ids, int32_t minimum) {
  std::vector<uint8_t> seen(kCount, 0);
  std::vector<int32_t> piece, stack;
  for (int32_t start = 0; start < kCount; ++start) {
    if (seen[start]) continue;
    const int32_t id = (*ids)[start];
    piece.clear();
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int32_t i = stack.back();
      stack.pop_back();
      piece.push_back(i);
      const int32_t x = i % kMaskWidth, y = i / kMaskWidth;
      const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& p : around) {
        if (p[0] < 0 || p[0] >= kMaskWidth || p[1] < 0 || p[1] >= kMaskHeight) continue;
        const int32_t j = p[1] * kMaskWidth + p[0];
        if (seen[j] || (*ids)[j] != id) continue;
        seen[j] = 1;
        stack.push_back(j);
      }
    }
    if (static_cast<int32_t>(piece.size()) < minimum) {
      for (int32_t i : piece) (*ids)[i] = kNoBlot;
    }
  }
}

// Each blot changes over at one moment: blots in a shuffled order, each
// value placed at the middle of the share of the picture its blot covers.
Greymap valuesByArea(const std::vector<int32_t>& ids, int32_t blots, Random* random) {
  std::vector<int32_t> area(blots, 0);
  for (int32_t id : ids) ++area[id];
  std::vector<int32_t> order(blots);
  std::iota(order.begin(), order.end(), 0);
  for (int32_t i = blots - 1; i > 0; --i) std::swap(order[i], order[random->below(i + 1)]);
  std::vector<uint8_t> value(blots, 0);
  int64_t before = 0;
  for (int32_t id : order) {
    value[id] = static_cast<uint8_t>((before * 2 + area[id]) * 256 / (int64_t{kCount} * 2));
    before += area[id];
  }
  Greymap map = blankMap();
  for (int32_t i = 0; i < kCount; ++i) map.pixels[i] = value[ids[i]];
  return map;
}

}  // namespace

Greymap makeBlotsMask() {
  Random random(0x4B4C4543u);
  constexpr int32_t kBlots = 1100;
  std::vector<int32_t> ids(kCount, kNoBlot);
  for (int32_t b = 0; b < kBlots; ++b) paintBlot(&ids, &random, b);
  fillGaps(&ids);
  clearSpecks(&ids, 10);
  fillGaps(&ids);
  return valuesByArea(ids, kBlots, &random);
}

const std::vector<MaskRecipe>& maskRecipes() {
  static const std::vector<MaskRecipe> recipes = {
      {"rain", makeRainMask}, {"smoke", makeSmokeMask}, {"blots", makeBlotsMask}};
  return recipes;
}

}  // namespace vxmasks
