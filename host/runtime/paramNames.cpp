/*
 * Maps parameter nameIds to words and operator names to one-line summaries, from two
 * function-local static maps built on first use and never changed afterwards. paramText looks a
 * nameId up in the first map and returns a pointer into it, which stays valid for the rest of the
 * process. operatorSummary looks a name up in the second map and returns a copy of the text.
 */
#include "host/runtime/paramNames.h"

#include <map>

#include "operator/paramIds.h"

namespace vxhost {
namespace {

// Several nameIds share the word "direction"; the map is keyed by nameId, so each keeps its own
// meaning and choice words.
const std::map<uint16_t, ParamText>& table() {
  static const std::map<uint16_t, ParamText> texts = {
      {PARAM_NAME_RAIN_DIRECTION,
       {"direction", "order in which the rain mask uncovers input 1", {"normal", "reverse"}}},
      {PARAM_NAME_ACROSS_DIRECTION,
       {"direction",
        "corner input 1 grows out of (input 0 shrinks into the opposite one)",
        {"bottom-left", "top-left", "top-right", "bottom-right"}}},
      {PARAM_NAME_STRIPIN_ORIENTATION,
       {"orientation", "direction of the seven strips", {"vertical", "horizontal"}}},
      {PARAM_NAME_FALLDOWN_HINGE,
       {"hinge", "side on which input 0 swings down", {"left", "right"}}},
      {PARAM_NAME_SHAKE_X, {"shake-x", "horizontal shake strength", {}}},
      {PARAM_NAME_SHAKE_Y, {"shake-y", "vertical shake strength", {}}},
      {PARAM_NAME_SHAKE_ZOOM, {"shake-zoom", "zoom shake strength", {}}},
      {PARAM_NAME_RAMP_PERCENT,
       {"ramp-percent",
        "share of the use, in percent, over which the shake swells and dies away",
        {}}},
      {PARAM_NAME_BLOCK_SIZE,
       {"block-size", "block width in pixels (blocks are half as tall)", {}}},
      {PARAM_NAME_WHIRL_DIRECTION,
       {"direction", "input 1 whirls in, or input 0 whirls out", {"in", "out"}}},
  };
  return texts;
}

}  // namespace

const ParamText* paramText(uint16_t nameId) {
  auto found = table().find(nameId);
  // An unknown nameId gives null rather than an empty text, so a caller must check it before
  // reading name, meaning or choices.
  return found == table().end() ? nullptr : &found->second;
}

std::string operatorSummary(const std::string& name) {
  static const std::map<std::string, std::string> summaries = {
      {"tx_rain", "input 1 runs down over input 0 through a rain mask"},
      {"tx_smoke", "input 1 appears through a smoke mask"},
      {"tx_kleckse", "input 1 appears through a mask of blots"},
      {"tx_pixels", "input 1 replaces input 0 in random blocks"},
      {"tx_across", "the split point of both pictures travels along a diagonal"},
      {"tx_stripin", "input 1 zooms in strip by strip, with a bounce"},
      {"tx_falldown", "input 0 swings down on a hinge and drops away"},
      {"tx_whirl", "the quarters of a picture whirl in or out"},
      {"fx_earthquake", "input 0 shakes on a black background"},
      {"fx_poweroff", "input 0 collapses to a line and a point, like a set switched off"},
  };
  auto found = summaries.find(name);
  // Matching is exact and case-sensitive: "TX_RAIN" finds no summary and gives an empty string.
  return found == summaries.end() ? std::string() : found->second;
}

}  // namespace vxhost
