#pragma once
// Typing one answer on the screen: a buffer of at most 255 characters, a cursor and the insert flag,
// and a switch over the editing keys.
#include <string>

namespace kestran {

class Screen;
class Terminal;

inline constexpr std::size_t kMaxAnswerLength = 255;

// Reads keys until ENTER and returns the typed answer. The answer starts at the screen cursor;
// afterwards the cursor stands at column 1 of the row below the answer. Ctrl-C throws Break.
std::string editAnswer(Screen& screen, Terminal& terminal);

}  // namespace kestran
