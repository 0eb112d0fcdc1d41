#include "files/import/safe_numbering.h"

#include <algorithm>
#include <cmath>

namespace kestran::files {

SafeNumbering::SafeNumbering(std::uint64_t entries, long highest, std::optional<long> given)
    : entries_(entries), highest_(highest), given_(given) {
  // Candidates up to the one above the highest number; the run from there is safe from every line,
  // but may not fit.
  ruledOut_.assign(static_cast<std::size_t>(highest / kSafeNumberingStep) + 3, 0);
}

std::size_t SafeNumbering::candidateAbove(double value) const {
  if (value <= 1) return 0;
  return static_cast<std::size_t>(std::ceil(value / static_cast<double>(kSafeNumberingStep)));
}

void SafeNumbering::lineStartsWith(double value, std::int64_t place) {
  // Runs ask whole numbers only, and none past the highest and the one after it.
  if (value < 1 || value != std::floor(value) || value > static_cast<double>(highest_) + 1) return;
  const double count = static_cast<double>(entries_);
  const double at = static_cast<double>(place);
  // A run from F numbers the entry at `place` F + place and asks up to F + count: the line is
  // harmful when F + place < value <= F + count.
  const double lowest = value - count;
  const double highestFirst = value - at - 1;
  if (given_ && lowest <= static_cast<double>(*given_) && static_cast<double>(*given_) <= highestFirst) {
    givenCollision_ = std::min(givenCollision_.value_or(value), value);
  }
  if (highestFirst < 1) return;
  const std::size_t from = candidateAbove(lowest);
  // The last candidate at or below highestFirst.
  const std::size_t to = highestFirst < static_cast<double>(kSafeNumberingStep)
                             ? 0
                             : static_cast<std::size_t>(highestFirst / static_cast<double>(kSafeNumberingStep));
  if (from > to || from >= ruledOut_.size()) return;
  ++ruledOut_[from];
  if (to + 1 < ruledOut_.size()) --ruledOut_[to + 1];
}

std::optional<long> SafeNumbering::smallestSafeFirst() const {
  std::int64_t lines = 0;
  for (std::size_t index = 0; index < ruledOut_.size(); ++index) {
    lines += ruledOut_[index];
    const long first = candidate(index);
    if (static_cast<double>(first) + static_cast<double>(entries_) - 1 > static_cast<double>(highest_)) break;
    if (lines == 0) return first;
  }
  return std::nullopt;
}

}  // namespace kestran::files
