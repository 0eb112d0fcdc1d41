#include "console/line_editor.h"

#include <algorithm>

#include "console/fatal.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace kestran {

namespace {

struct Place {
  int row;
  int column;
};

// One answer being typed: the characters, the cursor within them, the insert flag, and where on the
// screen the answer starts (which moves up when the screen scrolls under a long answer).
class LineEditor {
 public:
  LineEditor(Screen& screen, Terminal& terminal)
      : screen_(screen), terminal_(terminal), startRow_(screen.row()), startColumn_(screen.column()) {}

  std::string run() {
    for (;;) {
      draw();
      Key key = terminal_.readKey(screen_);
      if (key.code == KeyCode::Enter) {
        moveCursorTo(text_.size());
        screen_.lineEnd();
        return text_;
      }
      if (key.code == KeyCode::Break) {
        moveCursorTo(text_.size());
        throw Break{};
      }
      handle(key);
    }
  }

 private:
  void handle(const Key& key) {
    switch (key.code) {
      case KeyCode::Character: typeChar(key.ch); break;
      case KeyCode::Tab: typeTab(); break;
      case KeyCode::Backspace:
        if (cursor_ > 0) text_.erase(--cursor_, 1);
        break;
      case KeyCode::Delete:
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        break;
      case KeyCode::Insert: insert_ = !insert_; break;
      case KeyCode::Left:
        if (cursor_ > 0) --cursor_;
        break;
      case KeyCode::Right:
        if (cursor_ < text_.size()) ++cursor_;
        break;
      case KeyCode::CtrlLeft: wordLeft(); break;
      case KeyCode::CtrlRight: wordRight(); break;
      case KeyCode::End: cursor_ = text_.size(); break;
      case KeyCode::CtrlEnd: text_.erase(cursor_); break;
      case KeyCode::Escape:
        text_.clear();
        cursor_ = 0;
        break;
      case KeyCode::Home:
      case KeyCode::CtrlHome:
      case KeyCode::Up:
      case KeyCode::CtrlUp:
      case KeyCode::Down:
      case KeyCode::CtrlDown:
      case KeyCode::PageUp:
      case KeyCode::PageDown:
      case KeyCode::Refused: screen_.warningTone(); break;
      case KeyCode::Function:
      case KeyCode::Enter:
      case KeyCode::Break: break;
    }
  }

  void typeChar(unsigned char ch) {
    char c = static_cast<char>(ch);
    if (cursor_ < text_.size() && !insert_) {
      text_[cursor_++] = c;
    } else if (text_.size() < kMaxAnswerLength) {
      text_.insert(cursor_++, 1, c);
    } else {
      screen_.warningTone();
    }
  }

  // Blanks up to the next screen column that is a multiple of 8.
  void typeTab() {
    do {
      std::size_t before = text_.size();
      std::size_t cursorBefore = cursor_;
      typeChar(' ');
      if (cursor_ == cursorBefore && text_.size() == before) return;  // refused at the limit
    } while (placeOf(cursor_).column % 8 != 0);
  }

  void wordLeft() {
    while (cursor_ > 0 && text_[cursor_ - 1] == ' ') --cursor_;
    while (cursor_ > 0 && text_[cursor_ - 1] != ' ') --cursor_;
  }

  void wordRight() {
    while (cursor_ < text_.size() && text_[cursor_] != ' ') ++cursor_;
    while (cursor_ < text_.size() && text_[cursor_] == ' ') ++cursor_;
  }

  Place placeOf(std::size_t i) const {
    int linear = startColumn_ - 1 + static_cast<int>(i);
    return {startRow_ + linear / Screen::kColumns, linear % Screen::kColumns + 1};
  }

  // Scrolls rows 1 to 24 until the i-th place of the answer is on the screen.
  void makeVisible(std::size_t i) {
    while (placeOf(i).row > Screen::kScrollRows) {
      screen_.scrollUp();
      --startRow_;
    }
  }

  void moveCursorTo(std::size_t i) {
    makeVisible(i);
    Place p = placeOf(i);
    screen_.locate(p.row, p.column);
  }

  // Shows the answer; places the answer used to cover beyond its end become blanks again.
  void draw() {
    std::size_t extent = std::max(text_.size(), shown_);
    for (std::size_t i = 0; i < extent; ++i) {
      makeVisible(i);
      Place p = placeOf(i);
      screen_.setCell(p.row, p.column, i < text_.size() ? static_cast<unsigned char>(text_[i]) : ' ');
    }
    shown_ = text_.size();
    moveCursorTo(cursor_);
  }

  Screen& screen_;
  Terminal& terminal_;
  int startRow_;
  int startColumn_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t shown_ = 0;
  bool insert_ = false;
};

}  // namespace

std::string editAnswer(Screen& screen, Terminal& terminal) { return LineEditor(screen, terminal).run(); }

}  // namespace kestran
