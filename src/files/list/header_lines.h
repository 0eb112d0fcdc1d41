#pragma once
// Header lines of a mailing list as the user writes them and as the program reads them: which lines
// are meant as headers, and how check names an entry so that the user finds it in the file.
#include <string>
#include <string_view>

#include "mailing/list_format.h"

namespace kestran::files {

// Every line of a list is asked the three questions below: these answer for nearly all of them from
// their first or last character, before the full reading.
namespace header_reading {
bool numberBeforeStar(std::string_view text);
bool headerBeforeBlanks(std::string_view text);
bool returnAddressWord(std::string_view text);
inline bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
}  // namespace header_reading

// A header as the user writes it: a number, blanks or tabs around it, and the "*" that ends the line
// ("12*", "5 *"). Such a line inside an address is the start of the next entry, not an address line.
inline bool looksLikeHeader(std::string_view text) {
  return isHeaderLine(text) && header_reading::numberBeforeStar(text);
}

// A header with blanks or tabs after its "*" ("1* "): the envelope lookup finds it by its number,
// the letter lookup passes over it.
inline bool looksLikeHeaderWithBlanksAfter(std::string_view text) {
  return !text.empty() && header_reading::isBlank(text.back()) && header_reading::headerBeforeBlanks(text);
}

// "RET" written another way ("RET ", "Ret", " ret"): the envelope lookup does not take it as the
// return address, which must be exactly "RET".
inline bool looksLikeReturnAddress(std::string_view text) {
  return text.size() >= 3 && (header_reading::isBlank(text[0]) || text[0] == 'R' || text[0] == 'r') &&
         header_reading::returnAddressWord(text);
}

// The shortest text that reads back as the same single-precision number.
std::string numberText(double value);

// The number of a header as it is written, without the blanks around it and the "*".
std::string writtenNumber(std::string_view header);

// Whether the number as written is the number the program reads: "12*" and "5 *" are, "007*" and
// "99999999*" (read as 100000000) are not.
bool writtenAsRead(std::string_view header, double value);

// "entry 12", or `entry "99999999*" (read as 100000000)` when the number as written is not the
// number the program reads.
std::string entryName(std::string_view header, double value);

// The number at the start of a line as check quotes it: "12", or `"99999999" (read as 100000000)`
// when the number as written is not the number the program reads.
std::string leadingNumber(std::string_view line, double value);

}  // namespace kestran::files
