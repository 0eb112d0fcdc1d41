#include "console/formats.h"

#include <cmath>
#include <cstdio>

namespace kestran {

std::string formatText(const Format& format, std::string_view text) {
  std::string out(static_cast<std::size_t>(format.blanks), ' ');
  out += text;
  return out;
}

std::string formatNumber(const Format& format, double value) {
  // Rounded to whole, halves away from zero; right-aligned in three places, or in full after "%".
  double whole = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (whole == 0) whole = 0;  // no "-0"
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  std::string field = digits;
  if (field.size() > 3) {
    field = "%" + field;
  } else {
    field.insert(0, 3 - field.size(), ' ');
  }
  return std::string(static_cast<std::size_t>(format.blanks), ' ') + field;
}

}  // namespace kestran
