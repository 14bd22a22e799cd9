/*
 * Builds contact sheets. A SheetCollector picks five field indexes at fixed percentages of a use,
 * and keeps copies of those fields as they are offered. render then lays them out in a row as
 * box-filtered RGB thumbnails, with labels under a title. A kept picture of width 0 is drawn as a
 * one-line strip of background. overviewOf stacks finished sheets under a title, with a rule above
 * each.
 */
#include "host/clips/sheet.h"

#include <algorithm>

#include "host/clips/font.h"
#include "host/clips/planar.h"

namespace vxhost {
namespace {

constexpr int32_t kPercents[] = {0, 25, 50, 75, 100};
constexpr int32_t kThumbWidth = 288;
constexpr int32_t kGap = 12;
constexpr int32_t kTextScale = 2;
// Each text line is (7 + 3) x 2 = 20 pixels tall.
constexpr int32_t kLine = (kGlyphHeight + 3) * kTextScale;
constexpr uint8_t kBackground = 40;
constexpr uint8_t kRule = 90;
const uint8_t kTitleColour[3] = {240, 240, 240};
const uint8_t kLabelColour[3] = {190, 190, 190};

// The picture as a frame-shaped thumbnail: each line of a field doubled,
// then reduced to kThumbWidth with a box filter.
RgbImage thumbnail(const Picture& field, ColourMatrix matrix, int32_t lineRepeat) {
  RgbImage rgb = rgbOfPlanar(planarOfPicture(field), matrix);
  int32_t frameHeight = lineRepeat * rgb.height;
  int32_t width = std::min(kThumbWidth, rgb.width);
  // The height keeps the frame's shape after the width cap. For example, a 720 x 288 field doubled
  // to 576 lines, reduced to 288 wide, gives 576 x 288 / 720 = 230 rows.
  int32_t height = std::max(1, frameHeight * width / std::max(1, rgb.width));
  RgbImage thumb(width, height);
  for (int32_t ty = 0; ty < height; ++ty) {
    // Each thumbnail row averages frame lines y0..y1 - 1, at least one of them. Frame line y reads
    // field line y / lineRepeat, which is what doubles the lines.
    int32_t y0 = ty * frameHeight / height, y1 = std::max(y0 + 1, (ty + 1) * frameHeight / height);
    for (int32_t tx = 0; tx < width; ++tx) {
      int32_t x0 = tx * rgb.width / width, x1 = std::max(x0 + 1, (tx + 1) * rgb.width / width);
      uint32_t sum[3] = {0, 0, 0};
      for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
          const uint8_t* p = rgb.at(x, y / lineRepeat);
          for (int k = 0; k < 3; ++k) sum[k] += p[k];
        }
      }
      // count is at least 1 because each span has at least one line and one column. Adding count /
      // 2 rounds the mean to the nearest value.
      uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      for (int k = 0; k < 3; ++k)
        thumb.at(tx, ty)[k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
    }
  }
  return thumb;
}

void blit(const RgbImage& src, int32_t x, int32_t y, RgbImage* dst) {
  // The copy is clipped only at the right and bottom of dst; every caller passes x and y of at
  // least zero.
  for (int32_t row = 0; row < src.height && y + row < dst->height; ++row) {
    for (int32_t col = 0; col < src.width && x + col < dst->width; ++col) {
      const uint8_t* s = src.at(col, row);
      uint8_t* d = dst->at(x + col, y + row);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

}  // namespace

// 64-bit: lastField may be as large as --last allows (2^30).
int32_t sheetFieldIndex(int32_t lastField, int32_t percent) {
  // The index is rounded to the nearest field; for example, lastField 99 at 25 % gives (2475 + 50)
  // / 100 = 25.
  return static_cast<int32_t>((int64_t{lastField} * percent + 50) / 100);
}

SheetCollector::SheetCollector(int32_t lastField, const std::string& unit, ColourMatrix matrix)
    : unit_(unit), matrix_(matrix) {
  // Short uses can repeat indexes: lastField 1 gives 0, 0, 1, 1, 1. offer then fills every
  // matching slot.
  for (int32_t percent : kPercents) indexes_.push_back(sheetFieldIndex(lastField, percent));
  kept_.resize(indexes_.size());
}

bool SheetCollector::wants(int32_t fieldIndex) const {
  return std::find(indexes_.begin(), indexes_.end(), fieldIndex) != indexes_.end();
}

void SheetCollector::offer(int32_t fieldIndex, const Picture& field) {
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (indexes_[i] == fieldIndex) kept_[i] = field;
  }
}

RgbImage SheetCollector::render(const std::string& title, const std::string& subtitle) const {
  std::vector<RgbImage> thumbs;
  int32_t thumbHeight = 1, width = kGap;
  for (const Picture& field : kept_) {
    // Any unit other than "frame" doubles the lines, since a field has half a frame's lines.
    int32_t lineRepeat = unit_ == "frame" ? 1 : 2;
    thumbs.push_back(field.width > 0 ? thumbnail(field, matrix_, lineRepeat)
                                     : RgbImage(kThumbWidth, 1, kBackground));
    thumbHeight = std::max(thumbHeight, thumbs.back().height);
    width += thumbs.back().width + kGap;
  }
  // Titles are never cut off: small pictures give a sheet as wide as its text.
  width = std::max(
      {width, 2 * kGap + textWidth(title, kTextScale), 2 * kGap + textWidth(subtitle, kTextScale)});
  int32_t titleLines = subtitle.empty() ? 1 : 2;
  // Below the gap and title lines, one more line is left for the labels, which are drawn at
  // thumbTop - kLine.
  int32_t thumbTop = kGap + titleLines * kLine + kLine;
  // The height follows the tallest thumbnail; shorter thumbnails leave background below them.
  RgbImage sheet(width, thumbTop + thumbHeight + kGap, kBackground);
  drawText(&sheet, kGap, kGap, title, kTextScale, kTitleColour);
  if (!subtitle.empty()) drawText(&sheet, kGap, kGap + kLine, subtitle, kTextScale, kLabelColour);
  int32_t x = kGap;
  for (size_t i = 0; i < thumbs.size(); ++i) {
    std::string label =
        unit_ + " " + std::to_string(indexes_[i]) + " (" + std::to_string(kPercents[i]) + "%)";
    drawText(&sheet, x, thumbTop - kLine, label, kTextScale, kLabelColour);
    blit(thumbs[i], x, thumbTop, &sheet);
    x += thumbs[i].width + kGap;
  }
  return sheet;
}

RgbImage overviewOf(const std::vector<RgbImage>& sheets, const std::string& title) {
  // The height starts with the title line, and each sheet adds one row for its rule.
  int32_t width = kGap * 2 + textWidth(title, kTextScale), height = kGap + kLine;
  for (const RgbImage& sheet : sheets) {
    width = std::max(width, sheet.width);
    height += sheet.height + 1;
  }
  RgbImage overview(width, height, kBackground);
  drawText(&overview, kGap, kGap, title, kTextScale, kTitleColour);
  int32_t y = kGap + kLine;
  for (const RgbImage& sheet : sheets) {
    // A rule above each sheet keeps ten stacked sheets apart.
    for (int32_t x = kGap; x < width - kGap; ++x) std::fill_n(overview.at(x, y), 3, kRule);
    // width is at least every sheet's width, so no sheet is clipped; narrower sheets leave
    // background to their right.
    blit(sheet, 0, y + 1, &overview);
    y += sheet.height + 1;
  }
  return overview;
}

}  // namespace vxhost
