#include "files/check/letter_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "console/formats.h"
#include "console/message_text.h"
#include "console/printer.h"
#include "console/printer_port.h"
#include "console/text_file.h"
#include "files/io/encodings.h"
#include "files/list/program_reading.h"
#include "letters/letter_line_kind.h"
#include "platform/cp437.h"

namespace kestran::files {

namespace {

constexpr std::string_view kEmptyLetter =
    "the letter is empty: the program stops with \"Input past end\" when it prints it";
// {LENGTH} is the line's length, {COLUMN} the column the letter's text starts in, {FIT} how many
// characters fit on a printed line from there.
constexpr std::string_view kRunsPastCutting =
    "line of {LENGTH} characters runs past column 80: the letter's text starts in column {COLUMN}, so {FIT} "
    "characters fit on a printed line; the rest goes on in column 1 of the next, cutting \"{WORD}\" after "
    "\"{BEFORE}\"";
constexpr std::string_view kRunsPastFrom =
    "line of {LENGTH} characters runs past column 80: the letter's text starts in column {COLUMN}, so {FIT} "
    "characters fit on a printed line; the rest goes on in column 1 of the next, from \"{WORD}\"";
constexpr std::string_view kReaches =
    "line of {LENGTH} characters reaches column 80: the letter's text starts in column {COLUMN}, and a line "
    "that ends in column 80 is followed by an empty line; keep it to {KEEP} characters";
constexpr std::string_view kMarkerText =
    "the text after \".)\" is not printed: the program prints this line as an empty line and starts "
    "the closing after it";
constexpr std::string_view kUtf8 =
    "text looks like UTF-8: the program prints \"{CHARACTER}\" as \"{SHOWN}\", each byte a character of code "
    "page 437";
constexpr std::string_view kByteOrderMark =
    "the letter starts with a UTF-8 byte-order mark, which the program prints as \"{SHOWN}\"";
constexpr std::string_view kByteOrderMarkInText =
    "text looks like UTF-8: it holds a UTF-8 byte-order mark, which the program prints as \"{SHOWN}\"";
constexpr std::string_view kNoMarker =
    "note: no line starts with \".)\", the mark of the closing: without it a page may end inside the "
    "closing, which the program otherwise keeps on one page with the two lines before it";

// Keeps what the printer stream sends, so that a line is printed exactly as a letter prints it.
class KeptLines : public PrinterPort {
 public:
  PortStatus send(std::string_view bytes) override {
    bytes_.append(bytes);
    return PortStatus::Ready;
  }
  // The printed lines since the last call, without their line ends.
  std::vector<std::string> take() {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = bytes_.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(bytes_.substr(at, end - at));
    }
    bytes_.clear();
    return lines;
  }

 private:
  std::string bytes_;
};

// Bytes of the letter as the user sees them on paper, in UTF-8.
std::string shown(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      text += cp437Utf8(byte);
    }
  }
  return text;
}

std::size_t printable(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; }));
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Where the last word of the text starts (its end when the text ends in a blank).
std::size_t lastWordStart(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && !isBlank(text[start - 1])) --start;
  return start;
}

// Where the word that starts at `from` ends.
std::size_t firstWordEnd(std::string_view text, std::size_t from) {
  while (from < text.size() && !isBlank(text[from])) ++from;
  return from;
}

// The first character of the text written in UTF-8 with more than one byte, when every byte above
// 127 in the text belongs to such a character; text in code page 437 seldom reads so.
std::optional<std::string_view> firstUtf8Character(std::string_view text) {
  std::optional<std::string_view> first;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8CharacterLength(text, i);
    if (length == 0) return std::nullopt;
    if (length > 1 && !first) first = text.substr(i, length);
    i += length;
  }
  return first;
}

class LetterChecker {
 public:
  LetterChecker() : printer_(port_) {}
  void line(const ReadLine& read);
  void end(const FileReading& reading);
  std::vector<Finding> findings;

 private:
  void checkWidth(const ReadLine& read);
  void checkCharacters(const ReadLine& read);
  void report(std::uint64_t line, std::string message) { findings.push_back({line, std::move(message)}); }

  KeptLines port_;
  Printer printer_;
  bool marker_ = false;
  bool inLongLine_ = false;  // the line read goes on from a read of 255 characters
  bool firstLine_ = true;
};

void LetterChecker::line(const ReadLine& read) {
  const bool piece = inLongLine_ || read.text.size() >= kMaxLineLength;
  inLongLine_ = read.text.size() >= kMaxLineLength;
  switch (kindOf(read.text)) {
    case LineKind::Marker:
      marker_ = true;
      if (read.text.find_first_not_of(" \t", 2) != std::string_view::npos)
        report(read.firstLine, std::string(kMarkerText));
      break;
    case LineKind::Command:
      break;
    case LineKind::DotDot:
    case LineKind::Text:
      // A long line or one with bare LFs has its finding already; one for each line is enough.
      if (!piece && read.firstLine == read.lastLine && read.text.find('\n') == std::string_view::npos) {
        checkWidth(read);
      }
      checkCharacters(read);
      break;
  }
  firstLine_ = false;
}

void LetterChecker::checkWidth(const ReadLine& read) {
  printer_.printFormatted(kIndentFormat, read.text);
  const std::vector<std::string> printed = port_.take();
  if (printed.size() < 2) return;
  const std::size_t length = printable(read.text);
  const std::string startColumn = std::to_string(kIndentFormat.blanks + 1);
  const std::size_t fit = static_cast<std::size_t>(Printer::kLineWidth - kIndentFormat.blanks);
  // The word the line is cut in, or the one the next printed line begins with: filled with the rest
  // in one go, so that a word of the letter that looks like a gap stays as it is.
  const auto sentenceWith = [&](std::string_view sentence, std::string word, std::string before) {
    return filled(sentence, {{"LENGTH", std::to_string(length)},
                             {"COLUMN", startColumn},
                             {"FIT", std::to_string(fit)},
                             {"KEEP", std::to_string(fit - 1)},
                             {"WORD", std::move(word)},
                             {"BEFORE", std::move(before)}});
  };
  if (printed.size() == 2 && printed[1].empty()) {
    report(read.firstLine, sentenceWith(kReaches, {}, {}));
    return;
  }
  // The word the printer's line end after column 80 falls in, or the one the next line begins with.
  const std::string_view first =
      std::string_view(printed[0]).substr(static_cast<std::size_t>(kIndentFormat.blanks));
  const std::string_view rest = printed[1];
  const std::string_view before = first.substr(lastWordStart(first));
  const std::string_view after = rest.substr(0, firstWordEnd(rest, 0));
  if (!before.empty() && !after.empty()) {
    report(read.firstLine, sentenceWith(kRunsPastCutting, shown(before) + shown(after), shown(before)));
  } else {
    const std::size_t next = std::min(rest.find_first_not_of(" \t"), rest.size());
    report(read.firstLine,
           sentenceWith(kRunsPastFrom, shown(rest.substr(next, firstWordEnd(rest, next) - next)), {}));
  }
}

void LetterChecker::checkCharacters(const ReadLine& read) {
  std::string_view text = read.text;
  if (firstLine_ && text.starts_with(kUtf8ByteOrderMark)) {
    report(read.firstLine, filled(kByteOrderMark, {{"SHOWN", shown(kUtf8ByteOrderMark)}}));
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  if (const std::optional<std::string_view> character = firstUtf8Character(text)) {
    // The mark shows as nothing at all where the text is quoted.
    if (*character == kUtf8ByteOrderMark) {
      report(read.firstLine, filled(kByteOrderMarkInText, {{"SHOWN", shown(*character)}}));
      return;
    }
    report(read.firstLine,
           filled(kUtf8, {{"CHARACTER", visibleText(*character)}, {"SHOWN", shown(*character)}}));
  }
}

void LetterChecker::end(const FileReading& reading) {
  if (reading.lines == 0) {
    report(1, std::string(kEmptyLetter));
    return;
  }
  if (!marker_) findings.push_back({reading.lastLine, std::string(kNoMarker), true});
}

}  // namespace

std::vector<Finding> checkLetter(const SourceOpener& open) {
  LetterChecker checker;
  FileReading reading = ProgramReading(open).read([&](const ReadLine& line) { checker.line(line); });
  std::vector<Finding> findings = std::move(reading.findings);
  if (!reading.lineFeedsThroughout) {
    checker.end(reading);
    findings.insert(findings.end(), checker.findings.begin(), checker.findings.end());
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace kestran::files
