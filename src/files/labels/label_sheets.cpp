#include "files/labels/label_sheets.h"

#include <cstdio>

namespace kestran::files {

namespace {

constexpr double kInch = 72;
constexpr double kMillimetre = kInch / 25.4;
constexpr double kLetterWidth = 8.5 * kInch, kLetterHeight = 11 * kInch;
constexpr double kA4Width = 210 * kMillimetre, kA4Height = 297 * kMillimetre;

constexpr LabelSheet inches(std::string_view name, std::string_view code, std::string_view label, int across,
                            int down, double width, double height, double top, double side,
                            double pitchAcross, double pitchDown) {
  return {name,
          code,
          label,
          "letter",
          across,
          down,
          kLetterWidth,
          kLetterHeight,
          width * kInch,
          height * kInch,
          top * kInch,
          side * kInch,
          pitchAcross * kInch,
          pitchDown * kInch};
}

constexpr LabelSheet millimetres(std::string_view name, std::string_view code, std::string_view label,
                                 int across, int down, double width, double height, double top, double side,
                                 double pitchAcross, double pitchDown) {
  return {name,
          code,
          label,
          "a4",
          across,
          down,
          kA4Width,
          kA4Height,
          width * kMillimetre,
          height * kMillimetre,
          top * kMillimetre,
          side * kMillimetre,
          pitchAcross * kMillimetre,
          pitchDown * kMillimetre};
}

constexpr LabelSheet kSheets[] = {
    inches("2.625x1in-30", "5160", "2 5/8 x 1 in", 3, 10, 2.625, 1, 0.5, 0.1875, 2.75, 1),
    inches("4x1in-20", "5161", "4 x 1 in", 2, 10, 4, 1, 0.5, 0.15625, 4.1875, 1),
    inches("4x1.33in-14", "5162", "4 x 1 1/3 in", 2, 7, 4, 4.0 / 3, (11 - 7 * 4.0 / 3) / 2, 0.15625, 4.1875,
           4.0 / 3),
    inches("4x2in-10", "5163", "4 x 2 in", 2, 5, 4, 2, 0.5, 0.15625, 4.1875, 2),
    millimetres("63.5x38.1mm-21", "L7160", "63.5 x 38.1 mm", 3, 7, 63.5, 38.1, 15.15, 7.25, 66.0, 38.1),
    millimetres("99.1x38.1mm-14", "L7163", "99.1 x 38.1 mm", 2, 7, 99.1, 38.1, 15.15, 4.65, 101.6, 38.1),
    millimetres("99.1x33.9mm-16", "L7162", "99.1 x 33.9 mm", 2, 8, 99.1, 33.9, 12.9, 4.65, 101.6, 33.9),
    millimetres("63.5x33.9mm-24", "L7159", "63.5 x 33.9 mm", 3, 8, 63.5, 33.9, 12.9, 7.25, 66.0, 33.9),
    millimetres("99.1x67.7mm-8", "L7165", "99.1 x 67.7 mm", 2, 4, 99.1, 67.7, 13.1, 4.65, 101.6, 67.7),
};

}  // namespace

std::span<const LabelSheet> labelSheets() {
  return kSheets;
}

std::optional<LabelSheet> labelSheetNamed(std::string_view name) {
  for (const LabelSheet& sheet : kSheets) {
    if (sheet.name == name || sheet.code == name) return sheet;
  }
  return std::nullopt;
}

std::string labelSheetList() {
  std::string list;
  for (const LabelSheet& sheet : kSheets) {
    char line[160];
    std::snprintf(line, sizeof line, "%-15.*s %-6.*s %d across x %-2d down, %.*s, on %.*s\n",
                  static_cast<int>(sheet.name.size()), sheet.name.data(), static_cast<int>(sheet.code.size()),
                  sheet.code.data(), sheet.across, sheet.down, static_cast<int>(sheet.label.size()),
                  sheet.label.data(), static_cast<int>(sheet.paper.size()), sheet.paper.data());
    list += line;
  }
  return list;
}

Rectangle labelArea(const LabelSheet& sheet, int place) {
  const int row = place / sheet.across;
  const int column = place % sheet.across;
  return {sheet.side + column * sheet.pitchAcross, sheet.top + row * sheet.pitchDown, sheet.width,
          sheet.height};
}

}  // namespace kestran::files
