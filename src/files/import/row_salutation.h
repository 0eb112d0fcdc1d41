#pragma once
// The salutation of a row: the user's template, else the one chosen from the columns, else
// "Dear Sir or Madam:", on one line.
#include <string>

#include "files/import/csv_rows.h"
#include "files/import/import_layout.h"
#include "files/import/list_text.h"

namespace kestran::files {

// Notes a row whose salutation's cells are empty, with what it is written as instead.
std::string salutationOf(const ImportLayout& layout, const Row& row, const ListText& text);

}  // namespace kestran::files
