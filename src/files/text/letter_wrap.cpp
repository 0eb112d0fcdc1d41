#include "files/text/letter_wrap.h"

#include <utility>

#include "console/message_text.h"
#include "platform/cp437.h"

namespace kestran::files {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMarker = ".)";
constexpr std::string_view kLongWord =
    "line {LINE}: a word of {LENGTH} characters is longer than --width {WIDTH}: "
    "it stands whole on a line of its own, from \"{START}\"";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The columns a text takes on the printer: a character below code 32 moves the print head nowhere.
std::size_t columns(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 32) ++count;
  }
  return count;
}

}  // namespace

LetterWrap::LetterWrap(std::size_t width, BytesSink out, NoteSink note)
    : width_(width), out_(std::move(out)), note_(std::move(note)) {}

void LetterWrap::write(std::string_view bytes) {
  for (;;) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      pending_.append(bytes);
      return;
    }
    pending_.append(bytes.substr(0, end + 1));
    bytes.remove_prefix(end + 1);
    std::string_view text = pending_;
    text.remove_suffix(text.ends_with(kLineEnd) ? kLineEnd.size() : 1);
    line(text);
    pending_.clear();
  }
}

void LetterWrap::finish() {
  if (!pending_.empty()) line(pending_);
  pending_.clear();
}

void LetterWrap::line(std::string_view text) {
  ++lineNumber_;
  const auto put = [&](std::string_view piece) {
    out_(piece);
    out_(kLineEnd);
  };
  if (text.starts_with(kMarker)) inClosing_ = true;
  if (inClosing_ || text.empty() || text.front() == '.' || columns(text) <= width_) {
    put(text);
    return;
  }
  // The line's own indentation stays with its first piece; each further piece starts at a word.
  std::size_t start = 0;  // of the piece being made
  while (start < text.size()) {
    // The last blank at which the piece can end within the width (a blank just past the width
    // included), counting from its start.
    std::size_t used = 0;
    std::size_t breakAt = std::string_view::npos;
    std::size_t at = start;
    for (; at < text.size(); ++at) {
      if (isBlank(text[at]) && at > start && !isBlank(text[at - 1])) breakAt = at;
      if (static_cast<unsigned char>(text[at]) >= 32 && ++used > width_) break;
    }
    if (at == text.size()) {
      put(text.substr(start));
      return;
    }
    if (breakAt == std::string_view::npos) {
      // No blank to break at: the word runs on to the next blank, whole.
      std::size_t wordStart = text.find_first_not_of(" \t", start);
      std::size_t wordEnd = text.find_first_of(" \t", wordStart);
      if (wordEnd == std::string_view::npos) wordEnd = text.size();
      const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
      std::string start20;
      for (const char c : word.substr(0, 20)) start20 += cp437Utf8(static_cast<unsigned char>(c));
      note_(filled(kLongWord, {{"LINE", std::to_string(lineNumber_)},
                               {"LENGTH", std::to_string(columns(word))},
                               {"WIDTH", std::to_string(width_)},
                               {"START", start20}}));
      breakAt = wordEnd;
    }
    put(text.substr(start, breakAt - start));
    start = text.find_first_not_of(" \t", breakAt);
    if (start == std::string_view::npos) return;
  }
}

}  // namespace kestran::files
