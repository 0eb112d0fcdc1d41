#pragma once
// What the columns of a header row hold, read from their names: the parts of a person's name and
// the company, and each whole address the rows may hold, its columns by their meaning. The names
// themselves are known to column_meanings.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "files/import/column_meanings.h"
#include "files/import/csv_rows.h"

namespace kestran::files {

// The columns of one address, by their meaning.
struct AddressColumns {
  AddressKind kind = AddressKind::Plain;
  int number = 0;
  std::vector<std::pair<int, std::size_t>> streets;  // line, column
  std::vector<std::size_t> streetOrWhole;
  std::optional<std::size_t> poBox, postcode, town, region, country, whole, type, postcodeAndTown;
  ColumnLanguage language = ColumnLanguage::English;
};

struct NameColumns {
  std::vector<std::pair<AddressPart, std::size_t>> parts;  // title to suffix
  std::optional<std::size_t> display;
  std::vector<std::size_t> companies;
  std::optional<std::size_t> given, family;
};

struct Meanings {
  NameColumns names;
  std::vector<AddressColumns> addresses;  // in the order the kinds first appear
  bool german = false;
  bool japanese = false;
  bool anyKind = false;  // business, home or other columns
  bool webMail = false;
  bool firmAndContact = false;
};

Meanings meaningsOf(const Row& header);

// Whether the address has a column of a postal part: a street, a PO box, a postcode, a town or the
// whole address.
bool postalIn(const AddressColumns& address);

// Whether it has a column of a part of its own: all but the whole address in one cell.
bool partsIn(const AddressColumns& address);

}  // namespace kestran::files
