#pragma once
// The cells of a row as the list may take them: as many as the header row names, and without the
// bytes that the program, or the printer, would act on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/import/csv_rows.h"
#include "files/import/list_text.h"

namespace kestran::files {

// "1 field", "3 fields".
std::string counted(std::uint64_t count, std::string_view one, std::string_view many);

// Notes a row with fewer or more fields than the header row has columns.
void noteFieldCount(const Row& row, std::size_t columns, const ListText& text);

// Leaves out of the cells of the columns taken (in order) a NUL, which the program drops; a
// Ctrl-Z, which ends its reading of the list; and the other control characters but TAB, DEL among
// them, as text leaves them out; each kind noted once for the row. Line breaks stay: they divide a
// cell into lines.
void cleanCells(Row& row, const std::vector<std::size_t>& columnsTaken, const ListText& text);

}  // namespace kestran::files
