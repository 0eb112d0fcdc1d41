#include "files/import/header_meanings.h"

#include <algorithm>
#include <map>

namespace kestran::files {

namespace {

using enum AddressPart;

int nameRank(AddressPart part) {
  switch (part) {
    case Title:
      return 0;
    case Given:
      return 1;
    case Middle:
      return 2;
    case Family:
      return 3;
    default:
      return 4;
  }
}

// Takes a column that holds a part of the name or the company; false for any other.
bool takeNamePart(const ColumnMeaning& meaning, std::size_t c, NameColumns& names) {
  switch (meaning.part) {
    case Title:
    case Given:
    case Middle:
    case Family:
    case Suffix:
      names.parts.emplace_back(meaning.part, c);
      if (meaning.part == Given && !names.given) names.given = c;
      if (meaning.part == Family && !names.family) names.family = c;
      return true;
    case Display:
      if (!names.display) names.display = c;
      return true;
    case Company:
      names.companies.push_back(c);
      return true;
    default:
      return false;
  }
}

// Takes a column of an address; of a part that stands once, the first such column.
void takeAddressPart(const ColumnMeaning& meaning, std::size_t c, AddressColumns& address) {
  if (meaning.language != ColumnLanguage::English) address.language = meaning.language;
  const auto first = [&](std::optional<std::size_t>& slot) {
    if (!slot) slot = c;
  };
  switch (meaning.part) {
    case Street:
      address.streets.emplace_back(meaning.line, c);
      break;
    case StreetOrWhole:
      address.streetOrWhole.push_back(c);
      break;
    case PoBox:
      first(address.poBox);
      break;
    case Postcode:
      first(address.postcode);
      break;
    case Town:
      first(address.town);
      break;
    case PostcodeAndTown:
      first(address.postcodeAndTown);
      break;
    case Region:
      first(address.region);
      break;
    case Country:
      first(address.country);
      break;
    case Whole:
      first(address.whole);
      break;
    case Type:
      first(address.type);
      break;
    default:
      break;
  }
}

// "Home Address" beside "Home City" is the street; alone it is the whole address. The streets go
// by their line.
void settle(AddressColumns& address) {
  const bool split = address.postcode || address.town || address.region || address.country ||
                     !address.streets.empty() || address.poBox || address.postcodeAndTown;
  for (const std::size_t c : address.streetOrWhole) {
    if (split || address.whole) {
      address.streets.emplace_back(1, c);
    } else {
      address.whole = c;
    }
  }
  std::stable_sort(address.streets.begin(), address.streets.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

Meanings meaningsOf(const Row& header) {
  Meanings m;
  std::map<std::pair<int, int>, std::size_t> addressAt;  // (kind, number) to its place in addresses
  const std::vector<std::optional<ColumnMeaning>> meanings = meaningsOfColumns(header);
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::optional<ColumnMeaning>& meaning = meanings[c];
    // A job title is never a part of the name or the address.
    if (!meaning || meaning->part == JobTitle) continue;
    if (meaning->language == ColumnLanguage::German) m.german = true;
    if (meaning->language == ColumnLanguage::Japanese) m.japanese = true;
    if (meaning->family == ExportFamily::FirmAndContact) m.firmAndContact = true;
    if (takeNamePart(*meaning, c, m.names)) continue;
    if (meaning->kind == AddressKind::Numbered) m.webMail = true;
    if (meaning->kind != AddressKind::Plain && meaning->kind != AddressKind::Numbered) m.anyKind = true;
    const std::pair key{static_cast<int>(meaning->kind), meaning->number};
    const auto [at, added] = addressAt.try_emplace(key, m.addresses.size());
    if (added) {
      m.addresses.emplace_back();
      m.addresses.back().kind = meaning->kind;
      m.addresses.back().number = meaning->number;
    }
    takeAddressPart(*meaning, c, m.addresses[at->second]);
  }
  // Titles first, then given, middle and family names, and the suffix, each in the order of the columns.
  std::stable_sort(m.names.parts.begin(), m.names.parts.end(),
                   [](const auto& a, const auto& b) { return nameRank(a.first) < nameRank(b.first); });
  for (AddressColumns& address : m.addresses) settle(address);
  return m;
}

bool postalIn(const AddressColumns& address) {
  return partsIn(address) || address.whole;
}

bool partsIn(const AddressColumns& address) {
  return !address.streets.empty() || address.poBox || address.postcode || address.town ||
         address.postcodeAndTown;
}

}  // namespace kestran::files
