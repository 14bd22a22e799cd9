/*
 * Turns --offset and --duration text into field counts for a use. Rates are parsed as reduced
 * fractions, and times as whole frames ("50f") or as decimal seconds rounded to the nearest frame.
 * Frames are then multiplied by the format's fields per frame. Every malformed or out-of-range
 * value ends in badInput naming the option.
 */
#include "host/vxhost/placement.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "host/vxhost/cliError.h"

namespace vxhost {
namespace {

// Refuses empty text, trailing characters, overflow (errno set) and a leading sign, so "7x", "-3"
// and "+3" all fail.
bool parseWhole(const std::string& text, int64_t* value) {
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-' || text[0] == '+') return false;
  *value = parsed;
  return true;
}

// Seconds as plain decimal digits with at most one point ("2", "2.5", ".5"):
// strtod alone would also read "0x10" as 16, "1e10" and "inf".
bool isDecimal(const std::string& text) {
  // "2.5" passes; "1.2.3" fails at its second point, and "." fails because it has no digit.
  size_t digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c != '.' || ++points > 1) {
      return false;
    }
  }
  return digits > 0;
}

// A cap of 2^40 frames keeps later products, such as frames times fields per frame, far inside
// int64_t.
constexpr int64_t kMaxFrames = int64_t{1} << 40;

}  // namespace

bool parseRate(const std::string& text, FrameRate* rate) {
  size_t colon = text.find(':');
  FrameRate r;
  bool ok = colon == std::string::npos ? parseWhole(text, &r.num)
                                       : parseWhole(text.substr(0, colon), &r.num) &&
                                             parseWhole(text.substr(colon + 1), &r.den);
  // Each part must lie in 1..INT32_MAX. The gcd then reduces the fraction, so "50:2" becomes 25:1,
  // and "25" keeps den 1.
  if (!ok || r.num <= 0 || r.den <= 0 || r.num > INT32_MAX || r.den > INT32_MAX) return false;
  int64_t common = std::gcd(r.num, r.den);
  *rate = {r.num / common, r.den / common};
  return true;
}

// Compares by cross-multiplying, so 25:1 equals 50:2 because 25*2 == 50*1. With parts up to
// INT32_MAX the products fit in int64_t.
bool sameRate(const FrameRate& a, const FrameRate& b) { return a.num * b.den == b.num * a.den; }

std::string rateText(const FrameRate& rate) {
  return std::to_string(rate.num) + ":" + std::to_string(rate.den);
}

int64_t framesOf(const std::string& option, const std::string& text, const FrameRate& rate) {
  int64_t frames = 0;
  if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) {
    if (parseWhole(text.substr(0, text.size() - 1), &frames) && frames <= kMaxFrames) return frames;
    badInput(option + " needs seconds (2.5) or frames (50f), got '" + text + "'");
  }
  errno = 0;
  char* end = nullptr;
  double seconds = isDecimal(text) ? std::strtod(text.c_str(), &end) : -1;
  if (seconds < 0 || errno != 0 || !std::isfinite(seconds)) {
    badInput(option + " needs seconds (2.5) or frames (50f), got '" + text + "'");
  }
  // Seconds times num/den: 2.5 s at 30000:1001 is 74.925, which llround takes to 75 frames.
  double exact = seconds * static_cast<double>(rate.num) / static_cast<double>(rate.den);
  if (exact > static_cast<double>(kMaxFrames)) badInput(option + " is too long: " + text);
  return static_cast<int64_t>(std::llround(exact));
}

Placement placeUse(const PlacementOptions& options, const ClipFormat& format) {
  FrameRate rate;
  if (!parseRate(format.rate, &rate)) {
    badInput("--offset and --duration need the clip's frame rate; F" + format.rate +
             " is not one (give --rate for stills and built-in clips)");
  }
  int64_t perFrame = format.fieldsPerFrame();
  Placement placement;
  if (!options.offset.empty())
    placement.headFields = framesOf("--offset", options.offset, rate) * perFrame;
  // An absent duration is read as "1", one second: at 25:1 that is 25 frames, or 50 fields when
  // there are two fields per frame.
  std::string duration = options.duration.empty() ? "1" : options.duration;
  placement.useFields = framesOf("--duration", duration, rate) * perFrame;
  // A one-frame progressive duration such as "1f" gives a single field and is refused here.
  if (placement.useFields < 2) {
    badInput("--duration " + duration + " is shorter than two " +
             (perFrame == 2 ? "fields" : "frames") + "; an operator needs at least two");
  }
  if (placement.useFields > (int64_t{1} << 30)) badInput("--duration is too long: " + duration);
  return placement;
}

}  // namespace vxhost
