#pragma once
// A message with values in it is written as one whole sentence with its gaps marked, so that a
// reader sees it as the user does; these fill the gaps.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kestran {

// The sentence with each gap {NAME} filled with its value, wherever it stands. The sentence is read
// once from its start, so a value that holds a gap's name (a column called "{LINE}") stands as it is.
inline std::string filled(std::string_view sentence,
                          std::initializer_list<std::pair<std::string_view, std::string>> gaps) {
  std::string text;
  std::size_t at = 0;
  for (std::size_t open = sentence.find('{'); open != std::string_view::npos; open = sentence.find('{', at)) {
    const std::size_t close = sentence.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = sentence.substr(open + 1, close - open - 1);
    const auto* gap = std::find_if(gaps.begin(), gaps.end(), [&](const auto& g) { return g.first == name; });
    text.append(sentence.substr(at, open - at));
    if (gap == gaps.end()) {
      text.append(sentence.substr(open, 1));
      at = open + 1;
    } else {
      text.append(gap->second);
      at = close + 1;
    }
  }
  text.append(sentence.substr(at));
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

// A user's text as a message may quote it: a control character (an escape, a bell, a line end, a
// DEL, and the C1 controls of UTF-8 text) is shown as \xNN, so that what a file holds can neither
// move the terminal's cursor nor retitle its window. Other bytes, UTF-8 letters among them, stand
// as they are.
inline std::string visibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F, written in UTF-8 as C2 80 to C2 9F, are controls to a terminal too.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      const auto code = c1 ? static_cast<unsigned char>(text[++i]) : byte;
      shown += "\\x";
      shown += kHex[code >> 4];
      shown += kHex[code & 0xF];
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace kestran
