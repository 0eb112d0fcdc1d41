/*
 * Pins down when a typed answer counts as a keyword: all capitals or all small letters pass, while
 * mixed case, a missing or extra letter, a trailing blank and an empty answer fail.
 */
#include "console/keywords.h"

#include <gtest/gtest.h>

namespace kestran {
namespace {

TEST(Keywords, CapitalsOrSmallLettersExactly) {
  struct Case {
    const char* answer;
    // Given in capitals in every row; "#10" has no letters, so it must match as it stands.
    const char* keyword;
    bool matches;
  } cases[] = {
      {"LET", "LET", true},   {"let", "LET", true},   {"Let", "LET", false}, {"lET", "LET", false},
      {"LETS", "LET", false}, {"LE", "LET", false},   {"", "LET", false},    {"#10", "#10", true},
      {"y", "Y", true},       {"yes", "Y", false},    {"NONE", "NONE", true}, {"none ", "NONE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isKeyword(c.answer, c.keyword), c.matches) << c.answer << " / " << c.keyword;
  EXPECT_TRUE(isYes("Y") && isYes("y") && !isYes("N"));
  EXPECT_TRUE(isNo("N") && isNo("n") && !isNo("y"));
}

}  // namespace
}  // namespace kestran
