#pragma once
// A row that kestran-files export wrote made an entry again: its number, its lines as they stood,
// its salutation. The RET row gives the RET entry.
#include <cstddef>

#include "files/import/row_stages.h"

namespace kestran::files {

class ExportRows {
 public:
  // `keepNumbers`: each entry keeps the number of its row (an export imported as it is); else the
  // entries are numbered afresh.
  explicit ExportRows(bool keepNumbers) : keepNumbers_(keepNumbers) {}

  void import(const Row& row, std::size_t rowNumber, RowStages& stages);

 private:
  std::string header(const std::string& number, const ListText& text);

  bool keepNumbers_;
  double lastKept_ = 0;
};

}  // namespace kestran::files
