#pragma once
// The header row of a CSV, the one that names its columns: the first row that names columns import
// knows, unless a row of several fields comes before it. The lines of a notes preamble, which
// contact exports and spreadsheets may write above it, come before it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/import/csv_rows.h"
#include "files/io/output.h"

namespace kestran::files {

struct HeaderRow {
  Row names;
  std::size_t row = 1;
  std::uint64_t line = 1;       // as an editor counts lines
  bool afterOtherRows = false;  // the rows of a preamble before it
  // The rows read after it while looking for it, with their numbers: the first entries.
  std::vector<std::pair<Row, std::size_t>> rowsAfter;
};

// Reads up to the header row and a few rows after it. A file without a row is a FilesError.
HeaderRow findHeaderRow(CsvRows& rows, const std::optional<std::string>& lines);

// Notes how the fields are separated, when it is not by commas, and where the header row stands,
// when it is not the first.
void noteHeaderRow(const CsvRows& rows, const HeaderRow& header, const NoteSink& note);

}  // namespace kestran::files
