// kestran-files unws: the bytes of a word processor's document file and the plain text they become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/text/unws.h"

namespace kestran::files {
namespace {

using namespace std::string_literals;

// Bytes count without their high bit: 0xE5 is read as 0x65, "e", 0x8D as CR, 0x9F as the soft
// hyphen 0x1F and 0x9A as Ctrl-Z. A soft hyphen becomes "-" only when a line end follows, with
// nothing but print controls or more soft hyphens between; before text or at the end of the
// document it vanishes. A last line without its end is given CR LF, while an empty document stays
// empty.
TEST(FilesUnws, ByteCases) {
  struct Case {
    const char* name;
    std::string document;
    std::string text;
  };
  // A literal is split where the letter after a hex escape would be read as another of its digits,
  // as with "b" after "\x1E".
  const std::vector<Case> cases = {
      {"high bits cleared", "D\xE5\xE1r Ann\r\n", "Dear Ann\r\n"},
      {"soft line end stays a line end", "one\x8D\ntwo\r\n", "one\r\ntwo\r\n"},
      {"soft space",
       "a\xA0"
       "b\r\n",
       "a b\r\n"},
      {"soft hyphen ending a line", "moun\x1F\x8D\ntain\r\n", "moun-\r\ntain\r\n"},
      {"soft hyphen with its high bit, before a hard line end", "moun\x9F\r\ntain\r\n", "moun-\r\ntain\r\n"},
      {"soft hyphen inside a line", "moun\x1Ftain\r\n", "mountain\r\n"},
      {"soft hyphen, then a print control, then the line end", "moun\x1F\x02\r\ntain\r\n",
       "moun-\r\ntain\r\n"},
      {"soft hyphen, print controls and a soft line end", "moun\x9F\x13\x1E\x8D\ntain\r\n",
       "moun-\r\ntain\r\n"},
      {"soft hyphen, a print control, then text", "moun\x1F\x02tain\r\n", "mountain\r\n"},
      {"two soft hyphens at a line end give one hyphen", "moun\x1F\x1F\r\ntain\r\n", "moun-\r\ntain\r\n"},
      {"soft hyphen at the end of the text", "moun\x1F", "moun\r\n"},
      {"0x1E dropped",
       "a\x1E"
       "b\r\n",
       "ab\r\n"},
      {"print controls dropped, TAB kept",
       "\x02"
       "bold\x02\t\x13under\x13\x01\x1B\r\n",
       "bold\tunder\r\n"},
      {"Ctrl-Z ends the text", "end\r\n\x1Ajunk\r\n", "end\r\n"},
      {"Ctrl-Z with its high bit", "end\r\n\x9Ajunk", "end\r\n"},
      {"dot commands kept", ".pa\r\n..op\r\n.) closing\r\n", ".pa\r\n..op\r\n.) closing\r\n"},
      {"lone LF and lone CR become CR LF", "a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"empty lines kept", "a\r\n\r\n\r\nb\r\n", "a\r\n\r\n\r\nb\r\n"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unws(c.document), c.text);
  }
}

}  // namespace
}  // namespace kestran::files
