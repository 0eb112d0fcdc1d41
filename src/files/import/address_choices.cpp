/*
 * Turns the address columns found in a header into an AddressChoice, and writes the address of a
 * row from such a choice. addressChoice stores templates and column numbers; addressLinesOf takes
 * one row, settles the form of the name and the place of the company by the country of the
 * address, and puts the street and town lines below. The country is looked up through the place
 * columns or else the town line, so a choice with neither follows no country's rules.
 * companyStandsAbove and nameInCapitals use the same helpers as addressLinesOf and so agree with
 * the lines it writes.
 */
#include "files/import/address_choices.h"

#include <algorithm>

#include "files/import/postal_order.h"
#include "platform/utf8.h"

namespace kestran::files {

namespace {

using enum AddressPart;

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

// Whether the text holds a letter of Japanese writing: kana, or the ideographs Japan writes names in.
bool inJapaneseLetters(std::string_view text) {
  while (!text.empty()) {
    const std::optional<Utf8Character> character = decodeUtf8(text);
    if (!character) {
      // A byte that does not decode is stepped over alone, so the loop moves on and letters after
      // it are still found.
      text.remove_prefix(1);
      continue;
    }
    const char32_t c = character->codePoint;
    // The ideographs are shared with Chinese, so a match does not prove a Japanese name; the
    // caller also asks for the country to be JP.
    if ((c >= 0x3005 && c <= 0x3007) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
        (c >= 0x20000 && c <= 0x3FFFF))
      return true;
    text.remove_prefix(character->length);
  }
  return false;
}

// The name's columns in their order ("Dr. Ann Able"), or with the family name before the given
// names, after a title ("山田 太郎"); without the middle name when `middle` is false.
std::vector<std::size_t> nameColumns(const NameColumns& names, bool familyFirst, bool middle) {
  std::vector<std::pair<AddressPart, std::size_t>> parts = names.parts;
  if (familyFirst) {
    // Both partitions are stable, so the other parts keep their order: Title, Given, Middle,
    // Family becomes Title, Family, Given, Middle. The second one starts after the titles, which
    // keeps them in front.
    std::stable_partition(parts.begin(), parts.end(), [](const auto& p) { return p.first == Title; });
    const auto given =
        std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.first != Title; });
    std::stable_partition(given, parts.end(), [](const auto& p) { return p.first == Family; });
  }
  std::vector<std::size_t> columns;
  for (const auto& [part, c] : parts) {
    if (middle || part != Middle) columns.push_back(c);
  }
  return columns;
}

void addNameLines(const Row& header, const Meanings& m, AddressChoice& choice) {
  const NameColumns& names = m.names;
  if (!names.parts.empty()) {
    const std::vector<std::size_t> all = nameColumns(names, false, true),
                                   short_ = nameColumns(names, false, false);
    choice.nameLine.emplace(bracedAll(header, all, " "), header);
    // A shorter name exists where there is a middle name column and some other name column beside
    // it; a name of nothing but a middle name is not cut down to an empty template.
    const bool shorter = short_.size() != all.size() && !short_.empty();
    if (shorter) choice.nameWithoutMiddle.emplace(bracedAll(header, short_, " "), header);
    // Without both columns there is nothing to turn round, and familyFirst stays unset.
    if (names.given && names.family) {
      choice.familyFirst.emplace(bracedAll(header, nameColumns(names, true, true), " "), header);
      if (shorter)
        choice.familyFirstWithoutMiddle.emplace(bracedAll(header, nameColumns(names, true, false), " "),
                                                header);
    }
  }
  if (names.display) choice.displayName.emplace(braced(header, *names.display), header);
  for (const std::size_t c : names.companies) choice.companyLines.emplace_back(braced(header, c), header);
  choice.companyAbove = m.firmAndContact;
}

// The web mail's "Home", "* Home", "Work": what kind of address a numbered one is.
AddressKind typedKind(const AddressChoice& choice, const Row& row) {
  // The type cell counts for a numbered address alone; the other kinds were settled by the header.
  if (choice.kind != AddressKind::Numbered) return choice.kind;
  if (!choice.typeColumn) return AddressKind::Plain;
  std::string type = lowered(trimmed(cellOf(row, *choice.typeColumn)));
  // The cell is trimmed and lowered by now, so "* Home" has become "* home" and is left as "home".
  if (type.starts_with("* ")) type.erase(0, 2);
  if (type == "work" || type == "business") return AddressKind::Business;
  if (type == "home") return AddressKind::Home;
  if (type.empty()) return AddressKind::Plain;
  return AddressKind::Other;
}

std::vector<std::string> filledLines(const std::vector<AddressTemplate>& lines, const Row& row) {
  std::vector<std::string> filled;
  for (const AddressTemplate& line : lines) {
    // A template whose cells are all empty in this row gives no text, and its line is dropped
    // instead of standing blank.
    if (std::optional<std::string> text = line.fill(row)) filled.push_back(std::move(*text));
  }
  return filled;
}

// The country whose format the address's parts are written in, when they are.
std::optional<std::string> countryOf(const AddressChoice& choice, const Row& row) {
  const std::optional<PlaceColumns>& place = choice.place ? choice.place : choice.townLine;
  if (!place) return std::nullopt;
  // A missing or empty country cell goes in as an empty string, which leaves the columns' language
  // to decide.
  return countryOfAddress(countryCellOf(choice, row).value_or(""), place->language);
}

// The company goes on a business address, and on any address that names no person.
bool companyWritten(const AddressChoice& choice, const Row& row, bool named) {
  const AddressKind kind = typedKind(choice, row);
  return kind == AddressKind::Business || kind == AddressKind::Plain || !named;
}

// The same as companyStandsAbove and nameInCapitals, for a row whose country code is known already.
bool companyAboveIn(const AddressChoice& choice, const Row& row, const std::optional<std::string>& code) {
  if (choice.companyAbove) return true;
  // The company's place matters only beside a name, so the address is taken as named here: a home
  // address does not get its company above. The check after it asks for a company line with text
  // in this row.
  if (!code || !companyAboveName(*code) || !companyWritten(choice, row, true)) return false;
  return !filledLines(choice.companyLines, row).empty();
}

bool nameInCapitalsIn(const std::optional<std::string>& code) {
  return code && writtenInCapitals(*code, 'N');
}

}  // namespace

bool nameInCapitals(const AddressChoice& choice, const Row& row) {
  return nameInCapitalsIn(countryOf(choice, row));
}

std::optional<std::string> countryCellOf(const AddressChoice& choice, const Row& row) {
  const std::optional<PlaceColumns>& place = choice.place ? choice.place : choice.townLine;
  if (!place || !place->country) return std::nullopt;
  return std::string(trimmed(cellOf(row, *place->country)));
}

bool companyStandsAbove(const AddressChoice& choice, const Row& row) {
  // The country is not worked out when the choice already puts the company above, because
  // companyAboveIn returns before it looks at the code.
  return companyAboveIn(choice, row, choice.companyAbove ? std::nullopt : countryOf(choice, row));
}

AddressChoice addressChoice(const Row& header, const Meanings& m, const AddressColumns& a, bool whole) {
  AddressChoice choice;
  // An address with both street columns and a whole-address cell can give two choices; the suffix
  // tells their names apart, as in "home address as one cell".
  choice.name = kindName(a) + (whole && !a.streets.empty() ? " as one cell" : "");
  choice.kind = a.kind;
  choice.typeColumn = a.type;
  choice.language = a.language;
  addNameLines(header, m, choice);
  if (whole) {
    // With `whole` set, the address must have a whole-address column: it is read here and below
    // without a check.
    choice.placeLines.emplace_back(braced(header, *a.whole), header);
  } else {
    choice.place = placeColumnsOf(a);
  }
  if (!whole) choice.countryColumn = a.country;
  choice.postcodeColumn = whole ? std::nullopt : a.postcode;
  if (whole) {
    choice.postalColumns.push_back(*a.whole);
  } else {
    // These columns decide whether a row has the address at all. Region and country are left out,
    // so a row that fills in nothing but its country yields no address.
    for (const auto& street : a.streets) choice.postalColumns.push_back(street.second);
    for (const auto& c : {a.poBox, a.postcode, a.town, a.postcodeAndTown}) {
      if (c) choice.postalColumns.push_back(*c);
    }
  }
  return choice;
}

PlaceColumns placeColumnsOf(const AddressColumns& a) {
  PlaceColumns place;
  // The streets keep the order they have in the address, which is the order they are written in;
  // writeCountry keeps its default, so the country line is written.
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

bool isWanted(const AddressChoice& choice, const Row& row, AddressWanted wanted) {
  // A numbered address is judged by its type cell in this row. With an empty type cell it is
  // Plain, which matches none of the three named kinds, only Default.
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
        // A lone "-" counts as an empty cell, so a row filled with dashes has no address.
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
  const std::optional<std::string> code = countryOf(choice, row);
  // Japan writes a name in its own letters family name first; a name in Latin letters goes as the
  // row gives it, as on an address in the Latin format of Japan's post.
  if (name && code == "JP" && choice.familyFirst && inJapaneseLetters(*name)) {
    const auto& familyFirst = withoutMiddleName && choice.familyFirstWithoutMiddle
                                  ? choice.familyFirstWithoutMiddle
                                  : choice.familyFirst;
    // The name is filled again from the other template, since the finished text no longer shows
    // which word is the family name.
    name = familyFirst->fill(row);
  }
  // Done before the display name is considered, so that a display name is kept as the cell gives
  // it.
  if (name) name = nameOnce(*name);
  if (!name && choice.displayName) name = choice.displayName->fill(row);
  // Capitals come after the choice between parts and display name, so they apply to either, and
  // after the test for Japanese letters and the removal of repeated words.
  if (name && nameInCapitalsIn(code)) name = inCapitals(*name);
  const bool companyAbove = companyAboveIn(choice, row, code);
  std::vector<std::string> lines;
  if (name && !companyAbove) lines.push_back(*name);
  // A home address with a name leaves the company out; without a name the company takes its place,
  // so that the lines still say whom the address is for.
  if (companyWritten(choice, row, name.has_value())) {
    for (std::string& line : filledLines(choice.companyLines, row))
      lines.push_back(code && writtenInCapitals(*code, 'O') ? inCapitals(line) : std::move(line));
  }
  if (name && companyAbove) lines.push_back(*name);
  // Lines made from the parts are complete, country included, so the templates below serve only
  // choices without place columns.
  if (choice.place) {
    for (std::string& line : placeLinesOfRow(*choice.place, row)) lines.push_back(std::move(line));
    return lines;
  }
  for (std::size_t i = 0; i < choice.placeLines.size(); ++i) {
    if (choice.townLine && i == choice.townFrom) {
      for (std::string& line : placeLinesOfRow(*choice.townLine, row)) lines.push_back(std::move(line));
    }
    // The lines made from townLine replace the templates in this range. With townFrom 1 and townTo
    // 3, template 0 is filled, the town lines go in at 1, templates 1 and 2 are skipped, and 3
    // follows.
    if (choice.townLine && i >= choice.townFrom && i < choice.townTo) continue;
    if (std::optional<std::string> text = choice.placeLines[i].fill(row)) lines.push_back(std::move(*text));
  }
  return lines;
}

}  // namespace kestran::files
