/*
 * Turns a byte stream into keys and screens into text, over descriptors given to the constructor.
 * readKey takes bytes one at a time from nextByte, which refills the buffer only once it is used
 * up, so input read ahead waits there for later keys. Output goes through writeAll, which carries
 * on after short writes and signals.
 */
#include "platform/pipe_console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/fatal.h"
#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/signals.h"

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

PipeConsole::PipeConsole(int input, int output, int tones) : input_(input), output_(output), tones_(tones) {}

int PipeConsole::nextByte() {
  while (begin_ == end_) {
    ssize_t n = ::read(input_, buffer_, sizeof buffer_);
    if (n < 0 && errno == EINTR) {
      throwIfTerminated();
      // 3 is the byte readKey turns into Break, so a SIGINT during the read gives the same key as
      // one noticed before it.
      if (takeInterrupt()) return 3;
      continue;
    }
    if (n <= 0) return -1;
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
  }
  // Unsigned, so that byte 0xFF comes back as 255 and not as -1, the end of input.
  return static_cast<unsigned char>(buffer_[begin_++]);
}

Key PipeConsole::readKey(const Screen&) {
  for (;;) {
    throwIfTerminated();
    if (takeInterrupt()) return Key{KeyCode::Break, 0};
    int b = nextByte();
    if (b < 0) return Key{KeyCode::Break, 0};  // the end of input acts as Ctrl-Break
    // The flag outlives the call, since the LF may be read only for the next key: CR LF LF gives
    // two Enters, not three.
    bool lineFeedAfterReturn = afterCarriageReturn_ && b == '\n';
    afterCarriageReturn_ = b == '\r';
    if (lineFeedAfterReturn) continue;
    switch (b) {
      case '\r':
      case '\n': return Key{KeyCode::Enter, 0};
      case 3: return Key{KeyCode::Break, 0};
      case 27: return Key{KeyCode::Escape, 0};
      case 8:
      case 127: return Key{KeyCode::Backspace, 0};
      case '\t': return Key{KeyCode::Tab, 0};
      default: return Key{KeyCode::Character, static_cast<unsigned char>(b)};
    }
  }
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

void PipeConsole::answerStarts(const Screen& screen) { dump(screen); }

void PipeConsole::programEnds(const Screen& screen, std::string_view message) {
  dump(screen);
  // Scripts send the screens away; the reason the program stopped must reach them all the same.
  if (!message.empty()) writeAll(STDERR_FILENO, std::string(message) + '\n');
}

void PipeConsole::tone(Tone) { writeAll(tones_, "\a"); }

}  // namespace kestran
