#pragma once
// How the rows of a CSV file become entries of a list, chosen from its header row: the columns that
// kestran-files export writes, the columns of contact exports and spreadsheets read by what they
// mean (the parts of a name, the company, and the parts of each address), or the user's own line
// templates.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/import/address_places.h"
#include "files/import/address_template.h"
#include "files/import/column_meanings.h"
#include "files/import/csv_rows.h"

namespace kestran::files {

// One whole address a row may hold, and the name and company that go above it.
struct AddressChoice {
  std::string name;  // for the note that shows it: "address 1", "business address"
  AddressKind kind = AddressKind::Plain;
  std::optional<std::size_t> typeColumn;  // the web mail's "Home", "Work" of a numbered address
  std::optional<AddressTemplate> nameLine;
  std::optional<AddressTemplate> nameWithoutMiddle;  // set when a middle name can be left out
  std::optional<AddressTemplate> displayName;        // when the name's parts are all empty
  std::vector<AddressTemplate> companyLines;
  bool companyAbove = false;  // the firm above its contact person
  // The lines below the name and company: from the address's parts, in the format of its country;
  // else these templates (a whole address in one cell, or the user's --lines).
  std::optional<PlaceColumns> place;
  std::vector<AddressTemplate> placeLines;
  // Of the user's lines, those from townFrom up to townTo hold only a town, region and postcode:
  // written in the format of the country the templates' country column names.
  std::optional<PlaceColumns> townLine;
  std::size_t townFrom = 0, townTo = 0;
  std::optional<std::size_t> countryColumn;
  std::optional<std::size_t> postcodeColumn;
  ColumnLanguage language = ColumnLanguage::English;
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
  std::optional<AddressTemplate> wholeNameSalutation;  // where the default's name parts are empty
  std::optional<std::size_t> familyColumn;             // for --sort name
  std::optional<std::size_t> givenColumn;
  std::vector<std::size_t> usedColumns;  // every column a line or salutation takes
  // For standard error: the shape recognised and the templates it uses, written so that the user
  // can copy them into --lines and --salutation and change them.
  std::vector<std::string> description;
};

// Which address --address puts first.
enum class AddressWanted { Default, Business, Home, Other };

// `lines` and `salutation` are the values of --lines and --salutation. A template naming an unknown
// column, and a header row in which no column holds a part of a postal address, are FilesErrors.
ImportLayout chooseLayout(const Row& header, const std::optional<std::string>& lines,
                          const std::optional<std::string>& salutation, AddressWanted wanted);

// Whether a row names columns that import knows: a part of a postal address, the columns of
// kestran-files export, or (with --lines) every column the templates name.
bool namesKnownColumns(const Row& row, const std::optional<std::string>& lines);

// The lines of a row's address by a choice (each may hold the line breaks of a cell), or none when
// the row does not have that address. `withoutMiddleName` leaves the middle name out.
std::optional<std::vector<std::string>> addressLinesOf(const AddressChoice& choice, const Row& row,
                                                       bool withoutMiddleName);

// Whether a row's address by this choice is the kind --address asks for.
bool isWanted(const AddressChoice& choice, const Row& row, AddressWanted wanted);

// The text quoted for a POSIX shell, as a user would type it: 'it''s' becomes 'it'\''s'.
std::string shellQuoted(std::string_view text);

}  // namespace kestran::files
