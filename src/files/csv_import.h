#pragma once
// A mailing list made from a CSV file: a spreadsheet or a contact export, one addressee per row, the
// first row naming the columns.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::files {

struct ImportOptions {
  std::vector<std::string> lineColumns;    // the address lines, in order; empty: chosen by their names
  std::optional<std::string> salutation;   // "{Column}" stands for that row's cell
  std::vector<std::string> returnAddress;  // the RET entry's lines; empty: no RET entry
  int firstNumber = 1;
};

struct ImportResult {
  std::string list;                // code page 437, CR LF line ends
  std::vector<std::string> notes;  // for standard error: columns taken, rows skipped, characters replaced
};

// The list for the CSV text. A malformed CSV, an unknown column or text that is not UTF-8 is a
// FilesError; nothing of the list is given then.
ImportResult importCsv(std::string_view csv, const ImportOptions& options);

}  // namespace kestran::files
