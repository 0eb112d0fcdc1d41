#include "files/list/program_reading.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "console/fatal.h"
#include "console/message_text.h"
#include "console/text_file.h"

namespace kestran::files {

namespace {

constexpr std::string_view kLongLine =
    "line of {COUNT} characters: the program splits it after 255 and reads the rest as a line of its own";
constexpr std::string_view kBareLineFeedJoinsTwo =
    "bare LF line end: the program reads lines {FIRST} and {LAST} as one line";
constexpr std::string_view kBareLineFeedJoins =
    "bare LF line end: the program reads lines {FIRST} to {LAST} as one line";
constexpr std::string_view kBareLineFeedKept =
    "bare LF line end: the program reads the LF as a character of the line";
constexpr std::string_view kLineFeedsThroughout =
    "bare LF line ends throughout: the program reads the file as lines of up to 255 characters, not "
    "line by line; save it with CR LF line ends";
constexpr std::string_view kOneNul = "NUL byte: the program drops it";
constexpr std::string_view kNuls = "{COUNT} NUL bytes: the program drops them";
constexpr std::string_view kCtrlZ =
    "Ctrl-Z before the end of the file: the program ignores the {COUNT} bytes after it";

constexpr char kNul = '\0';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZByte = '\x1a';

}  // namespace

// Passes the bytes on to the line reader and notes, on the way, what the reader does not pass on:
// how many NULs it drops, where a Ctrl-Z ends the file, and whether anything but more Ctrl-Zs and
// line ends follows it (old editors padded their files with Ctrl-Zs, which lose nothing).
class NotingSource : public ByteSource {
 public:
  explicit NotingSource(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = source_->read(buffer, size);
    std::string_view block(buffer, got);
    if (!ctrlZ) {
      if (const std::size_t at = block.find(kCtrlZByte); at != std::string_view::npos) {
        ctrlZ = offset_ + at;
        noteAfterCtrlZ(block.substr(at + 1));
        block = block.substr(0, at);
      }
      // NULs are rare: a search finds them faster than a count of every byte.
      for (std::size_t at = block.find(kNul); at != std::string_view::npos; at = block.find(kNul, at + 1))
        ++nuls;
      if (!carriageReturns) carriageReturns = block.find(kCarriageReturn) != std::string_view::npos;
    } else {
      noteAfterCtrlZ(block);
    }
    offset_ += got;
    return got;
  }

  // Reads what the line reader left, to learn what follows a Ctrl-Z.
  void readRest() {
    char block[1 << 16];
    while (read(block, sizeof block) != 0) {
    }
  }

  std::optional<std::uint64_t> ctrlZ;
  std::uint64_t afterCtrlZ = 0;
  bool textAfterCtrlZ = false;
  std::uint64_t nuls = 0;
  bool carriageReturns = false;

 private:
  void noteAfterCtrlZ(std::string_view bytes) {
    afterCtrlZ += bytes.size();
    if (!textAfterCtrlZ) {
      textAfterCtrlZ = bytes.find_first_not_of(std::string_view("\x1a\r\n", 3)) != std::string_view::npos;
    }
  }

  std::unique_ptr<ByteSource> source_;
  std::uint64_t offset_ = 0;
};

namespace {

// The editor lines that hold NUL bytes before `end`, with how many each holds, and the line on which
// the byte at `end` stands.
struct NulLines {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> lines;
  std::uint64_t endLine = 1;
};

NulLines findNulLines(ByteSource& source, std::uint64_t end) {
  NulLines found;
  std::uint64_t line = 1;
  std::uint64_t at = 0;
  bool afterCarriageReturn = false;
  char block[1 << 16];
  while (at < end) {
    const std::size_t got = source.read(block, sizeof block);
    if (got == 0) break;
    const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(got, end - at));
    for (std::size_t i = 0; i < used; ++i) {
      const char c = block[i];
      if (c == kLineFeed) {
        if (!afterCarriageReturn) ++line;
      } else if (c == kCarriageReturn) {
        ++line;
      } else if (c == kNul) {
        if (found.lines.empty() || found.lines.back().first != line) found.lines.emplace_back(line, 0);
        ++found.lines.back().second;
      }
      afterCarriageReturn = c == kCarriageReturn;
    }
    at += used;
  }
  found.endLine = line;
  return found;
}

std::string count(std::uint64_t n) {
  return std::to_string(n);
}

}  // namespace

std::uint64_t ProgramReading::lineEndsFrom(std::string_view line, std::size_t first) {
  std::uint64_t ends = 0;
  for (std::size_t i = first; i < line.size(); ++i) {
    if (line[i] == kLineFeed) ++ends;
    if (line[i] == kCarriageReturn && (i + 1 == line.size() || line[i + 1] != kLineFeed)) ++ends;
  }
  return ends;
}

ProgramReading::ProgramReading(SourceOpener open) : open_(std::move(open)) {
  auto noting = std::make_unique<NotingSource>(open_());
  bytes_ = noting.get();
  file_ = std::make_unique<TextFile>(std::move(noting));
}

ProgramReading::~ProgramReading() = default;

ReadLine ProgramReading::placeUnusual(std::string_view text, std::uint64_t here, std::uint64_t within) {
  // A LF that ends the text ends its editor line; the reader kept it only for want of a CR.
  const bool endsWithLineFeed = !text.empty() && text.back() == kLineFeed;
  const std::uint64_t last = here + within - (endsWithLineFeed ? 1 : 0);
  reading_.lastLine = last;
  if (within != 0) {
    if (last != here) ++reading_.joinedLines;
    if (last == here) {
      lineFeedFindings_.push_back({here, std::string(kBareLineFeedKept)});
    } else {
      lineFeedFindings_.push_back({here,
                                   filled(last == here + 1 ? kBareLineFeedJoinsTwo : kBareLineFeedJoins,
                                          {{"FIRST", count(here)}, {"LAST", count(last)}}),
                                   false, last});
    }
  } else if (text.size() == kMaxLineLength || longLineLength_ != 0) {
    // A long line comes in reads of 255 characters and a shorter last one.
    if (longLineLength_ == 0) longLineStart_ = here;
    longLineLength_ += text.size();
    if (text.size() < kMaxLineLength) {
      reading_.findings.push_back({longLineStart_, filled(kLongLine, {{"COUNT", count(longLineLength_)}})});
      longLineLength_ = 0;
    }
  }
  return {text, here, last};
}

FileReading ProgramReading::finish() {
  // A last line of exactly 255 characters, with nothing after it, is read whole.
  if (longLineLength_ > kMaxLineLength) {
    reading_.findings.push_back({longLineStart_, filled(kLongLine, {{"COUNT", count(longLineLength_)}})});
  }
  reading_.lineFeedsThroughout = !lineFeedFindings_.empty() && !bytes_->carriageReturns;
  if (reading_.lineFeedsThroughout) {
    // Without a single line as the user sees it, the long reads are no finding of their own.
    reading_.findings.assign(1, {1, std::string(kLineFeedsThroughout), false, Finding::kToTheEnd});
  } else {
    reading_.findings.insert(reading_.findings.end(), lineFeedFindings_.begin(), lineFeedFindings_.end());
  }

  NotingSource& bytes = *bytes_;
  if (bytes.ctrlZ) bytes.readRest();
  const bool reportCtrlZ = bytes.ctrlZ && bytes.textAfterCtrlZ;
  if (bytes.nuls != 0 || reportCtrlZ) {
    const NulLines nulLines = findNulLines(*open_(), bytes.ctrlZ.value_or(UINT64_MAX));
    for (const auto& [line, nuls] : nulLines.lines) {
      reading_.findings.push_back(
          {line, nuls == 1 ? std::string(kOneNul) : filled(kNuls, {{"COUNT", count(nuls)}})});
    }
    if (reportCtrlZ) {
      reading_.findings.push_back({nulLines.endLine, filled(kCtrlZ, {{"COUNT", count(bytes.afterCtrlZ)}}),
                                   false, Finding::kToTheEnd});
    }
  }
  return std::move(reading_);
}

}  // namespace kestran::files
