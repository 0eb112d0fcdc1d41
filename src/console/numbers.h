#pragma once
// Conversions between typed text and numbers. Every quantity is a single-precision real.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestran {

// The blanks the lenient reading passes over anywhere in a number: space, tab and line feed. Fast
// readers of common forms use these so they pass over exactly what the reading does.
constexpr bool isNumberBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
constexpr std::size_t skipNumberBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && isNumberBlank(text[i])) ++i;
  return i;
}

// The lenient reading of a number at the start of a text, without any fatal stop.
struct NumberReading {
  double value = 0;       // already rounded to single precision (0 when too small)
  std::size_t used = 0;   // characters read, blanks inside the number included
  bool isNumber = false;  // at least one digit (or an & form) was read
  bool overflow = false;  // too large for single precision (or an & form beyond 16 bits)
};
NumberReading readLeadingNumber(std::string_view text);

// The leading number of a text, else 0; "Overflow" is a fatal stop.
float numberFromText(std::string_view text);

// Nearest whole number, halves away from zero; outside -32768..32767 is a fatal "Overflow".
int roundToWhole(double value);

// Sign place, then up to seven significant digits (or the exponent form). A value beyond any
// number (reached only by arithmetic, never typed) reads " Inf", "-Inf" or " NaN".
std::string textFromNumber(float value);

// A number as a user would write it, in the lines that explain a stop: whole numbers in all their
// digits, others as the program prints them, without the sign place.
std::string numberAsWritten(double number);

// Single precision holds every whole number up to 2^24 but cannot count on past it by ones: a count
// that is raised by one each time never reaches a value from here on, and the loop counting up to
// it would never end. Answers the program counts up to are kept below it.
inline constexpr float kCountLimit = 16777216.0F;
constexpr bool isCountable(double value) {
  return value < kCountLimit;
}

// The column at which a centred text of n characters starts: 40 - floor(n / 2).
int centredColumn(std::string_view text);

}  // namespace kestran
