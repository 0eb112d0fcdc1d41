/*
 * Checks how a typed answer becomes an item, a whole line or a number, and what the editing keys
 * do to the answer and to the screen. The first two tests call the parsers directly. The others
 * queue keys on the scripted terminal of a TestKit, let the prompt read them, then compare the
 * result with the screen rows, the cursor and the warning tones. The keys must be queued before
 * the read that uses them. Where a read or a display is to stop the program, runDialog turns that
 * into an Outcome to look at.
 */
#include "console/answer_prompt.h"

#include <gtest/gtest.h>

#include "console/line_editor.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::Outcome;
using testing::runDialog;
using testing::TestKit;

// No value means the answer is not exactly one item, which differs from an empty answer: that is
// one empty item. Blanks and tabs around an item are dropped, while quotes keep the blanks and
// commas inside them. A closing quote may be missing, but nothing except blanks may follow one,
// and a quote in mid-item is an ordinary character.
TEST(ParseItem, OneItemAnswers) {
  struct Case {
    const char* answer;
    std::optional<std::string> item;
  } cases[] = {
      {"Y", "Y"},
      {"  Y  ", "Y"},
      {"\tY\t", "Y"},
      {"\"Y\"", "Y"},
      {"\" Y\"", " Y"},
      {"\"Y", "Y"},
      {"\"a,b\"", "a,b"},
      {"\"Y\"  ", "Y"},
      {"\"Y\"x", std::nullopt},
      {"Y,", std::nullopt},
      {"Y,N", std::nullopt},
      {",", std::nullopt},
      {"", ""},
      {"   ", ""},
      {"yes", "yes"},
      {"a\"b", "a\"b"},
      {"two words ", "two words"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseItem(c.answer), c.item) << '[' << c.answer << ']';
}

// An empty or blank answer counts as the number 0, not as a mistake. 1E39 is well formed but
// beyond the largest float (about 3.4E38), so it is told apart from text that is no number. D
// serves as an exponent letter like E: 2.5D1 is 25.
TEST(ParseNumberAnswer, NumericAnswers) {
  using Kind = NumberAnswer::Kind;
  struct Case {
    const char* answer;
    Kind kind;
    float value;
  } cases[] = {
      {"12", Kind::Number, 12},  {"12   ", Kind::Number, 12}, {"", Kind::Number, 0},     {"  ", Kind::Number, 0},
      {"-4", Kind::Number, -4},  {"0.5", Kind::Number, 0.5f}, {"12abc", Kind::Redo, 0},  {"abc", Kind::Redo, 0},
      {"12,3", Kind::Redo, 0},   {"-", Kind::Redo, 0},        {"1E39", Kind::Overflow, 0}, {"2.5D1", Kind::Number, 25},
  };
  for (const Case& c : cases) {
    NumberAnswer a = parseNumberAnswer(c.answer);
    EXPECT_EQ(a.kind, c.kind) << c.answer;
    // Compared for refused answers too, so Redo and Overflow must leave the value at 0.
    EXPECT_FLOAT_EQ(a.value, c.value) << c.answer;
  }
}

TEST(AnswerPrompt, ShowCentredAndTheAnswerOnTheRowBelow) {
  TestKit kit;
  kit.screen.clear();
  kit.terminal.answer("let");
  kit.prompt.showCentred(12, "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)");
  EXPECT_EQ(kit.prompt.readItem(), "let");
  // The text has 57 characters, which leaves 23 of the 80 columns; half of that, rounded down,
  // gives the 11 blanks.
  EXPECT_EQ(kit.row(12), std::string(11, ' ') + "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)");
  EXPECT_EQ(kit.row(13), " let");  // one blank, then the typing from column 2
  EXPECT_EQ(kit.screen.row(), 14);
  EXPECT_EQ(kit.screen.column(), 1);
}

TEST(AnswerPrompt, CentredTextOfEightyCharactersIsIllegal) {
  TestKit kit;
  // Eighty characters leave (80 - 80) / 2 = 0 blanks, and the call fails instead of printing from
  // the first column.
  Outcome outcome = runDialog([&] { kit.prompt.showCentred(9, std::string(80, 'x')); });
  EXPECT_EQ(outcome.message, "Illegal function call");
}

TEST(AnswerPrompt, RefusedItemSaysRedoFromStartAndReadsAgain) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.locate(5, 1);
  // The comma makes two items, so the whole answer is refused and no part of it is kept for the
  // second read.
  kit.terminal.answer("Y,N");
  kit.terminal.answer("Y");
  EXPECT_EQ(kit.prompt.readItem(), "Y");
  EXPECT_EQ(kit.row(5), " Y,N");
  EXPECT_EQ(kit.row(6), "?Redo from start");
  EXPECT_EQ(kit.row(7), " Y");
  EXPECT_EQ(kit.terminal.answerScreens.size(), 2u);
}

TEST(AnswerPrompt, WholeLineKeepsEverything) {
  TestKit kit;
  kit.terminal.answer("  May 4, 1988 \"x\" ");
  EXPECT_EQ(kit.prompt.readWholeLine(), "  May 4, 1988 \"x\" ");
}

// An overflow prints its own message and then the redo line, so it takes two rows where a
// malformed number takes one. That is why the second answer stands on row 16 and the third on row
// 18.
TEST(AnswerPrompt, NumberOverflowThenRedo) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.locate(13, 1);
  kit.terminal.answer("1E39");
  kit.terminal.answer("12 apples");
  kit.terminal.answer("12  ");
  EXPECT_FLOAT_EQ(kit.prompt.readNumber(), 12);
  EXPECT_EQ(kit.row(14), "Overflow");
  EXPECT_EQ(kit.row(15), "?Redo from start");
  EXPECT_EQ(kit.row(16), " 12 apples");
  EXPECT_EQ(kit.row(17), "?Redo from start");
  EXPECT_EQ(kit.row(18), " 12");
}

// Types keys into a fresh answer on row 10 and returns the answer.
std::string edit(TestKit& kit, const std::function<void(testing::ScriptedTerminal&)>& script) {
  kit.screen.clear();
  kit.screen.locate(10, 1);
  script(kit.terminal);
  // Pressed here for every script, so a script holds just the keys before it.
  kit.terminal.press(KeyCode::Enter);
  // Reads the whole line because an item would lose its leading blanks, which the Tab cases count.
  return kit.prompt.readWholeLine();
}

// Typing overwrites until Insert is pressed: after "abc" and two Lefts the cursor is on the b, so
// X gives "aXc". In the second Tab case "abcdef" fills columns 2 to 7, and Tab goes from column 8
// to 16, adding eight blanks.
TEST(LineEditor, EditingKeys) {
  using T = testing::ScriptedTerminal;
  struct Case {
    const char* name;
    std::function<void(T&)> script;
    std::string answer;
  } cases[] = {
      {"overwrite", [](T& t) { t.type("abc"); t.press(KeyCode::Left); t.press(KeyCode::Left); t.type("X"); }, "aXc"},
      {"insert", [](T& t) { t.type("ac"); t.press(KeyCode::Left); t.press(KeyCode::Insert); t.type("b"); }, "abc"},
      {"backspace", [](T& t) { t.type("abc"); t.press(KeyCode::Backspace); }, "ab"},
      {"backspace at start", [](T& t) { t.press(KeyCode::Backspace); t.type("a"); }, "a"},
      {"delete", [](T& t) { t.type("abc"); t.press(KeyCode::Left); t.press(KeyCode::Left); t.press(KeyCode::Delete); }, "ac"},
      {"end", [](T& t) { t.type("ab"); t.press(KeyCode::Left); t.press(KeyCode::Left); t.press(KeyCode::End); t.type("c"); }, "abc"},
      {"ctrl-end", [](T& t) { t.type("abcd"); t.press(KeyCode::Left); t.press(KeyCode::Left); t.press(KeyCode::CtrlEnd); }, "ab"},
      {"escape", [](T& t) { t.type("abc"); t.press(KeyCode::Escape); t.type("z"); }, "z"},
      {"right stops at the end", [](T& t) { t.type("a"); t.press(KeyCode::Right); t.press(KeyCode::Right); t.type("b"); }, "ab"},
      {"enter counts all wherever the cursor is", [](T& t) { t.type("abc"); t.press(KeyCode::Left); t.press(KeyCode::Left); }, "abc"},
      {"function keys ignored", [](T& t) { t.type("a"); t.press(KeyCode::Function); t.type("b"); }, "ab"},
      // The answer starts at column 2, so Tab from there fills up to column 8.
      {"tab to a multiple of 8", [](T& t) { t.press(KeyCode::Tab); t.type("x"); }, "      x"},
      {"tab from column 8", [](T& t) { t.type("abcdef"); t.press(KeyCode::Tab); t.type("x"); }, "abcdef" + std::string(8, ' ') + "x"},
      {"word left", [](T& t) { t.type("one two"); t.press(KeyCode::CtrlLeft); t.press(KeyCode::Insert); t.type("X"); }, "one Xtwo"},
  };
  for (const Case& c : cases) {
    TestKit kit;
    EXPECT_EQ(edit(kit, c.script), c.answer) << c.name;
    // Keys with nothing to do, such as Backspace at the start or Right at the end, must stay
    // silent as well.
    EXPECT_EQ(kit.warnings(), 0) << c.name;
  }
}

TEST(LineEditor, KeysThatLeaveTheAnswerAreRefusedWithTheWarningTone) {
  for (KeyCode code : {KeyCode::Home, KeyCode::Up, KeyCode::Down, KeyCode::CtrlHome, KeyCode::CtrlUp,
                       KeyCode::CtrlDown, KeyCode::Refused}) {
    TestKit kit;
    // The c lands right after "ab", which shows that the refused key did not move the cursor.
    EXPECT_EQ(edit(kit, [&](testing::ScriptedTerminal& t) { t.type("ab"); t.press(code); t.type("c"); }), "abc");
    EXPECT_EQ(kit.warnings(), 1);
    EXPECT_EQ(kit.beeps(), 0);
  }
}

TEST(LineEditor, AnswerHoldsAtMost255Characters) {
  TestKit kit;
  std::string answer = edit(kit, [](testing::ScriptedTerminal& t) { t.type(std::string(257, 'q')); });
  EXPECT_EQ(answer, std::string(255, 'q'));
  // One tone for each character refused, the 256th and the 257th.
  EXPECT_EQ(kit.warnings(), 2);

  // Overwriting inside a full answer does not make it longer, so it is allowed.
  TestKit full;
  answer = edit(full, [](testing::ScriptedTerminal& t) {
    t.type(std::string(255, 'q'));
    t.press(KeyCode::Left);
    t.type("Z");
  });
  EXPECT_EQ(answer, std::string(254, 'q') + "Z");
  EXPECT_EQ(full.warnings(), 0);
}

TEST(LineEditor, LongAnswerContinuesOnTheNextRowsAndScrolls) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.locate(1, 1);
  kit.screen.printLine("first row");
  kit.screen.locate(24, 1);
  kit.terminal.answer(std::string(100, 'w'));
  EXPECT_EQ(kit.prompt.readWholeLine(), std::string(100, 'w'));
  // The answer started on row 24, column 2; 21 characters went on to a second row, which scrolled
  // the screen up by one, and ENTER scrolled it once more.
  EXPECT_EQ(kit.row(22), " " + std::string(79, 'w'));
  EXPECT_EQ(kit.row(23), std::string(21, 'w'));
  EXPECT_EQ(kit.row(24), "");
  // "first row" has gone off the top with the scrolling.
  EXPECT_EQ(kit.row(1), "");
  EXPECT_EQ(kit.screen.row(), 24);
}

TEST(LineEditor, ReaskKeepsTheOldAnswerVisibleBeyondTheNewOne) {
  TestKit kit;
  kit.screen.clear();
  kit.screen.locate(13, 1);
  kit.terminal.answer("maybe");
  kit.prompt.readItem();
  kit.screen.locate(13, 1);
  kit.terminal.answer("Y");
  EXPECT_EQ(kit.prompt.readItem(), "Y");
  // The row is not blanked before a read: Y replaces just the m in column 2, and the leftover
  // "aybe" is not part of the answer.
  EXPECT_EQ(kit.row(13), " Yaybe");
}

TEST(LineEditor, DeletedCharactersOfTheNewAnswerBecomeBlanks) {
  TestKit kit;
  EXPECT_EQ(edit(kit, [](testing::ScriptedTerminal& t) { t.type("abcd"); t.press(KeyCode::Backspace); t.press(KeyCode::Backspace); }), "ab");
  EXPECT_EQ(kit.row(10), " ab");
}

TEST(LineEditor, CtrlCEndsTheProgramWithBreak) {
  TestKit kit;
  kit.screen.clear();
  kit.terminal.type("ab");
  kit.terminal.press(KeyCode::Break);
  // Were Break not to end the read, there would be more input to go on with, and the outcome would
  // not be Break.
  kit.terminal.answer("never read");
  Outcome outcome = runDialog([&] { kit.prompt.readItem(); });
  EXPECT_EQ(outcome.kind, Outcome::Kind::Break);
  EXPECT_EQ(kit.screen.column(), 4);  // after the typed "ab" so *Break* starts on the next row
}

}  // namespace
}  // namespace kestran
