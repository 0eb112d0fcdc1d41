#include "files/list_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/fatal.h"
#include "console/numbers.h"
#include "console/text_file.h"
#include "files/first_lines.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

// What each finding says. Entry numbers and line numbers are put in between the pieces.
constexpr std::string_view kEnvelopeStartsHere = "envelope ";
constexpr std::string_view kEnvelopeNotAtHeader = " starts here, not at its header on line ";
constexpr std::string_view kWithAndWithoutReturn = " (with the return address and without)";
constexpr std::string_view kWithoutReturn = " (without the return address)";
constexpr std::string_view kWithReturn = " (with the return address)";
constexpr std::string_view kLettersNeverReach = "letters can never reach entry ";
constexpr std::string_view kDuplicateBefore = ": entry of the same number on line ";
constexpr std::string_view kOutOfOrderBefore = ": out of order, the header of entry ";
constexpr std::string_view kOnLine = " on line ";
constexpr std::string_view kComesFirst = " comes first";
constexpr std::string_view kStarLineBefore = ": line ";
constexpr std::string_view kStarLineTakenAs = " ends in \"*\" and is taken as the header of entry ";
constexpr std::string_view kAddressEndsInStar = "address line ends in \"*\" after the number ";
constexpr std::string_view kSalutationEndsInStar = "salutation line ends in \"*\" after the number ";
constexpr std::string_view kTakenAsHeader = ": letters take it as the header of entry ";
constexpr std::string_view kNoTerminatorBefore = "no \"-\" ends the address of entry ";
constexpr std::string_view kRunsIntoHeader = ": it runs into this header";
constexpr std::string_view kNoReturnTerminatorBefore = "no \"-\" ends the RET entry on line ";
constexpr std::string_view kNoTerminatorAtEnd = " has no \"-\" before the end of the file";
constexpr std::string_view kEntry = "entry ";
constexpr std::string_view kReturnEntry = "the RET entry";
constexpr std::string_view kNoSalutationAtEnd = " has no salutation line before the end of the file";
constexpr std::string_view kHeaderAsSalutation =
    " has no salutation: the line after its \"-\" is this header";
constexpr std::string_view kReturnNotFirst =
    "the RET entry is not the first: with the return address, envelopes cannot reach the ";
constexpr std::string_view kReturnNotFirstEnd = " above it";
constexpr std::string_view kOneEntry = " entry";
constexpr std::string_view kEntries = " entries";
constexpr std::string_view kSecondReturn = "a second RET entry: the program only uses the first, on line ";
constexpr std::string_view kNotWhole = "header number is not whole: ";
constexpr std::string_view kTooLarge = "header number is 2^24 or more, beyond what the program tells apart: ";
constexpr std::string_view kNumberOverflows =
    "the number at the start of this line overflows: an envelope lookup that reads it stops with "
    "\"Overflow\"";
constexpr std::string_view kLongLine = "line of ";
constexpr std::string_view kLongLineSplit =
    " characters: the program splits it after 255 and reads the rest as a line of its own";
constexpr std::string_view kBareLineFeeds = "bare LF line end (";
constexpr std::string_view kBareLineFeedsEnd =
    " in the file): the program reads a bare LF as part of the line, not as its end";
constexpr std::string_view kNulBytes = "NUL byte (";
constexpr std::string_view kNulBytesEnd = " in the file): the program drops NUL bytes";
constexpr std::string_view kCtrlZ = "Ctrl-Z before the end of the file: the program ignores the ";
constexpr std::string_view kCtrlZEnd = " bytes after it";

constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnAddress = "RET";
constexpr char kNul = '\0';
constexpr char kCtrlZByte = '\x1a';

// The shortest text that reads back as the same single-precision number.
std::string numberText(double value) {
  char text[48];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (static_cast<float>(std::strtod(text, nullptr)) == static_cast<float>(value)) break;
  }
  return text;
}

std::string lineText(std::uint64_t line) {
  return std::to_string(line);
}

template <typename... Pieces>
std::string said(const Pieces&... pieces) {
  std::string text;
  (text.append(pieces), ...);
  return text;
}

// Passes the bytes on to the line reader and notes, on the way, where the first NUL and the first
// Ctrl-Z stand: the line reader drops the one and stops at the other, so neither reaches its lines.
class NotingSource : public ByteSource {
 public:
  explicit NotingSource(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t got = source_->read(buffer, size);
    if (!ctrlZ) {
      std::string_view block(buffer, got);
      if (const std::size_t at = block.find(kCtrlZByte); at != std::string_view::npos) {
        ctrlZ = offset_ + at;
        block = block.substr(0, at);
      }
      for (std::size_t at = block.find(kNul); at != std::string_view::npos; at = block.find(kNul, at + 1)) {
        if (nuls == 0) firstNul = offset_ + at;
        ++nuls;
      }
    }
    offset_ += got;
    return got;
  }

  // Reads what the line reader left, to learn how many bytes follow a Ctrl-Z.
  std::uint64_t size() {
    char block[1 << 16];
    while (const std::size_t got = source_->read(block, sizeof block)) offset_ += got;
    return offset_;
  }

  std::optional<std::uint64_t> ctrlZ;
  std::uint64_t firstNul = 0;
  std::uint64_t nuls = 0;

 private:
  std::unique_ptr<ByteSource> source_;
  std::uint64_t offset_ = 0;
};

// The editor's line on which the byte at `offset` stands.
std::uint64_t lineAtOffset(ByteSource& source, std::uint64_t offset) {
  std::uint64_t line = 1;
  std::uint64_t at = 0;
  bool afterCarriageReturn = false;
  char block[1 << 16];
  while (at < offset) {
    const std::size_t got = source.read(block, sizeof block);
    if (got == 0) break;
    const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(got, offset - at));
    for (std::size_t i = 0; i < used; ++i) {
      const char c = block[i];
      if (c == '\n') {
        if (!afterCarriageReturn) ++line;
      } else if (c == '\r') {
        ++line;
      }
      afterCarriageReturn = c == '\r';
    }
    at += used;
  }
  return line;
}

// How many editor line ends lie inside a line as the program reads it: its bare LFs, and CRs that
// follow them (the only CRs the reader keeps in a line) unless a LF comes next.
std::uint64_t lineEndsWithin(std::string_view line) {
  const std::size_t first = line.find('\n');
  if (first == std::string_view::npos) return 0;
  std::uint64_t ends = 0;
  for (std::size_t i = first; i < line.size(); ++i) {
    if (line[i] == '\n') ++ends;
    if (line[i] == '\r' && (i + 1 == line.size() || line[i + 1] != '\n')) ++ends;
  }
  return ends;
}

// A header a letter lookup can stop at, in the order of the file: each one's number is above all
// before it, and every other header is shadowed by the first of these whose number is as high.
struct ReachableHeader {
  double number;
  std::uint64_t line;
  bool startsEntry;  // false for an address or salutation line that ends in "*"
};

// A header as the user writes it: the number and the "*", nothing else. Such a line inside an address
// is the start of the next entry, not an address line.
bool looksLikeHeader(std::string_view text) {
  // Nearly every header is digits and the "*"; only others need the full number reading.
  const std::string_view number = text.substr(0, text.size() - 1);
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos) return true;
  const NumberReading reading = readLeadingNumber(text.substr(0, text.size() - 1));
  return reading.isNumber && reading.used == text.size() - 1;
}

// Reads the lines in order, as each lookup of the program would pass over them, and keeps only what
// the later lines need: where each number first stands, the headers that letters can reach, and
// where in an entry the reading is.
class ListChecker {
 public:
  void line(std::string_view text);
  void end();
  std::vector<Finding> findings;

 private:
  enum class Place { BetweenEntries, ReturnAddress, Address, Salutation };

  void noteRawLine(std::string_view text);
  void noteNumberedLine(double value);
  void noteReturnAddress(std::string_view text);
  void noteLetterHeader(double value, bool startsEntry);
  void startEntry(double value);
  void checkEnvelopeStart(double value);
  void report(std::uint64_t line, std::string message) { findings.push_back({line, std::move(message)}); }

  std::uint64_t here_ = 0;  // the editor line where the current line starts
  std::uint64_t next_ = 1;  // and where the next one starts
  Place place_ = Place::BetweenEntries;
  double entryNumber_ = 0;
  std::uint64_t entryLine_ = 0;
  std::uint64_t terminatorLine_ = 0;
  std::uint64_t returnBlockLine_ = 0;  // the RET entry being read between entries
  std::uint64_t entries_ = 0;

  // The envelope lookup takes the first line whose value is the number, from the top of the file or
  // from after the "-" of the first RET entry. The second map holds only the numbers that also
  // stand before that "-"; for all others the first line of the file is the first line after it.
  FirstLines firstWithValue_;
  FirstLines firstAfterReturn_;
  std::uint64_t firstReturnLine_ = 0;
  std::uint64_t returnEndLine_ = 0;

  std::vector<ReachableHeader> reachable_;

  std::uint64_t longLineStart_ = 0;
  std::uint64_t longLineLength_ = 0;
  std::uint64_t firstBareLineFeed_ = 0;
  std::uint64_t bareLineFeeds_ = 0;
};

void ListChecker::line(std::string_view text) {
  here_ = next_;
  // A read of 255 characters stops inside its physical line.
  const std::uint64_t within = lineEndsWithin(text);
  next_ += within + (text.size() < kMaxLineLength ? 1 : 0);
  if (within != 0 || text.size() == kMaxLineLength || longLineLength_ != 0) noteRawLine(text);

  double value = 0;
  try {
    value = lineValue(text);
  } catch (const FatalStop&) {
    report(here_, std::string(kNumberOverflows));
  }
  if (value != 0) noteNumberedLine(value);
  noteReturnAddress(text);

  // For letters any line ending in "*" is a header; a number of 0 or below is never looked for.
  const bool letterHeader = !text.empty() && text.back() == '*' && value > 0;
  const bool entryHeader = letterHeader && looksLikeHeader(text);
  const auto starAddressLine = [&](std::string_view what) {
    report(here_, said(what, numberText(value), kTakenAsHeader, numberText(value)));
    noteLetterHeader(value, false);
  };
  const auto newEntry = [&] {
    noteLetterHeader(value, true);
    startEntry(value);
  };

  switch (place_) {
    case Place::BetweenEntries:
      if (text == kReturnAddress) {
        returnBlockLine_ = here_;
        place_ = Place::ReturnAddress;
      } else if (letterHeader) {
        newEntry();
      }
      return;
    case Place::ReturnAddress:
      if (text == kTerminator) {
        place_ = Place::BetweenEntries;
      } else if (entryHeader) {
        report(here_, said(kNoReturnTerminatorBefore, lineText(returnBlockLine_), kRunsIntoHeader));
        newEntry();
      } else if (letterHeader) {
        starAddressLine(kAddressEndsInStar);
      }
      return;
    case Place::Address:
      if (text == kTerminator) {
        terminatorLine_ = here_;
        place_ = Place::Salutation;
      } else if (entryHeader) {
        report(here_, said(kNoTerminatorBefore, numberText(entryNumber_), kOnLine, lineText(entryLine_),
                           kRunsIntoHeader));
        newEntry();
      } else if (letterHeader) {
        starAddressLine(kAddressEndsInStar);
      }
      return;
    case Place::Salutation:
      if (entryHeader) {
        report(here_, said(kEntry, numberText(entryNumber_), kHeaderAsSalutation));
        newEntry();
        return;
      }
      if (letterHeader) starAddressLine(kSalutationEndsInStar);
      place_ = Place::BetweenEntries;
      return;
  }
}

void ListChecker::noteRawLine(std::string_view text) {
  if (const std::size_t bare = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))) {
    if (bareLineFeeds_ == 0) firstBareLineFeed_ = here_;
    bareLineFeeds_ += bare;
    return;
  }
  // A long line comes in reads of 255 characters and a shorter last one.
  if (longLineLength_ == 0) longLineStart_ = here_;
  longLineLength_ += text.size();
  if (text.size() < kMaxLineLength) {
    report(longLineStart_, said(kLongLine, lineText(longLineLength_), kLongLineSplit));
    longLineLength_ = 0;
  }
}

void ListChecker::noteNumberedLine(double value) {
  const std::uint64_t first = firstWithValue_.note(value, here_);
  if (returnEndLine_ != 0 && first < returnEndLine_) firstAfterReturn_.note(value, here_);
}

void ListChecker::noteReturnAddress(std::string_view text) {
  // The envelope lookup finds the first "RET" wherever it stands and reads on to the next "-".
  if (text == kReturnAddress) {
    if (firstReturnLine_ == 0) {
      firstReturnLine_ = here_;
      if (entries_ != 0) {
        report(here_, said(kReturnNotFirst, lineText(entries_), entries_ == 1 ? kOneEntry : kEntries,
                           kReturnNotFirstEnd));
      }
    } else {
      report(here_, said(kSecondReturn, lineText(firstReturnLine_)));
    }
  } else if (text == kTerminator && firstReturnLine_ != 0 && returnEndLine_ == 0) {
    returnEndLine_ = here_;
  }
}

void ListChecker::noteLetterHeader(double value, bool startsEntry) {
  // A letter lookup stops at the first header above its limit, so a header is reached only when
  // every header before it has a lower number.
  if (reachable_.empty() || reachable_.back().number < value) {
    reachable_.push_back({value, here_, startsEntry});
    return;
  }
  if (!startsEntry) return;
  const auto blocker = std::lower_bound(reachable_.begin(), reachable_.end(), value,
                                        [](const ReachableHeader& h, double v) { return h.number < v; });
  std::string why;
  if (!blocker->startsEntry) {
    why = said(kStarLineBefore, lineText(blocker->line), kStarLineTakenAs, numberText(blocker->number));
  } else if (blocker->number == value) {
    why = said(kDuplicateBefore, lineText(blocker->line));
  } else {
    why = said(kOutOfOrderBefore, numberText(blocker->number), kOnLine, lineText(blocker->line), kComesFirst);
  }
  report(here_, said(kLettersNeverReach, numberText(value), why));
}

void ListChecker::startEntry(double value) {
  ++entries_;
  entryNumber_ = value;
  entryLine_ = here_;
  place_ = Place::Address;
  if (value != std::floor(value)) report(here_, said(kNotWhole, numberText(value)));
  if (!isCountable(value)) report(here_, said(kTooLarge, numberText(value)));
  checkEnvelopeStart(value);
}

void ListChecker::checkEnvelopeStart(double value) {
  const std::uint64_t withoutReturn = firstWithValue_.firstLine(value);
  // Entries above the RET entry's end are out of reach with the return address; that is its own finding.
  std::uint64_t withReturn = here_;
  if (returnEndLine_ != 0) {
    withReturn = withoutReturn > returnEndLine_ ? withoutReturn : firstAfterReturn_.firstLine(value);
  }
  if (withoutReturn == here_ && withReturn == here_) return;
  const std::string start =
      said(kEnvelopeStartsHere, numberText(value), kEnvelopeNotAtHeader, lineText(here_));
  if (withoutReturn != here_ && withReturn == withoutReturn) {
    report(withoutReturn, said(start, returnEndLine_ != 0 ? kWithAndWithoutReturn : kWithoutReturn));
    return;
  }
  if (withoutReturn != here_) report(withoutReturn, said(start, kWithoutReturn));
  if (withReturn != here_) report(withReturn, said(start, kWithReturn));
}

void ListChecker::end() {
  // A last line of exactly 255 characters, with nothing after it, is read whole.
  if (longLineLength_ > kMaxLineLength)
    report(longLineStart_, said(kLongLine, lineText(longLineLength_), kLongLineSplit));
  if (bareLineFeeds_ != 0) {
    report(firstBareLineFeed_, said(kBareLineFeeds, lineText(bareLineFeeds_), kBareLineFeedsEnd));
  }
  switch (place_) {
    case Place::BetweenEntries:
      break;
    case Place::ReturnAddress:
      report(returnBlockLine_, said(kReturnEntry, kNoTerminatorAtEnd));
      break;
    case Place::Address:
      report(entryLine_, said(kEntry, numberText(entryNumber_), kNoTerminatorAtEnd));
      break;
    case Place::Salutation:
      report(terminatorLine_, said(kEntry, numberText(entryNumber_), kNoSalutationAtEnd));
      break;
  }
}

}  // namespace

std::vector<Finding> checkList(const SourceOpener& open) {
  auto noting = std::make_unique<NotingSource>(open());
  NotingSource& bytes = *noting;
  TextFile file(std::move(noting));
  ListChecker checker;
  // The block scan hands over every line and stops only past the last one, with "Input past end".
  try {
    file.findLine([&](std::string_view line) {
      checker.line(line);
      return false;
    });
  } catch (const FatalStop& stop) {
    if (stop.message != kInputPastEnd) throw;
  }
  checker.end();

  std::vector<Finding> findings = std::move(checker.findings);
  if (bytes.nuls != 0) {
    const std::uint64_t line = lineAtOffset(*open(), bytes.firstNul);
    findings.push_back({line, said(kNulBytes, lineText(bytes.nuls), kNulBytesEnd)});
  }
  if (bytes.ctrlZ) {
    const std::uint64_t after = bytes.size() - *bytes.ctrlZ - 1;
    if (after != 0)
      findings.push_back({lineAtOffset(*open(), *bytes.ctrlZ), said(kCtrlZ, lineText(after), kCtrlZEnd)});
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace kestran::files
