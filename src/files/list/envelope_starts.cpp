#include "files/list/envelope_starts.h"

#include <string>
#include <string_view>

#include "files/list/header_lines.h"
#include "files/list/program_reading.h"

namespace kestran::files {

namespace {

constexpr std::string_view kEnvelopeStartsHere = "envelope ";
constexpr std::string_view kEnvelopeNotAtHeader = " starts here, not at its header on line ";
constexpr std::string_view kWithAndWithoutReturn = " (with the return address and without)";
constexpr std::string_view kWithoutReturn = " (without the return address)";
constexpr std::string_view kWithReturn = " (with the return address)";

}  // namespace

void EnvelopeStarts::noteValue(double value, std::uint64_t line) {
  const std::uint64_t first = firstWithValue_.note(value, line);
  if (returnEnd_ != 0 && first < returnEnd_) firstAfterReturn_.note(value, line);
}

void EnvelopeStarts::noteOverflow(std::uint64_t line) {
  if (firstOverflow_ == 0) firstOverflow_ = line;
  if (returnEnd_ != 0 && firstOverflowAfterReturn_ == 0) firstOverflowAfterReturn_ = line;
}

void EnvelopeStarts::check(double value, std::uint64_t header, std::vector<Finding>& findings) {
  const std::uint64_t withoutReturn = firstWithValue_.firstLine(value);
  // Entries above the RET entry's end are out of reach with the return address; that is a finding
  // of the RET entry.
  std::uint64_t withReturn = header;
  if (returnEnd_ != 0) {
    withReturn = withoutReturn > returnEnd_ ? withoutReturn : firstAfterReturn_.firstLine(value);
  }
  // A lookup that meets an overflowing number first stops there, as that line's finding says.
  const bool wrongWithout =
      withoutReturn != header && !(firstOverflow_ != 0 && firstOverflow_ < withoutReturn);
  const bool wrongWith =
      withReturn != header && !(firstOverflowAfterReturn_ != 0 && firstOverflowAfterReturn_ < withReturn);
  if (!wrongWithout && !wrongWith) return;
  const std::string start =
      said(kEnvelopeStartsHere, numberText(value), kEnvelopeNotAtHeader, std::to_string(header));
  if (wrongWithout && wrongWith && withReturn == withoutReturn) {
    findings.push_back({withoutReturn, said(start, kWithAndWithoutReturn)});
    return;
  }
  if (wrongWithout) findings.push_back({withoutReturn, said(start, kWithoutReturn)});
  if (wrongWith) findings.push_back({withReturn, said(start, kWithReturn)});
}

}  // namespace kestran::files
