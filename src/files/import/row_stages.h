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
  // Of a vCard or LDIF file: "lines 3 and 9", where its contacts start.
  explicit RowTally(bool lines = false) : lines_(lines) {}
  void add(std::size_t row);
  std::uint64_t count() const { return count_; }
  std::string rows() const;

 private:
  std::vector<std::size_t> rows_;
  std::uint64_t count_ = 0;
  bool lines_ = false;
};

// The files of an import, so that a row is told apart from the row of that number in another
// file: each row has an id, its number above the rows of the files before it.
class BookPlaces {
 public:
  // The next file: its name for the notes (empty: the one file, named by the command) and whether
  // its places are lines (a vCard or LDIF file) or rows.
  void startBook(std::string name, bool lines);
  std::size_t idOf(std::size_t number);
  // "row 4" or "line 4" in the file being read; "a.csv, row 4" in another one.
  std::string placeOf(std::size_t id) const;

 private:
  struct Book {
    std::string name;
    bool lines;
    std::size_t offset;
    std::size_t highest = 0;
  };
  std::vector<Book> books_;
};

struct RowStages {
  const ImportOptions& options;
  const ImportLayout& layout;
  ListText& text;
  ListEntries& entries;
  DuplicateAddresses& duplicates;
  RowTally& noPostalAddress;
  BookPlaces& places;
};

// Whether the address was written before, compared as check compares them: as written in code page
// 437, capitals and blank runs aside. Notes it: the row is then left out, or with `leaveOut` false
// (a list export, kept as it was) both are kept.
bool isRepeated(const std::vector<std::string>& lines, std::size_t row, RowStages& stages, bool leaveOut);

}  // namespace kestran::files
