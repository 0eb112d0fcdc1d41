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


constexpr std::string_view kOverflowLine =
    "{}: the line \"{}\" starts with a number too large for the program: an envelope lookup that reads it "
    "stops with \"Overflow\"";
constexpr std::string_view kTooManyEntries =
    "{ENTRIES} rows with an address are more entries than a list can number (16777215 at most)";
constexpr std::string_view kCarriedPast =
    "--first-number {FIRST} would number the entries up to {LAST}, past 16777215, the highest number the "
    "program's questions take: start at {START} or below";
constexpr std::string_view kSafeNumbers =
    "entries numbered from {FIRST} to {LAST}: from 1, an address line that starts with an entry's number (a "
    "house number, a postcode) would start that entry's envelope, or a batch would run on into it; from "
    "{FIRST} none does";
constexpr std::string_view kHouseNumbers =
    "address lines start with the numbers of later entries (such as {NUMBER}), so that their envelopes would "
    "start there: --first-number {SAFE} numbers the entries where none does";
constexpr std::string_view kHouseNumbersNoRoom =
    "address lines start with the numbers of later entries, so that their envelopes would start there, and "
    "no run of numbers from 1 or a multiple of 100 below 16777215 avoids them all";

}  // namespace

void EntryNumbering::noteLeadingNumber(std::string_view written, std::string_view line) {
  if (lineNumber(written).overflows) text_.note(kOverflowLine, line);
}

void EntryNumbering::admit(std::uint64_t entries) {
  if (entries > static_cast<std::uint64_t>(kHighestEntryNumber)) {
    throw FilesError{filled(kTooManyEntries, {{"ENTRIES", std::to_string(entries)}})};
  }
}

double EntryNumbering::firstOf(std::uint64_t entries, bool keepNumbers, const std::function<SafeNumbering()>& judged,
                               std::vector<std::string>& advice) const {
  const double count = static_cast<double>(entries);
  const double highest = static_cast<double>(kHighestEntryNumber);
  const double first = static_cast<double>(firstNumber_.value_or(1));
  if (firstNumber_ && first + count - 1 > highest) {
    throw FilesError{filled(kCarriedPast, {{"FIRST", std::to_string(*firstNumber_)},
                                           {"LAST", numberText(first + count - 1)},
                                           {"START", numberText(highest - count + 1)}})};
  }
  if (keepNumbers || entries == 0) return first;
  const SafeNumbering numbering = judged();
  const std::optional<long> safe = numbering.smallestSafeFirst();
  if (firstNumber_ && numbering.givenIsSafe()) return first;
  if (firstNumber_ || !safe) {
    advice.push_back(safe ? filled(kHouseNumbers, {{"NUMBER", numberText(numbering.givenCollision().value_or(0))},
                                                   {"SAFE", numberText(static_cast<double>(*safe))}})
                          : std::string(kHouseNumbersNoRoom));
    return first;
  }
  if (*safe != 1) {
    text_.noteAll(filled(kSafeNumbers, {{"FIRST", numberText(static_cast<double>(*safe))},
                                        {"LAST", numberText(static_cast<double>(*safe) + count - 1)}}));
  }
  return static_cast<double>(*safe);
}

}  // namespace kestran::files
