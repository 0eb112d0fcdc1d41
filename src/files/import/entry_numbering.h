#pragma once
// The numbers the entries of an imported list take: from --first-number, else from 1 or, when an
// address line starts with the number of a later entry, from the next hundred above every number a
// line starts with, so that no envelope run starts at such a line.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/import/list_text.h"

namespace kestran::files {

class EntryNumbering {
 public:
  // `sorted`: the entries are put in order after the last row, so no line's place is known before.
  EntryNumbering(std::optional<long> firstNumber, bool sorted, ListText& text)
      : firstNumber_(firstNumber), sorted_(sorted), text_(text) {}

  // While the lines of the RET entry are written: they stand above every entry.
  void setInReturnAddress(bool in) { inReturnAddress_ = in; }
  // Remembers the number a line starts with. `written` is the line in code page 437, `line` the
  // same in UTF-8, for the note of a number too large for the program.
  void noteLeadingNumber(std::string_view written, std::string_view line);
  // One more entry to be numbered is written.
  void countNumbered() { ++numberedSoFar_; }
  // Refuses an entry past the most a list can number, as soon as it comes.
  static void admit(std::uint64_t entries);

  // The number of the first of `entries` entries. Numbers carried past kHighestEntryNumber from
  // --first-number are a FilesError. The note of a start
  // above the house numbers goes to the notes; how to mend what a check will find, to `advice`.
  // `keepNumbers`: the entries keep the numbers of a list export.
  double firstOf(std::uint64_t entries, bool keepNumbers, std::vector<std::string>& advice) const;

 private:
  bool collides(double first, double count) const;
  std::string startAdvice(double count, double highest) const;

  std::optional<long> firstNumber_;
  bool sorted_;
  ListText& text_;
  bool inReturnAddress_ = false;
  double highestLineNumber_ = 0;  // of the numbers a run can ask for
  // The lowest whole number a line starts with that is above its own entry's number.
  double lowestAhead_ = std::numeric_limits<double>::infinity();
  std::uint64_t numberedSoFar_ = 0;
};

}  // namespace kestran::files
