#pragma once
// How a question is shown and its answer read: centred lines, and the one-item, whole-line and
// numeric answers typed with the line editor.
#include <optional>
#include <string>
#include <string_view>

namespace kestran {

class Printer;
class Screen;
class Terminal;

inline constexpr std::string_view kRedoFromStart = "?Redo from start";

// The one-item reading of an answer; empty when the answer must be typed anew.
std::optional<std::string> parseItem(std::string_view answer);

// The numeric reading of an answer.
struct NumberAnswer {
  enum class Kind { Number, Redo, Overflow };
  Kind kind = Kind::Number;
  float value = 0;
};
NumberAnswer parseNumberAnswer(std::string_view answer);

class AnswerPrompt {
 public:
  AnswerPrompt(Screen& screen, Terminal& terminal);

  // Locate to the row at the centred column, then print the text and a line end.
  void showCentred(int row, std::string_view text);
  std::string readItem();
  std::string readWholeLine();
  float readNumber();

  Screen& screen() { return screen_; }

  // From now on, the print job ends each time an answer is about to be read, so that everything
  // printed before a question is on its way to the printer while the question waits.
  void endPrintJobsAtAnswers(Printer& printer) { printer_ = &printer; }

 private:
  // One blank, then the line editor; returns the typed characters.
  std::string typeAnswer();

  Screen& screen_;
  Terminal& terminal_;
  Printer* printer_ = nullptr;
};

}  // namespace kestran
