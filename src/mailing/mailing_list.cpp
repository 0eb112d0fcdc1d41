#include "mailing/mailing_list.h"

#include <utility>

#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/numbers.h"

namespace kestran {

namespace {

constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnAddress = "RET";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Only these can begin a number in the lenient reading: a digit, a sign, a point or the & forms.
bool canStartNumber(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&';
}

}  // namespace

double lineValue(std::string_view line) {
  // The envelope lookup asks this of every line, and most lines are names and streets.
  std::size_t first = 0;
  while (first < line.size() && isBlank(line[first])) ++first;
  if (first == line.size() || !canStartNumber(line[first])) return 0;
  return numberFromText(line);
}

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
  for (;;) {
    const std::string_view line = readLine();
    if (line.empty() || line.back() != '*') continue;
    const double number = lineValue(line);
    if (number > limit) return number;
  }
}

void MailingList::findNumberedLine(double number) {
  while (lineValue(readLine()) != number) {
  }
}

void MailingList::skipToReturnAddress() {
  while (readLine() != kReturnAddress) {
  }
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
