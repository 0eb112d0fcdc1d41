/*
 * Readies a row's cells for the list: one function reports a row shorter or longer than the header
 * row without changing it, the other strips control characters from the columns in use. Both
 * report through ListText, whose place must already be this row's.
 */
#include "files/import/row_cells.h"

#include "files/io/control_characters.h"
#include "files/io/encodings.h"

namespace kestran::files {

namespace {

constexpr std::string_view kFewerFields =
    "{} has {} where the header row has {}: the missing cells are taken as empty";
constexpr std::string_view kMoreFields =
    "{} has {} where the header row has {}: the fields past the last column are left out";
constexpr std::string_view kNulLeftOut = "{}: a NUL byte in a cell: left out";
constexpr std::string_view kCtrlZLeftOut =
    "{}: a Ctrl-Z in a cell, where the program would end the list: left out";
constexpr std::string_view kControlLeftOut = "{}: a control character ({}) in a cell: left out";

}  // namespace

std::string counted(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void noteFieldCount(const Row& row, std::size_t columns, const ListText& text) {
  if (row.size() == columns) return;
  text.note(row.size() < columns ? kFewerFields : kMoreFields, counted(row.size(), "field", "fields"),
            std::to_string(columns));
}

// Compacts each cell in place: kept does not pass i, so the bytes still to be read stay intact.
// "A", NUL, "B" ends as "AB". Each kind of control is noted once a call.
void cleanCells(Row& row, const std::vector<std::size_t>& columnsTaken, const ListText& text) {
  bool notedNul = false;
  bool notedCtrlZ = false;
  bool notedControl = false;
  for (const std::size_t c : columnsTaken) {
    // Relies on ascending columns: the first one past the row's end stops the loop.
    if (c >= row.size()) break;
    std::string& cell = row[c];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
      const auto byte = static_cast<unsigned char>(cell[i]);
      const std::size_t control = leftOutControlAt(cell, i);
      const bool c1 = control == 2;
      if (control == 0) {
        cell[kept++] = cell[i];
        continue;
      }
      if (byte == 0) {
        if (!notedNul) text.note(kNulLeftOut);
        notedNul = true;
      } else if (byte == 0x1A) {
        if (!notedCtrlZ) text.note(kCtrlZLeftOut);
        notedCtrlZ = true;
      } else {
        // A control of two bytes has its code in the second: C2 85 is reported as 85, and both
        // bytes are skipped.
        const unsigned char code = c1 ? static_cast<unsigned char>(cell[i + 1]) : byte;
        if (!notedControl) text.note(kControlLeftOut, hexByte(code));
        notedControl = true;
      }
      if (c1) ++i;
    }
    cell.resize(kept);
  }
}

}  // namespace kestran::files
