#include "console/answer_prompt.h"
#include "console/screen.h"
#include "flow/exit.h"
#include "flow/startup.h"

namespace kestran {

namespace {

constexpr std::string_view kMainMenu = "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)";

// "EXITING TO DOS": only "Y" or "y" ends the program; anything else goes back to the main menu.
void confirmExit(Kit& kit) {
  kit.screen.clear();
  kit.prompt.showCentred(12, "EXITING TO DOS");
  kit.prompt.showCentred(13, "O.K.? (Y/N)");
  std::string answer = kit.prompt.readItem();
  if (answer == "Y" || answer == "y") endProgram(kit);
}

}  // namespace

void mainMenu(Kit& kit, ProgramState& state) {
  (void)state;
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kMainMenu);
    std::string answer = kit.prompt.readItem();
    if (answer == "NONE" || answer == "none") {
      confirmExit(kit);
    } else {
      kit.screen.beep();
    }
  }
}

}  // namespace kestran
