#pragma once
// The salutation of a row: the user's template, else the one chosen from the columns, else
// "Dear Sir or Madam:", on one line.
#include <string>

#include "files/import/csv_rows.h"
#include "files/import/import_layout.h"
#include "files/import/list_text.h"
#include "files/import/salutations.h"

namespace kestran::files {

// Notes a row whose salutation's cells are empty, with what it is written as instead.
std::string salutationOf(const ImportLayout& layout, const Row& row, const ListText& text);

// The parts of the row's name by the layout's columns; a whole name in one cell ("Ann Able") is
// taken as given names and a family name at its last blank, so that a household is "Ann and Bo Able".
PersonName personOf(const ImportLayout& layout, const Row& row);

}  // namespace kestran::files
