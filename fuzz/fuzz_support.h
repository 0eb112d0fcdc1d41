#pragma once
// Small pieces the fuzz targets share: the input as files in memory.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/printer_port.h"
#include "console/terminal.h"

namespace kestran::fuzzing {

// Hands out its bytes in reads of varying size, so line ends fall across block boundaries.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string_view bytes, std::size_t step) : bytes_(bytes), step_(step == 0 ? 1 : step) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, step_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t step_;
};

// Files kept in memory, named by their 8.3 form.
class MemoryFiles : public FileSystem {
 public:
  void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  std::unique_ptr<ByteSource> open(const DosFileName& name) override {
    auto it = files_.find(name.text());
    if (it == files_.end()) fatalStop(kFileNotFound);
    return std::make_unique<MemorySource>(it->second, 1 << 16);
  }

 private:
  std::map<std::string, std::string> files_;
};

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// A terminal that answers every question with "Y" and ENTER, and gives Break once it has handed out
// `keyLimit` keys, so a run that keeps asking always ends.
class AnsweringTerminal : public Terminal {
 public:
  explicit AnsweringTerminal(std::size_t keyLimit) : keyLimit_(keyLimit) {}
  void answerStarts(const Screen&) override { ++answers; }
  Key readKey(const Screen&) override {
    if (keys_ >= keyLimit_) {
      ranOut = true;
      return Key{KeyCode::Break, 0};
    }
    return (keys_++ % 2 == 0) ? Key{KeyCode::Character, 'Y'} : Key{KeyCode::Enter, 0};
  }
  void programEnds(const Screen&, std::string_view) override {}
  void tone(Tone) override {}

  std::size_t answers = 0;
  bool ranOut = false;

 private:
  std::size_t keyLimit_;
  std::size_t keys_ = 0;
};

// Keeps every byte sent to the printer; a run that prints without end is an invariant broken.
class CapturePort : public PrinterPort {
 public:
  explicit CapturePort(std::size_t byteLimit) : byteLimit_(byteLimit) {}
  PortStatus send(std::string_view data) override {
    bytes.append(data);
    check(bytes.size() <= byteLimit_, "the printing ends");
    return PortStatus::Ready;
  }
  std::string bytes;

 private:
  std::size_t byteLimit_;
};

// The bytes the printer stream sends for one line: a line end after every 80 printable characters
// (control characters take no column) and one at the end.
inline std::string printedForm(std::string_view line) {
  std::string out;
  int column = 0;
  for (char c : line) {
    out += c;
    if (static_cast<unsigned char>(c) < 32) continue;
    if (++column == 80) {
      out += "\r\n";
      column = 0;
    }
  }
  out += "\r\n";
  return out;
}

// Every byte sent is a line end, a blank, a digit or "%" of a number the program prints, or a byte
// of one of the inputs.
inline void checkBytesFrom(std::string_view sent, std::string_view inputs) {
  bool allowed[256] = {};
  for (char c : inputs) allowed[static_cast<unsigned char>(c)] = true;
  for (unsigned char c : std::string_view(" 0123456789%\r\n")) allowed[c] = true;
  for (char c : sent) check(allowed[static_cast<unsigned char>(c)], "every printed byte comes from the inputs");
}

}  // namespace kestran::fuzzing
