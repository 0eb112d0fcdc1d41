#pragma once
// The full-screen terminal: the 80 x 25 screen drawn with ncursesw, the area around it in the border
// colour, PC colours and code page 437 glyphs, the editing keys decoded, tones as the bell.
#include <memory>

#include "console/terminal.h"

namespace kestran {

class CursesTerminal : public Terminal {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void answerStarts(const Screen& screen) override;
  Key readKey(const Screen& screen) override;
  void programEnds(const Screen& screen, std::string_view message) override;
  void tone(Tone tone) override;

 private:
  // Everything that touches ncurses lives in the .cpp file, so no other file sees its macros.
  struct State;
  std::unique_ptr<State> state_;
  // The break poll of the long loops looks at the keyboard of the terminal in use (one at a time).
  static bool breakPoll();
  inline static State* polled_ = nullptr;
};

}  // namespace kestran
