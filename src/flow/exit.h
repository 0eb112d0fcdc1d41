#pragma once
// The ways out that the letter and envelope paths share with the main menu.
#include <string>

#include "console/kit.h"

namespace kestran {

// "DO YOU WANT TO EXIT THE PROGRAM? (Y/N)" on row 14 over the caller's screen. Returns the answer
// "N" or "n"; "Y" or "y" ends the program.
std::string exitQuestion(Kit& kit);

// The orderly end: screen cleared, cursor to row 12 column 1, then the program ends.
[[noreturn]] void endProgram(Kit& kit);

}  // namespace kestran
