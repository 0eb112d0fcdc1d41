/*
 * Finds entries whose envelope would start at an earlier or other line than their own header,
 * because the lookup stops at the first line with the same value. The note methods record first
 * lines as the list is read, and check compares them with a header, once for printing with the
 * return address and once without.
 */
#include "files/list/envelope_starts.h"

#include <string>
#include <string_view>

#include "console/message_text.h"
#include "files/list/header_lines.h"

namespace kestran::files {

namespace {

constexpr std::string_view kStartsHereBoth =
    "envelope {NUMBER} starts here, not at its header on line {LINE} (with the return address and without)";
constexpr std::string_view kStartsHereWithout =
    "envelope {NUMBER} starts here, not at its header on line {LINE} (without the return address)";
constexpr std::string_view kStartsHereWith =
    "envelope {NUMBER} starts here, not at its header on line {LINE} (with the return address)";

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
  // Without a RET end, withReturn stays equal to the header and that side reports nothing.
  if (returnEnd_ != 0) {
    withReturn = withoutReturn > returnEnd_ ? withoutReturn : firstAfterReturn_.firstLine(value);
  }
  // A lookup that meets an overflowing number first stops there, as that line's finding says.
  const bool wrongWithout =
      withoutReturn != header && !(firstOverflow_ != 0 && firstOverflow_ < withoutReturn);
  const bool wrongWith =
      withReturn != header && !(firstOverflowAfterReturn_ != 0 && firstOverflowAfterReturn_ < withReturn);
  if (!wrongWithout && !wrongWith) return;
  const auto found = [&](std::uint64_t line, std::string_view sentence) {
    findings.push_back({line,
                        filled(sentence, {{"NUMBER", numberText(value)}, {"LINE", std::to_string(header)}}),
                        false,
                        0,
                        {header}});
  };
  // Both lookups go wrong at the same line, so one finding covers them.
  if (wrongWithout && wrongWith && withReturn == withoutReturn) {
    found(withoutReturn, kStartsHereBoth);
    return;
  }
  if (wrongWithout) found(withoutReturn, kStartsHereWithout);
  if (wrongWith) found(withReturn, kStartsHereWith);
}

}  // namespace kestran::files
