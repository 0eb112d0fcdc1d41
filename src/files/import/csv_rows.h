#pragma once
// The rows of a CSV file, read as they come: a file of any length takes no more memory than its
// longest row. The separator is the one the user names, the one a first line "sep=;" names, or the
// one the header row uses; the text is UTF-8, or converted to it from the character set named.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/dos_files.h"

namespace kestran::files {

using Row = std::vector<std::string>;

// No contact export or spreadsheet writes rows anywhere near this long; a longer row is a file that
// is no CSV at all (a document, a database, bytes run together), refused before it fills memory.
inline constexpr std::size_t kRowByteLimit = std::size_t{1} << 20;
inline constexpr std::size_t kRowFieldLimit = 10000;

struct CsvReading {
  std::string encoding;           // empty: UTF-8, with or without a byte-order mark
  std::optional<char> separator;  // empty: from a "sep=" line or the header row
};

// How the separator was chosen, for the note that names it.
enum class SeparatorOrigin { Named, SepLine, HeaderRow };

// "row 5".
std::string rowName(std::size_t row);

class CsvRows {
 public:
  // `file` must outlive the rows. An unknown character set is a FilesError.
  CsvRows(ByteSource& file, const CsvReading& reading);
  ~CsvRows();
  CsvRows(const CsvRows&) = delete;
  CsvRows& operator=(const CsvRows&) = delete;

  // The next row, or false after the last. A malformed CSV, text that is not UTF-8 (or not of the
  // character set named), and an absurdly long row are FilesErrors that name the row, counting the
  // header row as row 1 (a "sep=" line is no row).
  bool next(Row& row);
  // The number of the row `next` gave last.
  std::size_t rowNumber() const;
  // The line it starts on, as an editor counts lines (blank lines included).
  std::uint64_t lineNumber() const;
  // Known once the first row has been given.
  char separator() const;
  SeparatorOrigin separatorOrigin() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kestran::files
