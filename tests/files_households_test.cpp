// A household's name line and salutation, and the salutation of one person, in the list's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/import/households.h"
#include "files/import/salutations.h"

namespace kestran::files {
namespace {

using enum ColumnLanguage;

// The room test handed to householdNameLine, which tries its forms against it. Exactly 44 still
// fits, and size() counts bytes, so a letter such as "ß" takes two in UTF-8.
const auto kEnvelopeRoom = [](const std::string& line) { return line.size() <= 44; };

// Each row fixes which form wins for a set of people. Two people are named together if the line
// fits, and a family name they share is written once. Otherwise the line falls back to the family
// when everyone shares the name, or to the first person "and household" when they don't.
TEST(FilesHouseholds, NameLinesTakeTheLongestFormThatFits) {
  struct Case {
    const char* what;
    // The four strings are positional: title, given name, family name, and a whole name for a list
    // that doesn't split it. A value in the wrong place still compiles.
    std::vector<PersonName> people;
    ColumnLanguage language;
    std::string nameLine;
  };
  // Family names are compared without regard to case, and the first person's spelling is printed:
  // "Able" and "ABLE" give "Ann and Bo Able". The long rows fail on length: "Maximiliane-Theresa
  // and Bartholomaeus Oberhollenzer" is 51 bytes, and the two full names with different family
  // names are 56, while "Maximiliane Oberhollenzer and household" is 39.
  const Case cases[] = {
      {"two with one family name", {{"", "Ann", "Able", ""}, {"", "Bo", "Able", ""}}, English, "Ann and Bo Able"},
      {"the family name in other capitals", {{"", "Ann", "Able", ""}, {"", "Bo", "ABLE", ""}}, English,
       "Ann and Bo Able"},
      {"two family names", {{"", "Ann", "Able", ""}, {"", "Bo", "Best", ""}}, English, "Ann Able and Bo Best"},
      {"three with one family name", {{"", "Ann", "Able", ""}, {"", "Bo", "Able", ""}, {"", "Cy", "Able", ""}},
       English, "The Able Family"},
      {"three names", {{"", "Ann", "Able", ""}, {"", "Bo", "Best", ""}, {"", "Cy", "Able", ""}}, English,
       "Ann Able and household"},
      {"whole names only", {{"", "", "", "Ann Able"}, {"", "", "", "Bo Best"}}, English, "Ann Able and Bo Best"},
      {"one without a given name", {{"", "Ann", "Able", ""}, {"", "", "Able", ""}}, English, "The Able Family"},
      {"two too long for a #10 envelope, one family name",
       {{"", "Maximiliane-Theresa", "Oberhollenzer", ""}, {"", "Bartholomaeus", "Oberhollenzer", ""}}, English,
       "The Oberhollenzer Family"},
      {"two too long for a #10 envelope, two family names",
       {{"", "Maximiliane", "Oberhollenzer", ""}, {"", "Bartholomaeus", "Winterbottom", ""}}, English,
       "Maximiliane Oberhollenzer and household"},
      {"German, one family name", {{"", "Anna", "Muster", ""}, {"", "Bernd", "Muster", ""}}, German,
       "Anna und Bernd Muster"},
      {"German, two family names", {{"", "Anna", "Muster", ""}, {"", "Bernd", "Beispiel", ""}}, German,
       "Anna Muster und Bernd Beispiel"},
      {"German, three with one family name",
       {{"", "Anna", "Muster", ""}, {"", "Bernd", "Muster", ""}, {"", "Carl", "Muster", ""}}, German,
       "Familie Muster"},
      {"German, three names", {{"", "Anna", "Muster", ""}, {"", "Bernd", "Beispiel", ""}, {"", "Carl", "", ""}},
       German, "Anna Muster und Haushalt"},
  };
  for (const Case& c : cases) {
    // The rows share one expectation, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(householdNameLine(c.people, c.language, kEnvelopeRoom), c.nameLine);
  }
  // When no form fits, the shortest: the envelope's line is broken at a blank later.
  const std::vector<PersonName> long_ = {{"", "A", "Oberhollenzer-Winterbottom-Featherstonehaugh", ""},
                                         {"", "B", "Oberhollenzer-Winterbottom-Featherstonehaugh", ""}};
  // The result may break the limit, so a caller can't take it as fitting: this one is 4 + 44 + 7 =
  // 55 bytes.
  EXPECT_EQ(householdNameLine(long_, English, kEnvelopeRoom),
            "The Oberhollenzer-Winterbottom-Featherstonehaugh Family");
}

TEST(FilesHouseholds, SalutationsInTheListsLanguageAndForm) {
  struct Case {
    const char* what;
    PersonName name;
    ColumnLanguage language;
    // No value means that there is nobody to greet, which a caller has to tell apart from a text.
    std::optional<std::string> salutation;
  };
  // A title is used only together with a family name, so "Mr." with just "Bo" becomes "Dear Bo:".
  // In German the title also decides the ending of "geehrte" or "geehrter"; "Herrn" and "Mr." both
  // count as "Herr", and "Dr. Herr" is turned round to "Herr Dr.".
  const Case cases[] = {
      {"an English title", {"Ms.", "Ann", "Able", ""}, English, "Dear Ms. Able:"},
      {"a doctor", {"Dr.", "Ann", "Able", ""}, English, "Dear Dr. Able:"},
      {"no title", {"", "Ann", "Able", ""}, English, "Dear Ann Able:"},
      {"a title without a family name", {"Mr.", "Bo", "", ""}, English, "Dear Bo:"},
      {"a whole name only", {"", "", "", "Ann Able"}, English, "Dear Ann Able:"},
      {"no name", {"", "", "", ""}, English, std::nullopt},
      {"Frau", {"Frau", "Erika", "Muster", ""}, German, "Sehr geehrte Frau Muster,"},
      {"Herr", {"Herr", "Max", "Muster", ""}, German, "Sehr geehrter Herr Muster,"},
      {"Herrn, as an address writes it", {"Herrn", "Max", "Muster", ""}, German, "Sehr geehrter Herr Muster,"},
      {"Frau Dr.", {"Frau Dr.", "Erika", "Muster", ""}, German, "Sehr geehrte Frau Dr. Muster,"},
      {"Dr. and Herr from two columns", {"Dr. Herr", "Udo", "Korn", ""}, German, "Sehr geehrter Herr Dr. Korn,"},
      {"an English title in German columns", {"Mr.", "Max", "Muster", ""}, German, "Sehr geehrter Herr Muster,"},
      // A title that says no form of address: nothing is guessed from the first name.
      {"Dr. alone", {"Dr.", "Erika", "Muster", ""}, German, "Guten Tag Dr. Erika Muster,"},
      {"German without a title", {"", "Erika", "Muster", ""}, German, "Guten Tag Erika Muster,"},
      {"German, a whole name only", {"", "", "", "Klaus-Dieter Weißgerber"}, German,
       "Guten Tag Klaus-Dieter Weißgerber,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(personalSalutation(c.name, c.language), c.salutation);
  }
}

TEST(FilesHouseholds, OneSalutationForAHousehold) {
  struct Case {
    const char* what;
    std::vector<PersonName> people;
    ColumnLanguage language;
    // A plain string, unlike the optional for one person: a household whose names can't be used
    // gets a general greeting instead of none.
    std::string salutation;
  };
  // Titles are used only if both people have one that gives a form of address; otherwise both lose
  // them and given names are tried. So "Dr." beside "Herr" gives "Guten Tag Erika und Max,". Three
  // people, or two known only by whole names, get the general greeting.
  const Case cases[] = {
      {"two given names", {{"", "Ann", "Able", ""}, {"", "Bo", "Best", ""}}, English, "Dear Ann and Bo:"},
      {"two with titles", {{"Ms.", "Ann", "Able", ""}, {"Mr.", "Bo", "Able", ""}}, English,
       "Dear Ms. Able and Mr. Able:"},
      {"one of two with a title", {{"Ms.", "Ann", "Able", ""}, {"", "Bo", "Able", ""}}, English,
       "Dear Ann and Bo:"},
      {"three", {{"", "Ann", "Able", ""}, {"", "Bo", "Able", ""}, {"", "Cy", "Able", ""}}, English,
       "Dear Friends:"},
      {"two without given names", {{"", "", "", "Ann Able"}, {"", "", "", "Bo Best"}}, English, "Dear Friends:"},
      {"German, Frau and Herr", {{"Frau", "Erika", "Muster", ""}, {"Herr", "Max", "Muster", ""}}, German,
       "Sehr geehrte Frau Muster, sehr geehrter Herr Muster,"},
      {"German, a title that says no form", {{"Dr.", "Erika", "Muster", ""}, {"Herr", "Max", "Muster", ""}},
       German, "Guten Tag Erika und Max,"},
      {"German, three", {{"", "A", "M", ""}, {"", "B", "M", ""}, {"", "C", "M", ""}}, German,
       "Liebe Freundinnen und Freunde,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No room test is passed here: unlike the name line, a salutation is chosen without regard to
    // its length.
    EXPECT_EQ(householdSalutation(c.people, c.language), c.salutation);
  }
}

}  // namespace
}  // namespace kestran::files
