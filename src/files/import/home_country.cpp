/*
 * Works out which country the mail is sent from and rewrites an address's country line to suit. A
 * locale's territory, or a code given by the user, becomes the home code; placeCountryLine then
 * compares each row's country with it and drops, rewrites or keeps the line. Codes are compared in
 * capitals throughout.
 */
#include "files/import/home_country.h"

#include <algorithm>
#include <array>

#include "files/import/address_template.h"
#include "files/import/countries.h"

namespace kestran::files {

namespace {

// The posts known to take the country abroad in their own language: Deutsche Post takes German,
// English or French.
constexpr std::array<std::string_view, 1> kGermanSpeakingPosts{"DE"};

// Changes only a to z, byte by byte, so the bytes of other UTF-8 letters pass through as they are.
std::string capitals(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace

std::optional<std::string> localeTerritory(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t end = locale.find_first_of(".@");
  // Without a dot or an at sign `end` is npos, and substr takes the whole name. For "de_DE.UTF-8"
  // it is 5, which leaves "de_DE" and then "DE".
  const std::string_view name = locale.substr(0, end);
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view territory = name.substr(underscore + 1);
  if (territory.size() != 2 || !std::all_of(territory.begin(), territory.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      }))
    return std::nullopt;
  return capitals(territory);
}

std::optional<HomeCountry> homeCountryFromEnvironment(const std::function<const char*(const char*)>& variable) {
  for (const char* name : {"LC_ALL", "LC_ADDRESS", "LANG"}) {
    const char* value = variable(name);
    if (value == nullptr || *value == '\0') continue;
    const std::optional<std::string> territory = localeTerritory(value);
    // The first variable set decides even when it names no territory: LC_ALL=C hides
    // LANG=de_DE.UTF-8.
    if (!territory) return std::nullopt;
    return HomeCountry{*territory, std::string(name) + "=" + value};
  }
  return std::nullopt;
}

bool isKnownCountryCode(std::string_view code) {
  if (code.size() != 2) return false;
  // Without the data, any two letters are taken, as a cell's code is.
  if (!postalDataKnown())
    return std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  return countryNameAbroad(capitals(code), NameLanguage::english).has_value();
}

std::string countryLineFromHome(std::string_view code, std::string_view homeCode) {
  const std::string home = capitals(homeCode);
  const bool german = std::find(kGermanSpeakingPosts.begin(), kGermanSpeakingPosts.end(), home) !=
                      kGermanSpeakingPosts.end();
  const auto name = countryNameAbroad(capitals(code), german ? NameLanguage::german : NameLanguage::english);
  // A code without a known name comes back as the code itself, in capitals.
  return name ? std::string(*name) : capitals(code);
}

void placeCountryLine(std::vector<std::string>& lines, std::string_view countryCell, const HomeCountry& home) {
  const std::string_view cell = trimmed(countryCell);
  const std::optional<std::string> code = countryCode(cell);
  if (!code || cell.empty()) return;
  // Searched from the end, so that an earlier line with the same text, such as a town's, is left
  // alone. The match is exact but for blanks at the ends.
  const auto line = std::find_if(lines.rbegin(), lines.rend(),
                                 [&](const std::string& l) { return trimmed(l) == cell; });
  if (line == lines.rend()) return;
  // A reverse iterator's base is the element after it; one step further gives the line found.
  lines.erase(std::next(line).base());
  if (*code == capitals(home.code)) return;
  const bool known = countryNameAbroad(*code, NameLanguage::english).has_value();
  lines.push_back(known ? countryLineFromHome(*code, home.code) : capitals(cell));
}

}  // namespace kestran::files
