#include "console/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "platform/host_directory.h"
#include "support/memory_files.h"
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

// A reader that resumes at a position met earlier reads on exactly as the reader that met it did:
// the position holds the whole state between two lines, also after a bare LF, a NUL, a CR at the
// edge of a read and a line cut at 255 characters.
TEST(TextFileTest, ResumingAtAPositionReadsOnAsFromThere) {
  std::mt19937 random(20261224);
  const char alphabet[] = {'a', '1', '*', '\r', '\n', '\0', '\x1a'};
  const int weights[] = {60, 10, 2, 8, 6, 2, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int round = 0; round < 200; ++round) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 2000)(random), ' ');
    for (char& c : bytes) c = alphabet[pick(random)];
    if (round % 4 == 0) bytes.insert(bytes.size() / 2, std::string(600, 'x'));
    // A line cut at 255 characters right after a bare LF: a CR that starts the next read is an
    // ordinary character.
    if (round % 4 == 1) bytes.insert(bytes.size() / 3, "\r\n" + std::string(254, 'y') + "\n\r\n");
    auto shared = std::make_shared<const std::string>(bytes);
    const std::size_t chunk = kChunks[round % std::size(kChunks)];
    const auto source = [&] {
      return std::make_unique<testing::SeekableMemorySource>(shared, chunk, FileStamp{});
    };
    SCOPED_TRACE("round " + std::to_string(round));

    TextFile file(source());
    std::vector<TextPosition> starts;
    std::vector<TextPosition> raw;
    Lines lines;
    for (;;) {
      raw.push_back(file.position());
      const std::optional<TextPosition> start = file.nextLineStart();
      if (!start || file.atEnd()) break;
      starts.push_back(*start);
      lines.emplace_back(file.readLine());
    }
    ASSERT_EQ(lines, plainReading(bytes));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (const TextPosition& at : {starts[i], raw[i]}) {
        TextFile resumed(source());
        ASSERT_TRUE(resumed.resume(at));
        const Lines rest = readAllLines(resumed);
        ASSERT_EQ(rest, Lines(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end())) << "line " << i;
      }
    }
    // Inside a lookup, each line handed over says where it starts.
    TextFile finder(source());
    std::size_t next = 0;
    const Outcome end = runDialog([&] {
      finder.findLine<LineCandidates::AnyLine>([&](std::string_view line) {
        EXPECT_EQ(std::string(line), lines[next]);
        EXPECT_EQ(finder.startOf(line).offset, starts[next].offset) << "line " << next;
        ++next;
        return false;
      });
    });
    EXPECT_EQ(end.message, kInputPastEnd);
    EXPECT_EQ(next, lines.size());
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

// What a run of lookups sees: every accepted line, the line read right after each (to show where the
// lookup left the file), and the fatal message that ends the run.
using Predicate = bool (*)(std::string_view);
using Lookup = std::function<std::string_view(TextFile&, Predicate)>;

Lines lookUpAll(const std::string& bytes, std::size_t chunk, Predicate accept, const Lookup& lookup) {
  TextFile file(std::make_unique<MemorySource>(bytes, chunk));
  Lines seen;
  const Outcome end = runDialog([&] {
    for (;;) {
      seen.emplace_back(lookup(file, accept));
      seen.emplace_back(file.atEnd() ? "(end)" : "then " + std::string(file.readLine()));
    }
  });
  seen.push_back(end.message);
  return seen;
}

Lines readLineLoop(const std::string& bytes, std::size_t chunk, Predicate accept) {
  return lookUpAll(bytes, chunk, accept, [](TextFile& file, Predicate p) {
    for (;;) {
      const std::string_view line = file.readLine();
      if (p(line)) return line;
    }
  });
}

bool endsInStar(std::string_view line) {
  return !line.empty() && line.back() == '*';
}

// What the lenient number reading passes over (space, tab, LF) and can begin a number with; a line
// of one character must be a digit or "&".
bool startsLikeNumber(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\n");
  if (line.size() == 1) return std::string_view("0123456789&").find(line[0]) != std::string_view::npos;
  return first != std::string_view::npos &&
         std::string_view("0123456789+-.&").find(line[first]) != std::string_view::npos;
}

// A lookup: which lines it can accept at all, and which of those it does accept. Each refuses
// every line outside its candidates, as the lookups of the list do.
struct Search {
  const char* what;
  LineCandidates candidates;
  Predicate accept;
};

const Search kSearches[] = {
    {"any line, a header", LineCandidates::AnyLine, endsInStar},
    {"any line, by length", LineCandidates::AnyLine,
     [](std::string_view line) { return line.size() % 5 == 1; }},
    // Every line is passed over, up to "Input past end".
    {"any line, none", LineCandidates::AnyLine, [](std::string_view) { return false; }},
    {"headers, each", LineCandidates::EndsInStar, endsInStar},
    {"headers, some", LineCandidates::EndsInStar,
     [](std::string_view line) { return endsInStar(line) && line.size() % 3 == 0; }},
    {"headers, none", LineCandidates::EndsInStar, [](std::string_view) { return false; }},
    {"numbers, each", LineCandidates::StartsLikeNumber, startsLikeNumber},
    {"numbers, some", LineCandidates::StartsLikeNumber,
     [](std::string_view line) { return startsLikeNumber(line) && line.size() % 4 == 2; }},
    {"numbers, none", LineCandidates::StartsLikeNumber, [](std::string_view) { return false; }},
};

Lines findAll(const std::string& bytes, std::size_t chunk, const Search& search) {
  return lookUpAll(bytes, chunk, search.accept, [&](TextFile& file, Predicate p) {
    switch (search.candidates) {
      case LineCandidates::EndsInStar:
        return file.findLine<LineCandidates::EndsInStar>(p);
      case LineCandidates::StartsLikeNumber:
        return file.findLine<LineCandidates::StartsLikeNumber>(p);
      case LineCandidates::AnyLine:
        break;
    }
    return file.findLine(p);
  });
}

// Whether the search of every kind finds what the read loop finds in these bytes, read `chunk` at a time.
void expectFindLineIsTheReadLineLoop(const std::string& bytes, std::size_t chunk) {
  for (const Search& search : kSearches) {
    SCOPED_TRACE(search.what);
    ASSERT_EQ(findAll(bytes, chunk, search), readLineLoop(bytes, chunk, search.accept));
  }
}

// Mostly plain CR LF lines, as a list has them, with now and then something the fast path must not
// take for plain: NUL, a bare LF, a lone CR, LF CR, CR CR, Ctrl-Z, lines around 255 characters,
// and ordinary characters that look unusual to it.
std::string listLikeBytes(std::mt19937& random, std::size_t size, bool withCtrlZ) {
  using namespace std::string_literals;
  std::string bytes;
  const auto number = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  while (bytes.size() < size) {
    const int lengthKind = number(0, 19);
    const int length = lengthKind == 0   ? number(250, 600)
                       : lengthKind == 1 ? number(252, 257)
                       : lengthKind == 2 ? number(40, 120)
                                         : number(0, 24);
    for (int i = 0; i < length; ++i) bytes += "ab*1 +-.&9/"[number(0, 10)];
    // Tabs, other control characters and high bytes are ordinary characters, but the fast path must
    // look at a block holding them more closely.
    if (number(0, 30) == 0) bytes += "\t\x1f\x01\xe9\x9d\xff"[number(0, 5)];
    switch (number(0, 40)) {
      case 0:
        bytes += '\0';
        break;
      case 1:
        bytes += "\n";
        break;
      case 2:
        bytes += "\r";
        break;
      case 3:
        bytes += "\n\r";
        break;
      case 4:
        bytes += "\r\r\n";
        break;
      case 5:
        bytes += "\r\0\n"s;
        break;
      case 6:
        if (withCtrlZ && number(0, 5) == 0) bytes += '\x1a';
        break;
      default:
        break;
    }
    bytes += "\r\n";
  }
  return bytes;
}

// The bulk search looks at 64 bytes at a time, so reads that small or smaller never reach it.
const std::size_t kFindChunks[] = {1, 17, 64, 65, 200, 4093, 1 << 20};

TEST(TextFileTest, FindLineIsTheReadLineLoop) {
  std::mt19937 random(77031);
  for (int round = 0; round < 120; ++round) {
    const std::string bytes =
        listLikeBytes(random, std::uniform_int_distribution<std::size_t>(0, 6000)(random), round % 2 == 0);
    const std::size_t chunk = kFindChunks[round % std::size(kFindChunks)];
    SCOPED_TRACE("round " + std::to_string(round));
    expectFindLineIsTheReadLineLoop(bytes, chunk);
    if (HasFatalFailure()) return;
  }
}

TEST(TextFileTest, FindLineIsTheReadLineLoopOnTheMixedBytes) {
  std::mt19937 random(5521);
  const char alphabet[] = {'a', '*', '\r', '\n', '\0', '\x1a', '\t', '\xe9', '1', ' ', '+'};
  const int weights[] = {60, 6, 10, 5, 1, 1, 1, 1, 6, 3, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int round = 0; round < 150; ++round) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(0, 1500)(random), ' ');
    for (char& c : bytes) c = alphabet[pick(random)];
    const std::size_t chunk = kFindChunks[round % std::size(kFindChunks)];
    SCOPED_TRACE("round " + std::to_string(round));
    expectFindLineIsTheReadLineLoop(bytes, chunk);
    if (HasFatalFailure()) return;
  }
}

TEST(TextFileTest, FindLineSeesACandidateWhereverItStandsInABlock) {
  // Lines of every length up to past two blocks, so that line starts and ends, and the "*" or the
  // first character before them, stand at every place of a 64-byte block and across its edge.
  std::string bytes;
  const std::string_view firsts = "1a -&*9+.";
  const std::string_view lasts = "*b1";
  for (std::size_t length = 0; length < 140; ++length) {
    for (std::size_t kind = 0; kind < 3; ++kind) {
      std::string line = xs(length);
      if (length > 0) line.front() = firsts[(length + kind) % firsts.size()];
      if (length > 1) line.back() = lasts[(length + 2 * kind) % lasts.size()];
      bytes += line + "\r\n";
    }
  }
  for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{4093}, std::size_t{64}}) {
    SCOPED_TRACE("reads of " + std::to_string(chunk));
    expectFindLineIsTheReadLineLoop(bytes, chunk);
  }
}

TEST(TextFileTest, FindLineIsTheReadLineLoopAtTheReadBufferEdges) {
  // Files over several 256 KiB reads with a chosen line end standing at the last bytes of a read.
  constexpr std::size_t kBlock = 256 * 1024;
  struct EdgeCase {
    const char* what;
    std::string atEdge;  // its first byte is the last byte of the first read
  };
  using namespace std::string_literals;
  const EdgeCase cases[] = {
      {"CR LF across the edge", "\r\n"},      {"CR at the edge, then another line", "\rb\r\n"},
      {"CR CR LF across the edge", "\r\r\n"}, {"NUL at the edge", "\0\r\n"s},
      {"bare LF at the edge", "\n\r\r\n"},    {"Ctrl-Z just after the edge", "\r\x1a\r\n"},
  };
  std::mt19937 random(404);
  for (const EdgeCase& c : cases) {
    std::string bytes = listLikeBytes(random, kBlock - 3000, false);
    // A line with a NUL, which the general rules read, ends a whole number of 64-byte steps before
    // the edge; from there on only plain lines follow, so the bulk search (while nothing is accepted)
    // looks at a last 64 bytes that end exactly with the read.
    const std::size_t resume = kBlock - 1024;
    while (bytes.size() < resume - 100) bytes += "1*\r\n";
    bytes += '\0' + xs(resume - bytes.size() - 3) + "\r\n";
    while (bytes.size() < kBlock - 1 - 8) bytes += "1*\r\n";
    bytes += xs(kBlock - 1 - bytes.size());
    bytes += c.atEdge;
    bytes += listLikeBytes(random, kBlock + 5000, false);
    for (const std::size_t chunk : {kBlock, std::size_t{1} << 20, std::size_t{4093}}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(chunk));
      expectFindLineIsTheReadLineLoop(bytes, chunk);
      if (HasFatalFailure()) return;
    }
  }
}

// Whether 64 bytes are a usual block, byte by byte: each control character is a CR with its LF
// right after it (or after the block, unseen), or the LF of such a CR; when a CR stands before the
// block, its LF must come first.
bool usualByTheRule(const char* block, bool lineFeedFirst) {
  if (lineFeedFirst && block[0] != '\n') return false;
  for (std::size_t i = 0; i < 64; ++i) {
    const char c = block[i];
    if (static_cast<unsigned char>(c) >= 32) continue;
    const bool pairedCarriageReturn = c == '\r' && (i == 63 || block[i + 1] == '\n');
    const bool pairedLineFeed = c == '\n' && (i == 0 ? lineFeedFirst : block[i - 1] == '\r');
    if (!pairedCarriageReturn && !pairedLineFeed) return false;
  }
  return true;
}

TEST(TextFileTest, EveryUsualBlockFinderKeepsTheRule) {
  // The reader uses the first finder; the others stand in on processors without its instructions.
  std::mt19937 random(9182);
  const char alphabet[] = {'a',    '*',    '\r', '\n', '\0', '\x1a', '\t', '\x1f', ' ', '\x80',
                           '\xe9', '\xff', '+',  '9',  '&',  '0',    ',',  ':',    ')'};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(alphabet)) - 1);
  constexpr std::size_t kBlocks = 8;
  for (int round = 0; round < 4000; ++round) {
    // Plain CR LF lines with one odd byte or none, so that whole runs of usual blocks come up.
    std::string bytes;
    while (bytes.size() < 64 * kBlocks) {
      // Printable bytes around the edges of the marked ranges below.
      const std::string_view printable = "a*)+,9:&% -.\x7f\x80\xe9\xea";
      for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, 40)(random); n != 0; --n) {
        bytes += printable[std::uniform_int_distribution<std::size_t>(0, printable.size() - 1)(random)];
      }
      bytes += "\r\n";
    }
    if (round % 3 == 0) bytes.insert(0, "\n");
    bytes.resize(64 * kBlocks);
    if (round % 4 != 0)
      bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)] = alphabet[pick(random)];
    const bool lineFeedFirst = round % 2 == 0;
    std::size_t expected = 0;
    bool lineFeedNext = lineFeedFirst;
    while (expected < kBlocks && usualByTheRule(bytes.data() + 64 * expected, lineFeedNext)) {
      lineFeedNext = bytes[64 * expected + 63] == '\r';
      ++expected;
    }
    // Marked: a range and two more bytes, among them bytes above 127 and the ends of the range.
    const MarkedBytes kMarkedCases[] = {{'*', '*', '*', '*'}, {'+', '9', '&', ' '}, {0x80, 0xe9, 'a', '\r'}};
    const MarkedBytes& marked = kMarkedCases[round % std::size(kMarkedCases)];
    const auto isMarked = [&](char c) {
      const auto code = static_cast<unsigned char>(c);
      return (code >= marked.first && code <= marked.last) || code == marked.other || code == marked.another;
    };
    for (const NamedUsualBlockFinder& finder : usualBlockFinders()) {
      SCOPED_TRACE(std::string(finder.name) + ", round " + std::to_string(round));
      std::uint64_t carriageReturns[kBlocks];
      std::uint64_t marks[kBlocks];
      ASSERT_EQ(finder.find(bytes.data(), kBlocks, lineFeedFirst, marked, carriageReturns, marks), expected);
      for (std::size_t k = 0; k < expected; ++k) {
        std::uint64_t lineEnds = 0;
        std::uint64_t hits = 0;
        for (std::size_t i = 0; i < 64; ++i) {
          lineEnds |= std::uint64_t{bytes[64 * k + i] == '\r'} << i;
          hits |= std::uint64_t{isMarked(bytes[64 * k + i])} << i;
        }
        ASSERT_EQ(carriageReturns[k], lineEnds) << "block " << k;
        ASSERT_EQ(marks[k], hits) << "block " << k;
      }
    }
  }
}

TEST(TextFileTest, FindLineKeepsTheLineRules) {
  // The rules that matter most, spelled out, with enough plain lines around them for the fast path.
  using namespace std::string_literals;
  const std::string plain = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "plain " + std::to_string(i) + "\r\n";
    return s;
  }();
  const LineCase cases[] = {
      {"254 characters", plain + xs(254) + "*\r\n" + plain, {xs(254) + "*"}},
      {"255 characters split", plain + xs(255) + "*\r\n" + plain, {"*"}},
      {"NUL dropped", plain + "1\0*\r\n"s + plain, {"1*"}},
      {"bare LF kept", plain + "1\n*\r\n" + plain, {"1\n*"}},
      {"CR after a bare LF kept", plain + "1\n\r*\r\n" + plain, {"1\n\r*"}},
      {"CR after a bare LF at the split", plain + xs(254) + "\n\r\n*\r\n" + plain, {"\r\n*"}},
      {"Ctrl-Z ends the file", plain + "1*\r\n" + plain + "\x1a" + "2*\r\n" + plain, {"1*"}},
      {"last line without line end", plain + plain + "3*", {"3*"}},
  };
  for (const LineCase& c : cases) {
    for (const std::size_t chunk : kChunks) {
      SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(chunk));
      TextFile file(std::make_unique<MemorySource>(c.bytes, chunk));
      Lines found;
      const Outcome end = runDialog([&] {
        for (;;) found.emplace_back(file.findLine([](std::string_view line) { return line.ends_with('*'); }));
      });
      EXPECT_EQ(found, c.lines);
      EXPECT_EQ(end.message, kInputPastEnd);
    }
  }
}

// A list during whose first read a terminating signal arrives, as the handler would note it; it
// counts its reads in `reads`.
class SignalledSource : public MemorySource {
 public:
  SignalledSource(std::string bytes, int signal, int& reads)
      : MemorySource(std::move(bytes), 1 << 20), signal_(signal), reads_(reads) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (reads_++ == 0) noteTerminatingSignal(signal_);
    return MemorySource::read(buffer, size);
  }

 private:
  int signal_;
  int& reads_;
};

TEST(TextFileTest, AScanEndsAtTheNextReadAfterATerminatingSignal) {
  // Several reads of plain list lines, none of them accepted: without the signal each lookup would
  // read to the end and stop with "Input past end".
  std::string bytes;
  while (bytes.size() < 3 * 256 * 1024) bytes += "12*\r\nA Street 4\r\n-\r\n";
  using Scan = std::function<void(TextFile&)>;
  const std::pair<const char*, Scan> scans[] = {
      {"line by line",
       [](TextFile& file) {
         while (!file.atEnd()) file.readLine();
       }},
      {"any line", [](TextFile& file) { file.findLine([](std::string_view) { return false; }); }},
      {"headers",
       [](TextFile& file) {
         file.findLine<LineCandidates::EndsInStar>([](std::string_view) { return false; });
       }},
      {"numbers",
       [](TextFile& file) {
         file.findLine<LineCandidates::StartsLikeNumber>([](std::string_view) { return false; });
       }},
  };
  for (const auto& [what, scan] : scans) {
    for (const int signal : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(what) + ", signal " + std::to_string(signal));
      int reads = 0;
      TextFile file(std::make_unique<SignalledSource>(bytes, signal, reads));
      int ended = 0;
      try {
        scan(file);
      } catch (const Terminated& terminated) {
        ended = terminated.signal;
      } catch (const FatalStop& stop) {
        ADD_FAILURE() << "the scan went on to " << stop.message;
      }
      forgetTerminatingSignal();
      EXPECT_EQ(ended, signal);
      EXPECT_EQ(reads, 1) << "the scan ends before it reads on";
    }
  }
}

}  // namespace
}  // namespace kestran
