#pragma once
// A message with values in it is written as one whole sentence with its gaps marked, so that a
// reader sees it as the user does; these fill the gaps.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kestran {

// The sentence with each gap {NAME} filled with its value, wherever it stands.
inline std::string filled(std::string_view sentence,
                          std::initializer_list<std::pair<std::string_view, std::string>> gaps) {
  std::string text(sentence);
  for (const auto& [name, value] : gaps) {
    const std::string gap = "{" + std::string(name) + "}";
    for (std::size_t at = text.find(gap); at != std::string::npos; at = text.find(gap, at + value.size())) {
      text.replace(at, gap.size(), value);
    }
  }
  return text;
}

// The sentence with each gap {} filled, in order, with the next value.
inline std::string filledInOrder(std::string_view sentence, std::initializer_list<std::string> values) {
  std::string text;
  const std::string* value = values.begin();
  for (std::size_t at = 0;;) {
    const std::size_t gap = sentence.find("{}", at);
    if (gap == std::string_view::npos || value == values.end()) {
      text.append(sentence.substr(at));
      return text;
    }
    text.append(sentence.substr(at, gap - at)).append(*value++);
    at = gap + 2;
  }
}

}  // namespace kestran
