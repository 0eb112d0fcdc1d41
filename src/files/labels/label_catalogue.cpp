/*
 * Turns a folder of XML template files into LabelSheet records. readLabelCatalogue first builds a
 * table of paper sizes from one file, then walks the template files in sorted order, filling a
 * sheet from each template's attributes and leaving its shape and grids to readLabel. Templates
 * that only point at another part are set aside and attached as aliases after the last file, when
 * the sheets are known. Lengths pass through one converter, so sheets hold points throughout.
 * Without KESTRAN_FILES_CATALOGUE the two public functions remain as stubs that report no
 * catalogue and no sheets.
 */
#include "files/labels/label_catalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#ifdef KESTRAN_FILES_CATALOGUE
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

namespace kestran::files {

#ifdef KESTRAN_FILES_CATALOGUE

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemplatesEnd = "-templates.xml";
constexpr const char* kPaperSizes = "paper-sizes.xml";

// A length as the catalogue writes it: a number and a unit (pt, in, mm, cm, pc), points without one.
std::optional<double> length(const std::string& text) {
  // An absent attribute also arrives here as empty text, since attribute() gives the same result
  // for both, so callers that need a real size must refuse zero as well.
  if (text.empty()) return 0.0;  // some templates leave an offset empty for none
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts no leading blank or plus sign and ignores the locale. It stops after the
  // number, so "1.5pc" gives 1.5 with `at` on "pc", which comes out as 18 points.
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{}) return std::nullopt;
  std::string unit(at, end);
  unit.erase(std::remove_if(unit.begin(), unit.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
             unit.end());
  if (unit.empty() || unit == "pt") return value;
  if (unit == "in") return value * kPointsPerInch;
  if (unit == "mm") return value * kPointsPerMillimetre;
  if (unit == "cm") return value * 10 * kPointsPerMillimetre;
  if (unit == "pc") return value * 12;
  return std::nullopt;
}

std::string attribute(xmlNode* node, const char* name) {
  // xmlGetProp hands over a copy the caller must free, so the text goes into a string before
  // xmlFree.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

bool named(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The caller owns the document returned and must release it with xmlFreeDoc; null means it could
// not be read or parsed.
xmlDoc* readXml(const fs::path& path) {
  // The catalogue's own DTD is not fetched: no network, and no noise on standard error.
  return xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

struct PaperSize {
  double width, height;
  std::string name;
};

std::map<std::string, PaperSize> paperSizes(const fs::path& folder) {
  std::map<std::string, PaperSize> sizes;
  xmlDoc* document = readXml(folder / kPaperSizes);
  // Without the table, only templates of size "Other", which carry their own measures, can still
  // be read.
  if (document == nullptr) return sizes;
  for (xmlNode* node = xmlDocGetRootElement(document)->children; node != nullptr; node = node->next) {
    if (!named(node, "Paper-size")) continue;
    const std::optional<double> width = length(attribute(node, "width"));
    const std::optional<double> height = length(attribute(node, "height"));
    if (width && height) sizes[attribute(node, "id")] = {*width, *height, attribute(node, "id")};
  }
  xmlFreeDoc(document);
  return sizes;
}

// The paper as the user names it to pdf, where it is one of those.
std::string paperName(const std::string& id, double width, double height) {
  if (id == "US-Letter") return "letter";
  if (id == "A4") return "a4";
  if (id == "US-Legal") return "legal";
  char text[64];
  // Rounded to whole millimetres: 5.5 x 8.5 in is 139.7 x 215.9 mm and becomes "140 x 216 mm".
  std::snprintf(text, sizeof text, "%g x %g mm", std::round(width / kPointsPerMillimetre),
                std::round(height / kPointsPerMillimetre));
  return text;
}

// A template's label, when it is a rectangle or a circle with at least one grid.
bool readLabel(xmlNode* templateNode, LabelSheet& sheet) {
  // Only the first rectangle or round child counts: the loop returns as soon as it has dealt with
  // one. On false the sheet may be half filled, so the caller must drop it.
  for (xmlNode* node = templateNode->children; node != nullptr; node = node->next) {
    const bool rectangle = named(node, "Label-rectangle");
    const bool round = named(node, "Label-round");
    if (!rectangle && !round) continue;
    if (rectangle) {
      const std::optional<double> width = length(attribute(node, "width"));
      const std::optional<double> height = length(attribute(node, "height"));
      if (!width || !height || *width <= 0 || *height <= 0) return false;
      sheet.width = *width;
      sheet.height = *height;
    } else {
      const std::optional<double> radius = length(attribute(node, "radius"));
      if (!radius || *radius <= 0) return false;
      sheet.width = sheet.height = 2 * *radius;
      sheet.round = true;
    }
    for (xmlNode* part = node->children; part != nullptr; part = part->next) {
      if (named(part, "Markup-margin")) {
        // Of several margins the largest wins; one that cannot be read counts as 0.
        sheet.margin = std::max(sheet.margin, length(attribute(part, "size")).value_or(0));
      } else if (named(part, "Layout")) {
        // A count that is missing or not a number leaves its 0 in place, and the check below then
        // refuses the whole template, grids already read included.
        int across = 0, down = 0;
        const std::string nx = attribute(part, "nx"), ny = attribute(part, "ny");
        std::from_chars(nx.data(), nx.data() + nx.size(), across);
        std::from_chars(ny.data(), ny.data() + ny.size(), down);
        const auto x0 = length(attribute(part, "x0")), y0 = length(attribute(part, "y0"));
        const auto dx = length(attribute(part, "dx")), dy = length(attribute(part, "dy"));
        if (across < 1 || down < 1 || !x0 || !y0 || !dx || !dy) return false;
        sheet.grids.push_back({across, down, *x0, *y0, *dx, *dy});
      }
    }
    // labelSheetList takes grids.front() without asking, so a sheet without a grid must not get
    // through.
    if (sheet.grids.empty()) return false;
    sheet.across = sheet.grids.front().across;
    sheet.down = sheet.grids.front().down;
    return true;
  }
  return false;
}

}  // namespace

bool readsLabelCatalogue() {
  return true;
}

std::vector<LabelSheet> readLabelCatalogue(const std::string& folderName) {
  const fs::path folder(folderName);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return {};
  const std::map<std::string, PaperSize> sizes = paperSizes(folder);
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > kTemplatesEnd.size() && name.ends_with(kTemplatesEnd)) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the sheets in a stable order, which matters
  // because labelSheetNamed returns the first match.
  std::sort(files.begin(), files.end());
  std::vector<LabelSheet> sheets;
  struct Alias {
    std::string maker, part, of;
  };
  std::vector<Alias> aliases;
  for (const fs::path& file : files) {
    xmlDoc* document = readXml(file);
    if (document == nullptr) continue;
    for (xmlNode* node = xmlDocGetRootElement(document)->children; node != nullptr; node = node->next) {
      if (!named(node, "Template")) continue;
      const std::string maker = attribute(node, "brand");
      const std::string part = attribute(node, "part");
      if (maker.empty() || part.empty()) continue;
      const std::string equiv = attribute(node, "equiv");
      // The part an alias names may stand later or in another file, so it is only noted here.
      if (!equiv.empty()) {
        aliases.push_back({maker, part, equiv});
        continue;
      }
      LabelSheet sheet;
      sheet.maker = maker;
      sheet.code = part;
      sheet.name = maker + " " + part;
      sheet.description = attribute(node, "_description");
      const std::string size = attribute(node, "size");
      if (size == "Other") {
        const auto width = length(attribute(node, "width")), height = length(attribute(node, "height"));
        if (!width || !height) continue;
        sheet.sheetWidth = *width;
        sheet.sheetHeight = *height;
      } else {
        const auto found = sizes.find(size);
        if (found == sizes.end()) continue;  // a roll, or a paper the catalogue does not size
        sheet.sheetWidth = found->second.width;
        sheet.sheetHeight = found->second.height;
      }
      sheet.paper = paperName(size, sheet.sheetWidth, sheet.sheetHeight);
      if (!readLabel(node, sheet)) continue;
      sheets.push_back(std::move(sheet));
    }
    xmlFreeDoc(document);
  }
  // An alias names another part of its maker; an alias of an alias leads on to the sheet.
  for (const Alias& alias : aliases) {
    // With A standing for B and B for C, A moves from B to C, which is no alias, and stops there;
    // A and B both end up in C's aliases. The limit of eight steps ends a circle of aliases, which
    // would otherwise never break out. Maker and part are compared exactly, and an alias that
    // reaches no sheet is dropped.
    std::string of = alias.of;
    for (int step = 0; step < 8; ++step) {
      const auto again = std::find_if(aliases.begin(), aliases.end(),
                                      [&](const Alias& a) { return a.maker == alias.maker && a.part == of; });
      if (again == aliases.end()) break;
      of = again->of;
    }
    const auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const LabelSheet& s) { return s.maker == alias.maker && s.code == of; });
    if (sheet != sheets.end()) sheet->aliases.push_back(alias.part);
  }
  xmlCleanupParser();
  return sheets;
}

#else

bool readsLabelCatalogue() {
  return false;
}

std::vector<LabelSheet> readLabelCatalogue(const std::string&) {
  return {};
}

#endif

}  // namespace kestran::files
