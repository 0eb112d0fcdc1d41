#include "files/labels/list_addresses.h"

#include <cstdint>

#include "files/list/first_lines.h"
#include "files/list/header_lines.h"
#include "files/list/program_reading.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

constexpr std::string_view kReturnLine = "RET";
constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnName = "the RET entry";

// A header as the lookups find it: a number and "*", or one with blanks after its "*", which the
// envelope lookup finds by its number too.
bool isHeader(std::string_view line, double value) {
  return value > 0 && ((!line.empty() && line.back() == '*') || looksLikeHeaderWithBlanksAfter(line));
}

// The lines after `start` up to the "-".
void readAddress(const std::vector<std::string>& lines, const std::vector<std::uint64_t>& numbers,
                 std::size_t start, ListAddress& address) {
  for (std::size_t at = start + 1;; ++at) {
    if (at == lines.size()) {
      address.cutShort = true;
      return;
    }
    if (lines[at] == kTerminator) return;
    address.lines.push_back(lines[at]);
    address.lineNumbers.push_back(numbers[at]);
  }
}

}  // namespace

ListAddresses readListAddresses(const SourceOpener& open) {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> numbers;  // each line's first editor line
  ProgramReading reading(open);
  reading.read([&](const ReadLine& line) {
    lines.emplace_back(line.text);
    numbers.push_back(line.firstLine);
  });

  // Where the envelope lookup for each number starts: its first line, counted from 1.
  FirstLines firstWithValue;
  std::vector<std::size_t> headers;
  std::optional<std::size_t> returnLine;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const double value = lineValue(lines[at]);
    if (value != 0) firstWithValue.note(value, at + 1);
    if (isHeader(lines[at], value)) headers.push_back(at);
    if (!returnLine && lines[at] == kReturnLine) returnLine = at;
  }

  ListAddresses addresses;
  for (const std::size_t header : headers) {
    const double value = lineValue(lines[header]);
    ListAddress& address = addresses.entries.emplace_back();
    address.name = entryName(lines[header], value);
    address.number = value;
    address.headerLine = numbers[header];
    readAddress(lines, numbers, firstWithValue.firstLine(value) - 1, address);
  }
  if (returnLine) {
    addresses.returnAddress.emplace();
    addresses.returnAddress->name = kReturnName;
    addresses.returnAddress->headerLine = numbers[*returnLine];
    readAddress(lines, numbers, *returnLine, *addresses.returnAddress);
  }
  return addresses;
}

}  // namespace kestran::files
