#pragma once
// The lines of an address below its name and company, in the order the post of its country wants
// them: the street lines, then the town, region and postcode as the country's format places them.
#include <string>
#include <string_view>
#include <vector>

#include "files/import/column_meanings.h"

namespace kestran::files {

// What stands for each part of an address: a template piece such as "{Home City}", a value, or
// nothing when the address has no such part.
struct PlaceParts {
  std::vector<std::string> streets;  // the street lines, the second address line and a PO box
  std::string town, region, postcode, district;
  // The parts are template pieces: a part the country's post writes in capitals is marked for the
  // template to write so ("{^Home City}"), not made capitals itself.
  bool templates = false;
};

// The lines in the format of the country of that code. A line whose parts are all missing goes;
// a missing part takes the text that joins it to the next with it ("Troy, 12180" of "%C, %S %Z").
// The parts the country's post writes in capitals are written so ("TROY, NY 12180").
std::vector<std::string> placeLines(std::string_view code, const PlaceParts& parts);

// Whether the country's post writes that field ('N' name, 'O' company, 'A' street lines, 'C' town,
// 'S' region, 'Z' postcode, 'D' district) in capitals.
bool writtenInCapitals(std::string_view code, char field);

// Whether the country's format puts the company above the name ("%O%n%N").
bool companyAboveName(std::string_view code);

// The code of an address's country cell; for a cell empty or not known, the country whose language
// the columns are in (the United States for English, Germany for German, Japan for Japanese).
std::string countryOfAddress(std::string_view cell, ColumnLanguage language);

}  // namespace kestran::files
