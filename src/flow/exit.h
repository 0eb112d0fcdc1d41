#pragma once
// The ways out that the letter and envelope paths share with the main menu.
#include <string>
#include <string_view>

#include "console/kit.h"

namespace kestran {

// "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)" on row 14 over the caller's screen. Returns the answer
// "N" or "n"; "Y" or "y" ends the program.
std::string exitQuestion(Kit& kit);

// A question on a cleared screen, centred on row 12, that only "Y" or "y" gets past: "N" or "n"
// offers the way out of the program first and asks again when the user stays; anything else beeps.
void askToGoOn(Kit& kit, std::string_view question);

// The orderly end: screen cleared, cursor to row 12 column 1, then the program ends.
[[noreturn]] void endProgram(Kit& kit);

}  // namespace kestran
