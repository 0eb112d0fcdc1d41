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
  // Without the data, a two-letter code is taken as it stands.
  if (!kPostalDataKnown && key.size() == 2) {
    std::string code = key;
    for (char& c : code) c = static_cast<char>(c - 'a' + 'A');
    return code;
  }
  return std::nullopt;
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
