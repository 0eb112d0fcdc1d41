#pragma once
// Sheets of address labels by their layout: the labels' size and count, the sheet they are on, and
// the product code they are commonly sold under.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/pdf/pdf_document.h"

namespace kestran::files {

struct LabelSheet {
  std::string_view name;   // the labels' size and count: "2.625x1in-30"
  std::string_view code;   // the common product code: "5160"
  std::string_view label;  // the label's size as the user knows it: "2 5/8 x 1 in"
  std::string_view paper;  // "letter", "a4"
  int across, down;
  double sheetWidth, sheetHeight;  // in points
  double width, height;            // of a label
  double top, side;                // margins, to the first label's top and left edges
  double pitchAcross, pitchDown;   // from a label's edge to the next one's
};

std::span<const LabelSheet> labelSheets();
// By its name or its product code.
std::optional<LabelSheet> labelSheetNamed(std::string_view name);
// One line a sheet: its name, code, labels across and down, and sizes, for --sheet list.
std::string labelSheetList();

// The label at `place` (from 0, across then down) of a sheet.
Rectangle labelArea(const LabelSheet& sheet, int place);

}  // namespace kestran::files
