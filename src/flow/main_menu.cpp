#include "console/answer_prompt.h"
#include "console/keywords.h"
#include "console/screen.h"
#include "envelopes/envelope_path.h"
#include "flow/exit.h"
#include "flow/startup.h"
#include "letters/letter_setup.h"

namespace kestran {

namespace {

constexpr std::string_view kMainMenu = "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)";

// "EXITING TO DOS": only "Y" or "y" ends the program; anything else goes back to the main menu.
void confirmExit(Kit& kit) {
  kit.screen.clear();
  kit.prompt.showCentred(12, "EXITING TO DOS");
  kit.prompt.showCentred(13, "O.K.? (Y/N)");
  std::string answer = kit.prompt.readItem();
  if (isYes(answer)) endProgram(kit);
}

}  // namespace

void mainMenu(Kit& kit, ProgramState& state) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kMainMenu);
    std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "LET")) {
      // The letter path never comes back: it ends through the exit question or a fatal stop.
      LetterRecords letters{state.letters, state.runOptions, state.changeItem, state.heading,
                            state.letterRun};
      runLetterPath(kit, letters);
    } else if (isKeyword(answer, "ENV")) {
      EnvelopeRecords records{state.letters.mailingListFile, state.envelopes, state.runOptions,
                              state.changeItem, state.envelopeRun};
      runEnvelopePath(kit, records);
    } else if (isKeyword(answer, "NONE")) {
      confirmExit(kit);
    } else {
      kit.screen.beep();
    }
  }
}

}  // namespace kestran
