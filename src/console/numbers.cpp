/*
 * Turns typed text into single-precision values and such values back into text. Reading goes
 * through readLeadingNumber, which hands a leading & to readAmpersandForm and reports overflow
 * only as a flag; numberFromText turns that flag into a fatal stop. In the other direction
 * textFromNumber lays out the digits, and numberAsWritten falls back on it for values it does not
 * print as whole numbers. Nothing is kept between calls, so they may come in any order.
 */
#include "console/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/fatal.h"

namespace kestran {

namespace {

// The largest magnitude a single-precision number of the program can hold.
constexpr double kLargest = 1.70141173e38;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "&H1F", "&O17", "&17": a 16-bit signed whole number.
NumberReading readAmpersandForm(std::string_view text, std::size_t i) {
  NumberReading r;
  r.isNumber = true;
  i = skipNumberBlanks(text, i + 1);
  int base = 8;
  if (i < text.size() && upper(text[i]) == 'H') {
    base = 16;
    i = skipNumberBlanks(text, i + 1);
  } else if (i < text.size() && upper(text[i]) == 'O') {
    i = skipNumberBlanks(text, i + 1);
  }
  long value = 0;
  std::size_t used = i;
  for (; i < text.size(); i = skipNumberBlanks(text, i + 1)) {
    char c = upper(text[i]);
    int digit = isDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    if (digit >= base) break;
    // Once overflow is set the value stands still, so a long run of digits is still consumed but
    // cannot overflow the long.
    if (!r.overflow) value = value * base + digit;
    if (value > 0xFFFF) r.overflow = true;  // more digits only keep it too large
    used = i + 1;
  }
  r.used = used;
  // The upper half of the 16 bits is negative: &HFFFF is 65535 - 65536 = -1.
  if (!r.overflow) r.value = value > 0x7FFF ? value - 0x10000 : value;
  return r;
}

}  // namespace

NumberReading readLeadingNumber(std::string_view text) {
  NumberReading r;
  std::size_t i = skipNumberBlanks(text, 0);
  if (i < text.size() && text[i] == '&') return readAmpersandForm(text, i);

  std::string clean;  // the number without blanks, for strtod
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    clean += text[i];
    i = skipNumberBlanks(text, i + 1);
  }
  bool point = false;
  bool digits = false;
  std::size_t used = 0;
  for (; i < text.size(); i = skipNumberBlanks(text, i + 1)) {
    char c = text[i];
    if (isDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    clean += c;
    used = i + 1;
  }
  if (!digits) return r;  // no number at the start: the value is 0
  r.isNumber = true;

  if (i < text.size() && (upper(text[i]) == 'E' || upper(text[i]) == 'D')) {
    // The letter counts as read even when no exponent digits follow: "5E" gives 5 with two
    // characters used.
    used = i + 1;
    std::string exponent = "e";
    i = skipNumberBlanks(text, i + 1);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exponent += text[i];
      used = i + 1;
      i = skipNumberBlanks(text, i + 1);
    }
    bool exponentDigits = false;
    for (; i < text.size() && isDigit(text[i]); i = skipNumberBlanks(text, i + 1)) {
      exponent += text[i];
      exponentDigits = true;
      used = i + 1;
    }
    if (exponentDigits) clean += exponent;
  }
  if (i < text.size() && (text[i] == '%' || text[i] == '#' || text[i] == '!')) used = i + 1;
  r.used = used;

  double value = std::strtod(clean.c_str(), nullptr);
  // Tested before narrowing, so the cast to float stays in range; an infinity from strtod, as for
  // "1E999", is caught here too.
  if (std::fabs(value) > kLargest) {
    r.overflow = true;
    return r;
  }
  float single = static_cast<float>(value);
  if (std::fabs(single) < FLT_MIN) single = 0;
  r.value = single;
  return r;
}

float numberFromText(std::string_view text) {
  NumberReading r = readLeadingNumber(text);
  if (r.overflow) fatalStop(kOverflow);
  return static_cast<float>(r.value);
}

int roundToWhole(double value) {
  double whole = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  // Written as a negated range so that a NaN, which fails both comparisons, also stops. Rounding
  // comes first: 32767.4 passes, 32767.5 does not.
  if (!(whole >= -32768 && whole <= 32767)) fatalStop(kOverflow);
  return static_cast<int>(whole);
}

std::string textFromNumber(float value) {
  // The digits below are taken from the "d.dddddde+XX" form, which these values do not have.
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : " Inf";
  std::string out = value < 0 ? "-" : " ";
  if (value == 0) return " 0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(static_cast<double>(value)));
  // buffer: d.dddddde+XX
  std::string digits;
  digits += buffer[0];
  digits.append(buffer + 2, 6);
  int exponent = std::atoi(buffer + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int count = static_cast<int>(digits.size());

  // Plain form needs at most seven places after the point: .0123456 has 6 - 1 + 2 = 7 and stays
  // plain, while .01234567 has 8 and becomes 1.234567E-02.
  bool plain = exponent <= 6 && (count - 1 - exponent) <= 7;
  if (plain) {
    if (exponent >= 0) {
      std::string whole = digits.substr(0, std::min(count, exponent + 1));
      // Puts back the zeros stripped above: 1500 has digits "15" and exponent 3, so two are added.
      whole.append(static_cast<std::size_t>(std::max(0, exponent + 1 - count)), '0');
      out += whole;
      if (count > exponent + 1) out += "." + digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
      out += ".";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
    return out;
  }
  out += digits[0];
  if (count > 1) out += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

// A text of 80 characters or more gives 0 or less, which is not a screen column.
int centredColumn(std::string_view text) { return 40 - static_cast<int>(text.size() / 2); }

std::string numberAsWritten(double number) {
  // The bound keeps the cast within long long and sends infinities to textFromNumber.
  if (number == std::floor(number) && std::fabs(number) < 1e15)
    return std::to_string(static_cast<long long>(number));
  std::string text = textFromNumber(static_cast<float>(number));
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace kestran
