#pragma once
// The salutation of a letter in the list's language and form: a title column ("Ms.", "Frau",
// "Herr") gives the formal one, else the person's name. The form is never chosen by a first name:
// only a title says whether "Sehr geehrte" or "Sehr geehrter" is right.
#include <optional>
#include <string>
#include <vector>

#include "files/import/column_meanings.h"

namespace kestran::files {

// The parts of a person's name as a row gives them, each trimmed; any may be empty.
struct PersonName {
  std::string title;  // Mr., Ms., Dr., Frau, Herr
  std::string given;
  std::string family;
  std::string whole;  // the display name, for a row without the parts
};

// "Dear Ms. Able:", "Dear Ann Able:", "Sehr geehrte Frau Muster,", "Sehr geehrter Herr Muster,",
// "Guten Tag Ann Muster,"; none when the row names no one.
std::optional<std::string> personalSalutation(const PersonName& name, ColumnLanguage language);

// One salutation for the people of a household: each by title and family name when every one has
// both ("Dear Ms. Able and Mr. Best:", "Sehr geehrte Frau Muster, sehr geehrter Herr Muster,"),
// else "Dear Ann and Bo:" / "Guten Tag Ann und Bo," for two with given names, else "Dear Friends:"
// / "Liebe Freundinnen und Freunde,".
std::string householdSalutation(const std::vector<PersonName>& people, ColumnLanguage language);

}  // namespace kestran::files
