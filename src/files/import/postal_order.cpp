#include "files/import/postal_order.h"

#include <algorithm>
#include <optional>

#include "files/import/address_template.h"
#include "files/import/countries.h"

namespace kestran::files {

namespace {

struct Piece {
  std::string text;
  char field = 0;  // 0: text between fields
};

template <typename Parts>
auto partOf(char field, Parts& parts) -> decltype(&parts.town) {
  switch (field) {
    case 'C':
      return &parts.town;
    case 'S':
      return &parts.region;
    case 'Z':
      return &parts.postcode;
    case 'D':
      return &parts.district;
    default:
      return nullptr;
  }
}

// One line of the format with its parts put in, or nothing when none of them is there.
std::optional<std::string> filledLine(const std::vector<Piece>& pieces, const PlaceParts& parts) {
  // Each part there, with the text before it; a missing part takes the text after it along, or the
  // text before it when it is the last.
  std::vector<Piece> kept;
  bool any = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.field == 0) {
      kept.push_back(piece);
      continue;
    }
    const std::string* part = partOf(piece.field, parts);
    if (part != nullptr && !part->empty()) {
      kept.push_back({*part, 'F'});
      any = true;
      continue;
    }
    const bool fieldAhead = [&] {
      for (std::size_t j = i + 1; j < pieces.size(); ++j) {
        if (pieces[j].field != 0) return true;
      }
      return false;
    }();
    if (fieldAhead) {
      if (i + 1 < pieces.size() && pieces[i + 1].field == 0) ++i;
    } else if (!kept.empty() && kept.back().field == 0) {
      kept.pop_back();
    }
  }
  if (!any) return std::nullopt;
  // Text before the first part there or after the last goes when nothing on its side is there.
  while (!kept.empty() && kept.front().field == 0 &&
         kept.front().text.find_first_not_of(" ,-") == std::string::npos)
    kept.erase(kept.begin());
  while (!kept.empty() && kept.back().field == 0 &&
         kept.back().text.find_first_not_of(" ,-") == std::string::npos)
    kept.pop_back();
  std::string line;
  for (const Piece& piece : kept) line += piece.text;
  return line;
}

// A template piece written in capitals: each "{Column}" made "{^Column}".
std::string markedForCapitals(std::string_view piece) {
  std::string marked;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    marked += piece[i];
    if (piece[i] == '{' && (i + 1 >= piece.size() || piece[i + 1] != '^')) marked += '^';
  }
  return marked;
}

}  // namespace

bool writtenInCapitals(std::string_view code, char field) {
  return postalFormat(code).capitals.find(field) != std::string_view::npos;
}

bool companyAboveName(std::string_view code) {
  const std::string_view format = postalFormat(code).lines;
  const std::size_t company = format.find("%O"), name = format.find("%N");
  return company != std::string_view::npos && name != std::string_view::npos && company < name;
}

std::vector<std::string> placeLines(std::string_view code, const PlaceParts& given) {
  PlaceParts parts = given;
  const auto capitals = [&](std::string& part) {
    part = parts.templates ? markedForCapitals(part) : inCapitals(part);
  };
  if (writtenInCapitals(code, 'A')) std::for_each(parts.streets.begin(), parts.streets.end(), capitals);
  for (const char field : {'C', 'S', 'Z', 'D'}) {
    if (writtenInCapitals(code, field)) capitals(*partOf(field, parts));
  }
  const std::string_view format = postalFormat(code).lines;
  std::vector<std::vector<Piece>> formatLines(1);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char field = format[++i];
      if (field == 'n') {
        formatLines.emplace_back();
      } else {
        formatLines.back().push_back({"", field});
      }
    } else {
      if (formatLines.back().empty() || formatLines.back().back().field != 0)
        formatLines.back().push_back({"", 0});
      formatLines.back().back().text += format[i];
    }
  }
  std::vector<std::string> lines;
  std::string placed;  // the fields the format has a place for
  bool streetsPlaced = false;
  for (const std::vector<Piece>& pieces : formatLines) {
    for (const Piece& piece : pieces) {
      placed += piece.field;
      streetsPlaced = streetsPlaced || piece.field == 'A';
    }
  }
  // A town or postcode the country's format has no place for is written all the same, below the
  // rest, so that no part the post needs is lost.
  PlaceParts unplaced;
  if (!streetsPlaced) unplaced.streets = parts.streets;
  // The region goes where the country's post reads none ("10115 Berlin", not "Brandenburg").
  for (const char field : {'C', 'Z', 'D'}) {
    if (placed.find(field) == std::string::npos) *partOf(field, unplaced) = *partOf(field, parts);
  }
  // A format that writes the town within the street lines (Japan's, "%A, %S") takes it last among them.
  if (streetsPlaced && !unplaced.town.empty()) {
    parts.streets.push_back(unplaced.town);
    unplaced.town.clear();
  }
  for (std::vector<Piece>& pieces : formatLines) {
    // The name and the company go above, as the columns give them; the sorting code is no column.
    std::erase_if(pieces, [](const Piece& p) { return p.field == 'N' || p.field == 'O' || p.field == 'X'; });
    bool streets = false;
    for (std::size_t i = 0; i < pieces.size() && !streets; ++i) {
      if (pieces[i].field != 'A') continue;
      streets = true;
      // The street lines each stand alone; the last keeps what the format writes after it.
      for (std::size_t s = 0; s + 1 < parts.streets.size(); ++s) lines.push_back(parts.streets[s]);
      std::vector<Piece> rest(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, pieces.end());
      std::optional<std::string> after = filledLine(rest, parts);
      if (parts.streets.empty()) {
        if (after) lines.push_back(*after);
      } else {
        lines.push_back(parts.streets.back() +
                        (after ? (rest.front().field == 0 ? rest.front().text : "") + *after : ""));
      }
    }
    if (streets) continue;
    if (std::optional<std::string> line = filledLine(pieces, parts)) lines.push_back(*line);
  }
  lines.insert(lines.end(), unplaced.streets.begin(), unplaced.streets.end());
  std::string rest;
  for (const std::string* part : {&unplaced.district, &unplaced.town, &unplaced.region, &unplaced.postcode}) {
    if (part->empty()) continue;
    if (!rest.empty()) rest += ' ';
    rest += *part;
  }
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

std::string countryOfAddress(std::string_view cell, ColumnLanguage language) {
  if (const std::optional<std::string> code = countryCode(cell)) return *code;
  switch (language) {
    case ColumnLanguage::German:
      return "DE";
    case ColumnLanguage::Japanese:
      return "JP";
    case ColumnLanguage::English:
      break;
  }
  return "US";
}

}  // namespace kestran::files
