#include "console/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "platform/host_directory.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::Outcome;
using testing::runDialog;
using Lines = std::vector<std::string>;

// The bytes of a file handed out at most `chunk` at a time, so that lines, line ends and NUL runs
// fall across block boundaries at every place.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

// Every line up to the end, then one read too many, which must be "Input past end".
Lines readAllLines(TextFile& file) {
  Lines lines;
  while (!file.atEnd()) lines.emplace_back(file.readLine());
  const Outcome past = runDialog([&] { file.readLine(); });
  EXPECT_EQ(past.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(past.message, kInputPastEnd);
  EXPECT_TRUE(file.atEnd());
  return lines;
}

Lines readAllLines(const std::string& bytes, std::size_t chunk) {
  TextFile file(std::make_unique<MemorySource>(bytes, chunk));
  return readAllLines(file);
}

const std::size_t kChunks[] = {1, 2, 3, 16, 17, 1 << 20};

std::string xs(std::size_t n) {
  return std::string(n, 'x');
}

struct LineCase {
  const char* what;
  std::string bytes;
  Lines lines;
};

TEST(TextFileTest, ReadsLinesByTheLineRules) {
  using namespace std::string_literals;
  const std::string longBareLf = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "line\n";
    return s;
  }();
  const LineCase cases[] = {
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"bare LF is a character", "one\ntwo\n", {"one\ntwo\n"}},
      {"CR after a bare LF is a character", "a\n\rb\r", {"a\n\rb"}},
      {"only the first CR after a bare LF", "a\n\r\rb", {"a\n\r", "b"}},
      {"a LF after CR LF is bare", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"CR CR gives an empty line", "a\r\rb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"NUL dropped", "a\0b\0\r\n"s, {"ab"}},
      {"NUL between CR and LF", "a\r\0\0\nb\r\n"s, {"a", "b"}},
      {"NUL between LF and CR", "a\n\0\rb\r"s, {"a\n\rb"}},
      {"NULs only", "\0\0\0"s, {}},
      {"NUL after the last line end", "a\r\n\0"s, {"a"}},
      {"empty file", "", {}},
      {"Ctrl-Z only", "\x1a", {}},
      {"Ctrl-Z mid-line ends the file", "a\r\nb\x1a c\r\nd\r\n", {"a", "b"}},
      {"Ctrl-Z after a line end", "a\r\n\x1a\r\n", {"a"}},
      {"last line without line end", "a\r\nb", {"a", "b"}},
      {"254 characters", xs(254) + "\r\nb\r\n", {xs(254), "b"}},
      {"255 characters then CR LF", xs(255) + "\r\nb\r\n", {xs(255), "", "b"}},
      {"255 characters at the end", xs(255), {xs(255)}},
      {"256 characters", xs(256) + "\r\n", {xs(255), "x"}},
      {"600 characters", xs(600) + "\r\n", {xs(255), xs(255), xs(90)}},
      {"NULs do not count", xs(200) + "\0\0\0"s + xs(55) + "b\r\n", {xs(255), "b"}},
      {"bare LF before the split, CR after it", xs(254) + "\n\r\r", {xs(254) + "\n", "\r"}},
      {"bare LF file", longBareLf, {longBareLf.substr(0, 255), longBareLf.substr(255)}},
  };
  for (const LineCase& c : cases) {
    for (const std::size_t chunk : kChunks) {
      SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(chunk));
      EXPECT_EQ(readAllLines(c.bytes, chunk), c.lines);
    }
  }
}

// The line rules stated as plainly as possible, to check the fast reader against.
Lines plainReading(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::erase(bytes, '\0');
  Lines lines;
  bool afterBareLineFeed = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    while (line.size() < kMaxLineLength && i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\r' && !afterBareLineFeed) {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      line += c;
      afterBareLineFeed = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(TextFileTest, AgreesWithThePlainReadingOnMixedBytes) {
  std::mt19937 random(20240611);
  const char alphabet[] = {'a', 'b', '*', '\r', '\n', '\0', '\x1a'};
  const int weights[] = {40, 10, 2, 8, 6, 2, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int round = 0; round < 300; ++round) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 1500)(random), ' ');
    // Some rounds leave out Ctrl-Z and CR so that long reads and long files come up too.
    const bool plainText = round % 3 == 0;
    for (char& c : bytes) {
      do c = alphabet[pick(random)];
      while (plainText && (c == '\x1a' || c == '\r'));
    }
    const std::size_t chunk = kChunks[round % std::size(kChunks)];
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(readAllLines(bytes, chunk), plainReading(bytes));
  }
}

TEST(TextFileTest, LinesRunOnAcrossTheReadBuffer) {
  // The reader fills 256 KiB at a time: put a CR LF pair, a NUL and a long line across that edge.
  constexpr std::size_t kBlock = 256 * 1024;
  std::string bytes;
  Lines expected;
  const auto line = [&](const std::string& text, const std::string& end = "\r\n") {
    bytes += text + end;
    expected.push_back(text);
  };
  while (bytes.size() < kBlock - 200) line(xs(98) + std::to_string(expected.size()));
  line(xs(kBlock - 1 - bytes.size()), "\r");  // the CR is the last byte of the first block
  bytes += '\n';                              // and its LF the first of the next
  while (bytes.size() < 2 * kBlock - 100) line(std::to_string(expected.size()) + xs(60));
  line(xs(2 * kBlock - 1 - bytes.size()) + std::string(1, '\0') + "yz", "");  // NUL at the edge
  expected.back() = xs(expected.back().size() - 3) + "yz";
  bytes += "\r\n";
  while (bytes.size() < 3 * kBlock - 150) line("z" + std::to_string(expected.size()));
  line(xs(200));  // a line standing across the edge
  line("last");

  testing::TempDir dir;
  dir.write("BIG.WS", bytes);
  HostDirectory files(dir.path().string());
  TextFile file(openDosFile(files, "big.ws"));
  const Lines lines = readAllLines(file);
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace kestran
