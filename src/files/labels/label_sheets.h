#pragma once
// Sheets of address labels by their layout: the labels' shape, size and places, the sheet they are
// on, and the makers' part numbers they are sold under. A few common sheets are built in; the
// maintained catalogue of label templates, where it is installed, adds every rectangular and round
// sheet it has.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/paper/paper.h"

namespace kestran::files {

// One grid of labels on a sheet: most sheets have one, some two or three.
struct LabelGrid {
  int across, down;
  double left, top;               // to the first label's left and top edges, in points
  double pitchAcross, pitchDown;  // from a label's edge to the next one's
};

struct LabelSheet {
  std::string name;   // the built-in sheets' size and count ("2.625x1in-30"), or maker and part
  std::string maker;  // "Avery"; empty for a built-in sheet
  std::string code;   // the part number: "5160"
  std::vector<std::string> aliases;  // other part numbers of the same layout
  std::string label;  // the label's size as the user knows it: "2 5/8 x 1 in", "70 x 37 mm"
  std::string paper;  // "letter", "a4", or the sheet's size
  std::string description;
  double sheetWidth = 0, sheetHeight = 0;  // in points
  double width = 0, height = 0;            // of a label; a round one's diameter both
  bool round = false;
  double margin = 0;  // the maker's own margin for text inside the label
  std::vector<LabelGrid> grids;
  int across = 0, down = 0;  // of the first grid, for --start

  int count() const;
};

// The built-in sheets, then, when the catalogue is installed, its sheets.
const std::vector<LabelSheet>& labelSheets();
// By its built-in name or part number, by maker and part ("Avery 5160"), or by part alone when one
// maker has it; blanks and case do not count. Aliases lead to their sheet.
std::optional<LabelSheet> labelSheetNamed(std::string_view name);
// The sheets that a part number alone names at several makers, for a message.
std::vector<std::string> makersOfPart(std::string_view part);
// One line a sheet: its name, code, labels across and down, and sizes, for --sheet list; only those
// whose maker, paper or size holds `filter` (any case), when one is given.
std::string labelSheetList(std::string_view filter);

// The label at `place` (from 0, grid by grid, across then down) of a sheet.
Rectangle labelArea(const LabelSheet& sheet, int place);

// Where the catalogue is read from: KESTRAN_LABEL_TEMPLATES, or the folder Debian's glabels-data
// installs.
std::string labelCatalogueFolder();

}  // namespace kestran::files
