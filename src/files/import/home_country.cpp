#include "files/import/home_country.h"

#include <algorithm>
#include <array>

#include "files/import/address_template.h"
#include "files/import/countries.h"

namespace kestran::files {

namespace {

// The countries whose line abroad this program writes: the code, and the names in capitals (ISO 3166
// short names in English, and in German from iso-codes' translation). A cell is read as a country by
// the address books' table (countries.h); a country not here keeps its cell's words, in capitals.
struct Country {
  std::string_view code;
  std::string_view alpha3;
  std::string_view english;
  std::string_view german;
};

constexpr std::array kCountries{
    Country{"US", "USA", "UNITED STATES", "VEREINIGTE STAATEN"},
    Country{"CA", "CAN", "CANADA", "KANADA"},
    Country{"GB", "GBR", "UNITED KINGDOM", "VEREINIGTES KÖNIGREICH"},
    Country{"IE", "IRL", "IRELAND", "IRLAND"},
    Country{"DE", "DEU", "GERMANY", "DEUTSCHLAND"},
    Country{"AT", "AUT", "AUSTRIA", "ÖSTERREICH"},
    Country{"CH", "CHE", "SWITZERLAND", "SCHWEIZ"},
    Country{"FR", "FRA", "FRANCE", "FRANKREICH"},
    Country{"BE", "BEL", "BELGIUM", "BELGIEN"},
    Country{"NL", "NLD", "NETHERLANDS", "NIEDERLANDE"},
    Country{"LU", "LUX", "LUXEMBOURG", "LUXEMBURG"},
    Country{"IT", "ITA", "ITALY", "ITALIEN"},
    Country{"ES", "ESP", "SPAIN", "SPANIEN"},
    Country{"PT", "PRT", "PORTUGAL", "PORTUGAL"},
    Country{"DK", "DNK", "DENMARK", "DÄNEMARK"},
    Country{"SE", "SWE", "SWEDEN", "SCHWEDEN"},
    Country{"NO", "NOR", "NORWAY", "NORWEGEN"},
    Country{"FI", "FIN", "FINLAND", "FINNLAND"},
    Country{"PL", "POL", "POLAND", "POLEN"},
    Country{"JP", "JPN", "JAPAN", "JAPAN"},
    Country{"AU", "AUS", "AUSTRALIA", "AUSTRALIEN"},
    Country{"NZ", "NZL", "NEW ZEALAND", "NEUSEELAND"},
    Country{"BR", "BRA", "BRAZIL", "BRASILIEN"},
    Country{"MX", "MEX", "MEXICO", "MEXIKO"},
};

// The posts known to take the country abroad in their own language: Deutsche Post takes German,
// English or French.
constexpr std::array<std::string_view, 1> kGermanSpeakingPosts{"DE"};

std::string capitals(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

const Country* countryOfCode(std::string_view code) {
  const std::string wanted = capitals(code);
  const auto found = std::find_if(kCountries.begin(), kCountries.end(),
                                  [&](const Country& c) { return c.code == wanted; });
  return found == kCountries.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::string> localeTerritory(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t end = locale.find_first_of(".@");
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
    if (!territory) return std::nullopt;
    return HomeCountry{*territory, std::string(name) + "=" + value};
  }
  return std::nullopt;
}

bool isKnownCountryCode(std::string_view code) {
  return code.size() == 2 && countryOfCode(code) != nullptr;
}

std::string countryLineFromHome(std::string_view code, std::string_view homeCode) {
  const Country* country = countryOfCode(code);
  if (country == nullptr) return capitals(code);
  const std::string home = capitals(homeCode);
  const bool german = std::find(kGermanSpeakingPosts.begin(), kGermanSpeakingPosts.end(), home) !=
                      kGermanSpeakingPosts.end();
  return std::string(german ? country->german : country->english);
}

void placeCountryLine(std::vector<std::string>& lines, std::string_view countryCell, const HomeCountry& home) {
  const std::string_view cell = trimmed(countryCell);
  const std::optional<std::string> code = countryCode(cell);
  if (!code || cell.empty()) return;
  const auto line = std::find_if(lines.rbegin(), lines.rend(),
                                 [&](const std::string& l) { return trimmed(l) == cell; });
  if (line == lines.rend()) return;
  lines.erase(std::next(line).base());
  if (*code == capitals(home.code)) return;
  lines.push_back(countryOfCode(*code) != nullptr ? countryLineFromHome(*code, home.code) : capitals(cell));
}

}  // namespace kestran::files
