#include "files/paper/envelope_room.h"

#include <charconv>

namespace kestran::files {

namespace {

// The answers' limits: the tab spaces a printed line has room for, and the line spaces an envelope
// may have.
constexpr int kMostTabSpaces = 79;
constexpr int kLeastLineSpaces = 13;
constexpr int kMostLineSpaces = 255;

std::optional<int> whole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string withArticle(const std::string& name) {
  const bool vowel = !name.empty() && std::string_view("aeiouAEIOU").find(name[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + name;
}

std::optional<EnvelopeRoom> envelopeRoom(std::string_view size) {
  if (const std::optional<Paper> paper = paperNamed(size); paper && paper->answers) {
    return EnvelopeRoom{std::string(paper->name), *addressRoom(*paper), true};
  }
  const std::size_t comma = size.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> tab = whole(size.substr(0, comma));
  const std::optional<int> lines = whole(size.substr(comma + 1));
  if (!tab || !lines || *tab < 1 || *tab > kMostTabSpaces || *lines < kLeastLineSpaces || *lines > kMostLineSpaces)
    return std::nullopt;
  // An envelope of no size known: the whole of it is room, up to column 79 and its last line.
  const Paper any{"NONSTD", "", 80 * kColumnPoints + kEnvelopeShift, *lines * kLinePoints + kEnvelopeShift};
  return EnvelopeRoom{"NONSTD " + std::string(size), addressRoom(any, *tab, *lines), false};
}

}  // namespace kestran::files
