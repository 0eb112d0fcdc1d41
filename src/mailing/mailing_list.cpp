#include "mailing/mailing_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/numbers.h"
#include "mailing/list_format.h"
#include "mailing/list_memory.h"

namespace kestran {

namespace {

// A return address of more bytes than this is read from the file every time.
constexpr std::size_t kLargestReturnAddress = 4096;

// Only these can begin a number in the lenient reading: a digit, a sign, a point or the & forms.
bool canStartNumber(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Up to this many digits a whole number is exact in double, so rounding it to single precision
// gives what reading the same digits as text does.
constexpr std::size_t kPlainDigits = 15;

}  // namespace

namespace {

// lineValue itself, inlined into the envelope lookup, which asks it of every line that can begin
// a number: headers, streets and terminators.
[[gnu::always_inline]] inline double leadingValue(std::string_view line) {
  const std::size_t size = line.size();
  std::size_t i = skipNumberBlanks(line, 0);
  if (i == size || !canStartNumber(line[i])) return 0;

  // Short cuts for the common lines; every other form (& forms, a sign or point before digits,
  // an exponent, digits after blanks, long numbers) takes the full lenient reading.
  if (line[i] == '&') return numberFromText(line);
  if (!isDigit(line[i])) {
    // A sign or point that no digit follows, like the terminator "-", reads as 0.
    if (line[i] == '+' || line[i] == '-') i = skipNumberBlanks(line, i + 1);
    if (i < size && line[i] == '.') i = skipNumberBlanks(line, i + 1);
    if (i == size || !isDigit(line[i])) return 0;
    return numberFromText(line);
  }
  // Headers ("12*") and streets ("45 Quarry Hill Road") are plain digits followed by something that
  // cannot carry the number on; their value is the whole number, rounded to single precision.
  const std::size_t first = i;
  std::uint64_t whole = 0;
  while (i < size && isDigit(line[i]) && i - first < kPlainDigits) whole = whole * 10 + (line[i++] - '0');
  i = skipNumberBlanks(line, i);
  if (i < size && (isDigit(line[i]) || line[i] == '.')) return numberFromText(line);
  if (i < size && isExponentLetter(line[i])) {
    // "45 Elm Street" is 45, but "45E3" or "45 D-2" has an exponent.
    i = skipNumberBlanks(line, i + 1);
    if (i < size && (isDigit(line[i]) || line[i] == '+' || line[i] == '-')) return numberFromText(line);
  }
  return static_cast<float>(static_cast<double>(whole));
}

}  // namespace

double lineValue(std::string_view line) {
  return leadingValue(line);
}

namespace {

// The number of a header line (one that ends in "*"). The letter lookup asks it of every header,
// and nearly all are a few digits and the "*": those need no more than adding up the digits, which
// is what lineValue makes of them; any other header takes lineValue itself.
[[gnu::always_inline]] inline double headerValue(std::string_view line) {
  const std::size_t digits = line.size() - 1;
  if (digits == 0 || digits > kPlainDigits) return lineValue(line);
  std::uint64_t whole = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
    if (digit > 9) return lineValue(line);
    whole = whole * 10 + digit;
  }
  return static_cast<float>(static_cast<double>(whole));
}

// The first eight bytes of a line of four or more, the first in the lowest byte; a shorter line
// has zeros after its end (two overlapping reads of four, whose common bytes are alike).
[[gnu::always_inline]] inline std::uint64_t firstBytes(std::string_view line) {
  const char* const from = line.data();
  if (line.size() >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    return word;
  }
  std::uint32_t head;
  std::uint32_t tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + line.size() - 4, sizeof tail);
  return std::uint64_t{head} | std::uint64_t{tail} << (8 * (line.size() - 4));
}

// The high bit of each byte of `word` that is no digit ("0" is 0x30, "9" 0x39); a zero byte, such as
// firstBytes puts past the end of a short line, is no digit.
[[gnu::always_inline]] inline std::uint64_t notDigitBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t low = word & ~kHighBits;
  return (~(low + kOnes * (0x80 - '0')) | (low + kOnes * (0x80 - '9' - 1)) | word) & kHighBits;
}

// The limit of a letter lookup, and the judgement of each header against it. The first scan of a
// list judges every header it passes, and nearly all are a few digits and the "*": when the limit
// is a whole number below 2^24 (exact in single precision), such a header is above it exactly when
// its digits, as a whole number, are, which a comparison of their text with the limit's tells at
// once, with no number read. Any other header, and any other limit, takes headerValue.
class HeaderLimit {
 public:
  explicit HeaderLimit(double limit) : limit_(limit) {
    if constexpr (std::endian::native != std::endian::little) return;
    if (!(limit >= 0 && limit < kExact) || limit != static_cast<double>(static_cast<long>(limit))) return;
    // Each digit goes in at the top, the last first, so the first ends in the highest byte.
    auto whole = static_cast<long>(limit);
    do {
      digits_ = digits_ >> 8 | std::uint64_t{static_cast<unsigned char>('0' + whole % 10)} << 56;
      ++length_;
      whole /= 10;
    } while (whole != 0);
    fast_ = true;
  }

  [[gnu::always_inline]] bool below(std::string_view line) const {
    const std::size_t digits = line.size() - 1;
    if (fast_ && digits >= 3 && digits <= 8 && line[0] != '0') {
      // The first eight bytes of the line (of a shorter one, its bytes and then zeros), the first in
      // the lowest byte; the high bit of each byte that is no digit.
      const std::uint64_t word = firstBytes(line);
      const std::uint64_t notDigit = notDigitBytes(word);
      const std::uint64_t inLine = digits == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * digits)) - 1;
      if ((notDigit & inLine) == 0) {
        if (digits != length_) return digits < length_;
        // The same number of digits: the first that differs decides, so the text is compared as a
        // number with its first byte the highest.
        return __builtin_bswap64(word & inLine) <= digits_;
      }
    }
    return headerValue(line) <= limit_;
  }

 private:
  static constexpr double kExact = 16'777'216;

  double limit_;
  bool fast_ = false;
  std::uint64_t digits_ = 0;  // the limit's digits as text from the highest byte down, then zeros
  std::size_t length_ = 0;
};

// The number an envelope lookup wants, and the judgement of each line against it. Nearly every line
// it judges is a header ("118*") or a street ("118 Linden Court"): a plain run of digits followed by
// something that cannot carry the number on. When the wanted number is a whole number of up to seven
// digits, such a line is judged from its first eight bytes at once, by comparing its digits with the
// wanted number's own; anything else about the line, or a wanted number of another kind, takes
// lineValue.
class WantedNumber {
 public:
  explicit WantedNumber(double number) : number_(number) {
    // The bytes of a line are read as one number, the first the lowest.
    if constexpr (std::endian::native != std::endian::little) return;
    if (!(number >= 1 && number <= kLargestSeven) || number != static_cast<double>(static_cast<long>(number)))
      return;
    std::uint64_t digits = 0;
    for (auto whole = static_cast<long>(number); whole != 0; whole /= 10, ++length_)
      digits = digits << 8 | static_cast<std::uint64_t>('0' + whole % 10);
    digits_ = digits;
  }

  [[gnu::always_inline]] bool matches(std::string_view line) const {
    if (length_ != 0 && line.size() >= 4) {
      const std::uint64_t word = firstBytes(line);
      const std::uint64_t notDigit = notDigitBytes(word);
      // A run that starts at the first byte, without a leading zero, and ends within eight bytes.
      if (notDigit != 0 && (notDigit & 0x80) == 0 && (word & 0xFF) != '0') {
        const auto digits = static_cast<std::size_t>(std::countr_zero(notDigit) / 8);
        const std::size_t next = skipNumberBlanks(line, digits);
        // The run is the whole number unless what follows it, past blanks, can carry it on: more
        // digits, a point or an exponent. Up to seven digits it is exact in single precision.
        if (next == line.size() || !carriesNumberOn(line[next]))
          return digits == length_ && (word & ((std::uint64_t{1} << (8 * digits)) - 1)) == digits_;
      }
    }
    return leadingValue(line) == number_;
  }

 private:
  static constexpr double kLargestSeven = 9'999'999;

  static bool carriesNumberOn(char c) { return isDigit(c) || c == '.' || isExponentLetter(c); }

  double number_;
  std::uint64_t digits_ = 0;  // the digits as text, the first in the lowest byte
  std::size_t length_ = 0;    // how many; 0 when every line takes lineValue
};

}  // namespace

MailingList::MailingList(FileSystem& files, std::string fileName, ListMemory* memory)
    : files_(files), fileName_(std::move(fileName)), memory_(memory) {}

void MailingList::open() {
  close();
  if (memory_ == nullptr) {
    file_.emplace(openDosFile(files_, fileName_));
    return;
  }
  if (std::optional<TextFile> kept = memory_->reopen(files_, fileName_)) {
    file_.emplace(std::move(*kept));
    remembering_ = true;
    return;
  }
  const FileTime opening = ScanOrigin::now();
  file_.emplace(openDosFile(files_, fileName_));
  remembering_ = memory_->attach(opening, file_->source());
}

std::string_view MailingList::readLine() {
  // Reading a list that is not open is what DOS calls a bad file number.
  if (!file_) fatalStop(kBadFileNumber);
  learningReturnAddress_ = false;
  return nextLine();
}

std::string_view MailingList::nextLine() {
  if (servedReturnAddress_ != nullptr) {
    if (servedLines_ < servedReturnAddress_->lines.size()) return servedReturnAddress_->lines[servedLines_++];
    // Its "-": the file stands right after it, where it was resumed.
    resumedAt_ = servedReturnAddress_->after;
    servedReturnAddress_ = nullptr;
    return kTerminatorLine;
  }
  resumedAt_.reset();
  return file_->readLine();
}

void MailingList::settleReturnAddress() {
  learningReturnAddress_ = false;
  if (servedReturnAddress_ == nullptr) return;
  // Something else is asked of the list before the return address was read to its end: the file is
  // put where reading it would have left it.
  const std::size_t served = servedLines_;
  servedReturnAddress_ = nullptr;
  resumedAt_.reset();
  if (!resumeRemembered(*memory_->afterReturnAddress_)) fatalStop(kDiskMediaError);
  for (std::size_t i = 0; i < served; ++i) file_->readLine();
}

std::optional<TextPosition> MailingList::rememberedStart() {
  settleReturnAddress();
  if (!remembering_) return std::nullopt;
  // Right after a return address read from memory nothing of the file has been read yet, and its
  // next line starts where the entry that was remembered ends.
  if (resumedAt_) return std::exchange(resumedAt_, std::nullopt);
  return file_->nextLineStart();
}

namespace {

// Runs a scan that adds to the memory; a scan that ends in a stop leaves nothing half learned.
template <typename Scan>
auto learning(ListMemory& memory, Scan&& scan) {
  try {
    return scan();
  } catch (...) {
    memory.forget();
    throw;
  }
}

}  // namespace

bool MailingList::resumeRemembered(const TextPosition& position) {
  if (file_->resume(position)) return true;
  memory_->forget();
  return false;
}

template <typename Plain>
bool MailingList::answeredUnlearned(ScanTrack& track, const TextPosition& start, double asked,
                                    const TextPosition& answer, Plain&& plain) {
  if (const ScanTrack::Answer* first = track.answerTo(start, asked)) {
    if (resumeRemembered(first->line)) ++memory_->counts_.remembered;
    plain();
    return true;
  }
  if (std::exchange(track.askedBefore, true)) return false;
  plain();
  track.firstAnswer = {start, asked, answer};
  return true;
}

double MailingList::findEntryAbove(double limit) {
  if (!file_) fatalStop(kBadFileNumber);
  const std::optional<TextPosition> start = rememberedStart();
  if (start) return findEntryAboveFrom(*start, limit);
  double number = 0;
  const HeaderLimit header(limit);
  file_->findLine<LineCandidates::EndsInStar>([&](std::string_view line) {
    if (!isHeaderLine(line) || header.below(line)) return false;
    number = headerValue(line);
    return true;
  });
  return number;
}

double MailingList::findEntryAboveFrom(const TextPosition& start, double limit) {
  ListMemory& memory = *memory_;
  ScanTrack& track = memory.headers_;
  std::vector<float>& highest = memory.highestHeader_;
  double number = 0;
  TextPosition answer;
  const HeaderLimit header(limit);
  const auto plain = [&] {
    TextFile& file = *file_;
    file.findLine<LineCandidates::EndsInStar>([&](std::string_view line) {
      if (!isHeaderLine(line) || header.below(line)) return false;
      number = headerValue(line);
      answer = file.startOf(line);
      return true;
    });
    return number;
  };
  if (!track.base) {
    if (answeredUnlearned(track, start, limit, answer, plain)) return number;
    track.start(start);
    highest.assign(1, -std::numeric_limits<float>::infinity());
  }
  if (!track.startsAt(start)) return plain();

  // Every header before the first segment whose highest number is above the limit is at or below it.
  const auto above = std::upper_bound(highest.begin(), highest.end(), limit,
                                      [](double l, float h) { return l < static_cast<double>(h); });
  if (above != highest.end()) {
    if (resumeRemembered(track.segmentStarts[static_cast<std::size_t>(above - highest.begin())]))
      ++memory.counts_.remembered;
    return plain();
  }
  if (!resumeRemembered(track.end)) return plain();
  ++memory.counts_.learning;
  return learning(memory, [&] {
    const std::size_t segmentBytes = memory.headerSegmentBytes_;
    TextFile& file = *file_;
    file.findLine<LineCandidates::EndsInStar>([&](std::string_view line) {
      if (!isHeaderLine(line)) return false;
      number = headerValue(line);
      const TextPosition at = file.startOf(line);
      if (at.offset >= track.segmentStarts.back().offset + segmentBytes) {
        track.segmentStarts.push_back(at);
        highest.push_back(highest.back());
      }
      highest.back() = std::max(highest.back(), static_cast<float>(number));
      return number > limit;
    });
    track.end = file.position();
    return number;
  });
}

void MailingList::findNumberedLine(double number) {
  if (!file_) fatalStop(kBadFileNumber);
  const std::optional<TextPosition> start = rememberedStart();
  // Every line value is a single-precision number, and 0 is the value of nearly every line: only
  // the other numbers are remembered.
  if (start && number != 0 && static_cast<double>(static_cast<float>(number)) == number) {
    findNumberedLineFrom(*start, static_cast<float>(number));
    return;
  }
  const WantedNumber wanted(number);
  const auto matches = [&](std::string_view line) { return wanted.matches(line); };
  // Every line that cannot begin a number has the value 0, so only a lookup of 0 needs them all.
  if (number == 0) {
    file_->findLine(matches);
  } else {
    file_->findLine<LineCandidates::StartsLikeNumber>(matches);
  }
}

void MailingList::findNumberedLineFrom(const TextPosition& start, float number) {
  ListMemory& memory = *memory_;
  ScanTrack& track = memory.numbers_;
  const WantedNumber wanted(number);
  TextPosition answer;
  const auto plain = [&] {
    TextFile& file = *file_;
    file.findLine<LineCandidates::StartsLikeNumber>([&](std::string_view line) {
      if (!wanted.matches(line)) return false;
      answer = file.startOf(line);
      return true;
    });
  };
  if (!track.base) {
    if (answeredUnlearned(track, start, number, answer, plain)) return;
    track.start(start);
  }
  if (!track.startsAt(start)) return plain();

  // The first line of the number after the base is in the first segment the number was met in.
  if (const std::optional<std::uint32_t> segment = memory.numberSegments_.find(number)) {
    if (resumeRemembered(track.segmentStarts[*segment])) ++memory.counts_.remembered;
    return plain();
  }
  if (!resumeRemembered(track.end)) return plain();
  ++memory.counts_.learning;
  learning(memory, [&] {
    const std::size_t segmentBytes = memory.segmentBytes_;
    TextFile& file = *file_;
    file.findLine<LineCandidates::StartsLikeNumber>([&](std::string_view line) {
      const auto value = static_cast<float>(leadingValue(line));
      if (value == 0) return false;
      const TextPosition at = file.startOf(line);
      if (at.offset >= track.segmentStarts.back().offset + segmentBytes) track.segmentStarts.push_back(at);
      memory.numberSegments_.noteIfNew(value, static_cast<std::uint32_t>(track.segmentStarts.size() - 1));
      return value == number;
    });
    track.end = file.position();
  });
}

void MailingList::skipToReturnAddress() {
  if (!file_) fatalStop(kBadFileNumber);
  const std::optional<TextPosition> start = rememberedStart();
  const bool fromTop = start && *start == TextPosition{};
  if (fromTop && memory_->returnAddress_) {
    // Its lines are handed out from memory, and the file is read on from the end of its entry.
    if (resumeRemembered(memory_->returnAddress_->after)) {
      ++memory_->counts_.remembered;
      servedReturnAddress_ = &*memory_->returnAddress_;
      servedLines_ = 0;
      return;
    }
  }
  if (fromTop && memory_->afterReturnAddress_ && resumeRemembered(*memory_->afterReturnAddress_)) {
    ++memory_->counts_.remembered;
    learningReturnAddress_ = true;
    return;
  }
  file_->findLine([](std::string_view line) { return line == kReturnAddressLine; });
  if (fromTop) {
    memory_->afterReturnAddress_ = file_->position();
    learningReturnAddress_ = true;
  }
}

std::size_t MailingList::readAddressLines(Visit visit) {
  if (!file_) fatalStop(kBadFileNumber);
  // Right after the return address was found from the top of the file, its lines are learned.
  const bool learning = std::exchange(learningReturnAddress_, false) && remembering_;
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  std::size_t count = 0;
  for (;;) {
    const std::string_view line = explainingPastEnd(
        [&] { return nextLine(); },
        [&] { return fileName_ + " ends inside an entry: no line \"-\" follows its address lines.\n"; });
    if (line == kTerminatorLine) break;
    ++count;
    visit(line);
    if (learning && (bytes += line.size()) <= kLargestReturnAddress) lines.emplace_back(line);
  }
  if (learning && bytes <= kLargestReturnAddress) {
    if (const std::optional<TextPosition> after = file_->nextLineStart()) {
      memory_->returnAddress_ = ListMemory::ReturnAddress{std::move(lines), *after};
    }
  }
  return count;
}

std::string MailingList::readSalutation() {
  return std::string(explainingPastEnd(
      [&] {
        settleReturnAddress();
        return readLine();
      },
      [&] {
        return fileName_ + " ends right after the \"-\" of an entry, where its salutation line should be.\n";
      }));
}

void MailingList::close() {
  if (file_ && remembering_) memory_->keep(std::move(*file_));
  file_.reset();
  remembering_ = false;
  learningReturnAddress_ = false;
  servedReturnAddress_ = nullptr;
  resumedAt_.reset();
}

namespace {

// " Its highest entry number is N.", or what stands for it in a list without headers.
std::string highestClause(FileSystem& files, const std::string& fileName) {
  const std::optional<double> highest = highestEntryNumber(files, fileName);
  if (!highest) return " It holds no entry (no line that ends in \"*\").";
  return " Its highest entry number is " + numberAsWritten(*highest) + ".";
}

}  // namespace

std::optional<double> highestEntryNumber(FileSystem& files, const std::string& fileName) {
  std::optional<double> highest;
  try {
    TextFile file(openDosFile(files, fileName));
    while (!file.atEnd()) {
      const std::string_view line = file.readLine();
      if (!isHeaderLine(line)) continue;
      const NumberReading reading = readLeadingNumber(line);
      if (reading.overflow) continue;
      if (!highest || reading.value > *highest) highest = reading.value;
    }
  } catch (const FatalStop&) {
    return std::nullopt;
  }
  return highest;
}

std::string letterPastEnd(FileSystem& files, const std::string& fileName, double number, bool batchStep) {
  if (batchStep) {
    return "The batch ran past the end of " + fileName + ": the list has no entry after " +
           numberAsWritten(number) + ".\n";
  }
  return "A letter for addressee " + numberAsWritten(number) + " takes the first entry numbered above " +
         numberAsWritten(number - 1) + ", and " + fileName + " has none." + highestClause(files, fileName) +
         "\n";
}

bool entryAboveReturnAddress(FileSystem& files, const std::string& fileName) {
  try {
    TextFile file(openDosFile(files, fileName));
    while (!file.atEnd()) {
      const std::string_view line = file.readLine();
      if (line == kReturnAddressLine) return false;
      if (isHeaderLine(line)) return true;
    }
  } catch (const FatalStop&) {
  }
  return false;
}

std::string envelopePastEnd(FileSystem& files, const std::string& fileName, double number, bool batchStep,
                            bool afterReturnAddress) {
  const std::optional<double> highest = highestEntryNumber(files, fileName);
  if (batchStep && highest && number > *highest) {
    return "The batch ran past the end of " + fileName + ": the list has no entry after " +
           numberAsWritten(*highest) + ".\n";
  }
  // With the return address printed, the lookup goes on below the RET entry: entries above it are
  // never reached, which the highest entry number alone would leave a puzzle.
  const bool belowReturnAddress = afterReturnAddress && entryAboveReturnAddress(files, fileName);
  std::string text = "An envelope for addressee " + numberAsWritten(number) + " takes the first line " +
                     (belowReturnAddress ? "below the RET entry " : "") + "that starts with " +
                     numberAsWritten(number) + ", and " + fileName + " has none.";
  if (batchStep) text += " A batch of envelopes takes each next number in turn.";
  text += highestClause(files, fileName) + "\n";
  if (belowReturnAddress) {
    text +=
        "With the return address printed, the entries above the RET entry are never reached: "
        "put the RET entry first.\n";
  }
  return text;
}

std::string returnAddressPastEnd(const std::string& fileName) {
  return fileName + " has no return address: none of its lines is \"RET\" alone.\n";
}

}  // namespace kestran
