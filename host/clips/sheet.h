// Contact sheets: five fields of a use (at 0, 25, 50, 75 and 100 %) side by
// side, each line-doubled to frame shape and shown in RGB, under a title;
// and an overview that stacks several sheets.
#ifndef VX_HOST_CLIPS_SHEET_H
#define VX_HOST_CLIPS_SHEET_H

#include <string>
#include <vector>

#include "host/clips/png.h"
#include "host/runtime/picture.h"

namespace vxhost {

class SheetCollector {
 public:
  // `unit` names the pictures under each thumbnail ("field" or "frame");
  // `matrix` is the one the pictures' colours are in.
  explicit SheetCollector(int32_t lastField, const std::string& unit = "field",
                          ColourMatrix matrix = ColourMatrix::kBt601);
  // Whether the sheet shows field `fieldIndex`.
  bool wants(int32_t fieldIndex) const;
  // Keeps a copy of the field when it is one the sheet shows.
  void offer(int32_t fieldIndex, const Picture& field);
  // The sheet with `title` (and `subtitle` under it, if any).
  RgbImage render(const std::string& title, const std::string& subtitle = "") const;

 private:
  std::string unit_;
  ColourMatrix matrix_;
  std::vector<int32_t> indexes_;
  std::vector<Picture> kept_;
};

// The field shown at `percent` % of a use of fields 0..lastField.
int32_t sheetFieldIndex(int32_t lastField, int32_t percent);

// Stacks sheets (of any widths) under a title, on the sheets' background.
RgbImage overviewOf(const std::vector<RgbImage>& sheets, const std::string& title);

}  // namespace vxhost

#endif  // VX_HOST_CLIPS_SHEET_H
