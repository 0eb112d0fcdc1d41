#pragma once
// The countries of the world as address books name them, and the format of each one's postal
// addresses, read at build time from maintained data (see tools/postal-formats).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::files {

struct PostalFormat {
  std::string_view code;      // ISO 3166 alpha-2, "ZZ" for the format of a country not known
  std::string_view lines;     // "%N%n%O%n%A%n%C, %S %Z": %N name, %O company, %A street lines, %C town,
                              // %S region, %Z postcode, %D district, %X sorting code, %n a new line
  std::string_view capitals;  // the fields the country's post writes in capitals ("CS")
};

// The code of a country as a cell names it: a code ("DE", "DEU", "UK"), or a name in English or in
// one of the languages of the exports import knows ("Vereinigte Staaten von Amerika"), capitals of
// ASCII and Latin-1, dots and blank runs aside, or the sign on its cars ("D"); nothing for a name
// not known or a sign of more than one country.
std::optional<std::string> countryCode(std::string_view name);

// The countries whose cars carry the sign a cell of one to three capitals names, where it is no
// ISO 3166 code: "D" DE, "CDN" CA; two for "SUD" (SD and SS), which then names neither; none for
// any other cell, or on a machine without the data.
std::vector<std::string_view> countriesOfCarSign(std::string_view cell);

// The postal format of a code; a code not known takes the generic format, "ZZ".
const PostalFormat& postalFormat(std::string_view code);

// The languages a country's line abroad is written in: English, which every post takes, or German,
// which Deutsche Post takes as well.
enum class NameLanguage { english, german };

// A country's line on mail abroad, as its ISO 3166 name in capitals (the common name where it has one:
// "SOUTH KOREA"), in UTF-8; nothing for a code not known or on a machine without the data.
std::optional<std::string_view> countryNameAbroad(std::string_view code, NameLanguage language);

// Whether the table was made from the data; a machine without it knows the generic format alone.
bool postalDataKnown();

}  // namespace kestran::files
