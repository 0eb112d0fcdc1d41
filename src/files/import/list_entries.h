#pragma once
// The entries of an imported list, written line by line as the program will read them: no line of
// a cell may end an address early, start the RET entry, or pass for an entry's header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/import/entry_numbering.h"
#include "files/import/entry_spool.h"
#include "files/import/list_text.h"
#include "files/io/output.h"

namespace kestran::files {

// The salutation of last resort.
inline constexpr std::string_view kFallbackSalutation = "Dear Sir or Madam:";

class ListEntries {
 public:
  ListEntries(ListText& text, EntryNumbering& numbering, bool sorted)
      : text_(text), numbering_(numbering), spool_(sorted) {}

  // Leaves out a line "-", which would end the address early (the line after it would be printed as
  // the salutation), and a line that reads as "RET" (or RET written with blanks, or in small
  // letters), which the envelopes with the return address would take for the start of the RET entry.
  void leaveOutTerminators(std::vector<std::string>& lines);

  // The RET entry, from --return or a RET row at `place`. It goes first, where envelopes with the
  // return address reach every entry; the program reads only the first, so a second is left out.
  void writeReturnAddress(const std::vector<std::string>& given, const std::string& place);

  // An entry, which waits aside until the last row is read: without its header (`header` empty)
  // when it is to be numbered then.
  void writeEntry(const std::string& header, const std::vector<std::string>& lines,
                  const std::string& salutation, std::string key);
  std::uint64_t count() const { return spool_.count(); }

  // The list: the RET entry, then the entries in their order, those to be numbered from `first`.
  void writeAll(double first, const BytesSink& list);

 private:
  std::string textLine(std::string_view line);
  std::string encodedLine(std::string_view utf8);

  ListText& text_;
  EntryNumbering& numbering_;
  EntrySpool spool_;
  std::string returnAddress_;
};

// A line that ends in "*" after a number would be taken by a letter lookup as the header of an
// entry: without its "*".
std::string withoutHeaderStar(std::string_view line);

// A line break in a salutation would start a line of its own in the list: each becomes a blank.
std::string oneLine(std::string text);

}  // namespace kestran::files
