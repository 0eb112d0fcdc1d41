// The smallest run of entry numbers that no address line can be taken for.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "files/import/safe_numbering.h"

namespace kestran::files {
namespace {

constexpr long kHighest = 16777215;

// Whether a run from `first` is safe, by the envelope lookup itself: the envelope for each number
// asked (every entry's, and the one after the last) starts at the first line of that number, which
// must be the entry's header, or none for the one after the last.
bool safeByLookup(long first, std::uint64_t entries, const std::vector<std::pair<double, std::int64_t>>& lines) {
  for (std::uint64_t asked = 0; asked <= entries; ++asked) {
    const double number = static_cast<double>(first) + static_cast<double>(asked);
    for (const auto& [value, place] : lines) {
      // The line stands before the header of entry `asked` when its entry is above it.
      if (value == number && place < static_cast<std::int64_t>(asked)) return false;
    }
  }
  return true;
}

TEST(FilesSafeNumbering, TheSmallestSafeRun) {
  struct Case {
    const char* what;
    std::uint64_t entries;
    std::vector<std::pair<double, std::int64_t>> lines;  // value, place
    std::optional<long> first;
  };
  const Case cases[] = {
      {"no numbers", 4, {}, 1},
      {"a postcode far above", 24, {{70565, 0}, {39104, 5}}, 1},
      {"a house number of an entry below", 4, {{3, 0}}, 100},
      {"its own entry's number", 4, {{2, 1}}, 1},
      {"an entry above's number", 4, {{1, 3}}, 1},
      {"the number after the last entry", 4, {{5, 3}}, 100},
      {"the return address", 4, {{1, -1}}, 100},
      {"numbers up to the hundreds", 24, {{3, 0}, {112, 0}, {120, 2}}, 200},
      {"a fraction is asked by no run", 4, {{2.5, 0}}, 1},
      {"past the highest number and the one after it", 4, {{16777217, 0}}, 1},
      {"no run fits", 16777215, {{2, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SafeNumbering numbering(c.entries, kHighest);
    for (const auto& [value, place] : c.lines) numbering.lineStartsWith(value, place);
    EXPECT_EQ(numbering.smallestSafeFirst(), c.first);
  }
}

// Random lists of house numbers, judged against the lookup itself: the run found is safe, and no
// smaller candidate is.
TEST(FilesSafeNumbering, AgreesWithTheLookup) {
  std::mt19937 random(34);
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint64_t entries = 1 + random() % 40;
    const double top = trial % 2 == 0 ? 60 : 600;
    std::vector<std::pair<double, std::int64_t>> lines;
    for (std::int64_t place = -1; place < static_cast<std::int64_t>(entries); ++place) {
      if (random() % 2 == 0) lines.emplace_back(1 + random() % static_cast<unsigned>(top), place);
    }
    // A small highest number keeps the table small: every run tried here fits far below it.
    SafeNumbering numbering(entries, 10000, 1);
    for (const auto& [value, place] : lines) numbering.lineStartsWith(value, place);
    const std::optional<long> first = numbering.smallestSafeFirst();
    ASSERT_TRUE(first);
    EXPECT_TRUE(safeByLookup(*first, entries, lines)) << *first;
    for (long smaller = *first == 1 ? 0 : 1; smaller > 0 && smaller < *first; smaller = smaller == 1 ? 100 : smaller + 100) {
      EXPECT_FALSE(safeByLookup(smaller, entries, lines)) << smaller;
    }
    EXPECT_EQ(numbering.givenIsSafe(), safeByLookup(1, entries, lines));
  }
}

// A thousand entries whose house numbers run from 1 to 999, in any order, still get a run of small
// numbers.
TEST(FilesSafeNumbering, AThousandEntriesWithHouseNumbersUpTo999) {
  std::vector<double> houses;
  for (int n = 0; n < 1000; ++n) houses.push_back(1 + n % 999);
  std::shuffle(houses.begin(), houses.end(), std::mt19937(7));
  SafeNumbering numbering(1000, kHighest);
  std::vector<std::pair<double, std::int64_t>> lines;
  for (std::int64_t place = 0; place < 1000; ++place) {
    numbering.lineStartsWith(houses[static_cast<std::size_t>(place)], place);
    lines.emplace_back(houses[static_cast<std::size_t>(place)], place);
  }
  const std::optional<long> first = numbering.smallestSafeFirst();
  ASSERT_TRUE(first);
  EXPECT_LE(*first, 1000);
  EXPECT_TRUE(safeByLookup(*first, 1000, lines));
}

}  // namespace
}  // namespace kestran::files
