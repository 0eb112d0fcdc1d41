#include "mailing/mailing_list.h"

#include <cstdint>
#include <utility>

#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/numbers.h"

namespace kestran {

namespace {

constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnAddress = "RET";

// Only these can begin a number in the lenient reading: a digit, a sign, a point or the & forms.
bool canStartNumber(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Up to this many digits a whole number is exact in double, so rounding it to single precision
// gives what reading the same digits as text does.
constexpr std::size_t kPlainDigits = 15;

}  // namespace

namespace {

// lineValue itself, inlined into the envelope lookup, which asks it of every line that can begin
// a number: headers, streets and terminators.
[[gnu::always_inline]] inline double leadingValue(std::string_view line) {
  const std::size_t size = line.size();
  std::size_t i = skipNumberBlanks(line, 0);
  if (i == size || !canStartNumber(line[i])) return 0;

  // Short cuts for the common lines; every other form (& forms, a sign or point before digits,
  // an exponent, digits after blanks, long numbers) takes the full lenient reading.
  if (line[i] == '&') return numberFromText(line);
  if (!isDigit(line[i])) {
    // A sign or point that no digit follows, like the terminator "-", reads as 0.
    if (line[i] == '+' || line[i] == '-') i = skipNumberBlanks(line, i + 1);
    if (i < size && line[i] == '.') i = skipNumberBlanks(line, i + 1);
    if (i == size || !isDigit(line[i])) return 0;
    return numberFromText(line);
  }
  // Headers ("12*") and streets ("45 Quarry Hill Road") are plain digits followed by something that
  // cannot carry the number on; their value is the whole number, rounded to single precision.
  const std::size_t first = i;
  std::uint64_t whole = 0;
  while (i < size && isDigit(line[i]) && i - first < kPlainDigits) whole = whole * 10 + (line[i++] - '0');
  i = skipNumberBlanks(line, i);
  if (i < size && (isDigit(line[i]) || line[i] == '.')) return numberFromText(line);
  if (i < size && isExponentLetter(line[i])) {
    // "45 Elm Street" is 45, but "45E3" or "45 D-2" has an exponent.
    i = skipNumberBlanks(line, i + 1);
    if (i < size && (isDigit(line[i]) || line[i] == '+' || line[i] == '-')) return numberFromText(line);
  }
  return static_cast<float>(static_cast<double>(whole));
}

}  // namespace

double lineValue(std::string_view line) {
  return leadingValue(line);
}

namespace {

// The number of a header line (one that ends in "*"). The letter lookup asks it of every header,
// and nearly all are a few digits and the "*": those need no more than adding up the digits, which
// is what lineValue makes of them; any other header takes lineValue itself.
[[gnu::always_inline]] inline double headerValue(std::string_view line) {
  const std::size_t digits = line.size() - 1;
  if (digits == 0 || digits > kPlainDigits) return lineValue(line);
  std::uint64_t whole = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
    if (digit > 9) return lineValue(line);
    whole = whole * 10 + digit;
  }
  return static_cast<float>(static_cast<double>(whole));
}

}  // namespace

MailingList::MailingList(FileSystem& files, std::string fileName)
    : files_(files), fileName_(std::move(fileName)) {}

void MailingList::open() {
  file_.reset();
  file_.emplace(openDosFile(files_, fileName_));
}

std::string_view MailingList::readLine() {
  // Reading a list that is not open is what DOS calls a bad file number.
  if (!file_) fatalStop(kBadFileNumber);
  return file_->readLine();
}

double MailingList::findEntryAbove(double limit) {
  if (!file_) fatalStop(kBadFileNumber);
  double number = 0;
  file_->findLine<LineCandidates::EndsInStar>([&](std::string_view line) {
    if (line.empty() || line.back() != '*') return false;
    number = headerValue(line);
    return number > limit;
  });
  return number;
}

void MailingList::findNumberedLine(double number) {
  if (!file_) fatalStop(kBadFileNumber);
  const auto matches = [&](std::string_view line) { return leadingValue(line) == number; };
  // Every line that cannot begin a number has the value 0, so only a lookup of 0 needs them all.
  if (number == 0) {
    file_->findLine(matches);
  } else {
    file_->findLine<LineCandidates::StartsLikeNumber>(matches);
  }
}

void MailingList::skipToReturnAddress() {
  if (!file_) fatalStop(kBadFileNumber);
  file_->findLine([](std::string_view line) { return line == kReturnAddress; });
}

std::size_t MailingList::readAddressLines(const Visit& visit) {
  std::size_t count = 0;
  for (;;) {
    const std::string_view line = readLine();
    if (line == kTerminator) return count;
    ++count;
    visit(line);
  }
}

std::string MailingList::readSalutation() {
  return std::string(readLine());
}

void MailingList::close() {
  file_.reset();
}

}  // namespace kestran
