#include "files/import/home_country.h"

#include <algorithm>
#include <array>

#include "files/import/address_template.h"

namespace kestran::files {

namespace {

// The countries known, until the names of iso-codes are read: the code, the names in capitals as
// the line abroad writes them (ISO 3166 short names in English, and in German from iso-codes'
// translation), and other names address books write, as lowered() gives them.
struct Country {
  std::string_view code;
  std::string_view alpha3;
  std::string_view english;
  std::string_view german;
  std::array<std::string_view, 5> names;
};

constexpr std::array kCountries{
    Country{"US", "USA", "UNITED STATES", "VEREINIGTE STAATEN",
            {"united states", "united states of america", "u.s.a.", "u.s.", "vereinigte staaten"}},
    Country{"CA", "CAN", "CANADA", "KANADA", {"canada", "kanada"}},
    Country{"GB", "GBR", "UNITED KINGDOM", "VEREINIGTES KÖNIGREICH",
            {"united kingdom", "uk", "great britain", "england", "vereinigtes königreich"}},
    Country{"IE", "IRL", "IRELAND", "IRLAND", {"ireland", "irland", "éire"}},
    Country{"DE", "DEU", "GERMANY", "DEUTSCHLAND", {"germany", "deutschland", "d"}},
    Country{"AT", "AUT", "AUSTRIA", "ÖSTERREICH", {"austria", "österreich", "Österreich", "a"}},
    Country{"CH", "CHE", "SWITZERLAND", "SCHWEIZ", {"switzerland", "schweiz", "suisse", "svizzera"}},
    Country{"FR", "FRA", "FRANCE", "FRANKREICH", {"france", "frankreich"}},
    Country{"BE", "BEL", "BELGIUM", "BELGIEN", {"belgium", "belgien", "belgique", "belgië"}},
    Country{"NL", "NLD", "NETHERLANDS", "NIEDERLANDE", {"netherlands", "the netherlands", "nederland", "niederlande"}},
    Country{"LU", "LUX", "LUXEMBOURG", "LUXEMBURG", {"luxembourg", "luxemburg"}},
    Country{"IT", "ITA", "ITALY", "ITALIEN", {"italy", "italia", "italien"}},
    Country{"ES", "ESP", "SPAIN", "SPANIEN", {"spain", "españa", "spanien"}},
    Country{"PT", "PRT", "PORTUGAL", "PORTUGAL", {"portugal"}},
    Country{"DK", "DNK", "DENMARK", "DÄNEMARK", {"denmark", "danmark", "dänemark"}},
    Country{"SE", "SWE", "SWEDEN", "SCHWEDEN", {"sweden", "sverige", "schweden"}},
    Country{"NO", "NOR", "NORWAY", "NORWEGEN", {"norway", "norge", "norwegen"}},
    Country{"FI", "FIN", "FINLAND", "FINNLAND", {"finland", "suomi", "finnland"}},
    Country{"PL", "POL", "POLAND", "POLEN", {"poland", "polska", "polen"}},
    Country{"JP", "JPN", "JAPAN", "JAPAN", {"japan", "日本"}},
    Country{"AU", "AUS", "AUSTRALIA", "AUSTRALIEN", {"australia", "australien"}},
    Country{"NZ", "NZL", "NEW ZEALAND", "NEUSEELAND", {"new zealand", "neuseeland"}},
    Country{"BR", "BRA", "BRAZIL", "BRASILIEN", {"brazil", "brasil", "brasilien"}},
    Country{"MX", "MEX", "MEXICO", "MEXIKO", {"mexico", "méxico", "mexiko"}},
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

std::optional<std::string> countryCode(std::string_view cell) {
  const std::string_view text = trimmed(cell);
  if (text.empty()) return std::nullopt;
  const std::string small = lowered(text);
  for (const Country& c : kCountries) {
    if (small == lowered(c.code) || small == lowered(c.alpha3)) return std::string(c.code);
    for (const std::string_view name : c.names) {
      if (!name.empty() && (small == name || text == name)) return std::string(c.code);
    }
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
  if (*code != capitals(home.code)) lines.push_back(countryLineFromHome(*code, home.code));
}

}  // namespace kestran::files
