#include "host/runtime/paramNames.h"

#include <map>

namespace vxhost {
namespace {

const std::map<uint16_t, ParamText>& table() {
  static const std::map<uint16_t, ParamText> texts = {
      {571, {"direction", "order in which the rain mask uncovers input 1", {"normal", "reverse"}}},
      {171,
       {"direction",
        "corner input 1 grows out of (input 0 shrinks into the opposite one)",
        {"bottom-left", "top-left", "top-right", "bottom-right"}}},
      {211, {"orientation", "direction of the seven strips", {"vertical", "horizontal"}}},
      {191, {"hinge", "side on which input 0 swings down", {"left", "right"}}},
      {181, {"shake-x", "horizontal shake strength", {}}},
      {182, {"shake-y", "vertical shake strength", {}}},
      {183, {"shake-zoom", "zoom shake strength", {}}},
      {184,
       {"ramp-percent",
        "share of the use, in percent, over which the shake swells and dies away",
        {}}},
      {241, {"block-size", "block width in pixels (blocks are half as tall)", {}}},
      {221, {"direction", "input 1 whirls in, or input 0 whirls out", {"in", "out"}}},
  };
  return texts;
}

}  // namespace

const ParamText* paramText(uint16_t nameId) {
  auto found = table().find(nameId);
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
  return found == summaries.end() ? std::string() : found->second;
}

}  // namespace vxhost
