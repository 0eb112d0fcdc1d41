/*
 * Turns one row of contacts into an entry of the list, and afterwards joins the people who share
 * an address. A row's address is chosen, its lines are composed and fitted to the envelope, and a
 * repeated entry or a further member of a household is held back before anything is written. The
 * households gathered from the rows are dealt with at the end, since their names replace those of
 * entries already written. RowStages carries what the rows share: layout, options, notes, entries
 * and the addresses seen so far.
 */
#include "files/import/contact_rows.h"

#include <algorithm>

#include "files/import/countries.h"
#include "files/import/envelope_fit.h"
#include "files/import/home_country.h"
#include "files/import/households.h"
#include "files/import/row_salutation.h"

namespace kestran::files {

namespace {

// The note is passed the name alone; the first braces are for the place that startPlace has set.
constexpr std::string_view kHouseholdWritten = "{}: one household at one address: written as \"{}\"";
constexpr std::string_view kSharedAddresses =
    "{COUNT} more than one person, first in {ROWS}: --households makes one entry, one letter and one "
    "envelope for the people at each";

// The pieces a line takes on the envelope, broken at blanks as fitLinesToEnvelope breaks it.
std::size_t piecesOnEnvelope(const std::string& line, const ImportOptions& options) {
  // A trial on a copy with a sink that drops its notes, so that measuring says nothing and the
  // real fitting later can report the line.
  std::vector<std::string> lines{line};
  const NoteSink quiet = [](const std::string&) {};
  ListText text(quiet);
  fitLinesToEnvelope(lines, text, options);
  return lines.size();
}

constexpr std::string_view kCarSignOfMany =
    "{}: the country \"{}\" is the sign on the cars of {}, more than one country: kept as written, its "
    "address in the order of one without a country known";
constexpr std::string_view kNoCountryCode =
    "{}: the country \"{}\" is neither a country's code nor the sign on a country's cars: kept as written, "
    "its address in the order of one without a country known";

// A country cell of one to three capitals that names no one country is a code the user meant and
// import could not read ("SUD", "XY"): said, so that the order of its address is not a surprise.
void noteCountryNotKnown(const AddressChoice& chosen, const Row& row, const ListText& text) {
  if (!postalDataKnown()) return;
  const std::optional<std::string> cell = countryCellOf(chosen, row);
  if (!cell || cell->empty() || cell->size() > 3 ||
      !std::all_of(cell->begin(), cell->end(), [](char c) { return c >= 'A' && c <= 'Z'; }) ||
      countryCode(*cell))
    return;
  // Two countries or more make the sign ambiguous, and the note then names them all.
  const std::vector<std::string_view> countries = countriesOfCarSign(*cell);
  if (countries.size() < 2) {
    text.note(kNoCountryCode, *cell);
    return;
  }
  std::string named;
  // Three countries are joined as "A, B and C", two as "A and B".
  for (std::size_t i = 0; i < countries.size(); ++i) {
    if (i != 0) named += i + 1 == countries.size() ? " and " : ", ";
    named += countries[i];
  }
  text.note(kCarSignOfMany, *cell, named);
}

constexpr std::string_view kWithoutMiddle =
    "{}: the name is longer than the {} characters of {} envelope's line: written without the middle name";

// One cell may hold several lines. Blank ones are dropped here, so an empty result means that
// there is nothing to write.
std::vector<std::string> splitLines(const std::vector<std::string>& cells) {
  std::vector<std::string> lines;
  for (const std::string& cell : cells) {
    for (const std::string_view piece : linesOf(cell)) {
      if (const std::string_view kept = trimmed(piece); !kept.empty()) lines.emplace_back(kept);
    }
  }
  return lines;
}

// The address --address asks for, else the first that the row has.
const AddressChoice* chosenAddress(const ImportLayout& layout, const Row& row, AddressWanted wanted) {
  // The first pass takes just the addresses that were asked for and is skipped when none was; the
  // second takes any, so a row without the wanted address still gets another. Within a pass the
  // order of the layout's choices decides. The result points into the layout and is null when no
  // choice gives a line.
  for (const bool wantedOnly : {true, false}) {
    if (wantedOnly && wanted == AddressWanted::Default) continue;
    for (const AddressChoice& choice : layout.choices) {
      if (wantedOnly && !isWanted(choice, row, wanted)) continue;
      if (const auto lines = addressLinesOf(choice, row, false); lines && !splitLines(*lines).empty()) {
        return &choice;
      }
    }
  }
  return nullptr;
}

// The lines of the address, without the middle name when the name is too long for an envelope.
std::vector<std::string> addressLines(const AddressChoice& chosen, const Row& row, const ListText& text,
                                      const ImportOptions& options) {
  // The result is used without a check: chosenAddress has already found lines for this choice and
  // row. Calling this with another choice would break that.
  std::vector<std::string> lines = splitLines(*addressLinesOf(chosen, row, false));
  if (chosen.nameWithoutMiddle && !lines.empty() && characters(lines.front()) > options.lineRoom &&
      !companyStandsAbove(chosen, row)) {
    std::vector<std::string> shorter = splitLines(*addressLinesOf(chosen, row, true));
    // The shorter form is taken, and noted, when it changes the first line; a person without a
    // middle name gets no note.
    if (!shorter.empty() && shorter.front() != lines.front()) {
      text.note(kWithoutMiddle, std::to_string(options.lineRoom), options.envelope);
      lines = std::move(shorter);
    }
  }
  return lines;
}

// For sort keys, so that "sw9 8pj" and "SW9 8PJ" are the same postcode. Letters outside a to z
// stay as they are.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// Family name, then given name; the first line when the columns give none.
std::string nameKey(const ImportLayout& layout, const Row& row, const std::vector<std::string>& lines) {
  std::string family = layout.familyColumn ? lowered(trimmed(cellOf(row, *layout.familyColumn))) : "";
  const std::string given = layout.givenColumn ? lowered(trimmed(cellOf(row, *layout.givenColumn))) : "";
  if (family.empty() && given.empty() && !lines.empty()) family = lowered(lines.front());
  // The separator is lower than any letter, so compared byte by byte "li" with a given name comes
  // before "lind", whatever the given name is.
  return family + '\x01' + given;
}

}  // namespace

// The steps depend on their order: the name is measured before lines are broken, repeats are
// dropped before households are counted, and the entry's number is taken before it is written.
void importContactRow(const Row& row, std::size_t rowNumber, RowStages& stages) {
  const AddressChoice* chosen = chosenAddress(stages.layout, row, stages.options.address);
  if (!chosen) {
    stages.noPostalAddress.add(rowNumber);
    return;
  }
  noteCountryNotKnown(*chosen, row, stages.text);
  std::vector<std::string> lines = addressLines(*chosen, row, stages.text, stages.options);
  if (stages.options.home && chosen->countryColumn)
    placeCountryLine(lines, cellOf(row, *chosen->countryColumn), *stages.options.home);
  const PersonName person = personOf(stages.layout, row);
  // The name stands first, where the row names a person and no firm stands above it.
  const bool nameFirst = !companyStandsAbove(*chosen, row) && !lines.empty() &&
                         (!person.given.empty() || !person.family.empty() || !person.whole.empty()) &&
                         (chosen->nameLine || chosen->displayName);
  const std::size_t nameLines = nameFirst ? piecesOnEnvelope(lines.front(), stages.options) : 0;
  breakLinesTooLongToRead(lines, stages.text);
  fitLinesToEnvelope(lines, stages.text, stages.options);
  stages.entries.leaveOutTerminators(lines);
  // Lines were there at first, but leaving out terminators can have removed the last of them; such
  // a row is counted like one without an address.
  if (lines.empty()) {
    stages.noPostalAddress.add(rowNumber);
    return;
  }
  // Stands before the households, so that the same person at the same address twice does not make
  // a household.
  if (isRepeated(lines, rowNumber, stages, true)) return;
  // Without a line below the name there is no place to compare, and two rows must not be joined
  // for that.
  if (nameFirst && lines.size() > nameLines) {
    std::vector<std::string> place;
    for (std::size_t i = nameLines; i < lines.size(); ++i) place.push_back(withoutHeaderStar(stages.text.silently(lines[i])));
    const std::optional<std::size_t> firstRow = stages.placesBelowName.earlierRow(place, rowNumber);
    // The count of entries so far is the number this row's entry gets if it is written below. When
    // add takes the row into a household, the row writes no entry of its own.
    if (stages.households.add(firstRow, rowNumber, person, stages.entries.count(), nameLines,
                              nameInCapitals(*chosen, row)))
      return;
  }
  // Stays empty when the order asks for no key, or when it is by postcode and the address has no
  // such column.
  std::string key;
  if (stages.options.order == EntryOrder::Postcode && chosen->postcodeColumn) {
    key = upper(trimmed(cellOf(row, *chosen->postcodeColumn)));
  } else if (stages.options.order == EntryOrder::Name) {
    key = nameKey(stages.layout, row, lines);
  }
  stages.entries.writeEntry({}, lines, salutationOf(stages.layout, row, stages.text), std::move(key));
}

// To be called after the last row, when the households are complete and the entries whose names it
// replaces exist.
void writeHouseholds(const Households& households, const ImportOptions& options, ColumnLanguage language,
                     bool ownSalutation, ListText& text, ListEntries& entries) {
  // Without the option the entries are left alone, and one note tells how many addresses are
  // shared.
  if (!options.households) {
    if (const std::uint64_t shared = households.sharedAddresses(); shared > 0) {
      RowTally firstRows;
      for (const std::size_t row : households.sharedFirstRows()) firstRows.add(row);
      std::string rows = firstRows.rows();
      // The list may name fewer rows than there are shared addresses: with 12 addresses and 10
      // rows listed, " and 2 more" is added.
      if (shared > firstRows.count()) rows += " and " + std::to_string(shared - firstRows.count()) + " more";
      text.noteAll(
          filled(kSharedAddresses, {{"COUNT", shared == 1 ? "1 address has" : std::to_string(shared) + " addresses have"},
                                    {"ROWS", rows}}));
    }
    return;
  }
  for (const Households::Household* household : households.shared()) {
    RowTally rows;
    for (const std::size_t row : household->rows) rows.add(row);
    // The note about the household names all its rows; the place is then set to the first row,
    // whose entry the fitted name goes into.
    text.startPlace(rows.rows());
    const std::size_t room = options.lineRoom;
    // The test lets the name line be chosen by whether it fits the envelope's room.
    std::string name = householdNameLine(household->people, language,
                                         [&](const std::string& line) { return characters(line) <= room; });
    if (household->inCapitals) name = inCapitals(name);
    text.note(kHouseholdWritten, name);
    text.startPlace(rowName(household->rows.front()));
    // A name still too long is broken here, so it may take more lines than before.
    std::vector<std::string> nameLine{name};
    fitLinesToEnvelope(nameLine, text, options);
    // A salutation of the user's is the first row's; the program's greets the household.
    std::optional<std::string> salutation;
    if (!ownSalutation) salutation = householdSalutation(household->people, language);
    // The old name's line count tells how much of the entry to replace; the new name may have a
    // different number of lines, and the address below stays.
    entries.replaceName(household->entry, household->nameLines, nameLine, salutation);
  }
}

}  // namespace kestran::files
