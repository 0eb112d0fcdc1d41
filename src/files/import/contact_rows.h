#pragma once
// A row of a contact export or a spreadsheet made an entry: the address --address asks for, else the
// first address the row has, whole; its lines fitted to an envelope where they can be without
// losing a part.
#include <cstddef>

#include "files/import/row_stages.h"

namespace kestran::files {

void importContactRow(const Row& row, std::size_t rowNumber, RowStages& stages);

}  // namespace kestran::files
