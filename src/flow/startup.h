#pragma once
// The program's spine: colour scheme menu, information screens, ready question, main menu.
#include "console/kit.h"
#include "flow/program_state.h"

namespace kestran {

[[noreturn]] void startUp(Kit& kit, ProgramState& state);
[[noreturn]] void mainMenu(Kit& kit, ProgramState& state);

}  // namespace kestran
