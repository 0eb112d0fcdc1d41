#pragma once
// Contacts as import's pipeline takes them: the rows of a CSV export with the web mail's numbered
// address columns, one row per contact, the preferred address first, so that choosing the address,
// --address, fitting the lines and merging duplicates work for vCard and LDIF as for CSV.
#include <string>
#include <vector>

#include "files/import/contacts.h"
#include "files/import/csv_rows.h"

namespace kestran::files {

struct ContactRows {
  Row header;
  std::vector<Row> rows;
  std::vector<std::uint64_t> lines;  // the line of each row's contact in its file
};

ContactRows contactRows(const std::vector<Contact>& contacts);

}  // namespace kestran::files
