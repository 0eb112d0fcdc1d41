/*
 * Decides from a CSV header row how the rows below it become the address lines and greeting of
 * list entries, and words a description of that decision for the user. chooseLayout drives it: it
 * takes the user's own lines if given, else the columns of a list export, else the addresses
 * recognised by column meaning. The result gathers in one ImportLayout, which later steps read as
 * well as fill, so the choices and title columns must be in place before the default salutation is
 * chosen, and all of it before the used columns are collected. Suggested templates are joined with
 * the separator that userLines splits on, so they can be passed back through --lines.
 * namesKnownColumns runs the same recognition as a yes-or-no test.
 */
#include "files/import/import_layout.h"

#include <algorithm>

#include "console/message_text.h"
#include "files/cli/command_line.h"
#include "files/export/export_columns.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

// The two {} are filled in order by refusal: first the headings, then an example already quoted
// for a shell. Swapping them in the text would swap the values.
constexpr std::string_view kNoAddressColumns =
    "no column holds a part of a postal address (a street, PO box, postcode or town); the columns read are: "
    "{}; name the address lines with --lines, for example --lines {}; a file whose first row is already an "
    "address needs a row naming its columns above it";
// What the columns are, as the description's sentences begin.
constexpr std::string_view kWebMail = "the columns are those of a web mail contact export";
constexpr std::string_view kWebMailGerman =
    "the columns are those of a web mail contact export, with German names";
constexpr std::string_view kDesktopMail = "the columns are those of a desktop mail client's contact export";
constexpr std::string_view kDesktopMailGerman =
    "the columns are those of a desktop mail client's contact export, with German names";
constexpr std::string_view kFirmAndContact =
    "the columns are those of a business program's customer export: the firm in Name1 and Name2, then its "
    "contact person";
constexpr std::string_view kByName = "the columns are address columns recognised by their names";
constexpr std::string_view kByNameGerman =
    "the columns are address columns recognised by their names, with German names";
// Used when there is more than one choice, since the order of the lines listed after it then
// matters; kTheseLines is for a single choice.
constexpr std::string_view kFirstOfThese =
    "{}; each entry takes the first of these addresses that its row has:";
constexpr std::string_view kTheseLines = "{}; the entries take these lines:";
constexpr std::string_view kChoiceLines = "{}: --lines {}";
// The {} takes one of the three orders below, picked by orderWithoutCountry.
constexpr std::string_view kCountryOrder =
    "the town line follows the postal order of each address's country; without a country known: {}";
constexpr std::string_view kFamilyFirst =
    "a name in Japanese letters on an address in Japan is written family name first: {}";
constexpr std::string_view kAmericanOrder = "\"Town, Region Postcode\"";
constexpr std::string_view kContinentalOrder = "\"Postcode Town\"";
constexpr std::string_view kJapaneseOrder = "\"Town, Region\" above the postcode, as in Japan";
constexpr std::string_view kListExport =
    "the columns are those kestran-files export writes: each row is an entry as it stood in its list";
constexpr std::string_view kSalutationTemplate = "salutation: --salutation {}";
// The {} here and in the German text takes the one default template, offered as the way to greet
// all rows alike, while the quoted greetings show what is written without it.
constexpr std::string_view kTitledSalutations =
    "salutation: by each row's title and name (\"Dear Ms. Able:\", else \"Dear Ann Able:\"); one form for "
    "every row: --salutation {}";
constexpr std::string_view kGermanSalutations =
    "salutation: in German, by each row's title and name (\"Sehr geehrte Frau Muster,\", \"Sehr geehrter "
    "Herr Muster,\", else \"Guten Tag Erika Muster,\"); one form for every row: --salutation {}";
// Stops the refusal's example from adding further columns once it has this many lines. Name and
// company lines go in before the check, so many company columns can exceed it.
constexpr std::size_t kColumnsInExample = 6;

using enum AddressPart;

// How an address whose country is not known is written: as in the country the columns' language
// stands for (see countryOfAddress).
std::string_view orderWithoutCountry(const Meanings& m) {
  // German is tested first, so a header with both German and Japanese names gets the continental
  // order.
  if (m.german) return kContinentalOrder;
  if (m.japanese) return kJapaneseOrder;
  return kAmericanOrder;
}

// Joins the templates with "|", without one at the start or end: two lines give "{A}|{B}", and an
// empty list gives an empty text.
std::string templatesText(const std::vector<const AddressTemplate*>& lines) {
  std::string text;
  for (const AddressTemplate* line : lines) {
    if (!text.empty()) text += '|';
    text += line->text();
  }
  return text;
}

// The lines of a choice as --lines takes them, in the order of an address without a known country.
std::string linesOption(const AddressChoice& choice, const Row& header) {
  std::vector<const AddressTemplate*> lines;
  // The line built from name parts is preferred to the whole name; with neither, the pointer stays
  // null and no name line is written. It points into the choice, which outlives its use here.
  const AddressTemplate* name = choice.nameLine      ? &*choice.nameLine
                                : choice.displayName ? &*choice.displayName
                                                     : nullptr;
  // A home or other address of a desktop export goes without the company.
  const bool company = choice.kind != AddressKind::Home && choice.kind != AddressKind::Other;
  // The name goes in at one of two places, here or after the company, depending on companyAbove. A
  // business address with companyAbove set reads company, name, then the place lines; otherwise
  // name, company, place lines.
  if (!choice.companyAbove && name) lines.push_back(name);
  if (company) {
    for (const AddressTemplate& line : choice.companyLines) lines.push_back(&line);
  }
  if (choice.companyAbove && name) lines.push_back(name);
  for (const AddressTemplate& line : choice.placeLines) lines.push_back(&line);
  std::string text = templatesText(lines);
  if (choice.place) {
    // These lines come as finished text, not as templates, so they are appended after
    // templatesText has joined the rest.
    for (const std::string& line : placeLineTemplates(*choice.place, header)) {
      if (!text.empty()) text += '|';
      text += line;
    }
  }
  return shellQuoted(text);
}

// The sort key for an address: 0 for the kind the user wants, otherwise a fixed order of business,
// home, other, and last the kinds without such a name. Wanting Home gives Home 0, Business 1,
// Other 3, so business is the first fallback.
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

// Builds the error text for a header without any postal column. It lists the headings and makes up
// a --lines example from this very header, so that the user can edit it instead of starting from
// nothing.
std::string refusal(const Row& header, const Meanings& m) {
  std::string names;
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (!names.empty()) names += ", ";
    names += trimmed(header[c]);
  }
  // A start: the name on one line, the company, then the first other columns, each a line.
  std::vector<std::string> lines;
  // The parts of the name share one line, separated by spaces; the whole name stands in when there
  // are no parts, so a name is not shown twice.
  std::vector<std::size_t> nameColumns;
  for (const auto& part : m.names.parts) nameColumns.push_back(part.second);
  if (nameColumns.empty() && m.names.display) nameColumns.push_back(*m.names.display);
  if (!nameColumns.empty()) lines.push_back(bracedAll(header, nameColumns, " "));
  for (const std::size_t c : m.names.companies) lines.push_back(braced(header, c));
  for (std::size_t c = 0; c < header.size() && lines.size() < kColumnsInExample; ++c) {
    // Columns with a known meaning are passed over, which keeps the names and companies placed
    // above from appearing again; blank headings are left out too.
    if (meaningOfColumn(header[c]) || trimmed(header[c]).empty()) continue;
    lines.push_back(braced(header, c));
  }
  std::string example;
  for (const std::string& line : lines) {
    if (!example.empty()) example += '|';
    example += line;
  }
  return filledInOrder(kNoAddressColumns, {visibleText(names), visibleText(shellQuoted(example))});
}

// Recognises a list export strictly by position: the number column first, the salutation last, and
// between them the line columns numbered without a gap. Case and surrounding spaces don't matter,
// but one extra, missing or moved column gives nullopt. A header of just number and salutation
// passes with no lines.
std::optional<ListExportColumns> listExportColumns(const Row& header) {
  if (header.size() < 2) return std::nullopt;
  const auto is = [&](std::size_t column, std::string_view name) {
    return lowered(trimmed(header[column])) == name;
  };
  if (!is(0, kNumberColumn) || !is(header.size() - 1, kSalutationColumn)) return std::nullopt;
  ListExportColumns columns;
  columns.salutation = header.size() - 1;
  for (std::size_t c = 1; c + 1 < header.size(); ++c) {
    if (!is(c, lineColumn(c))) return std::nullopt;
    columns.lines.push_back(c);
  }
  return columns;
}

// The user's --lines: templates separated by "|", or, without any "{", column names separated by
// "|" or commas, each a line of its own.
AddressChoice userLines(const Row& header, const std::string& lines) {
  AddressChoice choice;
  choice.name = "address";
  // One "{" anywhere makes the whole text templates, split at "|" alone, because a template such
  // as "{Town}, {Region}" holds commas of its own. Without braces, a "|" still wins over the
  // comma, so column names containing commas can be given.
  const bool templates = lines.find('{') != std::string::npos;
  const char separator = templates || lines.find('|') != std::string::npos ? '|' : ',';
  PlaceColumns town;
  bool townOnly = false;  // the line before held only town, region and postcode columns
  for (const std::string& piece : split(lines, separator)) {
    // A bare column name is wrapped in braces to become a template of one column. Building the
    // template throws a FilesError for an unknown column, which namesKnownColumns relies on.
    const AddressTemplate line(templates ? piece : "{" + piece + "}", header);
    // A line of fixed text has no columns and so can't count as part of the town line.
    bool onlyTown = !line.columns().empty();
    for (const std::size_t c : line.columns()) {
      const std::optional<ColumnMeaning> meaning = meaningOfColumn(header[c]);
      if (meaning && isPostalPart(meaning->part)) choice.postalColumns.push_back(c);
      // Here and for the town parts below, the first column of each meaning is kept and later ones
      // are ignored.
      if (meaning && meaning->part == Postcode && !choice.postcodeColumn) choice.postcodeColumn = c;
      if (meaning && meaning->part == Country && !town.country) town.country = c;
      if (meaning && meaning->language != ColumnLanguage::English) town.language = meaning->language;
      // A column without a known meaning is treated as Display, which is not a town part, so it
      // ends a run of town lines.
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
  // The format depends on each row's country, so without a country column the run is dropped and
  // the lines stay as the user wrote them.
  if (choice.townLine && town.country) {
    *choice.townLine = town;
    // The country column was found in one of the user's own lines, which already writes it;
    // writing it with the town as well would repeat it.
    choice.townLine->writeCountry = false;
  } else {
    choice.townLine.reset();
  }
  return choice;
}

// "Dear {C}:", C the first column named like a name, else the first column of the first line.
std::optional<AddressTemplate> plainSalutation(const Row& header, const std::vector<AddressChoice>& choices) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    // A match anywhere in the heading is enough, in either case, so "Surname" and "Company name"
    // both count and the leftmost one wins.
    if (lowered(header[i]).find("name") != std::string::npos) {
      return AddressTemplate("Dear " + braced(header, i) + ":", header);
    }
  }
  for (const AddressChoice& choice : choices) {
    for (const AddressTemplate& line : choice.placeLines) {
      // Lines of fixed text are skipped, as they offer no column to greet by; if no line has a
      // column, there is no salutation.
      if (const auto columns = line.columns(); !columns.empty()) {
        return AddressTemplate("Dear " + braced(header, columns.front()) + ":", header);
      }
    }
  }
  return std::nullopt;
}

// The order of the tests decides when several shapes fit: web mail first, then firm and contact,
// then columns with address kinds, and last plain recognition by name.
std::string_view shapeOf(const Meanings& m) {
  if (m.webMail) return m.german ? kWebMailGerman : kWebMail;
  if (m.firmAndContact) return kFirmAndContact;
  if (m.anyKind) return m.german ? kDesktopMailGerman : kDesktopMail;
  return m.german ? kByNameGerman : kByName;
}

// The addresses of a contact export or a spreadsheet, the kind --address wants first, and the
// description that shows their lines as --lines takes them.
void chooseAddresses(const Row& header, const Meanings& m, AddressWanted wanted, ImportLayout& layout) {
  // Pointers into m.addresses, so that sorting reorders them without copying or changing the
  // meanings.
  std::vector<const AddressColumns*> addresses;
  for (const AddressColumns& a : m.addresses) {
    if (postalIn(a)) addresses.push_back(&a);
  }
  if (addresses.empty()) throw FilesError{refusal(header, m)};
  // Numbered addresses keep their order; the kinds go by what the user wants.
  std::stable_sort(addresses.begin(), addresses.end(), [&](const auto* a, const auto* b) {
    return kindRank(a->kind, wanted) < kindRank(b->kind, wanted);
  });
  // An address with both separate parts and a whole text gives two choices, the parts first, so
  // the whole text serves rows that lack the parts. If Home is wanted and has both, and Business
  // has parts, the choices are Home parts, Home whole, Business parts.
  for (const AddressColumns* a : addresses) {
    if (partsIn(*a)) layout.choices.push_back(addressChoice(header, m, *a, false));
    if (a->whole) layout.choices.push_back(addressChoice(header, m, *a, true));
  }
  layout.description.push_back(
      filledInOrder(layout.choices.size() > 1 ? kFirstOfThese : kTheseLines, {std::string(shapeOf(m))}));
  for (const AddressChoice& choice : layout.choices) {
    layout.description.push_back(
        filledInOrder(kChoiceLines, {choice.name, visibleText(linesOption(choice, header))}));
  }
  // The town order is worth explaining only if some choice reads a country column.
  if (std::any_of(layout.choices.begin(), layout.choices.end(),
                  [](const AddressChoice& c) { return c.countryColumn.has_value(); })) {
    layout.description.push_back(
        filledInOrder(kCountryOrder, {std::string(orderWithoutCountry(m))}));
  }
  // Japanese columns show the name in Japan's order beside the one their lines give.
  if (m.japanese && !layout.choices.empty() && layout.choices.front().familyFirst) {
    layout.description.push_back(
        filledInOrder(kFamilyFirst, {visibleText(shellQuoted(layout.choices.front().familyFirst->text()))}));
  }
}

// The salutation chosen from the columns: the given and family names, else the whole name, else a
// column named like a name.
void chooseDefaultSalutation(const Row& header, const Meanings& m, const std::optional<std::string>& lines,
                             const std::optional<std::string>& salutation, ImportLayout& layout) {
  std::vector<std::size_t> greeted;
  if (m.names.given) greeted.push_back(*m.names.given);
  if (m.names.family) greeted.push_back(*m.names.family);
  if (greeted.empty() && m.names.display) greeted.push_back(*m.names.display);
  // With --lines the recognised names are not used for the greeting; the template comes from
  // plainSalutation instead.
  if (!greeted.empty() && !lines) {
    layout.defaultSalutation.emplace("Dear " + bracedAll(header, greeted, " ") + ":", header);
    // A row whose name is only whole (a card with FN alone) is greeted by it.
    if (m.names.display && m.names.display != greeted.front())
      layout.wholeNameSalutation.emplace("Dear " + braced(header, *m.names.display) + ":", header);
  } else {
    layout.defaultSalutation = plainSalutation(header, layout.choices);
  }
  // Either option turns off greeting by title and name, for then the user's template or the plain
  // default applies to all rows.
  layout.greetsByName = !salutation && !lines;
  if (!salutation && !lines && layout.defaultSalutation) {
    // A title or German columns make each row's salutation by its title, which no template says.
    const std::string_view said = m.german                       ? kGermanSalutations
                                  : !layout.titleColumns.empty() ? kTitledSalutations
                                                                 : kSalutationTemplate;
    layout.description.push_back(
        filledInOrder(said, {visibleText(shellQuoted(layout.defaultSalutation->text()))}));
  }
}

// Every column a line or salutation takes, once each, in order.
std::vector<std::size_t> usedColumns(const ImportLayout& layout) {
  std::vector<std::size_t> used;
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
    // Both may be set or absent; townLine is included because its country and town parts are read
    // when the line is formatted, apart from the templates above.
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
  // The salutation by title and name takes the title and the whole name too.
  if (layout.greetsByName && !layout.listExport) {
    used.insert(used.end(), layout.titleColumns.begin(), layout.titleColumns.end());
    if (layout.displayColumn) used.push_back(*layout.displayColumn);
  }
  // These are kept even if no line or salutation names them, since sorting by name reads the
  // family column.
  for (const auto& c : {layout.givenColumn, layout.familyColumn}) {
    if (c) used.push_back(*c);
  }
  // unique removes only neighbouring duplicates, so the sort must come first: 3, 1, 3 becomes 1,
  // 3, 3 and then 1, 3.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return used;
}

}  // namespace

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes in a POSIX shell, so the quote is closed, an
      // escaped quote is added, and a new one is opened. An empty text still gives '', which the
      // shell passes on as an empty argument.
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
      // Run for its exception alone; the choice it builds is discarded.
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
  // Parsed before the columns are examined, so a bad --salutation is reported ahead of a bad
  // --lines or a header without addresses.
  if (salutation) layout.salutation.emplace(*salutation, header);
  const Meanings m = meaningsOf(header);
  layout.givenColumn = m.names.given;
  // Sorting falls back to the whole name where there is no family column; familyOnlyColumn keeps
  // the difference, staying empty in that case.
  layout.familyColumn = m.names.family ? m.names.family : m.names.display;
  layout.familyOnlyColumn = m.names.family;
  layout.displayColumn = m.names.display;
  for (const auto& [part, column] : m.names.parts) {
    if (part == AddressPart::Title) layout.titleColumns.push_back(column);
  }
  if (m.german) layout.language = ColumnLanguage::German;
  if (lines) {
    layout.choices.push_back(userLines(header, *lines));
  } else if ((layout.listExport = listExportColumns(header))) {
    layout.description.emplace_back(kListExport);
  } else {
    chooseAddresses(header, m, wanted, layout);
  }
  // A list export brings its own salutation column, so no default is made for it.
  if (!layout.listExport) chooseDefaultSalutation(header, m, lines, salutation, layout);
  layout.usedColumns = usedColumns(layout);
  return layout;
}

}  // namespace kestran::files
