/*
 * Asks the questions that can end the program and ends it by throwing ProgramEnd, so callers go on
 * only when the user stays.
 */
#include "flow/exit.h"

#include "console/answer_prompt.h"
#include "console/fatal.h"
#include "console/keywords.h"
#include "console/screen.h"

namespace kestran {

namespace {
constexpr std::string_view kExitQuestion = "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)";
}

std::string exitQuestion(Kit& kit) {
  for (;;) {
    kit.prompt.showCentred(14, kExitQuestion);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) endProgram(kit);
    if (isNo(answer)) return answer;
    kit.screen.beep();
  }
}

void askToGoOn(Kit& kit, std::string_view question) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, question);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) return;
    if (isNo(answer)) {
      exitQuestion(kit);
    } else {
      kit.screen.beep();
    }
  }
}

void endProgram(Kit& kit) {
  kit.screen.clear();
  kit.screen.locate(12, 1);
  // The throw passes through every caller's frame, so a handler on the way must let ProgramEnd
  // through or the program would carry on.
  throw ProgramEnd{};
}

}  // namespace kestran
