#include "files/import/column_meanings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "files/import/address_template.h"

namespace kestran::files {

namespace {

using enum AddressPart;
using enum AddressKind;

// The name with capitals A to Z made small and blank runs made one blank.
std::string normalised(std::string_view name) {
  std::string text;
  for (const char c : lowered(trimmed(name))) {
    if (c == ' ' || c == '\t') {
      if (!text.empty() && text.back() == ' ') continue;
      text += ' ';
    } else {
      text += c;
    }
  }
  return text;
}

struct NamePart {
  std::string_view name;
  AddressPart part;
  ColumnLanguage language;
  ExportFamily family = ExportFamily::Plain;
};

// The columns of a person's name and the company, which no address kind qualifies.
constexpr std::array kNameParts{
    NamePart{"title", Title, ColumnLanguage::English},
    NamePart{"name prefix", Title, ColumnLanguage::English},
    NamePart{"first name", Given, ColumnLanguage::English},
    NamePart{"given name", Given, ColumnLanguage::English},
    NamePart{"firstname", Given, ColumnLanguage::English},
    NamePart{"forename", Given, ColumnLanguage::English},
    NamePart{"middle name", Middle, ColumnLanguage::English},
    NamePart{"additional name", Middle, ColumnLanguage::English},
    NamePart{"last name", Family, ColumnLanguage::English},
    NamePart{"family name", Family, ColumnLanguage::English},
    NamePart{"lastname", Family, ColumnLanguage::English},
    NamePart{"surname", Family, ColumnLanguage::English},
    NamePart{"suffix", Suffix, ColumnLanguage::English},
    NamePart{"name suffix", Suffix, ColumnLanguage::English},
    NamePart{"name", Display, ColumnLanguage::English},
    NamePart{"display name", Display, ColumnLanguage::English},
    NamePart{"full name", Display, ColumnLanguage::English},
    NamePart{"company", Company, ColumnLanguage::English},
    NamePart{"company name", Company, ColumnLanguage::English},
    NamePart{"organization", Company, ColumnLanguage::English},
    NamePart{"organisation", Company, ColumnLanguage::English},
    NamePart{"organization name", Company, ColumnLanguage::English, ExportFamily::WebMail},
    NamePart{"organization 1 - name", Company, ColumnLanguage::English, ExportFamily::WebMail},
    NamePart{"anrede", Title, ColumnLanguage::German},
    NamePart{"titel", Title, ColumnLanguage::German},
    NamePart{"vorname", Given, ColumnLanguage::German},
    NamePart{"weitere vornamen", Middle, ColumnLanguage::German},
    NamePart{"2. vorname", Middle, ColumnLanguage::German},
    NamePart{"nachname", Family, ColumnLanguage::German},
    NamePart{"anzeigename", Display, ColumnLanguage::German},
    NamePart{"firma", Company, ColumnLanguage::German},
    NamePart{"name1", Company, ColumnLanguage::German, ExportFamily::FirmAndContact},
    NamePart{"name2", Company, ColumnLanguage::German, ExportFamily::FirmAndContact},
};

struct PlacePart {
  std::string_view name;
  AddressPart part;
  int line;
  ColumnLanguage language;
};

// The columns of an address, once the words that say whose address it is are taken off.
constexpr std::array kPlaceParts{
    PlacePart{"street", Street, 1, ColumnLanguage::English},
    PlacePart{"street 2", Street, 2, ColumnLanguage::English},
    PlacePart{"street 3", Street, 3, ColumnLanguage::English},
    PlacePart{"street address", Street, 1, ColumnLanguage::English},
    PlacePart{"street name", Street, 1, ColumnLanguage::English},
    PlacePart{"address 1", StreetOrWhole, 1, ColumnLanguage::English},
    PlacePart{"address line 1", Street, 1, ColumnLanguage::English},
    PlacePart{"address line 2", Street, 2, ColumnLanguage::English},
    PlacePart{"address line 3", Street, 3, ColumnLanguage::English},
    PlacePart{"address", StreetOrWhole, 1, ColumnLanguage::English},
    PlacePart{"address 2", Street, 2, ColumnLanguage::English},
    PlacePart{"address 3", Street, 3, ColumnLanguage::English},
    PlacePart{"extended address", Street, 4, ColumnLanguage::English},
    PlacePart{"po box", PoBox, 1, ColumnLanguage::English},
    PlacePart{"address po box", PoBox, 1, ColumnLanguage::English},
    PlacePart{"city", Town, 1, ColumnLanguage::English},
    PlacePart{"town", Town, 1, ColumnLanguage::English},
    PlacePart{"state", Region, 1, ColumnLanguage::English},
    PlacePart{"region", Region, 1, ColumnLanguage::English},
    PlacePart{"province", Region, 1, ColumnLanguage::English},
    PlacePart{"county", Region, 1, ColumnLanguage::English},
    PlacePart{"postal code", Postcode, 1, ColumnLanguage::English},
    PlacePart{"postcode", Postcode, 1, ColumnLanguage::English},
    PlacePart{"post code", Postcode, 1, ColumnLanguage::English},
    PlacePart{"zip", Postcode, 1, ColumnLanguage::English},
    PlacePart{"zipcode", Postcode, 1, ColumnLanguage::English},
    PlacePart{"zip code", Postcode, 1, ColumnLanguage::English},
    PlacePart{"country", Country, 1, ColumnLanguage::English},
    PlacePart{"country/region", Country, 1, ColumnLanguage::English},
    PlacePart{"formatted", Whole, 1, ColumnLanguage::English},
    PlacePart{"type", Type, 1, ColumnLanguage::English},
    PlacePart{"label", Type, 1, ColumnLanguage::English},
    PlacePart{"adresse", StreetOrWhole, 1, ColumnLanguage::German},
    PlacePart{"adresse 2", Street, 2, ColumnLanguage::German},
    PlacePart{"straße", Street, 1, ColumnLanguage::German},
    PlacePart{"straße 2", Street, 2, ColumnLanguage::German},
    PlacePart{"straße 3", Street, 3, ColumnLanguage::German},
    PlacePart{"ort", Town, 1, ColumnLanguage::German},
    PlacePart{"bundesland", Region, 1, ColumnLanguage::German},
    PlacePart{"bundesland/kanton", Region, 1, ColumnLanguage::German},
    PlacePart{"plz", Postcode, 1, ColumnLanguage::German},
    PlacePart{"postleitzahl", Postcode, 1, ColumnLanguage::German},
    PlacePart{"land", Country, 1, ColumnLanguage::German},
    PlacePart{"land/region", Country, 1, ColumnLanguage::German},
};

// A part the address words leave, or none.
std::optional<ColumnMeaning> placePart(std::string_view rest, AddressKind kind, ExportFamily family) {
  for (const PlacePart& place : kPlaceParts) {
    if (rest != place.name) continue;
    // The web mail's "Type" and "Formatted" belong to its numbered addresses alone.
    if ((place.part == Type || place.part == Whole) && kind != Numbered) return std::nullopt;
    return ColumnMeaning{place.part, kind, 0, place.line, place.language, family};
  }
  return std::nullopt;
}

struct KindWords {
  std::string_view words;
  AddressKind kind;
  ColumnLanguage language;
};

constexpr std::array kKindPrefixes{
    KindWords{"business ", Business, ColumnLanguage::English},
    KindWords{"work ", Business, ColumnLanguage::English},
    KindWords{"home ", Home, ColumnLanguage::English},
    KindWords{"other ", Other, ColumnLanguage::English},
    KindWords{"dienstlich: ", Business, ColumnLanguage::German},
    KindWords{"privat: ", Home, ColumnLanguage::German},
    KindWords{"weitere ", Other, ColumnLanguage::German},
    KindWords{"weiterer ", Other, ColumnLanguage::German},
    KindWords{"weiteres ", Other, ColumnLanguage::German},
    KindWords{"weiteres/e ", Other, ColumnLanguage::German},
};

constexpr std::array kKindSuffixes{
    KindWords{" geschäftlich", Business, ColumnLanguage::German},
    KindWords{" (geschäftlich)", Business, ColumnLanguage::German},
    KindWords{" privat", Home, ColumnLanguage::German},
    KindWords{" (privat)", Home, ColumnLanguage::German},
};

// "address 2 - " of the web mail's "Address 2 - City": the number, and where the part begins.
std::optional<std::pair<int, std::size_t>> webMailNumber(std::string_view name) {
  constexpr std::string_view kAddress = "address ";
  if (!name.starts_with(kAddress)) return std::nullopt;
  std::size_t at = kAddress.size();
  int number = 0;
  while (at < name.size() && name[at] >= '0' && name[at] <= '9' && number < 1000) {
    number = number * 10 + (name[at++] - '0');
  }
  if (at == kAddress.size() || number == 0 || name.substr(at, 3) != " - ") return std::nullopt;
  return std::pair{number, at + 3};
}

}  // namespace

std::optional<ColumnMeaning> meaningOfColumn(std::string_view columnName) {
  const std::string name = normalised(columnName);
  for (const NamePart& part : kNameParts) {
    if (name == part.name) return ColumnMeaning{part.part, Plain, 0, 1, part.language, part.family};
  }
  if (const auto numbered = webMailNumber(name)) {
    auto meaning =
        placePart(std::string_view(name).substr(numbered->second), Numbered, ExportFamily::WebMail);
    if (meaning) meaning->number = numbered->first;
    return meaning;
  }
  for (const KindWords& prefix : kKindPrefixes) {
    if (!name.starts_with(prefix.words)) continue;
    if (auto meaning = placePart(std::string_view(name).substr(prefix.words.size()), prefix.kind,
                                 ExportFamily::DesktopMail)) {
      if (prefix.language == ColumnLanguage::German) meaning->language = ColumnLanguage::German;
      return meaning;
    }
  }
  // "Straße geschäftlich 2": the street's line number stands after the words of its kind.
  std::string_view core = name;
  int line = 1;
  if (core.size() > 2 && core[core.size() - 2] == ' ' && (core.back() == '2' || core.back() == '3')) {
    line = core.back() - '0';
    core.remove_suffix(2);
  }
  for (const KindWords& suffix : kKindSuffixes) {
    if (!core.ends_with(suffix.words)) continue;
    if (auto meaning = placePart(core.substr(0, core.size() - suffix.words.size()), suffix.kind,
                                 ExportFamily::DesktopMail)) {
      if (line != 1 && meaning->part != Street) return std::nullopt;
      meaning->line = std::max(meaning->line, line);
      meaning->language = ColumnLanguage::German;
      return meaning;
    }
  }
  return placePart(name, Plain, ExportFamily::Plain);
}

bool isPostalPart(AddressPart part) {
  return part == Street || part == StreetOrWhole || part == PoBox || part == Postcode || part == Town ||
         part == Whole;
}

}  // namespace kestran::files
