// kestran-files text: today's text files made into what the program reads (code page 437, CR LF),
// and the program's files made into UTF-8 with LF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/io/files_error.h"
#include "files/text/text_conversion.h"
#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;

// One conversion in either direction. An empty encoding means the input is taken as UTF-8; the
// cases towards UTF-8 leave it empty, as codePageToUtf8 is given the text alone. The notes are the
// full expected list, in order.
struct TextCase {
  const char* name;
  std::string in;
  std::string encoding;
  std::string out;
  std::vector<std::string> notes;
};

// Lines of any ending come out with CR LF, and what code page 437 cannot hold is replaced or left
// out with a note. A note names a character once per line, while the closing total counts each
// occurrence: "Łódź Ł" and "Ł €" give four line notes but 3 + 2 = 5 characters. A single replaced
// character, as in the windows-1252 case, brings no total.
TEST(FilesText, ToTheProgramsCodePage) {
  // Some literals are split after a hex escape because the escape would swallow a following letter
  // that is a hex digit, as in "\x85" before "b". Text with NUL bytes is built with its length, or
  // it would end at the first NUL: the UTF-16 case has 2 bytes of mark and three characters of 2
  // bytes, 8 in all.
  const std::vector<TextCase> cases = {
      {"UTF-8 with LF line ends",
       "Dear Zoë,\nthe café is open.\n",
       "",
       crlf({"Dear Zo\x89,", "the caf\x82 is open."}),
       {}},
      {"CR LF and lone CR line ends", "one\r\ntwo\rthree\r\n", "", crlf({"one", "two", "three"}), {}},
      {"empty lines kept", "a\n\n\nb\n", "", crlf({"a", "", "", "b"}), {}},
      {"a last line without its end", "a\nb", "", crlf({"a", "b"}), {}},
      {"a byte-order mark", "\xEF\xBB\xBF.) closing\n", "", crlf({".) closing"}), {}},
      {"nothing", "", "", "", {}},
      {"TAB kept", "\tindented\n", "", crlf({"\tindented"}), {}},
      {"Ctrl-Z padding the end, silently", "a\r\nb\r\n\x1A\x1A\r\n\x1A", "", crlf({"a", "b"}), {}},
      {"Ctrl-Z right after the last text", "a\r\nb\x1A", "", crlf({"a", "b"}), {}},
      {"a Ctrl-Z with text after it",
       "a\n\x1A\n\nb\n",
       "",
       crlf({"a", "", "", "b"}),
       {"line 2: a Ctrl-Z, where the program would end the text: left out"}},
      {"control characters, noted once a line",
       "a\fb\x1B"
       "c\x7F\nd\x07\n",
       "",
       crlf({"abc", "d"}),
       {"line 1: a control character (0x0C) left out", "line 2: a control character (0x07) left out"}},
      {"a C1 control",
       "a\xC2\x85"
       "b\n",
       "",
       crlf({"ab"}),
       {"line 1: a control character (0x85) left out"}},
      {"transliterated, noted once per character and line",
       "Łódź Ł\nŁ €\n",
       "",
       crlf({"L\xA2"
             "dz L",
             "L EUR"}),
       {"line 1: \"Ł\" has no code page 437 form: written as \"L\"",
        "line 1: \"ź\" has no code page 437 form: written as \"z\"",
        "line 2: \"Ł\" has no code page 437 form: written as \"L\"",
        "line 2: \"€\" has no code page 437 form: written as \"EUR\"",
        "transliterated 5 characters that code page 437 lacks"}},
      {"windows-1252",
       "Gr\xFC\xDF"
       "e \x80\r\n",
       "windows-1252",
       crlf({"Gr\x81\xE1"
             "e EUR"}),
       {"line 1: \"€\" has no code page 437 form: written as \"EUR\""}},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "a\0\xE9\0\n\0",
                   8),
       "UTF-16",
       crlf({"a\x82"}),
       {}},
      {"a line longer than a piece, in two-byte letters",
       std::string(100000, 'x') + "é" + std::string(70000, 'y') + "\n",
       "",
       crlf({std::string(100000, 'x') + "\x82" + std::string(70000, 'y')}),
       {}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextResult result = textToCodePage(c.in, c.encoding);
    EXPECT_EQ(result.text, c.out);
    // The lists are compared whole, so an unexpected note fails a case that lists none.
    EXPECT_EQ(result.notes, c.notes);
  }
}

// Text that does not fit its character set throws a FilesError rather than being converted in
// part. The message gives the line where a bad byte stands, counted from 1, or the character set
// to name when a byte-order mark shows it.
TEST(FilesText, RefusesTextThatIsNotWhatItSays) {
  struct Refusal {
    const char* name;
    std::string in;
    std::string encoding;
    std::string message;
  };
  // The last case is 3 bytes long: the mark and one half of a two-byte character.
  const std::vector<Refusal> refusals = {
      {"not UTF-8", "fine\nRen\xE9\n", "",
       "line 2: not UTF-8 text (the byte 0xE9 after \"Ren\"): name the file's character set with --encoding, "
       "for "
       "example --encoding windows-1252"},
      {"UTF-16 unnamed",
       std::string("\xFF\xFE"
                   "a\0\n\0",
                   6),
       "",
       "the file is UTF-16LE, not UTF-8: name it with --encoding UTF-16, or convert it first with iconv -f "
       "UTF-16 -t UTF-8"},
      {"a byte the set named lacks", "a\nb\n\x81\n", "windows-1252",
       "line 3: the byte 0x81 is no character of windows-1252"},
      {"a file ending inside a character",
       std::string("\xFF\xFE"
                   "a",
                   3),
       "UTF-16", "line 1: the file ends inside a character of UTF-16"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      textToCodePage(r.in, r.encoding);
      // Reached when nothing was thrown. The failure is recorded without leaving the test, so the
      // other refusals are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const FilesError& error) {
      EXPECT_EQ(error.message, r.message);
    }
  }
}

// Here a Ctrl-Z ends the text, unlike the other direction, which drops the Ctrl-Z and keeps what
// follows. Padding goes silently, but lost text is noted with its size: "lost" and CR LF make 6
// bytes. The two NUL bytes of one line give a single note.
TEST(FilesText, ToUtf8ForTodaysTools) {
  const std::vector<TextCase> cases = {
      {"a list",
       crlf({"1*", "Ren\x82 Gro\xE1", "-", "Dear Ren\x82:"}),
       "",
       "1*\nRené Groß\n-\nDear René:\n",
       {}},
      {"a box and a line end of each kind", "\xC9\xCD\xBB\r\n\xBA\rx\ny", "", "╔═╗\n║\nx\ny\n", {}},
      {"printed lines with TABs and empty lines",
       "\r\n\r\n     Dear Ann,\r\n\tyes\r\n",
       "",
       "\n\n     Dear Ann,\n\tyes\n",
       {}},
      {"Ctrl-Z padding the end", "a\r\n\x1A\x1A\x1A", "", "a\n", {}},
      {"text after a Ctrl-Z",
       "a\r\nb\x1Alost\r\n",
       "",
       "a\nb\n",
       {"line 2: the text ends at a Ctrl-Z, as the program reads it: the 6 bytes after it are left out"}},
      {"NUL bytes",
       std::string("a\0b\0\r\nc\r\n", 9),
       "",
       "ab\nc\n",
       {"line 1: NUL bytes left out, as the program drops them"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextResult result = codePageToUtf8(c.in);
    EXPECT_EQ(result.text, c.out);
    EXPECT_EQ(result.notes, c.notes);
  }
}

// Every character code page 437 has, but the controls, goes there and back.
TEST(FilesText, ThereAndBack) {
  // The loop variable is an int because a byte-sized one could not pass 0xFF to end the loop.
  // Without 0x7F this makes 223 bytes.
  std::string bytes;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte != 0x7F) bytes += static_cast<char>(byte);
  }
  const std::string list = crlf({bytes, "", "\tend"});
  const TextResult utf8 = codePageToUtf8(list);
  EXPECT_TRUE(utf8.notes.empty());
  // The LF line ends of the UTF-8 text must become CR LF again for the result to equal the list,
  // its empty line and TAB included.
  const TextResult back = textToCodePage(utf8.text);
  EXPECT_EQ(back.text, list);
  EXPECT_TRUE(back.notes.empty());
}

// Runs the built program, to check its exit status and standard error as well as the text.
TEST(FilesText, TheCommandWritesNothingWhenItRefuses) {
  kestran::testing::TempDir dir;
  dir.write("good.txt", "Zoë\n");
  dir.write("roll.txt", "Zo\x89\r\n");
  dir.write("bad.txt", "Zoë\nRen\xE9\n");
  const auto good = kestran::testing::runFiles({"text", "good.txt"}, dir.path());
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.output, crlf({"Zo\x89"}));
  const auto back = kestran::testing::runFiles({"text", "--to-utf8", "roll.txt"}, dir.path());
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.output, "Zoë\n");
  const auto bad = kestran::testing::runFiles({"text", "bad.txt"}, dir.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.output, "");
  // rfind from position 0 tests for a prefix, since the message goes on with advice about
  // --encoding.
  EXPECT_EQ(bad.errors.rfind("kestran-files: bad.txt: line 2: not UTF-8 text", 0), 0u) << bad.errors;
  // Read as latin1, the two bytes of "ë" are "Ã" (which code page 437 lacks) and "«".
  const auto latin = kestran::testing::runFiles({"text", "--encoding=latin1", "bad.txt"}, dir.path());
  // Any byte is a character in latin1, so the file refused above is accepted, and a note leaves
  // the status at 0. The byte 0xE9 is "é" there, which is 0x82 in code page 437.
  EXPECT_EQ(latin.status, 0);
  EXPECT_EQ(latin.output, crlf({"ZoA\xAE", "Ren\x82"}));
  EXPECT_EQ(latin.errors,
            "kestran-files: bad.txt: line 1: \"Ã\" has no code page 437 form: written as \"A\"\n");
}

}  // namespace
}  // namespace kestran::files
