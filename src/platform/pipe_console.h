#pragma once
// The console used when standard input is not a terminal: keys are bytes from standard input, and
// each time an answer is read (and once at the end) the whole screen is written to standard output
// after a line holding a form feed. Tones are BEL bytes on standard error. Under a UTF-8 locale a
// character typed as its UTF-8 bytes is one key, taken as the full-screen terminal takes it: as its
// code page 437 byte, or refused when code page 437 lacks it.
#include <cstddef>
#include <string>

#include "console/terminal.h"

namespace kestran {

class PipeConsole : public Terminal {
 public:
  PipeConsole(int input = 0, int output = 1, int tones = 2);
  // `utf8Answers`: the bytes of the input are UTF-8 text (by default, when the locale's character set
  // is UTF-8); otherwise each byte is a code page 437 character, as it always was.
  PipeConsole(int input, int output, int tones, bool utf8Answers);
  void answerStarts(const Screen& screen) override;
  Key readKey(const Screen& screen) override;
  void programEnds(const Screen& screen, std::string_view message) override;
  void tone(Tone tone) override;

 private:
  int nextByte();  // -1 at the end of input
  Key characterKey(int first);
  void dump(const Screen& screen);

  int input_, output_, tones_;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
  bool afterCarriageReturn_ = false;
  bool utf8Answers_;
  std::string unread_;  // bytes read ahead that did not make a UTF-8 character, to be read again
};

// Whether the character set of the locale the environment names (LC_ALL, LC_CTYPE, LANG) is UTF-8.
bool localeIsUtf8();

}  // namespace kestran
