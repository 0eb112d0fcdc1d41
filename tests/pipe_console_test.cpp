// The pipe console's keys: under a UTF-8 locale a character typed as its UTF-8 bytes is one key, its
// code page 437 byte or refused; bytes that make no UTF-8 character, and every byte under another
// locale, are code page 437 characters as they stand.
#include "platform/pipe_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/screen.h"

namespace kestran {
namespace {

// The keys read from `bytes` up to the end of the input, each as "c:XX" (a character, its byte in
// hexadecimal), "refused", "enter" or another name.
std::vector<std::string> keysOf(const std::string& bytes, bool utf8) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  int sink[2];
  EXPECT_EQ(::pipe(sink), 0);
  PipeConsole console(fds[0], sink[1], sink[1], utf8);
  Screen screen(&console);
  std::vector<std::string> keys;
  for (;;) {
    const Key key = console.readKey(screen);
    if (key.code == KeyCode::Break) break;
    if (key.code == KeyCode::Character) {
      char text[8];
      std::snprintf(text, sizeof text, "c:%02X", key.ch);
      keys.push_back(text);
    } else if (key.code == KeyCode::Refused) {
      keys.push_back("refused");
    } else if (key.code == KeyCode::Enter) {
      keys.push_back("enter");
    } else {
      keys.push_back("other");
    }
  }
  ::close(fds[0]);
  ::close(sink[0]);
  ::close(sink[1]);
  return keys;
}

TEST(PipeConsoleKeys, TakeUtf8CharactersAsTheTerminalDoes) {
  struct KeyCase {
    const char* what;
    std::string bytes;
    bool utf8;
    std::vector<std::string> keys;
  };
  const KeyCase cases[] = {
      {"ASCII alike under both", "Ab\n", true, {"c:41", "c:62", "enter"}},
      {"a letter code page 437 has", "F\xC3\xAAte", true, {"c:46", "c:88", "c:74", "c:65"}},
      {"a line-drawing character", "\xE2\x94\x82", true, {"c:B3"}},
      {"characters it lacks are refused",
       "\xE2\x82\xAC\xF0\x9F\x98\x80x",
       true,
       {"refused", "refused", "c:78"}},
      {"a byte that begins no character stands as it is", "\x82x", true, {"c:82", "c:78"}},
      {"a sequence cut short gives back what follows", "\xC3x\n", true, {"c:C3", "c:78", "enter"}},
      {"a too long form is no character", "\xE0\x80\xAF", true, {"c:E0", "c:80", "c:AF"}},
      {"a sequence cut by the end of the input", "\xE2\x82", true, {"c:E2", "c:82"}},
      {"another locale takes every byte as it stands",
       "F\xC3\xAAte",
       false,
       {"c:46", "c:C3", "c:AA", "c:74", "c:65"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keysOf(c.bytes, c.utf8), c.keys);
  }
}

}  // namespace
}  // namespace kestran
