/*
 * Reads what a contact export's column holds from its header name, by comparison with fixed
 * tables. A name is first normalised, then tried in turn as a name part, a numbered section or
 * address, a part with words of its kind before it, one with such words behind it, and at last a
 * bare address part; the first table that gives a meaning decides. The meanings of a header are
 * then read once more together, as a "title" depends on its neighbours. A separate helper splits a
 * cell of postcode and town. Nothing is kept between calls.
 */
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
  // Tabs count as blanks, and a run keeps just its first: "Home \t City" becomes "home city".
  // Letters beyond A to Z keep their case, so "Straße" is found as "straße", while a capital "Ä"
  // does not match the "ä" of a table.
  std::string text;
  for (const char c : lowered(trimmed(name))) {
    if (c == ' ' || c == '\t') {
      // The text cannot begin with a blank, as trimmed has taken those off, so a blank at its end
      // means that the run has already been written.
      if (!text.empty() && text.back() == ' ') continue;
      text += ' ';
    } else {
      text += c;
    }
  }
  return text;
}

// One whole column name and what it means. The name must stand here as normalised would write it,
// with A to Z small and single blanks, or no column will ever equal it.
struct NamePart {
  std::string_view name;
  AddressPart part;
  ColumnLanguage language;
  // Stays Plain for names too common to tell which export wrote them; a row of the table that
  // names a family marks a name as a sign of that export.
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
    // A web mail's short set: First, Last, Nickname, Title, Company, Work Address, ...
    NamePart{"first", Given, ColumnLanguage::English, ExportFamily::WebMail},
    NamePart{"last", Family, ColumnLanguage::English, ExportFamily::WebMail},
    NamePart{"job title", JobTitle, ColumnLanguage::English},
    NamePart{"position", JobTitle, ColumnLanguage::German},
    // The vCard's own names, as address books that write vCard's fields in CSV columns name them.
    NamePart{"formatted name", Display, ColumnLanguage::English, ExportFamily::DesktopMail},
    NamePart{"additional names", Middle, ColumnLanguage::English, ExportFamily::DesktopMail},
    NamePart{"honorific prefixes", Title, ColumnLanguage::English, ExportFamily::DesktopMail},
    NamePart{"honorific suffixes", Suffix, ColumnLanguage::English, ExportFamily::DesktopMail},
    // A groupware's export, in German: n_given, n_family, org_name, PLZ/Ort Kombination.
    NamePart{"n_prefix", Title, ColumnLanguage::German, ExportFamily::Groupware},
    NamePart{"n_given", Given, ColumnLanguage::German, ExportFamily::Groupware},
    NamePart{"n_middle", Middle, ColumnLanguage::German, ExportFamily::Groupware},
    NamePart{"n_family", Family, ColumnLanguage::German, ExportFamily::Groupware},
    NamePart{"n_suffix", Suffix, ColumnLanguage::German, ExportFamily::Groupware},
    NamePart{"n_fn", Display, ColumnLanguage::German, ExportFamily::Groupware},
    NamePart{"org_name", Company, ColumnLanguage::German, ExportFamily::Groupware},
    // A Japanese desktop address book: 名 (given), 姓 (family), ミドル ネーム, 会社, 役職.
    NamePart{"\u540d", Given, ColumnLanguage::Japanese, ExportFamily::Japanese},
    NamePart{"\u59d3", Family, ColumnLanguage::Japanese, ExportFamily::Japanese},
    NamePart{"\u30df\u30c9\u30eb \u30cd\u30fc\u30e0", Middle, ColumnLanguage::Japanese,
             ExportFamily::Japanese},
    NamePart{"\u4f1a\u793e", Company, ColumnLanguage::Japanese, ExportFamily::Japanese},
    NamePart{"\u5f79\u8077", JobTitle, ColumnLanguage::Japanese, ExportFamily::Japanese},
};

// One address part by its name alone. The names follow the same spelling rule as those of
// NamePart, and are compared with what is left after the words of the kind or the number have been
// cut off.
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
    PlacePart{"extended", Street, 4, ColumnLanguage::English},
    // A second address line: the flat, the suite, or whom the post goes in care of.
    PlacePart{"apt", Street, 2, ColumnLanguage::English},
    PlacePart{"apt.", Street, 2, ColumnLanguage::English},
    PlacePart{"apartment", Street, 2, ColumnLanguage::English},
    PlacePart{"unit", Street, 2, ColumnLanguage::English},
    PlacePart{"suite", Street, 2, ColumnLanguage::English},
    PlacePart{"apt/suite", Street, 2, ColumnLanguage::English},
    PlacePart{"flat", Street, 2, ColumnLanguage::English},
    PlacePart{"c/o", Street, 2, ColumnLanguage::English},
    PlacePart{"address2", Street, 2, ColumnLanguage::English},
    PlacePart{"adresszusatz", Street, 2, ColumnLanguage::German},
    PlacePart{"locality", Town, 1, ColumnLanguage::English},
    PlacePart{"street2", Street, 2, ColumnLanguage::English},
    PlacePart{"postalcode", Postcode, 1, ColumnLanguage::English},
    PlacePart{"countryname", Country, 1, ColumnLanguage::English},
    PlacePart{"pobox", PoBox, 1, ColumnLanguage::English},
    PlacePart{"post office box", PoBox, 1, ColumnLanguage::English},
    PlacePart{"pin code", Postcode, 1, ColumnLanguage::English},
    PlacePart{"pincode", Postcode, 1, ColumnLanguage::English},
    PlacePart{"plz/ort kombination", PostcodeAndTown, 1, ColumnLanguage::German},
    PlacePart{"plz/ort", PostcodeAndTown, 1, ColumnLanguage::German},
    PlacePart{"plz ort", PostcodeAndTown, 1, ColumnLanguage::German},
    // The Japanese address book's: 番地 (street), 市町村 (town), 都道府県 (prefecture), 郵便番号, 国/地域.
    PlacePart{"\u756a\u5730", Street, 1, ColumnLanguage::Japanese},
    PlacePart{"\u5e02\u753a\u6751", Town, 1, ColumnLanguage::Japanese},
    PlacePart{"\u90fd\u9053\u5e9c\u770c", Region, 1, ColumnLanguage::Japanese},
    PlacePart{"\u90f5\u4fbf\u756a\u53f7", Postcode, 1, ColumnLanguage::Japanese},
    PlacePart{"\u56fd/\u5730\u57df", Country, 1, ColumnLanguage::Japanese},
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
  // The rest must equal a name completely, so "city" is found and "city code" is not. That lets
  // the callers try a prefix or suffix on any column: a wrong cut leaves a rest that matches
  // nothing.
  for (const PlacePart& place : kPlaceParts) {
    if (rest != place.name) continue;
    // The web mail's "Type" and "Formatted" belong to its numbered addresses alone.
    if ((place.part == Type || place.part == Whole) && kind != Numbered) return std::nullopt;
    // The address number is left at 0 here; meaningOfColumn puts it in for the numbered addresses.
    return ColumnMeaning{place.part, kind, 0, place.line, place.language, family};
  }
  // No match is not final for the prefixes and suffixes: the caller goes on to its next words.
  return std::nullopt;
}

// Words before or behind a part that say whose address it is. They include the blank or underscore
// that parts them from the rest, so that they match whole words and the rest can be looked up
// without trimming.
struct KindWords {
  std::string_view words;
  AddressKind kind;
  ColumnLanguage language;
};

// More than one of these can fit a name, and the first whose rest is a known part wins. "home
// address city" is cut by "home address " to "city". "home address 2" is cut by it to "2", which
// is no part, and then by "home " to "address 2", the second street line. A plain "home address"
// lacks the blank at its end, so it too is left to "home ", which gives "address".
constexpr std::array kKindPrefixes{
    KindWords{"business address ", Business, ColumnLanguage::English},
    KindWords{"home address ", Home, ColumnLanguage::English},
    KindWords{"other address ", Other, ColumnLanguage::English},
    KindWords{"adr_one_", Business, ColumnLanguage::German},
    KindWords{"adr_two_", Home, ColumnLanguage::German},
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

// Matched against the end of the name, after a line number there has been taken off. The suffix
// also sets the language of the meaning.
constexpr std::array kKindSuffixes{
    KindWords{" geschäftlich", Business, ColumnLanguage::German},
    KindWords{" (geschäftlich)", Business, ColumnLanguage::German},
    KindWords{" privat", Home, ColumnLanguage::German},
    KindWords{" (privat)", Home, ColumnLanguage::German},
    KindWords{" (\u81ea\u5b85)", Home, ColumnLanguage::Japanese},
    KindWords{" (\u4f1a\u793e)", Business, ColumnLanguage::Japanese},
    KindWords{" (\u305d\u306e\u4ed6)", Other, ColumnLanguage::Japanese},
};

// "address 2 - " of the web mail's "Address 2 - City" (or "section 2 - " of the old web mail's
// "Section 2 - Address"): the number, and where the part begins.
std::optional<std::pair<int, std::size_t>> webMailNumber(std::string_view name,
                                                         std::string_view kAddress = "address ") {
  // The second parameter is the word before the number with its blank, "address " unless the
  // caller gives another.
  if (!name.starts_with(kAddress)) return std::nullopt;
  std::size_t at = kAddress.size();
  int number = 0;
  // The bound on the number keeps it from overflowing: at most 9999 can be reached. A longer one
  // such as "12345" stops after "1234", and the "5" that follows is then not the " - " that must
  // come next, so the name is refused.
  while (at < name.size() && name[at] >= '0' && name[at] <= '9' && number < 1000) {
    number = number * 10 + (name[at++] - '0');
  }
  // Refuses a name without digits, the number 0, and digits without " - " behind them. So "address
  // 2" is not taken for a numbered address and stays a second street line. The substr cannot
  // throw, as the position is at most the length of the name.
  if (at == kAddress.size() || number == 0 || name.substr(at, 3) != " - ") return std::nullopt;
  // For "address 2 - city" the digit stands at 8 and the dash with its blanks from 9 to 11, so the
  // result is 2 and 12, where "city" begins.
  return std::pair{number, at + 3};
}

}  // namespace

// The order of the steps matters. Names that match whole come first, and the numbered forms come
// before the kinds because they settle the answer even when their part is unknown. The bare
// address parts come last, when no word of a kind has given a meaning. An empty name matches
// nothing and has no meaning.
std::optional<ColumnMeaning> meaningOfColumn(std::string_view columnName) {
  const std::string name = normalised(columnName);
  for (const NamePart& part : kNameParts) {
    if (name == part.name) return ColumnMeaning{part.part, Plain, 0, 1, part.language, part.family};
  }
  // The old web mail's sections: a description ("Work", "Personal"), a company, a whole address.
  if (const auto section = webMailNumber(name, "section ")) {
    // The view points into the local name, which lives until the function returns; the meanings
    // given back hold none of its text.
    const std::string_view part = std::string_view(name).substr(section->second);
    // Company stands here for everything that is neither an address nor a description; the next
    // line turns away those that are not a company either.
    const AddressPart meant = part == "address" ? Whole : part == "description" ? Type : Company;
    // Another column of a section ends the search, so it is not tried as an address part further
    // down.
    if (part != "address" && part != "description" && part != "company") return std::nullopt;
    // A company belongs to the person and not to one address, so the section's number is dropped
    // and the kind is Plain, as with the company columns of the table.
    if (meant == Company)
      return ColumnMeaning{Company, Plain, 0, 1, ColumnLanguage::English, ExportFamily::OldWebMail};
    // The section's number is kept, so that the description and the address of "Section 2" both
    // carry 2 and can be brought together.
    return ColumnMeaning{
        meant, Numbered, section->first, 1, ColumnLanguage::English, ExportFamily::OldWebMail};
  }
  // "Address 2 - City" becomes a Town of kind Numbered with the number 2. This is the way by which
  // "Type" and "Formatted" get a meaning, since placePart refuses them for the other kinds.
  if (const auto numbered = webMailNumber(name)) {
    auto meaning =
        placePart(std::string_view(name).substr(numbered->second), Numbered, ExportFamily::WebMail);
    // placePart knows nothing of the number, so it is put in here; an unknown part stays without a
    // meaning.
    if (meaning) meaning->number = numbered->first;
    return meaning;
  }
  // A prefix that fits but leaves an unknown rest does not end the loop, as a shorter one may
  // still leave a known part.
  for (const KindWords& prefix : kKindPrefixes) {
    if (!name.starts_with(prefix.words)) continue;
    if (auto meaning = placePart(std::string_view(name).substr(prefix.words.size()), prefix.kind,
                                 ExportFamily::DesktopMail)) {
      // A German prefix decides the language even where the part has an English name:
      // "adr_one_locality" is a Town of the business address, in German. An English prefix leaves
      // the language of the part as it is.
      if (prefix.language == ColumnLanguage::German) meaning->language = ColumnLanguage::German;
      return meaning;
    }
  }
  // "Straße geschäftlich 2": the street's line number stands after the words of its kind.
  std::string_view core = name;
  // Stays 1 when no number stands at the end, which also marks that there was none to check
  // further down.
  int line = 1;
  if (core.size() > 2 && core[core.size() - 2] == ' ' && (core.back() == '2' || core.back() == '3')) {
    line = core.back() - '0';
    core.remove_suffix(2);
  }
  for (const KindWords& suffix : kKindSuffixes) {
    if (!core.ends_with(suffix.words)) continue;
    if (auto meaning = placePart(core.substr(0, core.size() - suffix.words.size()), suffix.kind,
                                 ExportFamily::DesktopMail)) {
      // A number at the end makes sense for street lines. "Ort geschäftlich 2" and "Adresse privat
      // 2" are therefore given no meaning instead of passing for the first town or address.
      if (line != 1 && meaning->part != Street) return std::nullopt;
      // The number can stand on either side of the kind. "straße privat 2" has 1 from the table
      // and 2 from its end, "straße 2 (privat)" has 2 from the table and 1 here; the larger is
      // right for both.
      meaning->line = std::max(meaning->line, line);
      // Unlike a prefix, the suffix sets the language in each case, so an English part with a
      // Japanese suffix counts as Japanese.
      meaning->language = suffix.language;
      return meaning;
    }
  }
  // Looks up the full name and not the core: "street 3" is a name of the table, and without its
  // number it would become the first street line.
  return placePart(name, Plain, ExportFamily::Plain);
}

// Region, Country and Type are left out, so a row that has no more than a country does not count
// as having a postal address by this test.
bool isPostalPart(AddressPart part) {
  return part == Street || part == StreetOrWhole || part == PoBox || part == Postcode || part == Town ||
         part == Whole || part == PostcodeAndTown;
}

// The result has one entry for each column, in the header's order, so that it can be indexed by
// column; an unknown name has an empty entry. The titles wait for a second pass, because the
// middle name or suffix that decides about them may stand to their right.
std::vector<std::optional<ColumnMeaning>> meaningsOfColumns(const std::vector<std::string>& header) {
  std::vector<std::optional<ColumnMeaning>> meanings;
  bool nameInParts = false;  // a middle name or a suffix beside the first and last names
  for (const std::string& name : header) {
    meanings.push_back(meaningOfColumn(name));
    const auto& meaning = meanings.back();
    if (meaning && (meaning->part == Middle || meaning->part == Suffix)) nameInParts = true;
  }
  for (std::size_t c = 0; c < header.size(); ++c) {
    auto& meaning = meanings[c];
    // Just the English "title" is open to doubt; "Name Prefix", "Anrede" and "Titel" stay titles.
    // With "First Name, Last Name, Title" it becomes a job title, and one "Middle Name" or
    // "Suffix" more in the header keeps it a person's title.
    if (meaning && meaning->part == Title && !nameInParts && normalised(header[c]) == "title")
      meaning->part = JobTitle;
  }
  return meanings;
}

// The words are first parted, then the run from first up to last is taken as the postcode and all
// the others as the town, whichever side they stand on.
std::pair<std::string, std::string> splitPostcodeAndTown(std::string_view cell) {
  const std::string_view text = trimmed(cell);
  const auto hasDigit = [](std::string_view word) {
    return word.find_first_of("0123456789") != std::string_view::npos;
  };
  // Views into the caller's cell, which has to live as long as they are used; the results are
  // copies.
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    // At the last word find gives npos, which min turns into the end of the text; the position
    // then passes the end and the loop stops. Two blanks in a row give an empty word, which is
    // skipped, so words[last][0] below is there to read.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::size_t first = 0;
  while (first < words.size() && !hasDigit(words[first])) ++first;
  // An empty cell ends here too, with both parts empty. A town without a postcode keeps the blanks
  // inside it as they were written.
  if (first == words.size()) return {"", std::string(text)};
  // One past the last word of the postcode. With "SW9 8PJ London" first is 0 and last starts at 1;
  // "8PJ" is short, starts with a digit and has a capital, so last becomes 2. With "21222 Köln" it
  // stays 1.
  std::size_t last = first + 1;
  // "SW9 8PJ": a second word of digits and letters that starts with a digit.
  if (last < words.size() && words[last].size() <= 4 && words[last][0] >= '0' && words[last][0] <= '9' &&
      words[last].find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string_view::npos)
    ++last;
  std::string postcode, town;
  // Words before the postcode go to the town as well: "London SW9 8PJ" gives the postcode "SW9
  // 8PJ" and the town "London". The words are joined again by single blanks.
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string& into = i >= first && i < last ? postcode : town;
    if (!into.empty()) into += ' ';
    into += words[i];
  }
  return {postcode, town};
}

}  // namespace kestran::files
