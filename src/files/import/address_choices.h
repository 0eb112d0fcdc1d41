#pragma once
// The whole addresses a row may hold, each made a choice of template lines: the name and company
// that go above it, and its street, town and country lines in the format of its country.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/import/address_places.h"
#include "files/import/address_template.h"
#include "files/import/csv_rows.h"
#include "files/import/header_meanings.h"

namespace kestran::files {

// One whole address a row may hold, and the name and company that go above it.
struct AddressChoice {
  std::string name;  // for the note that shows it: "address 1", "business address"
  AddressKind kind = AddressKind::Plain;
  std::optional<std::size_t> typeColumn;  // the web mail's "Home", "Work" of a numbered address
  std::optional<AddressTemplate> nameLine;
  std::optional<AddressTemplate> nameWithoutMiddle;  // set when a middle name can be left out
  std::optional<AddressTemplate> displayName;        // when the name's parts are all empty
  // The same name family name first, for a name in Japanese letters on an address in Japan.
  std::optional<AddressTemplate> familyFirst, familyFirstWithoutMiddle;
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

// Which address --address puts first.
enum class AddressWanted { Default, Business, Home, Other };

// The choice of an address's columns, with `whole` the one of its whole address in one cell.
AddressChoice addressChoice(const Row& header, const Meanings& meanings, const AddressColumns& address,
                            bool whole);

// The columns of an address's parts, for the lines made in its country's format.
PlaceColumns placeColumnsOf(const AddressColumns& address);

// The lines of a row's address by a choice (each may hold the line breaks of a cell), or none when
// the row does not have that address. `withoutMiddleName` leaves the middle name out.
std::optional<std::vector<std::string>> addressLinesOf(const AddressChoice& choice, const Row& row,
                                                       bool withoutMiddleName);

// Whether the row's company line stands above its name: in a firm-and-contact export, or where the
// format of the address's country puts it there (France's, Brazil's).
bool companyStandsAbove(const AddressChoice& choice, const Row& row);

// Whether the post of the country of the row's address by this choice writes the name in capitals.
bool nameInCapitals(const AddressChoice& choice, const Row& row);

// The cell that names the country of the row's address by this choice, when the choice has one.
std::optional<std::string> countryCellOf(const AddressChoice& choice, const Row& row);

// Whether a row's address by this choice is the kind --address asks for.
bool isWanted(const AddressChoice& choice, const Row& row, AddressWanted wanted);

}  // namespace kestran::files
