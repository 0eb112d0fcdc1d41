#pragma once
// What a column of a contact export holds, read from its name: a part of a person's name, the
// company, or a part of one of the row's addresses (business, home, other, or the web mail's
// numbered ones). Only the column names that the exports themselves write are known, in English,
// German and Japanese; a column named otherwise ("Mum first name", "Nickname", "Phone") holds no part.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  JobTitle,       // never on the envelope's name line
  Street,         // one street line; `line` orders them
  StreetOrWhole,  // "Home Address": a street line beside a town column, else the whole address
  PoBox,
  Postcode,
  Town,
  PostcodeAndTown,  // "21222 Köln" in one cell: split into the two
  Region,
  Country,
  Whole,  // the whole address in one cell, as written
  Type,   // what the web mail calls the address: "Home", "Work", "Other"
};

enum class ColumnLanguage { English, German, Japanese };

// How the export that writes a column is recognised in what standard error says.
enum class ExportFamily { Plain, WebMail, DesktopMail, FirmAndContact, OldWebMail, Groupware, Japanese };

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

// The meanings of a header row's columns, each read beside the others: a "Title" is the person's
// title ("Dr.") where the row has the other columns of a name's parts (a middle name or a suffix),
// and a job title where it has only a first and a last name.
std::vector<std::optional<ColumnMeaning>> meaningsOfColumns(const std::vector<std::string>& header);

// A cell of a postcode and its town, "21222 Köln" or "D-21222 Köln": the postcode (the first word
// that holds a digit, and the word after it where a postcode of two words is written so, "SW9 8PJ")
// and the town, or the whole cell as the town when no word holds a digit.
std::pair<std::string, std::string> splitPostcodeAndTown(std::string_view cell);

// Whether a part makes an address postal: a street, a PO box, a postcode, a town or a whole address.
bool isPostalPart(AddressPart part);

}  // namespace kestran::files
