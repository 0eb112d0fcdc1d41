#pragma once
// The three formatted lines of the program: a run of blanks, then a text field ("&") or a
// three-place number field ("###").
#include <string>
#include <string_view>

namespace kestran {

struct Format {
  enum class Field { Text, Number };
  int blanks;
  Field field;
};

inline constexpr Format kDateFormat{49, Format::Field::Text};        // date from column 50
inline constexpr Format kIndentFormat{5, Format::Field::Text};       // address, salutation, body from column 6
inline constexpr Format kPageNumberFormat{36, Format::Field::Number};  // page number in columns 37 to 39

// The formatted text without its line end.
std::string formatText(const Format& format, std::string_view text);
std::string formatNumber(const Format& format, double value);

}  // namespace kestran
