#pragma once
// A message with its values: each "{}" of the sentence is filled, in order, so that the sentence
// stands whole where it is defined.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kestran::files {

inline std::string filled(std::string_view sentence, std::initializer_list<std::string> values) {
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

}  // namespace kestran::files
