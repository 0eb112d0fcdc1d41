/*
 * Decides whether a line is meant as a header or a return address, and words its number for
 * messages. The checks in header_reading finish what the inline tests in the header begin, and
 * rely on those having passed. For messages, numberText gives the number as read, and entryName
 * and leadingNumber set the written text beside it only where the two differ. Nothing here keeps
 * state between calls.
 */
#include "files/list/header_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/message_text.h"
#include "console/numbers.h"

namespace kestran::files {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kEntry = "entry {NUMBER}";
constexpr std::string_view kEntryWrittenAndRead = "entry \"{HEADER}\" (read as {NUMBER})";
constexpr std::string_view kWrittenAndRead = "\"{WRITTEN}\" (read as {NUMBER})";

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(kBlanks);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view withoutBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return withoutTrailingBlanks(text.substr(start));
}

}  // namespace

namespace header_reading {

bool numberBeforeStar(std::string_view text) {
  // looksLikeHeader asks isHeaderLine first, so the last character is cut off here without a look.
  const std::string_view number = text.substr(0, text.size() - 1);
  // Nearly every header is digits and the "*"; only others need the full number reading.
  if (allDigits(number)) return true;
  const NumberReading reading = readLeadingNumber(number);
  // Only blanks may follow the number: "5 *" passes, while the letters left over in "5 Elm*"
  // refuse it.
  return reading.isNumber && number.find_first_not_of(kBlanks, reading.used) == std::string_view::npos;
}

bool headerBeforeBlanks(std::string_view text) {
  return looksLikeHeader(withoutTrailingBlanks(text));
}

bool returnAddressWord(std::string_view text) {
  const std::string_view word = withoutBlanks(text);
  // Equal lengths keep the index below inside kReturnAddressLine; the exact spelling is refused,
  // being no variant.
  if (word.size() != kReturnAddressLine.size() || text == kReturnAddressLine) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(word[i])) != kReturnAddressLine[i]) return false;
  }
  return true;
}

}  // namespace header_reading

std::string numberText(double value) {
  char text[48];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  // Nine significant digits tell any two single-precision values apart, so the last round at the
  // latest reads back the same; the value nearest 0.1 stops at one digit.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (static_cast<float>(std::strtod(text, nullptr)) == static_cast<float>(value)) break;
  }
  return text;
}

std::string writtenNumber(std::string_view header) {
  std::string_view text = withoutTrailingBlanks(header);
  if (isHeaderLine(text)) text.remove_suffix(1);
  return std::string(withoutBlanks(text));
}

bool writtenAsRead(std::string_view header, double value) {
  // Nearly every header is a few digits without a leading zero and the "*", and single precision
  // holds every number of up to seven digits exactly.
  const std::string_view digits = header.substr(0, header.size() - 1);
  // "007*" fails the leading zero test and is compared as text below: "007" is not "7", so the
  // answer is false.
  if (header.size() >= 2 && header.size() <= 8 && isHeaderLine(header) && digits[0] != '0' &&
      allDigits(digits)) {
    return true;
  }
  return writtenNumber(header) == numberText(value);
}

std::string leadingNumber(std::string_view line, double value) {
  const std::string read = numberText(value);
  std::string_view written = withoutBlanks(line.substr(0, readLeadingNumber(line).used));
  // The reading takes an "E" or "D" without digits after it ("7 Elm") and adds nothing for it.
  while (!written.empty() && std::string_view("EeDd+-").find(written.back()) != std::string_view::npos) {
    // From "7 E" the letter goes first, then the blank it leaves at the end, so "7" remains.
    written = withoutBlanks(written.substr(0, written.size() - 1));
  }
  if (written == read) return read;
  return filled(kWrittenAndRead, {{"WRITTEN", visibleText(written)}, {"NUMBER", read}});
}

std::string entryName(std::string_view header, double value) {
  const std::string read = numberText(value);
  if (writtenAsRead(header, value)) return filled(kEntry, {{"NUMBER", read}});
  return filled(kEntryWrittenAndRead, {{"HEADER", visibleText(header)}, {"NUMBER", read}});
}

}  // namespace kestran::files
