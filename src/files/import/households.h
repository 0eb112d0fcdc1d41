#pragma once
// One entry for the people who live at one address: one letter, one envelope, one label. Its name
// line names them together, in the list's language, in the longest form that fits the envelope.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/import/column_meanings.h"
#include "files/import/salutations.h"

namespace kestran::files {

// The name line's forms for the people, longest first:
//   two with one family name: "Ann and Bo Able", then "The Able Family";
//   two with two: "Ann Able and Bo Best", then "Ann Able and household";
//   three or more with one family name: "The Able Family";
//   three or more names: "Ann Able and household".
// People without the parts of a name go by their whole name ("Ann Able and Bo Best"). In German:
// "Ann und Bo Muster", "Familie Muster", "Ann Muster und Bo Best", "Ann Muster und Haushalt".
std::vector<std::string> householdNameForms(const std::vector<PersonName>& people, ColumnLanguage language);

// The first form that fits, else the last (the shortest): `fits` says whether a line fits the
// envelope.
std::string householdNameLine(const std::vector<PersonName>& people, ColumnLanguage language,
                              const std::function<bool(const std::string&)>& fits);

}  // namespace kestran::files
