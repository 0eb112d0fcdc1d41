#include "files/import/csv_rows.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <deque>

#include "console/message_text.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr std::string_view kSepLine = "sep=";
constexpr std::string_view kUnclosedQuote = "{ROW}: malformed CSV: a quoted field is not closed";
constexpr std::string_view kMisplacedQuote =
    "{ROW}: malformed CSV: a quote stands inside a field that is not quoted, or text follows a closing quote";
constexpr std::string_view kTooLong =
    "{ROW}: longer than a CSV row of addresses can be (more than 1 MiB, or more than 10000 fields): this is "
    "no CSV file, or its line ends are lost";
constexpr std::string_view kRowFault = "{ROW}: {WHY}";
constexpr std::string_view kOutOfMemory = "libcsv ran out of memory";

// Blanks around a field are part of it in a CSV file.
int noBlanks(unsigned char) {
  return 0;
}

// Where the header row ends: the first line end outside quotes; npos when the text holds none.
std::size_t firstRowEnd(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && (text[i] == '\r' || text[i] == '\n')) return i;
  }
  return std::string_view::npos;
}

// The separator the header row uses most, outside quotes: commas unless semicolons or tabs are more.
char separatorOfHeader(std::string_view header) {
  constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) counts[k] += c == kCandidates[k];
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kCandidates.size(); ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  return kCandidates[best];
}

// The line whose separators decide, outside quotes: the first that holds a comma, a semicolon or a
// tab, so that a preamble of plain lines ("Notes:") does not decide for the header row below it;
// after kSeparatorLines lines without one, or at the end of the text, the first line. Empty while
// more text is needed.
constexpr std::size_t kSeparatorLines = 20;
std::optional<std::string_view> separatorLine(std::string_view text, bool complete) {
  std::size_t start = 0;
  std::size_t lines = 0;
  std::optional<std::string_view> first;
  while (start < text.size() && lines < kSeparatorLines) {
    const std::size_t end = firstRowEnd(text.substr(start));
    if (end == std::string_view::npos) break;
    const std::string_view line = text.substr(start, end);
    if (!first) first = line;
    bool quoted = false;
    for (const char c : line) {
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == ',' || c == ';' || c == '\t')) return line;
    }
    start += end + 1;
    ++lines;
  }
  if (lines >= kSeparatorLines) return first;
  if (complete) return first ? *first : text.substr(start);
  return std::nullopt;
}

}  // namespace

std::string rowName(std::size_t row) {
  return "row " + std::to_string(row);
}

struct CsvRows::State {
  ByteSource* source = nullptr;
  std::unique_ptr<ConvertingSource> converter;
  bool converting = false;
  std::optional<char> namedSeparator;
  char separator = ',';
  SeparatorOrigin origin = SeparatorOrigin::HeaderRow;

  csv_parser parser{};
  bool parserReady = false;
  bool started = false;
  bool ended = false;
  std::array<char, kBlock> block{};

  std::deque<Row> ready;
  // The editor line each ready row starts on: line ends outside fields, blank lines among them
  // (libcsv reports each, with CSV_REPALL_NL), and those inside quoted cells are counted.
  std::deque<std::uint64_t> readyLines;
  std::uint64_t lineEnds = 0;
  std::uint64_t firstLine = 1;  // 2 after a "sep=" line
  std::uint64_t currentLine = 0;
  int lastEnd = 0;
  bool endJustSeen = false;  // no field since the last row end
  std::uint64_t lineGiven = 0;
  Row current;
  std::size_t currentBytes = 0;
  std::size_t rowsCompleted = 0;
  std::size_t rowsGiven = 0;
  // A fault seen inside libcsv's callbacks, which cannot throw through it.
  std::optional<std::string> fault;

  ~State() {
    if (parserReady) csv_free(&parser);
  }

  std::size_t readBlock() {
    try {
      return source->read(block.data(), block.size());
    } catch (const EncodingFault& encoding) {
      throw FilesError{filled(kRowFault, {{"ROW", rowName(rowsCompleted + 1)}, {"WHY", encoding.message}})};
    }
  }

  static void takeField(void* field, std::size_t length, void* data) {
    State& s = *static_cast<State*>(data);
    if (s.fault) return;
    s.currentBytes += length + 1;
    if (s.current.size() >= kRowFieldLimit || s.currentBytes > kRowByteLimit) {
      s.fault = filled(kTooLong, {{"ROW", rowName(s.rowsCompleted + 1)}});
      return;
    }
    const std::string_view text(static_cast<const char*>(field), length);
    if (const std::size_t bad = firstNonUtf8(text); bad != std::string_view::npos) {
      s.fault = notUtf8Message(rowName(s.rowsCompleted + 1), text, bad);
      return;
    }
    if (s.current.empty()) s.currentLine = s.firstLine + s.lineEnds;
    s.endJustSeen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++s.lineEnds;
    }
    s.current.emplace_back(text);
  }

  static void takeRowEnd(int end, void* data) {
    State& s = *static_cast<State*>(data);
    if (s.fault) return;
    // The LF of a CR LF comes as a blank row of its own; a blank line gives a row without fields.
    const bool secondHalf = s.current.empty() && s.endJustSeen && s.lastEnd == '\r' && end == '\n';
    if (end == '\r' || end == '\n') {
      if (!secondHalf) ++s.lineEnds;
      s.lastEnd = secondHalf ? 0 : end;
    }
    s.endJustSeen = true;
    if (s.current.empty()) return;
    s.readyLines.push_back(s.currentLine);
    s.ready.push_back(std::move(s.current));
    s.current.clear();
    s.currentBytes = 0;
    ++s.rowsCompleted;
  }

  void throwFault() {
    if (fault) throw FilesError{*fault};
  }

  void feed(std::string_view bytes) {
    const std::size_t used = csv_parse(&parser, bytes.data(), bytes.size(), takeField, takeRowEnd, this);
    throwFault();
    if (used != bytes.size()) {
      if (csv_error(&parser) == CSV_ENOMEM) throw FilesError{std::string(kOutOfMemory)};
      throw FilesError{filled(kMisplacedQuote, {{"ROW", rowName(rowsCompleted + 1)}})};
    }
    // One field without an end grows libcsv's buffer, not the row: refuse it by the buffer's size.
    if (csv_get_buffer_size(&parser) > kRowByteLimit + kBlock) {
      throw FilesError{filled(kTooLong, {{"ROW", rowName(rowsCompleted + 1)}})};
    }
  }

  void finish() {
    const int result = csv_fini(&parser, takeField, takeRowEnd, this);
    throwFault();
    if (result != 0) {
      throw FilesError{filled(kUnclosedQuote, {{"ROW", rowName(rowsCompleted + 1)}})};
    }
    ended = true;
  }

  // Reads up to the end of the header row, sets the separator from it (or from a "sep=" line before
  // it), and feeds what was read to the parser.
  void start() {
    started = true;
    std::string head;
    bool sourceEnded = false;
    bool faulted = false;
    bool looked = false;     // at the first bytes, for UTF-16 and a byte-order mark
    bool sepLooked = false;  // at the first line, for "sep="
    std::optional<char> sepLineSeparator;
    std::size_t end = std::string_view::npos;
    std::optional<std::string_view> lineOfSeparators;  // the line that decides the separator, in head
    for (;;) {
      if (head.size() > kRowByteLimit) throw FilesError{filled(kTooLong, {{"ROW", rowName(1)}})};
      std::size_t got = 0;
      try {
        got = source->read(block.data(), block.size());
      } catch (const EncodingFault&) {
        // Bytes the character set lacks: the rows before them are read first, so that the fault
        // is reported with its row when the reading comes to it again.
        faulted = true;
      }
      if (got == 0 && !faulted) sourceEnded = true;
      head.append(block.data(), got);
      const bool headEnds = sourceEnded || faulted;
      if (!looked && (head.size() >= 256 || headEnds)) {
        looked = true;
        if (!converting) {
          if (const auto form = utf16Form(head)) {
            throw FilesError{filled(kRowFault, {{"ROW", rowName(1)}, {"WHY", utf16Message(*form)}})};
          }
        }
        if (head.starts_with(kUtf8ByteOrderMark)) head.erase(0, kUtf8ByteOrderMark.size());
      }
      if (!looked) continue;
      end = firstRowEnd(head);
      if (!sepLooked && (end != std::string_view::npos || headEnds)) {
        if (end == kSepLine.size() + 1 && head.starts_with(kSepLine)) {
          std::size_t rest = end + 1;
          // A CR at the end of what was read may yet be followed by its LF.
          if (head[end] == '\r' && rest == head.size() && !headEnds) continue;
          if (head[end] == '\r' && rest < head.size() && head[rest] == '\n') ++rest;
          sepLineSeparator = head[kSepLine.size()];
          head.erase(0, rest);
          end = firstRowEnd(head);
        }
        sepLooked = true;
      }
      if (sepLooked && (end != std::string_view::npos || headEnds)) {
        // A named separator or a "sep=" line decides alone; else the first line that holds one.
        if (namedSeparator || sepLineSeparator) break;
        if ((lineOfSeparators = separatorLine(head, headEnds))) break;
      }
    }
    if (namedSeparator) {
      separator = *namedSeparator;
      origin = SeparatorOrigin::Named;
    } else if (sepLineSeparator) {
      separator = *sepLineSeparator;
      origin = SeparatorOrigin::SepLine;
    } else {
      separator = separatorOfHeader(*lineOfSeparators);
      origin = SeparatorOrigin::HeaderRow;
    }
    if (sepLineSeparator) firstLine = 2;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
      throw FilesError{std::string(kOutOfMemory)};
    parserReady = true;
    csv_set_space_func(&parser, noBlanks);
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_blk_size(&parser, kBlock);
    feed(head);
    if (sourceEnded) finish();
  }

  void pump() {
    if (!started) {
      start();
      return;
    }
    const std::size_t got = readBlock();
    if (got == 0) {
      finish();
    } else {
      feed(std::string_view(block.data(), got));
    }
  }
};

CsvRows::CsvRows(ByteSource& file, const CsvReading& reading) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.source = &file;
  if (!reading.encoding.empty()) {
    s.converter = std::make_unique<ConvertingSource>(file, reading.encoding);
    s.source = s.converter.get();
    s.converting = true;
  }
  s.namedSeparator = reading.separator;
}

CsvRows::~CsvRows() = default;

bool CsvRows::next(Row& row) {
  State& s = *state_;
  while (s.ready.empty()) {
    if (s.ended) return false;
    s.pump();
  }
  row = std::move(s.ready.front());
  s.ready.pop_front();
  s.lineGiven = s.readyLines.front();
  s.readyLines.pop_front();
  ++s.rowsGiven;
  return true;
}

std::size_t CsvRows::rowNumber() const {
  return state_->rowsGiven;
}

std::uint64_t CsvRows::lineNumber() const {
  return state_->lineGiven;
}

char CsvRows::separator() const {
  return state_->separator;
}

SeparatorOrigin CsvRows::separatorOrigin() const {
  return state_->origin;
}

}  // namespace kestran::files
