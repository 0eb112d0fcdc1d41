/*
 * Names the people at one address together and keeps track of who shares which address.
 * Households::add runs once for each row: with merging it gathers people under the first row's
 * entry, without it it only counts shared addresses. The gathered people can then be turned into
 * name forms, from which householdNameLine takes the first that fits.
 */
#include "files/import/households.h"

#include <algorithm>

#include "console/message_text.h"
#include "files/import/address_template.h"

namespace kestran::files {

namespace {

struct Forms {
  std::string_view sameFamily;    // {FIRST} and {SECOND} {FAMILY}
  std::string_view twoFamilies;   // {FIRST} and {SECOND}, each a whole name
  std::string_view family;        // {FAMILY}
  std::string_view andHousehold;  // {FIRST}, a whole name
};

constexpr Forms kEnglish{"{FIRST} and {SECOND} {FAMILY}", "{FIRST} and {SECOND}", "The {FAMILY} Family",
                         "{FIRST} and household"};
constexpr Forms kGerman{"{FIRST} und {SECOND} {FAMILY}", "{FIRST} und {SECOND}", "Familie {FAMILY}",
                        "{FIRST} und Haushalt"};

// Given and family name with a blank between when both are there; the undivided name serves only
// when both are empty.
std::string wholeName(const PersonName& person) {
  std::string text = person.given;
  if (!person.family.empty()) text += (text.empty() ? "" : " ") + person.family;
  return text.empty() ? person.whole : text;
}

}  // namespace

std::vector<std::string> householdNameForms(const std::vector<PersonName>& people, ColumnLanguage language) {
  const Forms& forms = language == ColumnLanguage::German ? kGerman : kEnglish;
  std::vector<std::string> result;
  if (people.empty()) return result;
  const std::string family = people.front().family;
  // Family names are compared without regard to case, and the first person's spelling is the one
  // printed. An empty first family name makes this false, so nobody is joined under a missing
  // name.
  const bool oneFamily =
      !family.empty() && std::all_of(people.begin(), people.end(), [&](const PersonName& p) {
        return lowered(p.family) == lowered(family);
      });
  const bool givenNames =
      std::all_of(people.begin(), people.end(), [](const PersonName& p) { return !p.given.empty(); });
  const std::string first = wholeName(people.front());
  if (people.size() == 2) {
    // Two people of one family, one of them without a given name, get neither form here: only the
    // family form below is left.
    if (oneFamily && givenNames) {
      result.push_back(filled(forms.sameFamily,
                              {{"FIRST", people[0].given}, {"SECOND", people[1].given}, {"FAMILY", family}}));
    } else if (!oneFamily) {
      result.push_back(filled(forms.twoFamilies, {{"FIRST", first}, {"SECOND", wholeName(people[1])}}));
    }
  }
  if (oneFamily) {
    result.push_back(filled(forms.family, {{"FAMILY", family}}));
  } else {
    result.push_back(filled(forms.andHousehold, {{"FIRST", first}}));
  }
  return result;
}

std::string householdNameLine(const std::vector<PersonName>& people, ColumnLanguage language,
                              const std::function<bool(const std::string&)>& fits) {
  const std::vector<std::string> forms = householdNameForms(people, language);
  if (forms.empty()) return {};
  const auto found = std::find_if(forms.begin(), forms.end(), fits);
  return found == forms.end() ? forms.back() : *found;
}

bool Households::add(std::optional<std::size_t> firstRow, std::size_t row, const PersonName& person,
                     std::uint64_t entry, std::size_t nameLines, bool inCapitals) {
  constexpr std::size_t kRowsNamed = 10;
  if (!merge_) {
    // An address is counted when its second row comes, and once only: rows 2, 5 and 9 at one
    // address add one to the count and name row 2.
    if (firstRow && !counted_[*firstRow]) {
      counted_[*firstRow] = true;
      ++sharedCount_;
      if (sharedFirstRows_.size() < kRowsNamed) sharedFirstRows_.push_back(*firstRow);
    }
    return false;
  }
  if (!firstRow) {
    // The size before push_back is the index the new household will have. An index stays good when
    // the vector grows, as a pointer would not.
    at_.emplace(row, households_.size());
    households_.push_back(Household{entry, nameLines, {row}, {person}, inCapitals});
    return false;
  }
  const auto at = at_.find(*firstRow);
  if (at == at_.end()) return false;  // its first row made no entry of a person
  Household& household = households_[at->second];
  household.rows.push_back(row);
  household.people.push_back(person);
  return true;
}

std::vector<const Households::Household*> Households::shared() const {
  std::vector<const Household*> result;
  for (const Household& household : households_) {
    // The pointers lead into households_, so they hold only until a later add makes the vector
    // grow.
    if (household.people.size() > 1) result.push_back(&household);
  }
  return result;
}

}  // namespace kestran::files
