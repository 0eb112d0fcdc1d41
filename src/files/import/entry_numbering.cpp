#include "files/import/entry_numbering.h"

#include <algorithm>
#include <cmath>

#include "console/numbers.h"
#include "files/import/csv_import.h"
#include "files/io/files_error.h"
#include "files/list/header_lines.h"
#include "files/list/line_number.h"

namespace kestran::files {

namespace {

constexpr double kNumberingStep = 100;

constexpr std::string_view kOverflowLine =
    "{}: the line \"{}\" starts with a number too large for the program: an envelope lookup that reads it "
    "stops with \"Overflow\"";
constexpr std::string_view kTooManyEntries =
    "{ENTRIES} rows with an address are more entries than a list can number (16777215 at most)";
constexpr std::string_view kCarriedPast =
    "--first-number {FIRST} would number the entries up to {LAST}, past 16777215, the highest number the "
    "program's questions take: start at {START} or below";
constexpr std::string_view kNumberedAboveHouseNumbers =
    "entries numbered from {FIRST} to {LAST}, above every number an address line starts with (up to "
    "{HIGHEST}), so that no letter or envelope run takes such a line for the start of an entry";
constexpr std::string_view kStartAboveHouseNumbers =
    "address lines start with the numbers of later entries, so that their envelopes would start there: "
    "--first-number {START} numbers every entry above the highest number a line starts with ({HIGHEST})";
constexpr std::string_view kNoRoomAboveHouseNumbers =
    "address lines start with the numbers of later entries, so that their envelopes would start there, and "
    "the highest number a line starts with ({HIGHEST}) leaves no room to number the entries above it";

}  // namespace

// Remembers the numbers lines start with: an envelope lookup for N starts at the first line whose
// number is N, so a line above the header of N that starts with N starts the wrong envelope, and a
// batch run past the last entry asks the numbers after it.
// `written` is the line in code page 437, `line` the same in UTF-8, for the note.
void EntryNumbering::noteLeadingNumber(std::string_view written, std::string_view line) {
  // The number as the program's lookups read it.
  const LineNumber number = lineNumber(written);
  if (number.overflows) text_.note(kOverflowLine, line);
  if (number.value <= 0) return;
  // A number past the highest entry number and the one after it is asked by no run.
  if (number.value > static_cast<double>(kHighestEntryNumber) + 1) return;
  highestLineNumber_ = std::max(highestLineNumber_, number.value);
  if (number.value != std::floor(number.value)) return;
  // The entry's place in the list, counted from 0; the RET entry and the lines of entries that
  // are yet to be ordered stand above them all.
  const double place = sorted_ || inReturnAddress_ ? -1 : static_cast<double>(numberedSoFar_);
  const double start = static_cast<double>(firstNumber_.value_or(1));
  if (number.value > start + place) lowestAhead_ = std::min(lowestAhead_, number.value);
}

// Whether a line starts with the number of an entry below it, or with one that a batch run on past
// the last entry asks for.
bool EntryNumbering::collides(double first, double count) const {
  return lowestAhead_ <= first + count;
}

void EntryNumbering::admit(std::uint64_t entries) {
  if (entries > static_cast<std::uint64_t>(kHighestEntryNumber)) {
    throw FilesError{filled(kTooManyEntries, {{"ENTRIES", std::to_string(entries)}})};
  }
}

double EntryNumbering::firstOf(std::uint64_t entries, bool keepNumbers,
                               std::vector<std::string>& advice) const {
  const double count = static_cast<double>(entries);
  const double highest = static_cast<double>(kHighestEntryNumber);
  const double first = static_cast<double>(firstNumber_.value_or(1));
  if (firstNumber_ && first + count - 1 > highest) {
    throw FilesError{filled(kCarriedPast, {{"FIRST", std::to_string(*firstNumber_)},
                                           {"LAST", numberText(first + count - 1)},
                                           {"START", numberText(highest - count + 1)}})};
  }
  if (keepNumbers || entries == 0 || !collides(first, count)) return first;
  const double safe = (std::floor(highestLineNumber_ / kNumberingStep) + 1) * kNumberingStep;
  if (!firstNumber_ && safe + count - 1 <= highest) {
    text_.noteAll(filled(kNumberedAboveHouseNumbers, {{"FIRST", numberText(safe)},
                                                      {"LAST", numberText(safe + count - 1)},
                                                      {"HIGHEST", numberText(highestLineNumber_)}}));
    return safe;
  }
  advice.push_back(startAdvice(count, highest));
  return first;
}

std::string EntryNumbering::startAdvice(double count, double highest) const {
  const double start = std::floor(highestLineNumber_) + 1;
  if (start + count - 1 <= highest) {
    return filled(kStartAboveHouseNumbers,
                  {{"START", numberText(start)}, {"HIGHEST", numberText(highestLineNumber_)}});
  }
  return filled(kNoRoomAboveHouseNumbers, {{"HIGHEST", numberText(highestLineNumber_)}});
}

}  // namespace kestran::files
