#pragma once
// How the rows of a CSV file become entries of a list, chosen from its header row: the columns that
// kestran-files export writes, the contact exports of a web mail service and of a desktop mail
// client, address columns recognised by their names, or the user's own line templates.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/import/address_template.h"
#include "files/import/csv_rows.h"

namespace kestran::files {

// One address a row may hold: the templates of its lines, and the columns that make it a postal
// address (a row with none of them filled does not have this address).
struct AddressChoice {
  std::string name;  // for the note that shows it: "address 1", "business address"
  std::vector<AddressTemplate> lines;
  std::vector<std::size_t> postalColumns;  // empty: any line makes it an address
};

// The columns of kestran-files export: number, line 1 to line K, salutation.
struct ListExportColumns {
  std::size_t number = 0;
  std::vector<std::size_t> lines;
  std::size_t salutation = 0;
};

struct ImportLayout {
  std::optional<ListExportColumns> listExport;  // set: the entries are the rows, cell for line
  std::vector<AddressChoice> choices;           // otherwise: each row takes the first it has
  std::optional<AddressTemplate> salutation;    // the user's template, if any
  std::optional<AddressTemplate> defaultSalutation;
  std::vector<std::size_t> usedColumns;  // every column a line or salutation takes
  // For standard error: the shape recognised and the templates it uses, written so that the user
  // can copy them into --lines and --salutation and change them.
  std::vector<std::string> description;
};

// `lines` and `salutation` are the values of --lines and --salutation. A template naming an unknown
// column, and a header row in which no column looks like part of an address, are FilesErrors.
ImportLayout chooseLayout(const Row& header, const std::optional<std::string>& lines,
                          const std::optional<std::string>& salutation);

// The text quoted for a POSIX shell, as a user would type it: 'it''s' becomes 'it'\''s'.
std::string shellQuoted(std::string_view text);

}  // namespace kestran::files
