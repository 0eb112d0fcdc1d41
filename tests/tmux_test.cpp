// The built program in a real terminal: tmux runs it in an 80 x 25 window, the test types with
// send-keys and reads the window with capture-pane.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"
#include "support/tmux_session.h"

namespace {

using kestran::testing::tmuxInstalled;
using kestran::testing::TmuxSession;

TEST(TmuxTest, RunsFromTheColourMenuToTheOrderlyEnd) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  tmux.start();

  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(8, 30, "A MAIL-MERGE PROGRAM")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(10, 30, "SCREEN DISPLAY MENU")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(16, 22, "WHICH DO YOU WANT? (SELECT A NUMERAL)")) << tmux.dump();
  // The answer is typed from column 2 of row 17.
  EXPECT_TRUE(tmux.waitFor([&] { return tmux.cursor() == "1,16"; })) << tmux.cursor();

  tmux.send({"1", "Enter"});
  // The information screen, moved up one row by its last line.
  ASSERT_TRUE(tmux.waitForText(1, 27, "KESTRAN--Release 3.1")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(23, 13, "***** To continue, press the ENTER or RETURN key *****"))
      << tmux.dump();

  tmux.send({"Enter"});
  ASSERT_TRUE(tmux.waitForText(21, 20, "***** Are you ready to begin? (Y/N) *****")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(4, 16, "If you like this program and find it useful,")) << tmux.dump();

  tmux.send({"Y", "Enter"});
  ASSERT_TRUE(tmux.waitForText(12, 12, "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)"))
      << tmux.dump();

  tmux.send({"NONE", "Enter"});
  ASSERT_TRUE(tmux.waitForText(12, 33, "EXITING TO DOS")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(13, 35, "O.K.? (Y/N)")) << tmux.dump();

  tmux.send({"Y", "Enter"});
  ASSERT_TRUE(tmux.waitFor([&] { return tmux.exitStatus().has_value(); })) << tmux.dump();
  EXPECT_EQ(tmux.exitStatus(), 0);
}

// The editing keys as the terminal sends them, characters outside ASCII, a window too small for the
// screen, and Ctrl-C, whose message stays on the terminal after the screen has gone.
TEST(TmuxTest, DecodesKeysSurvivesASmallWindowAndEndsOnCtrlC) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  tmux.start();
  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();

  // Backspace and Del delete, Left moves; é is a PC character, the euro sign is not.
  tmux.send({"abcdef", "Left", "Left", "BSpace", "Left", "DC", "End", "é€x"});
  EXPECT_TRUE(tmux.waitForText(17, 1, " abeféx  ")) << tmux.dump();
  // Esc erases the answer.
  tmux.send({"Escape", "q"});
  EXPECT_TRUE(tmux.waitForText(17, 1, " q       ")) << tmux.dump();
  if (tmux.ctrlKeysKnown()) {
    // Ctrl-End deletes to the end of the answer; Home is refused and moves nothing.
    tmux.send({"rst", "Left", "Left", "Home", "C-End", "z"});
    EXPECT_TRUE(tmux.waitForText(17, 1, " qrz     ")) << tmux.dump();
  }

  tmux.resize(70, 20);
  ASSERT_TRUE(tmux.waitForText(1, 1, "KESTRAN needs a terminal of at least 80 columns and 24 rows."))
      << tmux.dump();
  // Keys typed while the screen cannot be seen are not taken.
  tmux.send({"w"});
  // 24 rows are enough: no screen of the program uses row 25.
  tmux.resize(80, 24);
  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
  EXPECT_TRUE(tmux.waitForText(16, 22, "WHICH DO YOU WANT? (SELECT A NUMERAL)")) << tmux.dump();
  EXPECT_EQ(tmux.rows()[17].substr(0, 6), tmux.ctrlKeysKnown() ? " qrz  " : " q    ") << tmux.dump();

  // In a larger window the screen stands in the middle, the cursor with it.
  tmux.resize(100, 29);
  EXPECT_TRUE(tmux.waitForText(7 + 2, 37 + 10, "KESTRAN")) << tmux.dump();
  EXPECT_TRUE(tmux.waitFor([&] { return tmux.cursor() == (tmux.ctrlKeysKnown() ? "14,18" : "12,18"); }))
      << tmux.cursor();
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();

  tmux.send({"C-c"});
  ASSERT_TRUE(tmux.waitFor([&] { return tmux.exitStatus().has_value(); })) << tmux.dump();
  EXPECT_EQ(tmux.exitStatus(), 130);
  // The terminal is back to its own screen, which shows the message written to standard error (where
  // the terminal put its cursor back: after the resizing, tmux chooses the bottom row, which the
  // pane's own end notice then scrolls away).
  EXPECT_TRUE(tmux.waitFor([&] {
    bool shown = false;
    for (const std::string& row : tmux.rows(true)) shown = shown || row.rfind("*Break*", 0) == 0;
    return shown;
  })) << tmux.dump();
  EXPECT_NE(tmux.rows()[7].substr(36, 7), "KESTRAN") << tmux.dump();
}

// Under a UTF-8 locale the pipe console takes typed characters as the terminal does: one that code
// page 437 has is that character, one it lacks is refused. The same answers through both, with
// accented letters in the date and in a salutation of the user's own, print the same bytes.
TEST(TmuxTest, ThePipeConsoleTakesAccentedAnswersAsTheTerminalDoes) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "the locale C.UTF-8 is not installed";
  freelocale(utf8);
  // tmux reads the keys it is sent by its own locale.
  const char* const before = getenv("LC_ALL");
  const std::string saved = before != nullptr ? before : "";
  setenv("LC_ALL", "C.UTF-8", 1);

  const std::string list = kestran::testing::crlf({"1*", "Ann Able", "Oak Lane", "-", "Dear Ann"});
  const std::string letter = kestran::testing::crlf({"We meet on Friday."});
  // A letter for entry 1 with the date and a salutation typed, then NONE and the way out. The
  // em dash and the euro sign are not in code page 437.
  const std::vector<std::string> answers = {
      "1",       "",           "Y", "LET",
      "LIST.WS", "LETTER.TXT", "N", "NONE",
      "Y",       "0",          "Y", "CONT",
      "SEL",     "NONE",       "Y", "F\u00eate 3 \u2014 No\u00ebl \u20ac5",
      "",        "1",          "N", "Ch\u00e8re Zo\u00eb, \u00e7a va?",
      "Y",       "Y"};
  const std::vector<std::string> toTheEnd = {"NONE", "Y"};

  std::string typed;
  {
    TmuxSession tmux;
    tmux.write("LIST.WS", list);
    tmux.write("LETTER.TXT", letter);
    tmux.start({.environment = {{"LC_ALL", "C.UTF-8"}}});
    ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
    for (const std::string& answer : answers) tmux.type(answer);
    ASSERT_TRUE(tmux.waitForText(12, 18, "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)")) << tmux.dump();
    for (const std::string& answer : toTheEnd) tmux.type(answer);
    ASSERT_TRUE(tmux.waitFor([&] { return tmux.exitStatus().has_value(); })) << tmux.dump();
    EXPECT_EQ(tmux.exitStatus(), 0);
    typed = tmux.fileText("printer.txt");
  }
  if (before != nullptr) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }

  kestran::testing::TempDir dir;
  dir.write("LIST.WS", list);
  dir.write("LETTER.TXT", letter);
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  for (const std::string& answer : toTheEnd) input += answer + "\n";
  kestran::testing::ProgramOptions options{dir.path(), "out.txt", {}};
  options.environment = {{"LC_ALL", "C.UTF-8"}};
  const kestran::testing::ProgramRun piped = kestran::testing::runProgram(input, options);
  EXPECT_EQ(piped.status, 0) << piped.errors;
  const std::string printed = kestran::testing::fileBytes(dir.path() / "out.txt");

  EXPECT_EQ(printed, typed);
  // The date and the salutation as code page 437 has them, the characters it lacks left out.
  EXPECT_NE(printed.find("F\x88te 3  No\x89l 5\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Ch\x8Are Zo\x89, \x87"
                         "a va?\r\n"),
            std::string::npos)
      << printed;
}

// In a locale whose character set is plain ASCII the PC's letters and lines are drawn as stand-ins of
// one column each, so nothing after them on the row moves; typed keys are taken as before.
TEST(TmuxTest, AsciiLocaleKeepsEveryGlyphInItsColumn) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  tmux.write("LIST.WS", kestran::testing::crlf({"1*", "Jos\x82 Ortiz \xB3 Unit 4",
                                                "\xDA\xC4\xC4\xBF 9 Elm Row", "-", "Dear Jos\x82:"}));
  tmux.start({.environment = {{"LANG", "C"}, {"LC_ALL", "C"}}});
  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
  tmux.send({"1", "Enter"});
  ASSERT_TRUE(tmux.waitForText(1, 27, "KESTRAN--Release 3.1")) << tmux.dump();
  tmux.send({"Enter"});
  ASSERT_TRUE(tmux.waitForText(21, 20, "***** Are you ready to begin? (Y/N) *****")) << tmux.dump();
  // ENV, the list, #10, no return address, CONT, SEL, no change, addressee 1: the preview.
  for (const char* answer : {"Y", "ENV", "list.ws", "", "N", "CONT", "SEL", "NONE", "1"}) {
    tmux.send({answer, "Enter"});
  }
  ASSERT_TRUE(tmux.waitForText(20, 30, "O.K. TO PRINT? (Y/N)")) << tmux.dump();
  // The first #10 preview without return address: the addressee block on rows 10 and 11 from column
  // 36, every character after the stand-ins where the PC would show it.
  const std::vector<std::string> rows = tmux.rows();
  EXPECT_EQ(rows[10], std::string(35, ' ') + "Jos? Ortiz | Unit 4" + std::string(26, ' ')) << tmux.dump();
  EXPECT_EQ(rows[11], std::string(35, ' ') + "+--+ 9 Elm Row" + std::string(31, ' ')) << tmux.dump();

  tmux.send({"N", "Enter", "EXIT", "Enter"});
  ASSERT_TRUE(tmux.waitFor([&] { return tmux.exitStatus().has_value(); })) << tmux.dump();
  EXPECT_EQ(tmux.exitStatus(), 0);
}

// The preview of the tallest envelope the program takes draws some 8 million empty rows before the
// addressee. Ctrl-C typed while it runs ends the program there: the screen it leaves never got as far
// as the addressee or the question after the preview.
TEST(TmuxTest, CtrlCEndsALongEnvelopePreview) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  tmux.write("LIST.TXT", "1*\r\nAnn Able\r\n-\r\nDear Ann\r\n");
  tmux.start({.keepLastScreen = true});
  ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
  // Start-up, then the envelope settings: NONSTD, a tab of 10 and 16777215 line spaces, no return
  // address, continuous, selective.
  for (const char* answer :
       {"1", "", "Y", "ENV", "LIST.TXT", "NONSTD", "10", "16777215", "N", "CONT", "SEL", "NONE"}) {
    tmux.send({answer, "Enter"});
  }
  ASSERT_TRUE(tmux.waitForText(12, 18, "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)")) << tmux.dump();
  tmux.send({"1"});
  ASSERT_TRUE(tmux.waitForText(13, 1, " 1 ")) << tmux.dump();
  tmux.send({"Enter", "C-c"});

  ASSERT_TRUE(tmux.waitFor([&] { return tmux.exitStatus().has_value(); })) << tmux.dump();
  EXPECT_EQ(tmux.exitStatus(), 130);
  bool broke = false;
  for (const std::string& row : tmux.rows()) {
    broke = broke || row.rfind("*Break*", 0) == 0;
    EXPECT_EQ(row.find("Ann Able"), std::string::npos) << tmux.dump();
    EXPECT_EQ(row.find("O.K. TO PRINT? (Y/N)"), std::string::npos) << tmux.dump();
  }
  EXPECT_TRUE(broke) << tmux.dump();
}

// SIGTERM, SIGHUP and SIGQUIT from outside end the program as its own signal, with the terminal
// given back as it was found: its modes, the normal screen, the keypad off.
TEST(TmuxTest, TerminatingSignalsGiveTheTerminalBack) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    TmuxSession tmux;
    tmux.start();
    ASSERT_TRUE(tmux.waitForText(7, 37, "KESTRAN")) << tmux.dump();
    ASSERT_EQ(tmux.paneValue("alternate_on"), "1") << "the program's screen is up";
    ASSERT_GT(tmux.programPid(), 0);
    ASSERT_EQ(kill(tmux.programPid(), signal), 0);
    EXPECT_EQ(tmux.waitForExitStatus(), 128 + signal) << tmux.dump();
    EXPECT_FALSE(tmux.modesBefore().empty());
    EXPECT_EQ(tmux.modesAfter(), tmux.modesBefore());
    EXPECT_EQ(tmux.paneValue("alternate_on"), "0");
    EXPECT_EQ(tmux.paneValue("keypad_flag"), "0");
    EXPECT_EQ(tmux.paneValue("keypad_cursor_flag"), "0");
  }
}

// Ctrl-Z while an answer is typed: under a shell with job control the program is suspended with the
// terminal given back, and fg brings it back with its screen drawn again and the answer where it
// was; without job control the key is ignored.
TEST(TmuxTest, CtrlZSuspendsUnderJobControlAndIsIgnoredWithout) {
  if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  for (bool jobControl : {true, false}) {
    SCOPED_TRACE(jobControl ? "job control" : "no job control");
    TmuxSession tmux;
    tmux.start({.jobControlShell = jobControl});
    ASSERT_TRUE(tmux.waitForText(16, 22, "WHICH DO YOU WANT? (SELECT A NUMERAL)")) << tmux.dump();
    tmux.send({"12", "C-z"});
    if (jobControl) {
      ASSERT_TRUE(tmux.waitFor([&] { return tmux.shows("Stopped"); })) << tmux.dump();
      EXPECT_EQ(tmux.paneValue("alternate_on"), "0");
      EXPECT_FALSE(tmux.shows("WHICH DO YOU WANT?")) << tmux.dump();
      tmux.type("fg; echo $? > status");
    }
    EXPECT_TRUE(tmux.waitForText(16, 22, "WHICH DO YOU WANT? (SELECT A NUMERAL)")) << tmux.dump();
    EXPECT_TRUE(tmux.waitForText(17, 1, " 12 ")) << tmux.dump();
    // The answer goes on: 1, the first colour scheme, and the information screen.
    tmux.send({"BSpace", "Enter"});
    EXPECT_TRUE(tmux.waitForText(1, 27, "KESTRAN--Release 3.1")) << tmux.dump();
    EXPECT_FALSE(tmux.exitStatus().has_value());
    tmux.send({"C-c"});
    EXPECT_EQ(tmux.waitForExitStatus(), 130) << tmux.dump();
  }
}

}  // namespace
