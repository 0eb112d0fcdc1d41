#pragma once
// The console used when standard input is not a terminal: keys are bytes from standard input, and
// each time an answer is read (and once at the end) the whole screen is written to standard output
// after a line holding a form feed. Tones are BEL bytes on standard error.
#include <cstddef>

#include "console/terminal.h"

namespace kestran {

class PipeConsole : public Terminal {
 public:
  PipeConsole(int input = 0, int output = 1, int tones = 2);
  void answerStarts(const Screen& screen) override;
  Key readKey(const Screen& screen) override;
  void programEnds(const Screen& screen, std::string_view message) override;
  void tone(Tone tone) override;

 private:
  int nextByte();  // -1 at the end of input
  void dump(const Screen& screen);

  int input_, output_, tones_;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace kestran
