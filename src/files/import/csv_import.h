#pragma once
// A mailing list made from a CSV file: a spreadsheet, a contact export, or a list that kestran-files
// export wrote, one entry per row, the first row naming the columns. The rows are read as they come
// and the list is written as it grows, so that a file of any size takes little memory: some 32
// bytes an entry, to find the duplicates.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_files.h"
#include "files/import/csv_rows.h"
#include "files/import/import_layout.h"
#include "files/io/output.h"

namespace kestran::files {

// The highest entry number the program's questions take.
inline constexpr long kHighestEntryNumber = 16777215;

// How --sort orders the entries before they are numbered.
enum class EntryOrder { AsRead, Postcode, Name };

// What the envelopes have room for: a #10 envelope prints its address lines from column 36, so 44
// characters end before column 80 (a line that reaches it takes a second printed line); a #6
// envelope has 11 lines for its address and a #10 13.
inline constexpr std::size_t kEnvelopeLineRoom = 44;
inline constexpr std::size_t kSmallEnvelopeLines = 11;
inline constexpr std::size_t kLargeEnvelopeLines = 13;

struct ImportOptions {
  std::optional<std::string> lines;        // --lines: templates separated by "|", or column names
  std::optional<std::string> salutation;   // --salutation: "{Column}" stands for that row's cell
  std::vector<std::string> returnAddress;  // --return: the RET entry's lines; empty: no RET entry
  // --first-number; without it 1, or the next hundred above every number an address line starts
  // with when one of them could be taken for an entry's start, or an export's own numbers
  std::optional<long> firstNumber;
  AddressWanted address = AddressWanted::Default;  // --address
  EntryOrder order = EntryOrder::AsRead;           // --sort
  CsvReading reading;                              // --encoding and --separator
  // --envelope: the characters an address line may have, and the envelope, for the notes.
  std::size_t lineRoom = kEnvelopeLineRoom;
  std::string envelope = "a #10";
};

struct ImportOutcome {
  std::uint64_t entries = 0;
  // How to mend what a check of the list will find, said after its findings.
  std::vector<std::string> advice;
};

// Writes the list (code page 437, CR LF line ends) to `list` line by line and each note (UTF-8, no
// line end) to `note` as it arises. A malformed CSV, an unknown column, text that is not UTF-8 (or
// not of the character set named), an absurd row, numbers carried past kHighestEntryNumber, or a
// memory full under the process's limit, is a FilesError naming the row; what was written by then
// must be thrown away.
ImportOutcome importCsv(ByteSource& csv, const ImportOptions& options, const BytesSink& list,
                        const NoteSink& note);

// One file of an import: a CSV, vCard or LDIF file, told apart by what it holds.
struct BookInput {
  std::string name;  // how the notes name it; empty: they name its rows or lines alone
  ByteSource* source = nullptr;
  // Where `source` is not given: opens the file when its turn comes (it stays open until the next).
  std::function<ByteSource*()> open;
};

// The same for several files, one list of them all: duplicates merged across the files, the entries
// numbered in one run, and each note naming its file. --lines and --salutation apply to the CSV files.
ImportOutcome importBooks(const std::vector<BookInput>& books, const ImportOptions& options,
                          const BytesSink& list, const NoteSink& note);

struct ImportResult {
  std::string list;
  std::vector<std::string> notes;  // the notes, then the advice
};

// The same for a CSV held in memory.
ImportResult importCsv(std::string_view csv, const ImportOptions& options);

}  // namespace kestran::files
