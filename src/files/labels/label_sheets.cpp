/*
 * Keeps the list of known label sheets and answers questions about it: which sheet a name means,
 * which makers share a part number, what to print as a list, and where a label lies on its sheet.
 * The list is built on first use, built-in sheets ahead of those from the catalogue folder, and is
 * then only read. Searches go through it in that order and compare text after folding both sides.
 * An empty maker marks a built-in sheet, and name matching and the printed list depend on that.
 */
#include "files/labels/label_sheets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "files/labels/label_catalogue.h"

namespace kestran::files {

namespace {

constexpr double kInch = kPointsPerInch;
constexpr double kMillimetre = kPointsPerMillimetre;
constexpr std::string_view kCatalogueFolder = "/usr/share/libglabels-3.0/templates";
constexpr const char* kCatalogueVariable = "KESTRAN_LABEL_TEMPLATES";

struct BuiltIn {
  const char* name;
  const char* code;
  std::vector<std::string> aliases;
  const char* label;
  bool a4;
  int across, down;
  double width, height, top, side, pitchAcross, pitchDown;  // in inches on letter, millimetres on A4
};

// The common sheets, for a machine without the catalogue: each by its size and count, its best-known
// part number and the inkjet twin of the same layout.
const BuiltIn kBuiltIn[] = {
    {"2.625x1in-30", "5160", {"8160"}, "2 5/8 x 1 in", false, 3, 10, 2.625, 1, 0.5, 0.1875, 2.75, 1},
    {"4x1in-20", "5161", {"8161"}, "4 x 1 in", false, 2, 10, 4, 1, 0.5, 0.15625, 4.1875, 1},
    {"4x1.33in-14", "5162", {"8162"}, "4 x 1 1/3 in", false, 2, 7, 4, 4.0 / 3, (11 - 7 * 4.0 / 3) / 2, 0.15625,
     4.1875, 4.0 / 3},
    {"4x2in-10", "5163", {"8163"}, "4 x 2 in", false, 2, 5, 4, 2, 0.5, 0.15625, 4.1875, 2},
    {"63.5x38.1mm-21", "L7160", {"J8160"}, "63.5 x 38.1 mm", true, 3, 7, 63.5, 38.1, 15.15, 7.25, 66.0, 38.1},
    {"99.1x38.1mm-14", "L7163", {"J8163"}, "99.1 x 38.1 mm", true, 2, 7, 99.1, 38.1, 15.15, 4.65, 101.6, 38.1},
    {"99.1x33.9mm-16", "L7162", {"J8162"}, "99.1 x 33.9 mm", true, 2, 8, 99.1, 33.9, 12.9, 4.65, 101.6, 33.9},
    {"63.5x33.9mm-24", "L7159", {"J8159"}, "63.5 x 33.9 mm", true, 3, 8, 63.5, 33.9, 12.9, 7.25, 66.0, 33.9},
    {"99.1x67.7mm-8", "L7165", {"J8165"}, "99.1 x 67.7 mm", true, 2, 4, 99.1, 67.7, 13.1, 4.65, 101.6, 67.7},
    {"63.5x46.6mm-18", "L7161", {"J8161"}, "63.5 x 46.6 mm", true, 3, 6, 63.5, 46.6, 8.7, 7.25, 66.0, 46.6},
    {"38.1x21.2mm-65", "L7651", {"J8651"}, "38.1 x 21.2 mm", true, 5, 13, 38.1, 21.2, 10.7, 4.75, 40.6, 21.2},
    // Return-address labels.
    {"1.75x0.5in-80", "5167", {"8167"}, "1 3/4 x 1/2 in", false, 4, 20, 1.75, 0.5, 0.5, 0.3, 2.05, 0.5},
    // The German standard sheets, edge to edge.
    {"70x37mm-24", "3474", {}, "70 x 37 mm", true, 3, 8, 70, 37, 0.5, 0, 70, 37},
    {"70x36mm-24", "3475", {}, "70 x 36 mm", true, 3, 8, 70, 36, 4.5, 0, 70, 36},
};

LabelSheet builtIn(const BuiltIn& b) {
  const double unit = b.a4 ? kMillimetre : kInch;
  LabelSheet sheet;
  sheet.name = b.name;
  sheet.code = b.code;
  sheet.aliases = b.aliases;
  sheet.label = b.label;
  sheet.paper = b.a4 ? "a4" : "letter";
  sheet.sheetWidth = b.a4 ? 210 * kMillimetre : 8.5 * kInch;
  sheet.sheetHeight = b.a4 ? 297 * kMillimetre : 11 * kInch;
  sheet.width = b.width * unit;
  sheet.height = b.height * unit;
  // LabelGrid takes left before top, while the table gives top first, so the two change places
  // here. For 5160 that is 0.1875 in from the left and 0.5 in from the top.
  sheet.grids.push_back(
      {b.across, b.down, b.side * unit, b.top * unit, b.pitchAcross * unit, b.pitchDown * unit});
  sheet.across = b.across;
  sheet.down = b.down;
  return sheet;
}

// Lower case, each run of blanks one blank, none at the ends.
std::string folded(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is added only after another character, so a run gives one and the start none; the
      // single one that may remain at the end is removed below. "  Avery   5160 " becomes "avery
      // 5160".
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// `wanted` must already be folded. A bare part number matches a built-in sheet in either mode, but
// a maker's sheet only with `partAlone`. "avery 5160" matches through maker and part together, and
// an alias with its maker in front does too.
bool names(const LabelSheet& sheet, const std::string& wanted, bool partAlone) {
  const auto is = [&](const std::string& part) {
    if (folded(part) == wanted) return partAlone || sheet.maker.empty();
    return !sheet.maker.empty() && folded(sheet.maker + " " + part) == wanted;
  };
  if (folded(sheet.name) == wanted) return true;
  if (is(sheet.code)) return true;
  return std::any_of(sheet.aliases.begin(), sheet.aliases.end(), is);
}

std::string sizeOf(double width, double height) {
  char text[64];
  std::snprintf(text, sizeof text, "%g x %g mm", std::round(width / kMillimetre * 10) / 10,
                std::round(height / kMillimetre * 10) / 10);
  return text;
}

}  // namespace

int LabelSheet::count() const {
  int labels = 0;
  for (const LabelGrid& grid : grids) labels += grid.across * grid.down;
  return labels;
}

std::string labelCatalogueFolder() {
  const char* given = std::getenv(kCatalogueVariable);
  return given != nullptr && *given != '\0' ? std::string(given) : std::string(kCatalogueFolder);
}

const std::vector<LabelSheet>& labelSheets() {
  // Initialised once, even with several threads calling; a change to the environment variable
  // after that has no effect. The reference handed out stays valid until the program ends.
  static const std::vector<LabelSheet> sheets = [] {
    std::vector<LabelSheet> all;
    for (const BuiltIn& b : kBuiltIn) all.push_back(builtIn(b));
    for (LabelSheet& sheet : readLabelCatalogue(labelCatalogueFolder())) {
      if (sheet.label.empty()) sheet.label = sizeOf(sheet.width, sheet.height);
      all.push_back(std::move(sheet));
    }
    return all;
  }();
  return sheets;
}

std::optional<LabelSheet> labelSheetNamed(std::string_view name) {
  const std::string wanted = folded(name);
  if (wanted.empty()) return std::nullopt;
  const std::vector<LabelSheet>& sheets = labelSheets();
  // A built-in name or part number, or maker and part, names one sheet.
  for (const LabelSheet& sheet : sheets) {
    // Built-in sheets come first in the list, so "5160" gives the built-in one even where the
    // catalogue has a part of that number.
    if (names(sheet, wanted, false)) return sheet;
  }
  // A part number alone, when only one maker has it.
  const LabelSheet* found = nullptr;
  for (const LabelSheet& sheet : sheets) {
    if (!names(sheet, wanted, true)) continue;
    // Only another maker makes the number ambiguous; of several matches at one maker the first in
    // the list is returned. Built-in sheets cannot turn up here, as the first pass would have
    // returned them.
    if (found != nullptr && folded(found->maker) != folded(sheet.maker)) return std::nullopt;
    if (found == nullptr) found = &sheet;
  }
  if (found != nullptr) return *found;
  return std::nullopt;
}

std::vector<std::string> makersOfPart(std::string_view part) {
  const std::string wanted = folded(part);
  std::vector<std::string> found;
  for (const LabelSheet& sheet : labelSheets()) {
    if (sheet.maker.empty() || !names(sheet, wanted, true)) continue;
    // The part is kept as typed, so two matches at one maker give the same text and are listed
    // once.
    const std::string named = sheet.maker + " " + std::string(part);
    if (std::find(found.begin(), found.end(), named) == found.end()) found.push_back(named);
  }
  return found;
}

std::string labelSheetList(std::string_view filter) {
  const std::string wanted = folded(filter);
  std::string list;
  for (const LabelSheet& sheet : labelSheets()) {
    const std::string size = sizeOf(sheet.width, sheet.height);
    if (!wanted.empty()) {
      // folded() turns the line breaks into single blanks, so a filter may run across neighbouring
      // fields: "avery a4" finds Avery's A4 sheets. A catalogue sheet's name also brings in its
      // part number.
      const std::string haystack =
          folded(sheet.maker + "\n" + sheet.paper + "\n" + sheet.label + "\n" + size + "\n" + sheet.name);
      if (haystack.find(wanted) == std::string::npos) continue;
    }
    char line[320];
    std::string also;
    for (const std::string& alias : sheet.aliases) also += (also.empty() ? "; also " : ", ") + alias;
    const std::string name = sheet.maker.empty() ? sheet.name : sheet.maker;
    const LabelGrid& grid = sheet.grids.front();
    if (sheet.grids.size() == 1) {
      std::snprintf(line, sizeof line, "%-15s %-6s %d across x %-2d down, %s%s, on %s%s\n", name.c_str(),
                    sheet.code.c_str(), grid.across, grid.down, sheet.label.c_str(), sheet.round ? " round" : "",
                    sheet.paper.c_str(), also.c_str());
    } else {
      std::snprintf(line, sizeof line, "%-15s %-6s %d labels, %s%s, on %s%s\n", name.c_str(), sheet.code.c_str(),
                    sheet.count(), sheet.label.c_str(), sheet.round ? " round" : "", sheet.paper.c_str(),
                    also.c_str());
    }
    list += line;
  }
  return list;
}

Rectangle labelArea(const LabelSheet& sheet, int place) {
  for (const LabelGrid& grid : sheet.grids) {
    // Places are numbered through the grids in turn. With grids of 10 and 5 labels, place 12 skips
    // the first and becomes place 2 of the second.
    if (place >= grid.across * grid.down) {
      place -= grid.across * grid.down;
      continue;
    }
    // Place 4 at 3 across is row 1, column 1: the second label of the second row.
    const int row = place / grid.across;
    const int column = place % grid.across;
    return {grid.left + column * grid.pitchAcross, grid.top + row * grid.pitchDown, sheet.width, sheet.height};
  }
  // A place past the last grid gives a label at the sheet's top left corner, not an error, so
  // callers must keep `place` below count().
  return {0, 0, sheet.width, sheet.height};
}

}  // namespace kestran::files
