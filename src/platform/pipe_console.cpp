#include "platform/pipe_console.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/fatal.h"
#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/signals.h"
#include "platform/utf8.h"

namespace kestran {

namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a reader that went away does not stop the program
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

bool localeIsUtf8() {
  // Asked of a locale object of its own, so that the program's own locale stays "C".
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  ::freelocale(locale);
  return utf8;
}

PipeConsole::PipeConsole(int input, int output, int tones)
    : PipeConsole(input, output, tones, localeIsUtf8()) {}

PipeConsole::PipeConsole(int input, int output, int tones, bool utf8Answers)
    : input_(input), output_(output), tones_(tones), utf8Answers_(utf8Answers) {}

int PipeConsole::nextByte() {
  if (!unread_.empty()) {
    const auto b = static_cast<unsigned char>(unread_.front());
    unread_.erase(0, 1);
    return b;
  }
  while (begin_ == end_) {
    ssize_t n = ::read(input_, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) {
      throwIfTerminated();
      if (takeInterrupt()) return 3;
      continue;
    }
    if (n <= 0) return -1;
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
  }
  return static_cast<unsigned char>(buffer_[begin_++]);
}

Key PipeConsole::readKey(const Screen&) {
  for (;;) {
    throwIfTerminated();
    if (takeInterrupt()) return Key{KeyCode::Break, 0};
    int b = nextByte();
    if (b < 0) return Key{KeyCode::Break, 0};  // the end of input acts as Ctrl-Break
    bool lineFeedAfterReturn = afterCarriageReturn_ && b == '\n';
    afterCarriageReturn_ = b == '\r';
    if (lineFeedAfterReturn) continue;
    switch (b) {
      case '\r':
      case '\n':
        return Key{KeyCode::Enter, 0};
      case 3:
        return Key{KeyCode::Break, 0};
      case 27:
        return Key{KeyCode::Escape, 0};
      case 8:
      case 127:
        return Key{KeyCode::Backspace, 0};
      case '\t':
        return Key{KeyCode::Tab, 0};
      default:
        return characterKey(b);
    }
  }
}

Key PipeConsole::characterKey(int first) {
  const Key raw{KeyCode::Character, static_cast<unsigned char>(first)};
  if (!utf8Answers_ || first < 0x80) return raw;
  // A byte that begins no UTF-8 sequence is taken as it stands.
  const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(first));
  if (length == 0) return raw;
  std::string bytes(1, static_cast<char>(first));
  for (std::size_t i = 1; i < length; ++i) {
    const int b = nextByte();
    if (b < 0) break;
    bytes += static_cast<char>(b);
    if ((b & 0xC0) != 0x80) break;
  }
  // Cut off, too long a form, a surrogate, or beyond Unicode: no character; its bytes are taken one
  // by one.
  const std::optional<Utf8Character> character = decodeUtf8(bytes);
  if (!character) {
    unread_.insert(0, bytes.substr(1));
    return raw;
  }
  const char32_t codePoint = character->codePoint;
  if (const std::optional<unsigned char> byte = cp437Byte(codePoint)) return Key{KeyCode::Character, *byte};
  return Key{KeyCode::Refused, 0};
}

void PipeConsole::dump(const Screen& screen) {
  std::string out = "\f\n";
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string row = screen.rowText(r);
    std::size_t end = row.find_last_not_of(' ');
    // A blank row has no last non-blank and becomes an empty line; "AB  " gives end 1 and keeps 2
    // characters.
    row.erase(end == std::string::npos ? 0 : end + 1);
    for (char c : row) {
      auto b = static_cast<unsigned char>(c);
      if (b >= 32 && b < 127) {
        out += c;
      } else {
        out += cp437Utf8(b);
      }
    }
    out += '\n';
  }
  writeAll(output_, out);
}

void PipeConsole::answerStarts(const Screen& screen) {
  dump(screen);
}

void PipeConsole::programEnds(const Screen& screen, std::string_view message) {
  dump(screen);
  // Scripts send the screens away; the reason the program stopped must reach them all the same.
  if (!message.empty()) writeAll(STDERR_FILENO, std::string(message) + '\n');
}

void PipeConsole::tone(Tone) {
  writeAll(tones_, "\a");
}

}  // namespace kestran
