// The built program driven through the pipe console, from the start to each of its ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

// Three answers: the colour menu, ENTER at the information screen, and Y at the question after it.
// A test that appends its own answers meets the main menu at screens[3].
constexpr const char* kToMainMenu = "1\r\n\r\nY\r\n";

// The pipe console sends a beep to standard error as the BEL character, so counting '\a' there
// counts the beeps.
int bells(const ProgramRun& run) { return static_cast<int>(std::count(run.errors.begin(), run.errors.end(), '\a')); }

TEST(EndToEnd, FromTheColourMenuToTheOrderlyEnd) {
  TempDir dir;
  // "what" is refused with one bell and the menu is asked again, NONE brings up the exit screen,
  // and y ends the run. That is 3 + 3 answers, and the closing screen makes 7.
  ProgramRun run = runProgram(std::string(kToMainMenu) + "what\nNONE\ny\n", {dir.path(), "", {}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(bells(run), 1);
  auto screens = run.screens();
  ASSERT_EQ(screens.size(), 7u);  // six answers and the end
  for (const auto& s : screens) EXPECT_EQ(s.size(), 25u);
  EXPECT_EQ(screens[0][6], std::string(36, ' ') + "KESTRAN");
  // A centred text starts after 39 - length / 2 spaces. This one has 57 characters, so 39 - 28 =
  // 11.
  EXPECT_EQ(screens[3][11], std::string(11, ' ') + "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)");
  EXPECT_EQ(screens[5][11], std::string(32, ' ') + "EXITING TO DOS");
  // The last screen is empty; the program ended with the cursor on row 13.
  for (const auto& row : screens.back()) EXPECT_EQ(row, "");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "printer.txt")) << "nothing printed, nothing written";
}

TEST(EndToEnd, EndOfInputActsAsBreak) {
  TempDir dir;
  // The input ends while the second question waits. Status 130 is 128 + 2, the shell convention
  // for a program stopped by SIGINT.
  ProgramRun run = runProgram("1\n", {dir.path(), "", {}});
  EXPECT_EQ(run.status, 130);
  auto screens = run.screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(std::find(screens.back().begin(), screens.back().end(), "*Break*"), screens.back().end());
}

TEST(EndToEnd, CtrlCWhileTypingIsBreak) {
  TempDir dir;
  // The \x03 stands in the middle of the line, so the break must act before ENTER, and "more" must
  // not reach the screen. The hex escape ends at 'm'; a letter from a to f in that place would
  // become part of it.
  ProgramRun run = runProgram("12\x03more\n", {dir.path(), "", {}});
  EXPECT_EQ(run.status, 130);
  auto screens = run.screens();
  ASSERT_FALSE(screens.empty());
  const auto& last = screens.back();
  EXPECT_EQ(last[16], " 12");
  EXPECT_EQ(last[17], "*Break*");
  // Scripts send the screens away: the reason reaches standard error too.
  EXPECT_EQ(run.errors, "*Break*\n");
}

TEST(EndToEnd, FatalStopShowsItsMessageWithAnAddress) {
  TempDir dir;
  // 1E39 is above the largest single precision number, about 3.4E38, so reading the answer
  // overflows.
  ProgramRun run = runProgram("1E39\n", {dir.path(), "", {}});
  EXPECT_EQ(run.status, 1);
  auto screens = run.screens();
  ASSERT_FALSE(screens.empty());
  const auto& last = screens.back();
  EXPECT_EQ(last[17], "");  // the line end before the message
  EXPECT_EQ(last[18], "Overflow at address 1C4A:0E37");
  EXPECT_EQ(run.errors, "Overflow at address 1C4A:0E37\n");
}

TEST(EndToEnd, ScreenBytesOutsideAsciiAreShownAsTheirGlyphs) {
  TempDir dir;
  // The literal is split because "\x1b1" would be read as one hex escape.
  ProgramRun run = runProgram("\x82\x01\x1b" "1\n\n", {dir.path(), "", {}});
  // Esc erased the typed glyphs; the info screen follows.
  auto screens = run.screens();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(screens[1][0], std::string(26, ' ') + "KESTRAN--Release 3.1");

  // With no Esc and no line end, the input stops while both glyphs still stand on the answer row.
  ProgramRun shown = runProgram("\x82\x01", {dir.path(), "", {}});
  auto shownScreens = shown.screens();
  ASSERT_FALSE(shownScreens.empty());
  EXPECT_EQ(shownScreens.back()[16], " \xC3\xA9\xE2\x98\xBA");  // é and ☺ in UTF-8
}

TEST(EndToEnd, ArgumentsPrintTheUsage) {
  TempDir dir;
  ProgramRun help = runProgram("", {dir.path(), "", {"--help"}});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("KESTRAN_PRINTER"), std::string::npos);
  // A refused argument sends the usage to standard error and leaves standard output empty, while
  // --help succeeds on standard output.
  ProgramRun other = runProgram("", {dir.path(), "", {"letters.txt"}});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.errors.find("usage"), std::string::npos);
  EXPECT_TRUE(other.output.empty());
}

}  // namespace
}  // namespace kestran

namespace kestran {
namespace {

TEST(EndToEnd, TerminatingSignalsEndWithStatus128PlusTheSignal) {
  // SIGTERM is 15 and SIGHUP is 1, so the expected statuses are 143 and 129.
  for (int sig : {SIGTERM, SIGHUP}) {
    testing::TempDir dir;
    testing::ProgramOptions options{dir.path(), "", {}};
    options.signal = sig;
    options.signalAfterScreens = 2;  // waiting at the information screen
    testing::ProgramRun run = testing::runProgram("1\n", options);
    EXPECT_EQ(run.status, 128 + sig);
  }
}

}  // namespace
}  // namespace kestran

namespace kestran {
namespace {

TEST(EndToEnd, LetterSetUpFromTheMainMenuToTheReadinessQuestion) {
  testing::TempDir dir;
  dir.write("people.lst", testing::crlf({"1*", "Ann Bell", "2 Oak Row", "-", "Dear Ann:"}));
  dir.write("note.txt", testing::crlf({"Hello."}));
  // "let" is answered at screen 3 and the nine chain answers at 4 to 12, which puts the summary at
  // 13, readiness at 14 and the exit question at 15. PEOPLE.LST finds people.lst, and the summary
  // shows the name as typed.
  std::string answers = std::string(kToMainMenu) +
                        "let\nPEOPLE.LST\nnote.txt\nN\nNONE\nY\n0\nY\nPAUSE\nSEL\n"  // the chain
                        "NONE\nN\nN\nn\ny\n";  // the summary, readiness, exit question
  ProgramRun run = runProgram(answers, {dir.path(), "", {}});
  EXPECT_EQ(run.status, 0);
  auto screens = run.screens();
  ASSERT_GE(screens.size(), 16u);
  const auto& summary = screens[13];
  EXPECT_EQ(summary[4], std::string(9, ' ') + "YOU SELECTED:");
  EXPECT_EQ(summary[5], std::string(17, ' ') + "1. PEOPLE.LST AS YOUR MAILING LIST.");
  EXPECT_EQ(summary[6], std::string(17, ' ') + "2. note.txt AS YOUR LETTER FILE NAME.");
  EXPECT_EQ(summary[7], std::string(17, ' ') + "3. LETTER SIZE PAPER WITH STANDARD LINE SPACING.");
  EXPECT_EQ(summary[8], std::string(17, ' ') + "     STANDARD TOP AND BOTTOM MARGINS");
  const auto& ready = screens[14];
  EXPECT_EQ(ready[11], std::string(11, ' ') + "ARE YOU READY TO PRINT LETTERS AND IS THE PRINTER READY?");
  EXPECT_EQ(screens[15][13], std::string(20, ' ') + "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "printer.txt"));
}

}  // namespace
}  // namespace kestran
