/*
 * Reads typed answers and turns them into an item, a whole line or a number. Every read goes
 * through typeAnswer; the item and number reads then hand the text to a parser and ask again until
 * it is accepted, while a whole line is returned as typed. The parsers touch neither screen nor
 * terminal.
 */
#include "console/answer_prompt.h"

#include "console/line_editor.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace kestran {

namespace {

constexpr std::string_view kOverflowMessage = "Overflow";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool onlyBlanks(std::string_view text) {
  for (char c : text) {
    if (!isBlank(c)) return false;
  }
  return true;
}

}  // namespace

// An unquoted comma refuses the answer: Doe, J must be typed anew, while "Doe, J" in quotes gives
// the item with its comma. An empty answer is accepted as an empty item.
std::optional<std::string> parseItem(std::string_view answer) {
  std::size_t i = 0;
  while (i < answer.size() && isBlank(answer[i])) ++i;
  std::string_view rest = answer.substr(i);
  std::string item;
  std::string_view after;
  if (!rest.empty() && rest.front() == '"') {
    std::size_t close = rest.find('"', 1);
    // Without a closing quote the item runs to the end of the answer, trailing blanks included.
    item = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    after = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
  } else {
    std::size_t comma = rest.find(',');
    std::string_view field = rest.substr(0, comma);
    while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
    item = field;
    // The comma stays in `after`, so even a lone trailing one, as in "Doe,", is refused.
    after = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma);
  }
  if (!onlyBlanks(after)) return std::nullopt;
  return item;
}

NumberAnswer parseNumberAnswer(std::string_view answer) {
  // An empty or blank answer counts as 0 and is not asked again.
  if (onlyBlanks(answer)) return {NumberAnswer::Kind::Number, 0};
  NumberReading r = readLeadingNumber(answer);
  if (r.overflow) return {NumberAnswer::Kind::Overflow, 0};
  if (!r.isNumber || !onlyBlanks(answer.substr(r.used))) return {NumberAnswer::Kind::Redo, 0};
  return {NumberAnswer::Kind::Number, static_cast<float>(r.value)};
}

AnswerPrompt::AnswerPrompt(Screen& screen, Terminal& terminal) : screen_(screen), terminal_(terminal) {}

void AnswerPrompt::showCentred(int row, std::string_view text) {
  screen_.locate(row, centredColumn(text));
  screen_.printLine(text);
}

std::string AnswerPrompt::typeAnswer() {
  if (printer_ != nullptr) printer_->endJob();
  screen_.putChar(' ');
  terminal_.answerStarts(screen_);
  return editAnswer(screen_, terminal_);
}

std::string AnswerPrompt::readItem() {
  for (;;) {
    if (std::optional<std::string> item = parseItem(typeAnswer())) return *item;
    screen_.printLine(kRedoFromStart);
  }
}

std::string AnswerPrompt::readWholeLine() { return typeAnswer(); }

float AnswerPrompt::readNumber() {
  for (;;) {
    NumberAnswer answer = parseNumberAnswer(typeAnswer());
    if (answer.kind == NumberAnswer::Kind::Number) return answer.value;
    // Overflow shows its own line first, then the redo line as well.
    if (answer.kind == NumberAnswer::Kind::Overflow) screen_.printLine(kOverflowMessage);
    screen_.printLine(kRedoFromStart);
  }
}

}  // namespace kestran
