#include "files/check/numbering_gaps.h"

#include <string>

#include "console/message_text.h"

namespace kestran::files {

namespace {

constexpr std::string_view kGap = "no entry {FIRST} to {LAST}: a batch of envelopes from {BEFORE} stops at {FIRST}";
constexpr std::string_view kOneMissing = "no entry {FIRST}: a batch of envelopes from {BEFORE} stops at {FIRST}";

}  // namespace

void NumberingGaps::noteHeader(double value, std::uint64_t line) {
  if (long number = 0; wholeNumber(value, number)) headers_.try_emplace(number, line);
}

void NumberingGaps::report(std::vector<Finding>& findings) const {
  for (auto at = headers_.begin(); at != headers_.end(); ++at) {
    const auto next = std::next(at);
    if (next == headers_.end()) break;
    const long first = at->first + 1;
    const long last = next->first - 1;
    // A line that starts with the missing number takes the batch on (that envelope is check's other
    // finding), so only a number no line starts with stops it.
    if (first > last || values_.contains(first)) continue;
    // A note: nothing misprints, and a list numbered with gaps on purpose is printed by SEL.
    findings.push_back({next->second, filled(first == last ? kOneMissing : kGap,
                                             {{"FIRST", std::to_string(first)},
                                              {"LAST", std::to_string(last)},
                                              {"BEFORE", std::to_string(at->first)}}),
                        true});
  }
}

}  // namespace kestran::files
