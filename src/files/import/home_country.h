#pragma once
// The home country of a mailing: postal services ask for the country only on mail abroad, on the
// address's last line, in capitals, in English or French, or in the sender's own language where
// their post takes it. Mail at home goes without it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::files {

struct HomeCountry {
  std::string code;    // ISO 3166 alpha-2, in capitals
  std::string origin;  // for the note: "--home-country", "LC_ADDRESS=de_DE.UTF-8"
};

// The territory of a locale name ("de_DE.UTF-8", "en_US", "de_AT@euro"): "DE", "US", "AT"; none for
// "C", "POSIX" or a name without one.
std::optional<std::string> localeTerritory(std::string_view locale);

// The home country from the environment, as the C library takes the address category: LC_ALL,
// then LC_ADDRESS, then LANG, the first set and not empty. None when that one names no territory.
std::optional<HomeCountry> homeCountryFromEnvironment(
    const std::function<const char*(const char*)>& variable);

// Whether the code is one this program knows (for --home-country).
bool isKnownCountryCode(std::string_view code);

// The country's line on mail sent from home: in capitals, in the home post's own language where it
// takes that (Deutsche Post: German), else in English.
std::string countryLineFromHome(std::string_view code, std::string_view homeCode);

// The address's lines as mailed from home: without the country line when the address is at home,
// with it last, as countryLineFromHome writes it, when abroad. `countryCell` is the row's country
// as written; the country line is the line that holds it alone. Lines of an unknown country stay as
// they are.
void placeCountryLine(std::vector<std::string>& lines, std::string_view countryCell, const HomeCountry& home);

}  // namespace kestran::files
