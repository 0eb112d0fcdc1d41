/*
 * Checks two text helpers against tables of input and expected output: visibleText, which spells
 * out control characters as \x and two hex digits, and filled, which replaces {NAME} gaps with
 * given values.
 */
#include "console/message_text.h"

#include <gtest/gtest.h>

namespace kestran {
namespace {

TEST(VisibleText, ShowsControlsAndKeepsLetters) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // U+009B arrives as two bytes, c2 9b, but shows as the single \x9b, while U+00A0 just past that
  // control range stays. The literal is split before "2J" because a hex escape would swallow the
  // 2. The explicit length 8 keeps the text after the NUL.
  const Case cases[] = {
      {"Who\x1b]0;PWNED\x07", "Who\\x1b]0;PWNED\\x07"},
      {"99999999\x1b[2J", "99999999\\x1b[2J"},
      {"line\r\nend\tand\x7f", "line\\x0d\\x0aend\\x09and\\x7f"},
      {"Wei\xc3\x9f" "gerber, K\xc3\xb6ln", "Wei\xc3\x9f" "gerber, K\xc3\xb6ln"},
      {"C1 \xc2\x9b" "2J and \xc2\xa0 no-break", "C1 \\x9b2J and \xc2\xa0 no-break"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"ends in \xc2", "ends in \xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleText(c.text), c.shown) << c.text;
}

TEST(FilledSentence, FillsEachGapOnceAndLeavesValuesAsTheyStand) {
  struct Case {
    std::string sentence;
    std::string shown;
  };
  const Case cases[] = {
      {"{FILE}:{LINE}: no entry", "list.txt:7: no entry"},
      {"{FILE} and {FILE} again", "list.txt and list.txt again"},
      {"{NAME} is a column", "{LINE} is a column"},
      {"{UNKNOWN} stays, {LINE} goes", "{UNKNOWN} stays, 7 goes"},
      {"an open { brace", "an open { brace"},
      {"no gaps at all", "no gaps at all"},
  };
  for (const Case& c : cases) {
    // NAME's value itself looks like a gap: it must come out as {LINE}, not 7, so inserted values
    // may not be scanned again.
    EXPECT_EQ(filled(c.sentence, {{"FILE", "list.txt"}, {"LINE", "7"}, {"NAME", "{LINE}"}}), c.shown) << c.sentence;
  }
}

}  // namespace
}  // namespace kestran
