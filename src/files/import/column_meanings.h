#pragma once
// What a column of a contact export holds, read from its name: a part of a person's name, the
// company, or a part of one of the row's addresses (business, home, other, or the web mail's
// numbered ones). Only the column names that the exports themselves write are known, in English and
// in German; a column named otherwise ("Mum first name", "Nickname", "Phone") holds no part.
#include <optional>
#include <string_view>

namespace kestran::files {

enum class AddressKind { Plain, Business, Home, Other, Numbered };

enum class AddressPart {
  Title,
  Given,
  Middle,
  Family,
  Suffix,
  Display,  // the whole name in one cell, taken when the parts are empty
  Company,
  Street,         // one street line; `line` orders them
  StreetOrWhole,  // "Home Address": a street line beside a town column, else the whole address
  PoBox,
  Postcode,
  Town,
  Region,
  Country,
  Whole,  // the whole address in one cell, as written
  Type,   // what the web mail calls the address: "Home", "Work", "Other"
};

enum class ColumnLanguage { English, German };

// How the export that writes a column is recognised in what standard error says.
enum class ExportFamily { Plain, WebMail, DesktopMail, FirmAndContact };

struct ColumnMeaning {
  AddressPart part;
  AddressKind kind = AddressKind::Plain;
  int number = 0;  // the web mail's address number
  int line = 1;    // of a street: 1, 2, 3
  ColumnLanguage language = ColumnLanguage::English;
  ExportFamily family = ExportFamily::Plain;
};

// The meaning of a column, by its name in the header row (case and blank runs do not matter).
std::optional<ColumnMeaning> meaningOfColumn(std::string_view name);

// Whether a part makes an address postal: a street, a PO box, a postcode, a town or a whole address.
bool isPostalPart(AddressPart part);

}  // namespace kestran::files
