#pragma once
// A row of a contact export or a spreadsheet made an entry: the address --address asks for, else the
// first address the row has, whole; its lines fitted to an envelope where they can be without
// losing a part.
#include <cstddef>

#include "files/import/row_stages.h"

namespace kestran::files {

void importContactRow(const Row& row, std::size_t rowNumber, RowStages& stages);

// After the last row: each household of more than one person named together in its entry, and
// noted with its rows; without --households, one note counts the addresses of more than one person.
void writeHouseholds(const Households& households, const ImportOptions& options, ColumnLanguage language,
                     bool ownSalutation, ListText& text, ListEntries& entries);

}  // namespace kestran::files
