// The one reading of UTF-8 that the program's pipe console and its companion share, and the one rule
// of the control characters that import and text leave out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files_run.h"
#include "platform/utf8.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

TEST(Utf8Decoder, TakesEachCharacterInItsShortestFormOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<char32_t> codePoint;  // nothing: no character
    std::size_t length;
  };
  const Case cases[] = {
      {"a letter", "A rest", U'A', 1},
      {"the last of one byte", "\x7F", U'\x7F', 1},
      {"the first of two bytes", "\xC2\x80", U'\u0080', 2},
      {"the last of two bytes", "\xDF\xBF", U'\u07FF', 2},
      {"the first of three bytes", "\xE0\xA0\x80", U'\u0800', 3},
      {"the house of code page 437", "\xE2\x8C\x82", U'\u2302', 3},
      {"the last before the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
      {"the last of three bytes", "\xEF\xBF\xBF", U'\uFFFF', 3},
      {"the first of four bytes", "\xF0\x90\x80\x80", U'\U00010000', 4},
      {"the last of Unicode", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"nothing", "", std::nullopt, 0},
      {"a continuation byte alone", "\x80", std::nullopt, 0},
      {"two bytes for one", "\xC1\xBF", std::nullopt, 0},
      {"three bytes for two", "\xE0\x9F\xBF", std::nullopt, 0},
      {"four bytes for three", "\xF0\x8F\xBF\xBF", std::nullopt, 0},
      {"a surrogate", "\xED\xA0\x80", std::nullopt, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 0},
      {"a first byte that begins nothing", "\xF5\x80\x80\x80", std::nullopt, 0},
      {"cut off by the end", "\xE2\x82", std::nullopt, 0},
      {"cut off by a letter",
       "\xE2\x82"
       "A",
       std::nullopt, 0},
      {"a letter where the third byte goes",
       "\xF0\x90"
       "A\x80",
       std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Utf8Character> character = decodeUtf8(c.bytes);
    ASSERT_EQ(character.has_value(), c.codePoint.has_value());
    if (character) {
      EXPECT_EQ(character->codePoint, *c.codePoint);
      EXPECT_EQ(character->length, c.length);
      EXPECT_EQ(utf8SequenceLength(static_cast<unsigned char>(c.bytes[0])), c.length);
    }
  }
}

// A character in a CSV cell and the same character in a line of text: import and text leave out the
// same control characters, each with a note, and keep the rest. The house, which the program shows
// for byte 0x7F, is that byte; DEL is a control.
TEST(ControlCharacters, ImportAndTextLeaveOutTheSame) {
  struct Case {
    const char* what;
    std::string character;  // UTF-8
    std::string written;    // in code page 437; empty: left out
  };
  const Case cases[] = {
      {"a bell", "\x07", ""},
      {"an escape", "\x1B", ""},
      {"DEL", "\x7F", ""},
      {"a C1 control", "\xC2\x85", ""},
      {"the last C1 control", "\xC2\x9F", ""},
      {"a TAB", "\t", "\t"},
      {"a no-break space, the first after the C1 controls", "\xC2\xA0", "\xFF"},
      {"the house", "\xE2\x8C\x82", "\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("note.txt", "Elm" + c.character + "Row\n");
    dir.write("c.csv", "Name,Street\r\nAnn Oakley,Elm" + c.character + "Row\r\n");
    const FilesRun text = runFiles({"text", "note.txt"}, dir.path());
    const FilesRun import = runFiles({"import", "c.csv"}, dir.path());
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(import.status, 0) << import.errors;
    const std::string line = "Elm" + c.written + "Row\r\n";
    EXPECT_EQ(text.output, line);
    EXPECT_NE(import.output.find("\r\n" + line), std::string::npos) << import.output;
    const bool leftOut = c.written.empty();
    EXPECT_EQ(text.errors.find("a control character (0x") != std::string::npos, leftOut) << text.errors;
    EXPECT_EQ(import.errors.find("a control character (0x") != std::string::npos, leftOut) << import.errors;
    if (!leftOut) {
      EXPECT_EQ(text.errors.find("code page 437 form"), std::string::npos) << text.errors;
    }
  }
}

// Byte 0x7F of a list goes to UTF-8 as the house the program shows for it, and comes back as that byte.
TEST(ControlCharacters, TheHouseGoesToUtf8AndBack) {
  TempDir dir;
  dir.write("LIST.TXT",
            "a\x7F"
            "b\r\n");
  const FilesRun there = runFiles({"text", "--to-utf8", "LIST.TXT"}, dir.path());
  EXPECT_EQ(there.status, 0) << there.errors;
  EXPECT_EQ(there.output,
            "a\xE2\x8C\x82"
            "b\n");
  dir.write("house.txt", there.output);
  const FilesRun back = runFiles({"text", "house.txt"}, dir.path());
  EXPECT_EQ(back.output,
            "a\x7F"
            "b\r\n");
  EXPECT_EQ(back.errors, "");
}

}  // namespace
}  // namespace kestran::testing
