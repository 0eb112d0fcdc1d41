#include "files/import/salutations.h"

#include <algorithm>
#include <array>

#include "console/message_text.h"
#include "files/import/address_template.h"

namespace kestran::files {

namespace {

constexpr std::string_view kDearTitled = "Dear {TITLE} {FAMILY}:";
constexpr std::string_view kDearNamed = "Dear {NAME}:";
constexpr std::string_view kDearTwo = "Dear {FIRST} and {SECOND}:";
constexpr std::string_view kDearFriends = "Dear Friends:";
constexpr std::string_view kSehrGeehrteFrau = "Sehr geehrte Frau {FAMILY},";
constexpr std::string_view kSehrGeehrterHerr = "Sehr geehrter Herr {FAMILY},";
constexpr std::string_view kGutenTag = "Guten Tag {NAME},";
constexpr std::string_view kGutenTagTwo = "Guten Tag {FIRST} und {SECOND},";
constexpr std::string_view kLiebeFreunde = "Liebe Freundinnen und Freunde,";

enum class Form { Woman, Man, Unsaid };

// What a title says of the form of address, and what stands after "Frau" or "Herr": "Frau Dr."
// says Woman and keeps "Dr.". A title that says neither (Dr., Prof.) is Unsaid.
struct TitleReading {
  Form form = Form::Unsaid;
  std::string rest;  // the rest of the title: "Dr." of "Frau Dr."
};

struct TitleWord {
  std::string_view word;  // as lowered() gives it
  Form form;
};
constexpr std::array kTitleWords{
    TitleWord{"frau", Form::Woman}, TitleWord{"fr.", Form::Woman},  TitleWord{"ms.", Form::Woman},
    TitleWord{"ms", Form::Woman},   TitleWord{"mrs.", Form::Woman}, TitleWord{"mrs", Form::Woman},
    TitleWord{"miss", Form::Woman}, TitleWord{"herr", Form::Man},   TitleWord{"herrn", Form::Man},
    TitleWord{"hr.", Form::Man},    TitleWord{"mr.", Form::Man},    TitleWord{"mr", Form::Man},
};

TitleReading readTitle(std::string_view title) {
  // The word that says the form may stand anywhere: "Frau Dr." or, from two columns, "Dr. Frau".
  TitleReading reading;
  std::string_view rest = trimmed(title);
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : trimmed(rest.substr(blank));
    const std::string small = lowered(word);
    const auto found = std::find_if(kTitleWords.begin(), kTitleWords.end(),
                                    [&](const TitleWord& w) { return w.word == small; });
    if (found != kTitleWords.end() && reading.form == Form::Unsaid) {
      reading.form = found->form;
      continue;
    }
    if (!reading.rest.empty()) reading.rest += ' ';
    reading.rest += word;
  }
  return reading;
}

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// The name as the salutation writes it without a title: given and family name, else the whole.
std::string plainName(const PersonName& name) {
  std::string text = joined({name.given, name.family});
  return text.empty() ? name.whole : text;
}

// The formal salutation's name part in German: "Frau Dr. Muster"; none when the title says no form.
std::optional<std::string> germanFormal(const PersonName& name, bool first) {
  const TitleReading title = readTitle(name.title);
  if (title.form == Form::Unsaid || name.family.empty()) return std::nullopt;
  std::string family = joined({title.rest, name.family});
  std::string text = filled(title.form == Form::Woman ? kSehrGeehrteFrau : kSehrGeehrterHerr, {{"FAMILY", family}});
  text.pop_back();  // the comma, which the caller puts
  if (!first) text[0] = 's';
  return text;
}

// The English title as written with the family name: "Ms. Able", "Dr. Able".
std::optional<std::string> englishFormal(const PersonName& name) {
  if (trimmed(name.title).empty() || name.family.empty()) return std::nullopt;
  return joined({trimmed(name.title), name.family});
}

}  // namespace

std::optional<std::string> personalSalutation(const PersonName& name, ColumnLanguage language) {
  const std::string plain = plainName(name);
  if (language == ColumnLanguage::German) {
    if (const auto formal = germanFormal(name, true)) return *formal + ",";
    // A title that says no form (Dr., Prof.) goes before the whole name.
    const std::string title(trimmed(name.title));
    if (plain.empty()) return std::nullopt;
    return filled(kGutenTag, {{"NAME", joined({title, plain})}});
  }
  if (const auto formal = englishFormal(name)) {
    return filled(kDearTitled, {{"TITLE", std::string(trimmed(name.title))}, {"FAMILY", name.family}});
  }
  if (plain.empty()) return std::nullopt;
  return filled(kDearNamed, {{"NAME", plain}});
}

std::string householdSalutation(const std::vector<PersonName>& people, ColumnLanguage language) {
  const bool german = language == ColumnLanguage::German;
  if (people.size() == 2) {
    if (german) {
      const auto first = germanFormal(people[0], true);
      const auto second = germanFormal(people[1], false);
      if (first && second) return *first + ", " + *second + ",";
    } else {
      const auto first = englishFormal(people[0]);
      const auto second = englishFormal(people[1]);
      if (first && second) return filled(kDearTwo, {{"FIRST", *first}, {"SECOND", *second}});
    }
    if (!people[0].given.empty() && !people[1].given.empty()) {
      return filled(german ? kGutenTagTwo : kDearTwo, {{"FIRST", people[0].given}, {"SECOND", people[1].given}});
    }
  }
  return std::string(german ? kLiebeFreunde : kDearFriends);
}

}  // namespace kestran::files
