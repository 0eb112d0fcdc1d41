// kestran-files text --width: a letter from today's editors, its lines wrapped at blanks after the
// characters code page 437 lacks were replaced, so that check --letter finds none that prints past
// column 80; the lines the program does not print as text, and the closing, kept as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

// A line of `count` words "word" separated by single blanks.
std::string words(int count, const std::string& word = "word") {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + word;
  return text;
}

TEST(FilesWrap, WrapsALettersLinesAtBlanks) {
  struct WrapCase {
    const char* what;
    std::string letter;  // UTF-8 with LF line ends
    std::string width;
    std::vector<std::string> lines;  // as written, in code page 437
    std::string notes;               // standard error after the transliteration notes
    bool checkFindsNothing;          // check --letter finds no line of the result too long
  };
  const std::string w15 = words(15);  // 74 characters: "word" and a blank 15 times, less one
  const WrapCase cases[] = {
      {"lines that fit are kept as they are",
       "Dear friends,\n\n" + w15 + "\n",
       "74",
       {"Dear friends,", "", w15},
       "",
       true},
      {"a long line broken at the last blank that fits", words(20) + "\n", "74", {w15, words(5)}, "", true},
      {"the line's indentation stays on its first piece, the blanks at a break go",
       "    " + words(16) + "  and  more\n",
       "74",
       {"    " + words(14), words(2) + "  and  more"},
       "",
       true},
      // 73 characters as typed, 75 once the euro sign is EUR.
      {"after the euro signs become EUR",
       words(14) + " 15\xE2\x82\xAC\n",
       "74",
       {words(14), "15EUR"},
       "",
       true},
      {"euro signs that still fit", words(13) + " 5\xE2\x82\xAC\n", "74", {words(13) + " 5EUR"}, "", true},
      {"a narrower width",
       "The fair opens at ten on the green.\n",
       "12",
       {"The fair", "opens at ten", "on the", "green."},
       "",
       true},
      {"command lines, the marker and the closing are kept",
       ".pa " + words(20) + "\n" + words(16) + "\n.)\nYours, " + words(18) + "\n",
       "74",
       {".pa " + words(20), w15, "word", ".)", "Yours, " + words(18)},
       "",
       false},
      {"a word longer than the width stands alone, noted with its line",
       "See:\nthe page https://example.invalid/" + std::string(80, 'x') + " soon\n",
       "74",
       {"See:", "the page", "https://example.invalid/" + std::string(80, 'x'), "soon"},
       "kestran-files: in.txt: line 2: a word of 104 characters is longer than --width 74: it stands whole "
       "on a line of its own, from \"https://example.inva\"\n",
       false},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("in.txt", c.letter);
    const FilesRun run = runFiles({"text", "--width", c.width, "-o", "LETTER.TXT", "in.txt"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(fileBytes(dir.path() / "LETTER.TXT"), crlf(c.lines));
    // The transliteration notes come first; what the wrap says follows.
    EXPECT_TRUE(run.errors.ends_with(c.notes)) << run.errors;
    if (c.notes.empty()) {
      EXPECT_EQ(run.errors.find(" stands whole "), std::string::npos) << run.errors;
    }
    const FilesRun check = runFiles({"check", "--letter", "LETTER.TXT"}, dir.path());
    // (A letter without the closing's marker is noted too; these are short letters.)
    if (c.checkFindsNothing) {
      EXPECT_EQ(check.output.find("column 80"), std::string::npos) << check.output;
    } else {
      EXPECT_NE(check.output.find("column 80"), std::string::npos) << check.output;
    }
  }
}

TEST(FilesWrap, RefusesAWidthOutsideTheLetter) {
  TempDir dir;
  dir.write("in.txt", "Hello\n");
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Refusal refusals[] = {
      {{"text", "--width", "0", "in.txt"}, "kestran-files: --width needs a whole number from 1 to 74\n"},
      {{"text", "--width", "75", "in.txt"}, "kestran-files: --width needs a whole number from 1 to 74\n"},
      {{"text", "--width", "7x", "in.txt"}, "kestran-files: --width needs a whole number from 1 to 74\n"},
      {{"text", "--width=40", "--to-utf8", "in.txt"},
       "kestran-files: --width wraps a letter for KESTRAN: it takes no --to-utf8\n"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.arguments[1] + " " + r.arguments[2]);
    const FilesRun run = runFiles(r.arguments, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.rfind(r.message, 0), 0u) << run.errors;
  }
}

}  // namespace
}  // namespace kestran::testing
