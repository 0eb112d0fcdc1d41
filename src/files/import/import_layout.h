#pragma once
// How the rows of a CSV file become entries of a list, chosen from its header row: the columns that
// kestran-files export writes, the columns of contact exports and spreadsheets read by what they
// mean (the parts of a name, the company, and the parts of each address), or the user's own line
// templates.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/import/address_choices.h"
#include "files/import/address_template.h"
#include "files/import/csv_rows.h"

namespace kestran::files {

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
  std::optional<AddressTemplate> wholeNameSalutation;  // where the default's name parts are empty
  std::optional<std::size_t> familyColumn;             // for --sort name
  std::optional<std::size_t> givenColumn;
  std::vector<std::size_t> usedColumns;  // every column a line or salutation takes
  // For standard error: the shape recognised and the templates it uses, written so that the user
  // can copy them into --lines and --salutation and change them.
  std::vector<std::string> description;
};

// `lines` and `salutation` are the values of --lines and --salutation. A template naming an unknown
// column, and a header row in which no column holds a part of a postal address, are FilesErrors.
ImportLayout chooseLayout(const Row& header, const std::optional<std::string>& lines,
                          const std::optional<std::string>& salutation, AddressWanted wanted);

// Whether a row names columns that import knows: a part of a postal address, the columns of
// kestran-files export, or (with --lines) every column the templates name.
bool namesKnownColumns(const Row& row, const std::optional<std::string>& lines);

// The text quoted for a POSIX shell, as a user would type it: 'it''s' becomes 'it'\''s'.
std::string shellQuoted(std::string_view text);

}  // namespace kestran::files
