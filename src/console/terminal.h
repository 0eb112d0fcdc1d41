#pragma once
// What stands for the PC's display, keyboard and speaker. The screen itself is the model in screen.h;
// a terminal only shows it and delivers keys.
#include <string_view>

namespace kestran {

class Screen;

enum class Tone {
  Beep,     // 800 Hz, a quarter of a second: a refused answer
  Warning,  // 1000 Hz then 500 Hz, short: a key the line editor refuses
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(Tone tone) = 0;
};

enum class KeyCode {
  Character,  // `ch` holds the code page 437 byte
  Enter,
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  CtrlLeft,
  CtrlRight,
  End,
  CtrlEnd,
  Home,
  CtrlHome,
  Up,
  CtrlUp,
  Down,
  CtrlDown,
  PageUp,
  PageDown,
  Escape,
  Tab,
  Break,     // Ctrl-C or Ctrl-Break
  Function,  // a function key: ignored
  Refused,   // a character the PC keyboard cannot type: refused with the warning tone
};

struct Key {
  KeyCode code = KeyCode::Character;
  unsigned char ch = 0;
};

class Terminal : public Speaker {
 public:
  // The program starts reading an answer (also after "?Redo from start").
  virtual void answerStarts(const Screen& screen) = 0;
  // Shows the screen and waits for the next key.
  virtual Key readKey(const Screen& screen) = 0;
  // The program has ended; `message` is the fatal or Break text, empty after the orderly end. The
  // terminal is given back, and the message repeated on standard error, where scripts see it.
  virtual void programEnds(const Screen& screen, std::string_view message) = 0;
};

}  // namespace kestran
