#include "files/import/countries.h"

#include <algorithm>
#include <iterator>

namespace kestran::files {

namespace {

struct CountryName {
  std::string_view name;  // as comparable() gives it
  std::string_view code;
};

struct CountryNameAbroad {
  std::string_view code;  // ISO 3166 alpha-2
  std::string_view english;
  std::string_view german;
};

struct CarSign {
  std::string_view sign;       // "D"
  std::string_view countries;  // "DE"; "SD SS" for a sign of two
};

#include "postal_formats.inc"

// The name as the table holds it: capitals of ASCII and Latin-1 made small, dots left out, blank
// runs made one (tools/postal-formats writes its names the same way).
std::string comparable(std::string_view name) {
  std::string text;
  bool blank = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (c == '.') continue;
    if (blank && !text.empty()) text += ' ';
    blank = false;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    text += c;
    // U+00C0 to U+00DE but U+00D7: C3 80 to C3 9E, small 0x20 above.
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (static_cast<unsigned char>(c) == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
      text += static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return text;
}

}  // namespace

std::optional<std::string> countryCode(std::string_view name) {
  const std::string key = comparable(name);
  if (key.empty()) return std::nullopt;
  const auto end = std::end(kCountryNames) - 1;  // the table ends in an empty row
  const auto at = std::lower_bound(std::begin(kCountryNames), end, key,
                                   [](const CountryName& row, const std::string& k) { return row.name < k; });
  if (at != end && at->name == key) return std::string(at->code);
  if (const std::vector<std::string_view> countries = countriesOfCarSign(name); countries.size() == 1)
    return std::string(countries.front());
  // Without the data, a two-letter code is taken as it stands.
  if (!kPostalDataKnown && key.size() == 2) {
    std::string code = key;
    for (char& c : code) c = static_cast<char>(c - 'a' + 'A');
    return code;
  }
  return std::nullopt;
}

std::vector<std::string_view> countriesOfCarSign(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \t"), last = cell.find_last_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::string_view sign = cell.substr(first, last - first + 1);
  const auto end = std::end(kCarSigns) - 1;  // the table ends in an empty row
  const auto at = std::lower_bound(std::begin(kCarSigns), end, sign,
                                   [](const CarSign& row, std::string_view s) { return row.sign < s; });
  if (at == end || at->sign != sign) return {};
  std::vector<std::string_view> countries;
  for (std::string_view rest = at->countries; !rest.empty();) {
    const std::size_t blank = std::min(rest.find(' '), rest.size());
    countries.push_back(rest.substr(0, blank));
    rest.remove_prefix(std::min(blank + 1, rest.size()));
  }
  return countries;
}

const PostalFormat& postalFormat(std::string_view code) {
  const auto last = std::end(kPostalFormats) - 1;  // the generic format
  const auto at = std::find_if(std::begin(kPostalFormats), last,
                               [&](const PostalFormat& format) { return format.code == code; });
  return *at;
}

std::optional<std::string_view> countryNameAbroad(std::string_view code, NameLanguage language) {
  const auto end = std::end(kCountryNamesAbroad) - 1;  // the table ends in an empty row
  const auto at = std::lower_bound(std::begin(kCountryNamesAbroad), end, code,
                                   [](const CountryNameAbroad& row, std::string_view c) { return row.code < c; });
  if (at == end || at->code != code) return std::nullopt;
  return language == NameLanguage::german ? at->german : at->english;
}

bool postalDataKnown() {
  return kPostalDataKnown;
}

}  // namespace kestran::files
