#pragma once
// The heading of the letters being printed: date, spacing, addressee and salutation.
#include <array>
#include <cstdint>
#include <string>

namespace kestran {

struct LetterHeading {
  std::string date;            // as typed, may be empty
  float spacing = 0;           // blank lines between the date and the address, 1 to 5
  float addresseeNumber = 0;   // as typed, above 0
  double searchLimit = 0;      // the letter lookup takes the first header above this
  std::array<std::string, 5> previewLines;
  // Address lines of the entry, counted beyond five too; wide enough for the lines of any file.
  std::uint64_t previewLineCount = 0;
  bool useStandardSalutation = false;
  std::string salutation;
};

}  // namespace kestran
