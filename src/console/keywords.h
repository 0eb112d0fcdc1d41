#pragma once
// Keyword answers are compared exactly with the spellings a question lists: the word in capitals or
// in small letters ("LET" or "let"), never in mixed case and never with anything added.
#include <string_view>

namespace kestran {

// True when the answer is `capitals` or the same word in small letters.
constexpr bool isKeyword(std::string_view answer, std::string_view capitals) {
  if (answer.size() != capitals.size()) return false;
  if (answer == capitals) return true;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    char c = capitals[i];
    char small = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (answer[i] != small) return false;
  }
  return true;
}

constexpr bool isYes(std::string_view answer) { return isKeyword(answer, "Y"); }
constexpr bool isNo(std::string_view answer) { return isKeyword(answer, "N"); }

}  // namespace kestran
