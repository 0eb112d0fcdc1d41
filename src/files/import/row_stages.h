#pragma once
// What every row of an import goes through, from its cells to its entry: the choices made from the
// header row, the text written, the entries so far, and the addresses seen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/import/csv_import.h"
#include "files/import/duplicate_addresses.h"
#include "files/import/list_entries.h"
#include "files/import/list_text.h"

namespace kestran::files {

// Rows of one kind, counted, with the first few named: "rows 3, 5 and 2 more".
class RowTally {
 public:
  void add(std::size_t row);
  std::uint64_t count() const { return count_; }
  std::string rows() const;

 private:
  std::vector<std::size_t> rows_;
  std::uint64_t count_ = 0;
};

struct RowStages {
  const ImportOptions& options;
  const ImportLayout& layout;
  ListText& text;
  ListEntries& entries;
  DuplicateAddresses& duplicates;
  RowTally& noPostalAddress;
};

// Whether the address was written before, compared as check compares them: as written in code page
// 437, capitals and blank runs aside. Notes it: the row is then left out, or with `leaveOut` false
// (a list export, kept as it was) both are kept.
bool isRepeated(const std::vector<std::string>& lines, std::size_t row, RowStages& stages, bool leaveOut);

}  // namespace kestran::files
