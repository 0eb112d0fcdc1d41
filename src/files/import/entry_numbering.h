#pragma once
// The numbers the entries of an imported list take: from --first-number, else the smallest that
// are safe: from 1, else from the lowest hundred from which no envelope run starts at an address
// line that starts with a number (see SafeNumbering).
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/import/list_text.h"
#include "files/import/safe_numbering.h"

namespace kestran::files {

class EntryNumbering {
 public:
  EntryNumbering(std::optional<long> firstNumber, ListText& text) : firstNumber_(firstNumber), text_(text) {}

  // Notes a line whose number overflows. `written` is the line in code page 437, `line` the same in
  // UTF-8, for the note.
  void noteLeadingNumber(std::string_view written, std::string_view line);
  // Refuses an entry past the most a list can number, as soon as it comes.
  static void admit(std::uint64_t entries);

  // The number of the first of `entries` entries, `judged` the numbers their lines start with (asked
  // only when the entries are numbered afresh). Numbers carried past kHighestEntryNumber from
  // --first-number are a FilesError. The note of a start other than 1 goes to the notes; how to
  // mend what a check will find, to `advice`. `keepNumbers`: the entries keep the numbers of a list
  // export.
  double firstOf(std::uint64_t entries, bool keepNumbers, const std::function<SafeNumbering()>& judged,
                 std::vector<std::string>& advice) const;
  std::optional<long> given() const { return firstNumber_; }

 private:
  std::optional<long> firstNumber_;
  ListText& text_;
};

}  // namespace kestran::files
