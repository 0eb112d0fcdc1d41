#include "files/import/import_layout.h"

#include <algorithm>
#include <map>

#include "console/message_text.h"
#include "files/cli/command_line.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kNoAddressColumns =
    "no column holds a part of a postal address (a street, PO box, postcode or town); the columns read "
    "are: {COLUMNS}; name the address lines with --lines, for example {LINES}; a file whose first row "
    "is already an address needs a row naming its columns above it";
constexpr std::string_view kWebMail = "the columns are those of a web mail contact export";
constexpr std::string_view kDesktopMail = "the columns are those of a desktop mail client's contact export";
constexpr std::string_view kFirmAndContact =
    "the columns are those of a business program's customer export: the firm in Name1 and Name2, then "
    "its contact person";
constexpr std::string_view kByName = "the columns are address columns recognised by their names";
constexpr std::string_view kGermanNames = ", with German names";
constexpr std::string_view kFirstOfThese =
    "; each entry takes the first of these addresses that its row has:";
constexpr std::string_view kTheseLines = "; the entries take these lines:";
constexpr std::string_view kCountryOrder =
    "the town line follows the postal order of each address's country; without a country known: ";
constexpr std::string_view kAmericanOrder = "\"Town, Region Postcode\"";
constexpr std::string_view kContinentalOrder = "\"Postcode Town\"";
constexpr std::string_view kListExport =
    "the columns are those kestran-files export writes: each row is an entry as it stood in its list";
constexpr std::string_view kLinesOption = "--lines ";
constexpr std::string_view kSalutationOption = "salutation: --salutation ";
constexpr std::string_view kNumberColumn = "number";
constexpr std::string_view kLineColumn = "line ";
constexpr std::string_view kSalutationColumn = "salutation";
constexpr std::size_t kColumnsInExample = 6;

using enum AddressPart;

std::string columnName(const Row& header, std::size_t column) {
  return std::string(trimmed(header[column]));
}

std::string braced(const Row& header, std::size_t column) {
  return "{" + columnName(header, column) + "}";
}

std::string bracedAll(const Row& header, const std::vector<std::size_t>& columns, std::string_view between) {
  std::string text;
  for (const std::size_t c : columns) {
    if (!text.empty()) text += between;
    text += braced(header, c);
  }
  return text;
}

std::string templatesText(const std::vector<const AddressTemplate*>& lines) {
  std::string text;
  for (const AddressTemplate* line : lines) {
    if (!text.empty()) text += '|';
    text += line->text();
  }
  return text;
}

// The columns of one address, by their meaning.
struct AddressColumns {
  AddressKind kind = AddressKind::Plain;
  int number = 0;
  std::vector<std::pair<int, std::size_t>> streets;  // line, column
  std::vector<std::size_t> streetOrWhole;
  std::optional<std::size_t> poBox, postcode, town, region, country, whole, type, postcodeAndTown;
  ColumnLanguage language = ColumnLanguage::English;
};

struct NameColumns {
  std::vector<std::pair<AddressPart, std::size_t>> parts;  // title to suffix
  std::optional<std::size_t> display;
  std::vector<std::size_t> companies;
  std::optional<std::size_t> given, family;
};

struct Meanings {
  NameColumns names;
  std::vector<AddressColumns> addresses;  // in the order the kinds first appear
  bool german = false;
  bool japanese = false;
  bool anyKind = false;  // business, home or other columns
  bool webMail = false;
  bool firmAndContact = false;
};

int nameRank(AddressPart part) {
  switch (part) {
    case Title:
      return 0;
    case Given:
      return 1;
    case Middle:
      return 2;
    case Family:
      return 3;
    default:
      return 4;
  }
}

Meanings meaningsOf(const Row& header) {
  Meanings m;
  std::map<std::pair<int, int>, std::size_t> addressAt;  // (kind, number) to its place in addresses
  const std::vector<std::optional<ColumnMeaning>> meanings = meaningsOfColumns(header);
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::optional<ColumnMeaning>& meaning = meanings[c];
    // A job title is never a part of the name or the address.
    if (!meaning || meaning->part == JobTitle) continue;
    if (meaning->language == ColumnLanguage::German) m.german = true;
    if (meaning->language == ColumnLanguage::Japanese) m.japanese = true;
    if (meaning->family == ExportFamily::FirmAndContact) m.firmAndContact = true;
    NameColumns& names = m.names;
    switch (meaning->part) {
      case Title:
      case Given:
      case Middle:
      case Family:
      case Suffix:
        names.parts.emplace_back(meaning->part, c);
        if (meaning->part == Given && !names.given) names.given = c;
        if (meaning->part == Family && !names.family) names.family = c;
        continue;
      case Display:
        if (!names.display) names.display = c;
        continue;
      case Company:
        names.companies.push_back(c);
        continue;
      default:
        break;
    }
    if (meaning->kind == AddressKind::Numbered) m.webMail = true;
    if (meaning->kind != AddressKind::Plain && meaning->kind != AddressKind::Numbered) m.anyKind = true;
    const std::pair key{static_cast<int>(meaning->kind), meaning->number};
    auto [at, added] = addressAt.try_emplace(key, m.addresses.size());
    if (added) {
      m.addresses.emplace_back();
      m.addresses.back().kind = meaning->kind;
      m.addresses.back().number = meaning->number;
    }
    AddressColumns& address = m.addresses[at->second];
    if (meaning->language != ColumnLanguage::English) address.language = meaning->language;
    const auto first = [&](std::optional<std::size_t>& slot) {
      if (!slot) slot = c;
    };
    switch (meaning->part) {
      case Street:
        address.streets.emplace_back(meaning->line, c);
        break;
      case StreetOrWhole:
        address.streetOrWhole.push_back(c);
        break;
      case PoBox:
        first(address.poBox);
        break;
      case Postcode:
        first(address.postcode);
        break;
      case Town:
        first(address.town);
        break;
      case PostcodeAndTown:
        first(address.postcodeAndTown);
        break;
      case Region:
        first(address.region);
        break;
      case Country:
        first(address.country);
        break;
      case Whole:
        first(address.whole);
        break;
      case Type:
        first(address.type);
        break;
      default:
        break;
    }
  }
  // Titles first, then given, middle and family names, and the suffix, each in the order of the columns.
  std::stable_sort(m.names.parts.begin(), m.names.parts.end(),
                   [](const auto& a, const auto& b) { return nameRank(a.first) < nameRank(b.first); });
  for (AddressColumns& address : m.addresses) {
    // "Home Address" beside "Home City" is the street; alone it is the whole address.
    const bool split = address.postcode || address.town || address.region || address.country ||
                       !address.streets.empty() || address.poBox || address.postcodeAndTown;
    for (const std::size_t c : address.streetOrWhole) {
      if (split || address.whole) {
        address.streets.emplace_back(1, c);
      } else {
        address.whole = c;
      }
    }
    std::stable_sort(address.streets.begin(), address.streets.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  return m;
}

bool postalIn(const AddressColumns& a) {
  return !a.streets.empty() || a.poBox || a.postcode || a.town || a.whole || a.postcodeAndTown;
}

bool partsIn(const AddressColumns& a) {
  return !a.streets.empty() || a.poBox || a.postcode || a.town || a.postcodeAndTown;
}

PlaceColumns placeColumnsOf(const AddressColumns& a) {
  PlaceColumns place;
  for (const auto& street : a.streets) place.streets.push_back(street.second);
  place.poBox = a.poBox;
  place.town = a.town;
  place.region = a.region;
  place.postcode = a.postcode;
  place.postcodeAndTown = a.postcodeAndTown;
  place.country = a.country;
  place.language = a.language;
  return place;
}

std::string kindName(const AddressColumns& a) {
  switch (a.kind) {
    case AddressKind::Business:
      return "business address";
    case AddressKind::Home:
      return "home address";
    case AddressKind::Other:
      return "other address";
    case AddressKind::Numbered:
      return "address " + std::to_string(a.number);
    case AddressKind::Plain:
      break;
  }
  return "address";
}

void addChoice(const Row& header, const Meanings& m, const AddressColumns& a, bool whole,
               std::vector<AddressChoice>& choices) {
  AddressChoice choice;
  choice.name = kindName(a) + (whole && !a.streets.empty() ? " as one cell" : "");
  choice.kind = a.kind;
  choice.typeColumn = a.type;
  choice.language = a.language;
  const NameColumns& names = m.names;
  if (!names.parts.empty()) {
    std::vector<std::size_t> all, short_;
    for (const auto& [part, c] : names.parts) {
      all.push_back(c);
      if (part != Middle) short_.push_back(c);
    }
    choice.nameLine.emplace(bracedAll(header, all, " "), header);
    if (short_.size() != all.size() && !short_.empty())
      choice.nameWithoutMiddle.emplace(bracedAll(header, short_, " "), header);
  }
  if (names.display) choice.displayName.emplace(braced(header, *names.display), header);
  for (const std::size_t c : names.companies) choice.companyLines.emplace_back(braced(header, c), header);
  choice.companyAbove = m.firmAndContact;
  if (whole) {
    choice.placeLines.emplace_back(braced(header, *a.whole), header);
  } else {
    choice.place = placeColumnsOf(a);
  }
  if (!whole) choice.countryColumn = a.country;
  choice.postcodeColumn = whole ? std::nullopt : a.postcode;
  if (whole) {
    choice.postalColumns.push_back(*a.whole);
  } else {
    for (const auto& street : a.streets) choice.postalColumns.push_back(street.second);
    for (const auto& c : {a.poBox, a.postcode, a.town, a.postcodeAndTown}) {
      if (c) choice.postalColumns.push_back(*c);
    }
  }
  choices.push_back(std::move(choice));
}

// The lines of a choice as --lines writes them, in the order of an address without a known country.
std::string linesOption(const AddressChoice& choice, const Row& header) {
  std::vector<const AddressTemplate*> lines;
  const AddressTemplate* name = choice.nameLine      ? &*choice.nameLine
                                : choice.displayName ? &*choice.displayName
                                                     : nullptr;
  // A home or other address of a desktop export goes without the company.
  const bool company = choice.kind != AddressKind::Home && choice.kind != AddressKind::Other;
  if (!choice.companyAbove && name) lines.push_back(name);
  if (company) {
    for (const AddressTemplate& line : choice.companyLines) lines.push_back(&line);
  }
  if (choice.companyAbove && name) lines.push_back(name);
  for (const AddressTemplate& line : choice.placeLines) lines.push_back(&line);
  std::string text = templatesText(lines);
  if (choice.place) {
    for (const std::string& line : placeLineTemplates(*choice.place, header)) {
      if (!text.empty()) text += '|';
      text += line;
    }
  }
  return std::string(kLinesOption) + shellQuoted(text);
}

int kindRank(AddressKind kind, AddressWanted wanted) {
  const auto is = [&](AddressWanted w, AddressKind k) { return wanted == w && kind == k; };
  if (is(AddressWanted::Business, AddressKind::Business) || is(AddressWanted::Home, AddressKind::Home) ||
      is(AddressWanted::Other, AddressKind::Other))
    return 0;
  switch (kind) {
    case AddressKind::Business:
      return 1;
    case AddressKind::Home:
      return 2;
    case AddressKind::Other:
      return 3;
    default:
      return 4;
  }
}

std::string refusal(const Row& header, const Meanings& m) {
  std::string names;
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (!names.empty()) names += ", ";
    names += columnName(header, c);
  }
  // A start: the name on one line, the company, then the first other columns, each a line.
  std::vector<std::string> lines;
  std::vector<std::size_t> nameColumns;
  for (const auto& part : m.names.parts) nameColumns.push_back(part.second);
  if (nameColumns.empty() && m.names.display) nameColumns.push_back(*m.names.display);
  if (!nameColumns.empty()) lines.push_back(bracedAll(header, nameColumns, " "));
  for (const std::size_t c : m.names.companies) lines.push_back(braced(header, c));
  for (std::size_t c = 0; c < header.size() && lines.size() < kColumnsInExample; ++c) {
    if (meaningOfColumn(header[c]) || trimmed(header[c]).empty()) continue;
    lines.push_back(braced(header, c));
  }
  std::string example;
  for (const std::string& line : lines) {
    if (!example.empty()) example += '|';
    example += line;
  }
  return filled(kNoAddressColumns,
                {{"COLUMNS", visibleText(names)},
                 {"LINES", std::string(kLinesOption) + visibleText(shellQuoted(example))}});
}

std::optional<ListExportColumns> listExportColumns(const Row& header) {
  if (header.size() < 2) return std::nullopt;
  const auto is = [&](std::size_t column, std::string_view name) {
    return lowered(trimmed(header[column])) == name;
  };
  if (!is(0, kNumberColumn) || !is(header.size() - 1, kSalutationColumn)) return std::nullopt;
  ListExportColumns columns;
  columns.salutation = header.size() - 1;
  for (std::size_t c = 1; c + 1 < header.size(); ++c) {
    if (!is(c, std::string(kLineColumn) + std::to_string(c))) return std::nullopt;
    columns.lines.push_back(c);
  }
  return columns;
}

// The user's --lines: templates separated by "|", or, without any "{", column names separated by
// "|" or commas, each a line of its own.
AddressChoice userLines(const Row& header, const std::string& lines) {
  AddressChoice choice;
  choice.name = "address";
  const bool templates = lines.find('{') != std::string::npos;
  const char separator = templates || lines.find('|') != std::string::npos ? '|' : ',';
  PlaceColumns town;
  bool townOnly = false;  // the line before held only town, region and postcode columns
  for (const std::string& piece : split(lines, separator)) {
    const AddressTemplate line(templates ? piece : "{" + piece + "}", header);
    bool onlyTown = !line.columns().empty();
    for (const std::size_t c : line.columns()) {
      const std::optional<ColumnMeaning> meaning = meaningOfColumn(header[c]);
      if (meaning && isPostalPart(meaning->part)) choice.postalColumns.push_back(c);
      if (meaning && meaning->part == Postcode && !choice.postcodeColumn) choice.postcodeColumn = c;
      if (meaning && meaning->part == Country && !town.country) town.country = c;
      if (meaning && meaning->language != ColumnLanguage::English) town.language = meaning->language;
      const AddressPart part = meaning ? meaning->part : Display;
      if (part == Town && !town.town) town.town = c;
      if (part == Region && !town.region) town.region = c;
      if (part == Postcode && !town.postcode) town.postcode = c;
      if (part == PostcodeAndTown && !town.postcodeAndTown) town.postcodeAndTown = c;
      if (part != Town && part != Region && part != Postcode && part != PostcodeAndTown) onlyTown = false;
    }
    // The first run of such lines is the town line, written in each country's format.
    if (onlyTown && (!choice.townLine || (townOnly && choice.townTo == choice.placeLines.size()))) {
      if (!choice.townLine) choice.townFrom = choice.placeLines.size();
      choice.townLine.emplace();
      choice.townTo = choice.placeLines.size() + 1;
    }
    townOnly = onlyTown;
    choice.placeLines.push_back(line);
  }
  if (choice.townLine && town.country) {
    *choice.townLine = town;
    choice.townLine->writeCountry = false;
  } else {
    choice.townLine.reset();
  }
  return choice;
}

// "Dear {C}:", C the first column named like a name, else the first column of the first line.
std::optional<AddressTemplate> plainSalutation(const Row& header, const std::vector<AddressChoice>& choices) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (lowered(header[i]).find("name") != std::string::npos) {
      return AddressTemplate("Dear " + braced(header, i) + ":", header);
    }
  }
  for (const AddressChoice& choice : choices) {
    for (const AddressTemplate& line : choice.placeLines) {
      if (const auto columns = line.columns(); !columns.empty()) {
        return AddressTemplate("Dear " + braced(header, columns.front()) + ":", header);
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> filledLines(const std::vector<AddressTemplate>& lines, const Row& row) {
  std::vector<std::string> filled;
  for (const AddressTemplate& line : lines) {
    if (std::optional<std::string> text = line.fill(row)) filled.push_back(std::move(*text));
  }
  return filled;
}

}  // namespace

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool namesKnownColumns(const Row& row, const std::optional<std::string>& lines) {
  if (lines) {
    try {
      userLines(row, *lines);
      return true;
    } catch (const FilesError&) {
      return false;
    }
  }
  if (listExportColumns(row)) return true;
  const Meanings m = meaningsOf(row);
  return std::any_of(m.addresses.begin(), m.addresses.end(), postalIn);
}

ImportLayout chooseLayout(const Row& header, const std::optional<std::string>& lines,
                          const std::optional<std::string>& salutation, AddressWanted wanted) {
  ImportLayout layout;
  if (salutation) layout.salutation.emplace(*salutation, header);
  const Meanings m = meaningsOf(header);
  layout.givenColumn = m.names.given;
  layout.familyColumn = m.names.family ? m.names.family : m.names.display;

  if (lines) {
    layout.choices.push_back(userLines(header, *lines));
  } else if ((layout.listExport = listExportColumns(header))) {
    layout.description.push_back(std::string(kListExport));
  } else {
    std::vector<const AddressColumns*> addresses;
    for (const AddressColumns& a : m.addresses) {
      if (postalIn(a)) addresses.push_back(&a);
    }
    if (addresses.empty()) throw FilesError{refusal(header, m)};
    // Numbered addresses keep their order; the kinds go by what the user wants.
    std::stable_sort(addresses.begin(), addresses.end(), [&](const auto* a, const auto* b) {
      return kindRank(a->kind, wanted) < kindRank(b->kind, wanted);
    });
    for (const AddressColumns* a : addresses) {
      if (partsIn(*a)) addChoice(header, m, *a, false, layout.choices);
      if (a->whole) addChoice(header, m, *a, true, layout.choices);
    }
    std::string said(m.webMail          ? kWebMail
                     : m.firmAndContact ? kFirmAndContact
                     : m.anyKind        ? kDesktopMail
                                        : kByName);
    if (m.german && !m.firmAndContact) said += kGermanNames;
    said += layout.choices.size() > 1 ? kFirstOfThese : kTheseLines;
    layout.description.push_back(said);
    for (const AddressChoice& choice : layout.choices) {
      layout.description.push_back(choice.name + ": " + linesOption(choice, header));
    }
    if (std::any_of(layout.choices.begin(), layout.choices.end(),
                    [](const AddressChoice& c) { return c.countryColumn.has_value(); })) {
      layout.description.push_back(std::string(kCountryOrder) +
                                   std::string(m.german ? kContinentalOrder : kAmericanOrder));
    }
  }

  if (!layout.listExport) {
    std::vector<std::size_t> greeted;
    if (m.names.given) greeted.push_back(*m.names.given);
    if (m.names.family) greeted.push_back(*m.names.family);
    if (greeted.empty() && m.names.display) greeted.push_back(*m.names.display);
    if (!greeted.empty() && !lines) {
      layout.defaultSalutation.emplace("Dear " + bracedAll(header, greeted, " ") + ":", header);
      // A row whose name is only whole (a card with FN alone) is greeted by it.
      if (m.names.display && m.names.display != greeted.front())
        layout.wholeNameSalutation.emplace("Dear " + braced(header, *m.names.display) + ":", header);
    } else {
      layout.defaultSalutation = plainSalutation(header, layout.choices);
    }
    if (!salutation && !lines && layout.defaultSalutation) {
      layout.description.push_back(std::string(kSalutationOption) +
                                   shellQuoted(layout.defaultSalutation->text()));
    }
  }

  std::vector<std::size_t>& used = layout.usedColumns;
  if (layout.listExport) {
    used.push_back(layout.listExport->number);
    used.insert(used.end(), layout.listExport->lines.begin(), layout.listExport->lines.end());
    used.push_back(layout.listExport->salutation);
  }
  const auto take = [&](const std::optional<AddressTemplate>& line) {
    if (line) {
      for (const std::size_t c : line->columns()) used.push_back(c);
    }
  };
  for (const AddressChoice& choice : layout.choices) {
    take(choice.nameLine);
    take(choice.displayName);
    for (const AddressTemplate& line : choice.companyLines) take(line);
    for (const AddressTemplate& line : choice.placeLines) take(line);
    for (const auto& place : {choice.place, choice.townLine}) {
      if (!place) continue;
      used.insert(used.end(), place->streets.begin(), place->streets.end());
      for (const auto& c : {place->poBox, place->town, place->region, place->postcode, place->postcodeAndTown,
                            place->country}) {
        if (c) used.push_back(*c);
      }
    }
    for (const auto& c : {choice.typeColumn, choice.countryColumn}) {
      if (c) used.push_back(*c);
    }
    used.insert(used.end(), choice.postalColumns.begin(), choice.postalColumns.end());
  }
  take(layout.salutation);
  take(layout.defaultSalutation);
  take(layout.wholeNameSalutation);
  for (const auto& c : {layout.givenColumn, layout.familyColumn}) {
    if (c) used.push_back(*c);
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return layout;
}

namespace {

// The web mail's "Home", "* Home", "Work": what kind of address a numbered one is.
AddressKind typedKind(const AddressChoice& choice, const Row& row) {
  if (choice.kind != AddressKind::Numbered) return choice.kind;
  if (!choice.typeColumn) return AddressKind::Plain;
  std::string type = lowered(trimmed(cellOf(row, *choice.typeColumn)));
  if (type.starts_with("* ")) type.erase(0, 2);
  if (type == "work" || type == "business") return AddressKind::Business;
  if (type == "home") return AddressKind::Home;
  if (type.empty()) return AddressKind::Plain;
  return AddressKind::Other;
}

}  // namespace

bool isWanted(const AddressChoice& choice, const Row& row, AddressWanted wanted) {
  const AddressKind kind = typedKind(choice, row);
  switch (wanted) {
    case AddressWanted::Business:
      return kind == AddressKind::Business;
    case AddressWanted::Home:
      return kind == AddressKind::Home;
    case AddressWanted::Other:
      return kind == AddressKind::Other;
    case AddressWanted::Default:
      break;
  }
  return true;
}

std::optional<std::vector<std::string>> addressLinesOf(const AddressChoice& choice, const Row& row,
                                                       bool withoutMiddleName) {
  if (!choice.postalColumns.empty() &&
      std::none_of(choice.postalColumns.begin(), choice.postalColumns.end(), [&](std::size_t c) {
        const std::string_view cell = trimmed(cellOf(row, c));
        return !cell.empty() && cell != "-";
      })) {
    return std::nullopt;
  }
  std::optional<std::string> name;
  const auto& nameLine =
      withoutMiddleName && choice.nameWithoutMiddle ? choice.nameWithoutMiddle : choice.nameLine;
  // A name of parts of which one holds another ("Susie Jones" beside "Jones") is written once.
  if (nameLine) name = nameLine->fill(row);
  if (name) name = nameOnce(*name);
  if (!name && choice.displayName) name = choice.displayName->fill(row);
  // The company goes on a business address, and on any address that names no person.
  const AddressKind kind = typedKind(choice, row);
  const bool company = kind == AddressKind::Business || kind == AddressKind::Plain || !name;
  std::vector<std::string> lines;
  if (name && !choice.companyAbove) lines.push_back(*name);
  if (company) {
    for (std::string& line : filledLines(choice.companyLines, row)) lines.push_back(std::move(line));
  }
  if (name && choice.companyAbove) lines.push_back(*name);
  if (choice.place) {
    for (std::string& line : placeLinesOfRow(*choice.place, row)) lines.push_back(std::move(line));
    return lines;
  }
  for (std::size_t i = 0; i < choice.placeLines.size(); ++i) {
    if (choice.townLine && i == choice.townFrom) {
      for (std::string& line : placeLinesOfRow(*choice.townLine, row)) lines.push_back(std::move(line));
    }
    if (choice.townLine && i >= choice.townFrom && i < choice.townTo) continue;
    if (std::optional<std::string> text = choice.placeLines[i].fill(row)) lines.push_back(std::move(*text));
  }
  return lines;
}

}  // namespace kestran::files
