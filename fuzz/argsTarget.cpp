// vxhost's numeric options: the input is a line of words read as option and
// value pairs (--area, --size, --last, --frames, --seed) parsed as render
// does; then the area is checked against the size and the sheet's field
// indexes are worked out for the last field, as a render would.
#include <sstream>
#include <string>
#include <vector>

#include "host/clips/sheet.h"
#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/clipInputs.h"
#include "host/vxhost/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::istringstream line(std::string(reinterpret_cast<const char*>(bytes), size));
  std::vector<std::string> words;
  for (std::string word; line >> word && words.size() < 16;) words.push_back(word);
  vxhost::FieldArea area;
  bool hasArea = false;
  int32_t width = 720, height = 576, last = 1;
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::string& option = words[i];
    const std::string& value = words[i + 1];
    try {
      if (option == "--area") {
        area = vxhost::parseArea(value);
        hasArea = true;
      } else if (option == "--size") {
        vxhost::parseSize(value, &width, &height);
      } else if (option == "--last") {
        last = vxhost::parseNumber(option, value, 1, 1 << 30);
      } else if (option == "--frames") {
        vxhost::parseNumber(option, value, 1, 100000);
      } else if (option == "--seed") {
        vxhost::parseNumber(option, value, 0, INT32_MAX);
      }
    } catch (const vxhost::CliError&) {
    }
  }
  if (hasArea) vxhost::areaInside(area, width, height);
  for (int32_t percent : {0, 25, 50, 75, 100}) vxhost::sheetFieldIndex(last, percent);
  return 0;
}
