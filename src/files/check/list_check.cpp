#include "files/check/list_check.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "console/fatal.h"
#include "console/numbers.h"
#include "files/check/letter_reach.h"
#include "files/list/envelope_starts.h"
#include "files/list/header_lines.h"
#include "files/list/program_reading.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

// What each finding says. Entry numbers and line numbers are put in between the pieces.
constexpr std::string_view kLettersNeverReach = "letters can never reach ";
constexpr std::string_view kDuplicateBefore = ": entry of the same number on line ";
constexpr std::string_view kOutOfOrderBefore = ": out of order, the header of ";
constexpr std::string_view kOnLine = " on line ";
constexpr std::string_view kComesFirst = " comes first";
constexpr std::string_view kStarLineBefore = ": line ";
constexpr std::string_view kStarLineTakenAs = " ends in \"*\" and is taken as the header of entry ";
constexpr std::string_view kLetterFor = "a letter for ";
constexpr std::string_view kTakesHeaderOf = " takes the header of ";
constexpr std::string_view kTakesLine = " takes line ";
constexpr std::string_view kStarAfterNumber = ", which ends in \"*\" after the number ";
constexpr std::string_view kInsteadAbove = " instead: a letter for N takes the first header above N - 1";
constexpr std::string_view kAddressEndsInStar = "address line ends in \"*\" after the number ";
constexpr std::string_view kSalutationEndsInStar = "salutation line ends in \"*\" after the number ";
constexpr std::string_view kTakenAsHeader = ": letters take it as the header of entry ";
constexpr std::string_view kNoTerminatorBefore = "no \"-\" ends the address of ";
constexpr std::string_view kRunsIntoHeader = ": it runs into this header";
constexpr std::string_view kRunsIntoReturn = ": it runs into this RET entry, whose lines become its address";
constexpr std::string_view kNoReturnTerminatorBefore = "no \"-\" ends the RET entry on line ";
constexpr std::string_view kNoTerminatorAtEnd = " has no \"-\" before the end of the file";
constexpr std::string_view kReturnEntry = "the RET entry";
constexpr std::string_view kNoSalutationAtEnd = " has no salutation line before the end of the file";
constexpr std::string_view kHeaderAsSalutation =
    " has no salutation: the line after its \"-\" is this header";
constexpr std::string_view kReturnAsSalutation =
    " has no salutation: the line after its \"-\" is this RET line";
constexpr std::string_view kReturnNotFirst =
    "the RET entry is not the first: with the return address, envelopes cannot reach the ";
constexpr std::string_view kReturnNotFirstEnd = " above it";
constexpr std::string_view kOneEntry = " entry";
constexpr std::string_view kEntries = " entries";
constexpr std::string_view kSecondReturn = "a second RET entry: the program only uses the first, on line ";
constexpr std::string_view kNearReturn = "line \"";
constexpr std::string_view kNearReturnEnd =
    "\" is not exactly \"RET\": envelopes with the return address find no RET line and stop with "
    "\"Input past end\"";
constexpr std::string_view kBlankAfterStar = "this line looks like the header of ";
constexpr std::string_view kBlankAfterStarEnd =
    ", but blanks follow its \"*\": letters pass over it, so a letter for it takes a later header or stops "
    "with \"Input past end\"";
constexpr std::string_view kHeaderNumber = "header number ";
constexpr std::string_view kCannotAskBelowOne =
    ": the addressee questions refuse 0 and negative numbers, so no letter or envelope can be asked "
    "for this entry";
constexpr std::string_view kReadsAs = " reads as ";
constexpr std::string_view kTooLargeEnd =
    ": entries numbered 2^24 (16777216) or more cannot be asked for, since the envelope question "
    "refuses their numbers and a letter for one may print another entry";
constexpr std::string_view kTooLargeCount = " (";
constexpr std::string_view kTooLargeCountEnd = " entries of the list are numbered so)";
constexpr std::string_view kNumberOverflows = "the number at the start of this line overflows: ";
constexpr std::string_view kEnvelopesStop = "an envelope lookup that reads it stops with \"Overflow\"";
constexpr std::string_view kLettersAndEnvelopesStop =
    "a letter or envelope lookup that reads it stops with \"Overflow\"";
constexpr std::string_view kEmptyList =
    "the list is empty: every letter and envelope stops with \"Input past end\"";
constexpr std::string_view kNoEntries =
    "the list has no entries: no line is a header (a number and \"*\"), so every letter stops with "
    "\"Input past end\"";

constexpr std::string_view kLineHas = "this address line has ";
constexpr std::string_view kReachesEdge =
    " characters: printed from column 36 on a #10 envelope it reaches column 80, so the printer adds "
    "an empty line after it and the envelope of ";
constexpr std::string_view kMovedWhole =
    " characters: printed from column 36 on a #10 envelope it does not fit before column 80, so the "
    "printer goes on in column 1 of the next line with its first character \"";
constexpr std::string_view kMovedWholeEnd = "\", and the envelope of ";
constexpr std::string_view kComesOutLonger = " comes out one line longer";
constexpr std::string_view kAlsoSmall = " (on a #6 envelope too)";
constexpr std::string_view kAddressLines = " address lines: ";
constexpr std::string_view kNoSmallRoom = "a #6 envelope has room for 11";
constexpr std::string_view kNoRoomAtAll = "neither a #6 envelope (11) nor a #10 (13) has room for them";
constexpr std::string_view kRunsOnto = ", so the address runs onto the next envelope";
constexpr std::string_view kSameAddress = "the same address as ";
// Where the envelopes' address lines start, and how many lines they have for an address.
constexpr std::size_t kLargeEnvelopeColumn = 36;
constexpr std::size_t kSmallEnvelopeColumn = 22;
constexpr std::size_t kLastColumn = 80;
constexpr std::uint64_t kSmallEnvelopeLines = 11;
constexpr std::uint64_t kLargeEnvelopeLines = 13;

constexpr std::string_view kTerminator = "-";
constexpr std::string_view kReturnAddress = "RET";

std::string lineText(std::uint64_t line) {
  return std::to_string(line);
}

// Reads the lines in order, as each lookup of the program would pass over them, and keeps only what
// the later lines need: where each number first stands, the headers that letters can reach, and
// where in an entry the reading is.
class ListChecker {
 public:
  explicit ListChecker(bool standardEnvelopes) : standardEnvelopes_(standardEnvelopes) {}
  void line(const ReadLine& read);
  void end(const FileReading& reading);
  std::vector<Finding> findings;

 private:
  enum class Place { BetweenEntries, ReturnAddress, Address, Salutation };

  // What one line is to the lookups.
  struct LineKinds {
    std::string_view text;
    double value = 0;
    bool overflows = false;
    bool endsInStar = false;
    bool header = false;              // a header as the user writes it
    bool blanksAfterStar = false;     // a header but for the blanks after its "*"
    bool exactReturnAddress = false;  // "RET"
    bool returnAddress = false;       // "RET", or RET written another way
  };

  void noteReturnAddress(const LineKinds& line);
  void startReturnBlock();
  void starLineInEntry(const LineKinds& line, std::string_view what);
  void startEntry(const LineKinds& line);
  void checkLetterReach(const LineKinds& line);
  // How the findings call the entry being read; made only when one needs it.
  std::string entryName() const { return files::entryName(entryHeader_, entryValue_); }
  // What a line that bare LFs join says of itself is not what the user sees there: its bare LF
  // finding tells what is wrong with it.
  void report(std::uint64_t line, std::string message) {
    if (!(joined_ && line == here_)) findings.push_back({line, std::move(message)});
  }

  std::uint64_t here_ = 0;  // the editor line where the current line starts
  // Bare LFs join the current line with the next editor line: what it says of itself as a header
  // is not what the user sees, and its bare LF finding tells the rest.
  bool joined_ = false;
  Place place_ = Place::BetweenEntries;
  std::string entryHeader_;
  double entryValue_ = 0;
  std::uint64_t entryLine_ = 0;
  // Whether anything can print the entry: not when no question takes its number, nor when reading
  // its number stops the lookups. Nothing is said about how such an entry's lines run on.
  bool entryPrints_ = false;
  bool standardEnvelopes_ = true;
  std::uint64_t terminatorLine_ = 0;
  std::uint64_t returnBlockLine_ = 0;  // the RET entry being read
  std::uint64_t entries_ = 0;
  std::uint64_t askableEntries_ = 0;

  // The envelope lookups take the first RET entry wherever it stands.
  EnvelopeStarts envelopes_;
  std::uint64_t firstReturnLine_ = 0;
  std::vector<std::pair<std::uint64_t, std::string>> otherReturnLines_;  // RET written another way

  // A line ending in "*" whose number overflows stops the letter lookups that reach it.
  std::uint64_t firstLetterOverflow_ = 0;

  LetterReach letters_;

  // The address being read, for what fits on an envelope and for the same address twice.
  void addressLine(std::string_view text);
  void endAddress();
  std::uint64_t addressLines_ = 0;
  std::string comparable_;
  // Of each address, only what the finding names: a list of millions of entries keeps little.
  struct Seen {
    double value;
    std::uint64_t line;
  };
  struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& f) const {
      return static_cast<std::size_t>(f.first ^ (f.second * 31));
    }
  };
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Seen, PairHash> addresses_;

  std::uint64_t largeNumbers_ = 0;
  std::uint64_t firstLargeLine_ = 0;
  std::string firstLargeText_;
  double firstLargeValue_ = 0;
};

void ListChecker::line(const ReadLine& read) {
  here_ = read.firstLine;
  joined_ = read.lastLine != read.firstLine;
  LineKinds line;
  line.text = read.text;
  const std::string_view text = read.text;
  line.endsInStar = !text.empty() && text.back() == '*';
  try {
    line.value = lineValue(text);
  } catch (const FatalStop&) {
    line.overflows = true;
    // Said even on a line that bare LFs join: the lookups stop there all the same.
    findings.push_back(
        {here_, said(kNumberOverflows, line.endsInStar ? kLettersAndEnvelopesStop : kEnvelopesStop)});
    envelopes_.noteOverflow(here_);
    if (line.endsInStar && firstLetterOverflow_ == 0) firstLetterOverflow_ = here_;
  }
  if (line.value != 0) envelopes_.noteValue(line.value, here_);
  line.header = looksLikeHeader(text);
  line.blanksAfterStar = !line.header && looksLikeHeaderWithBlanksAfter(text);
  line.exactReturnAddress = text == kReturnAddress;
  line.returnAddress = line.exactReturnAddress || looksLikeReturnAddress(text);
  noteReturnAddress(line);
  const bool startsEntry = line.header || line.blanksAfterStar;

  switch (place_) {
    case Place::BetweenEntries:
      if (line.returnAddress) {
        startReturnBlock();
      } else if (startsEntry || (line.endsInStar && line.value > 0)) {
        // Letters take any line that ends in "*" after a number as a header.
        startEntry(line);
      }
      break;
    case Place::ReturnAddress:
      if (text == kTerminator) {
        place_ = Place::BetweenEntries;
      } else if (startsEntry) {
        // Only the first RET entry is read as the return address.
        if (returnBlockLine_ == firstReturnLine_) {
          report(here_, said(kNoReturnTerminatorBefore, lineText(returnBlockLine_), kRunsIntoHeader));
        }
        startEntry(line);
      } else {
        starLineInEntry(line, kAddressEndsInStar);
      }
      break;
    case Place::Address:
      if (text == kTerminator) {
        endAddress();
        terminatorLine_ = here_;
        place_ = Place::Salutation;
      } else if (startsEntry) {
        if (entryPrints_) {
          report(here_,
                 said(kNoTerminatorBefore, entryName(), kOnLine, lineText(entryLine_), kRunsIntoHeader));
        }
        startEntry(line);
      } else if (line.returnAddress) {
        if (entryPrints_) {
          report(here_,
                 said(kNoTerminatorBefore, entryName(), kOnLine, lineText(entryLine_), kRunsIntoReturn));
        }
        startReturnBlock();
      } else {
        starLineInEntry(line, kAddressEndsInStar);
        addressLine(text);
      }
      break;
    case Place::Salutation:
      if (startsEntry) {
        if (entryPrints_)
          report(here_, said(entryName(), kOnLine, lineText(entryLine_), kHeaderAsSalutation));
        startEntry(line);
      } else if (line.returnAddress) {
        if (entryPrints_)
          report(here_, said(entryName(), kOnLine, lineText(entryLine_), kReturnAsSalutation));
        startReturnBlock();
      } else {
        starLineInEntry(line, kSalutationEndsInStar);
        place_ = Place::BetweenEntries;
      }
      break;
  }
  // Noted after the entry's own check, which asks what letters take before they reach this line.
  if (line.endsInStar && !line.overflows && letters_.canTake(line.value)) {
    const bool started = entryLine_ == here_;
    letters_.note(line.value, here_, started,
                  !started || writtenAsRead(text, line.value) ? std::string() : entryName());
  }
}

void ListChecker::noteReturnAddress(const LineKinds& line) {
  // The envelope lookup finds the first "RET" wherever it stands and reads on to the next "-".
  if (line.exactReturnAddress) {
    if (firstReturnLine_ == 0) {
      firstReturnLine_ = here_;
      if (askableEntries_ != 0) {
        report(here_, said(kReturnNotFirst, lineText(askableEntries_),
                           askableEntries_ == 1 ? kOneEntry : kEntries, kReturnNotFirstEnd));
      }
    } else {
      report(here_, said(kSecondReturn, lineText(firstReturnLine_)));
    }
  } else if (line.returnAddress) {
    otherReturnLines_.emplace_back(here_, line.text);
  } else if (line.text == kTerminator && firstReturnLine_ != 0 && !envelopes_.returnEnded()) {
    envelopes_.noteReturnEnd(here_);
  }
}

void ListChecker::startReturnBlock() {
  returnBlockLine_ = here_;
  place_ = Place::ReturnAddress;
}

void ListChecker::starLineInEntry(const LineKinds& line, std::string_view what) {
  // Only a number above 0 is looked for by a letter for a number anyone would ask.
  if (!line.endsInStar || line.overflows || line.value <= 0) return;
  report(here_, said(what, leadingNumber(line.text, line.value), kTakenAsHeader, numberText(line.value)));
}

void ListChecker::startEntry(const LineKinds& line) {
  ++entries_;
  addressLines_ = 0;
  comparable_.clear();
  entryHeader_ = line.text;
  entryValue_ = line.value;
  entryLine_ = here_;
  place_ = Place::Address;
  entryPrints_ = !line.overflows && line.value > 0;
  if (line.overflows) return;  // its finding says what becomes of the lookups
  if (line.blanksAfterStar) report(here_, said(kBlankAfterStar, entryName(), kBlankAfterStarEnd));
  if (line.value <= 0) {
    report(here_, said(kHeaderNumber, leadingNumber(line.text, line.value), kCannotAskBelowOne));
    return;
  }
  if (!isCountable(line.value)) {
    // Said once, on the first such header the user sees as one.
    if (!joined_ && largeNumbers_++ == 0) {
      firstLargeLine_ = here_;
      firstLargeText_ = line.text;
      firstLargeValue_ = line.value;
    }
    return;
  }
  ++askableEntries_;
  if (line.endsInStar) checkLetterReach(line);
  std::vector<Finding> starts;
  envelopes_.check(line.value, here_, starts);
  for (Finding& start : starts) report(start.line, std::move(start.message));
}

void ListChecker::addressLine(std::string_view text) {
  ++addressLines_;
  // Blank runs and capitals A to Z do not make another address.
  bool blank = true;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !comparable_.empty() && comparable_.back() != '\n') comparable_ += ' ';
    blank = false;
    comparable_ += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  comparable_ += '\n';
  if (!entryPrints_ || !standardEnvelopes_) return;
  // The printer's rule: a line that reaches column 80 takes an empty line after it, and a longer one
  // is moved whole to the next line, from column 1.
  const std::size_t room = kLastColumn - kLargeEnvelopeColumn + 1;
  if (text.size() < room) return;
  const std::string count = std::to_string(text.size());
  const std::string_view small =
      text.size() >= kLastColumn - kSmallEnvelopeColumn + 1 ? kAlsoSmall : std::string_view();
  if (text.size() == room) {
    report(here_, said(kLineHas, count, kReachesEdge, entryName(), kComesOutLonger, small));
  } else {
    report(here_, said(kLineHas, count, kMovedWhole, text.substr(0, 1), kMovedWholeEnd, entryName(),
                       kComesOutLonger, small));
  }
}

void ListChecker::endAddress() {
  if (!entryPrints_) return;
  if (standardEnvelopes_ && addressLines_ > kSmallEnvelopeLines) {
    report(entryLine_, said(entryName(), " has ", std::to_string(addressLines_), kAddressLines,
                            addressLines_ > kLargeEnvelopeLines ? kNoRoomAtAll : kNoSmallRoom, kRunsOnto));
  }
  std::uint64_t a = 14695981039346656037ull;
  std::uint64_t b = 0x9E3779B97F4A7C15ull;
  for (const char c : comparable_) {
    a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    b = (b + static_cast<unsigned char>(c) + 1) * 0x9E3779B97F4A7C15ull;
    b ^= b >> 29;
  }
  const auto [at, added] = addresses_.try_emplace({a, b}, Seen{entryValue_, entryLine_});
  if (!added) {
    report(entryLine_,
           said(kSameAddress, "entry ", numberText(at->second.value), kOnLine, lineText(at->second.line)));
  }
}

void ListChecker::checkLetterReach(const LineKinds& line) {
  const LetterReach::Header* taken = letters_.firstAbove(letterLimit(line.value));
  // No line before this one is taken: the letter takes this header, unless a line ending in "*"
  // whose number overflows stops it on the way, which that line's own finding tells.
  if (taken == nullptr) return;
  if (firstLetterOverflow_ != 0 && taken->line > firstLetterOverflow_) return;

  const auto takenName = [&] {
    const std::string_view odd = letters_.nameOf(*taken);
    return odd.empty() ? said("entry ", numberText(taken->number)) : std::string(odd);
  };
  if (taken->number >= line.value) {
    std::string why;
    if (!taken->startsEntry) {
      why = said(kStarLineBefore, lineText(taken->line), kStarLineTakenAs, numberText(taken->number));
    } else if (taken->number == line.value) {
      why = said(kDuplicateBefore, lineText(taken->line));
    } else {
      why = said(kOutOfOrderBefore, takenName(), kOnLine, lineText(taken->line), kComesFirst);
    }
    report(here_, said(kLettersNeverReach, entryName(), why));
    return;
  }
  // A number between N - 1 and N, one that is not whole, comes first.
  const std::string asked = said(kLetterFor, writtenNumber(line.text));
  if (taken->startsEntry) {
    report(here_, said(asked, kTakesHeaderOf, takenName(), kOnLine, lineText(taken->line), kInsteadAbove));
  } else {
    report(here_, said(asked, kTakesLine, lineText(taken->line), kStarAfterNumber, numberText(taken->number),
                       ",", kInsteadAbove));
  }
}

void ListChecker::end(const FileReading& reading) {
  switch (place_) {
    case Place::BetweenEntries:
      break;
    case Place::ReturnAddress:
      if (returnBlockLine_ == firstReturnLine_)
        report(returnBlockLine_, said(kReturnEntry, kNoTerminatorAtEnd));
      break;
    case Place::Address:
      if (entryPrints_) report(entryLine_, said(entryName(), kNoTerminatorAtEnd));
      break;
    case Place::Salutation:
      if (entryPrints_)
        report(terminatorLine_, said(entryName(), kOnLine, lineText(entryLine_), kNoSalutationAtEnd));
      break;
  }
  if (firstReturnLine_ == 0) {
    // Without a RET line anywhere, a RET written another way is what the user meant.
    for (const auto& [line, text] : otherReturnLines_) report(line, said(kNearReturn, text, kNearReturnEnd));
  }
  if (largeNumbers_ != 0) {
    const std::string written = writtenNumber(firstLargeText_);
    const std::string read = numberText(firstLargeValue_);
    std::string message = written == read
                              ? said(kHeaderNumber, read, kTooLargeEnd)
                              : said(kHeaderNumber, "\"", written, "\"", kReadsAs, read, kTooLargeEnd);
    if (largeNumbers_ > 1) message += said(kTooLargeCount, lineText(largeNumbers_), kTooLargeCountEnd);
    report(firstLargeLine_, std::move(message));
  }
  if (reading.lines == 0) {
    report(1, std::string(kEmptyList));
  } else if (entries_ == 0 && reading.joinedLines == 0) {
    // Where bare LFs join lines, their findings tell why a header the user sees is none.
    report(1, std::string(kNoEntries));
  }
}

}  // namespace

std::vector<Finding> checkList(const SourceOpener& open, bool standardEnvelopes) {
  ListChecker checker(standardEnvelopes);
  FileReading reading = ProgramReading(open).read([&](const ReadLine& line) { checker.line(line); });
  std::vector<Finding> findings = std::move(reading.findings);
  // A file without a single line as the user sees it has nothing else worth saying.
  if (!reading.lineFeedsThroughout) {
    checker.end(reading);
    findings.insert(findings.end(), checker.findings.begin(), checker.findings.end());
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

bool holdsList(const SourceOpener& open) {
  // Headers, "-" and "RET" are short: longer lines are kept only to their start and never match.
  constexpr std::size_t kLongest = 64;
  std::string line;
  bool cut = false;
  const auto listLine = [&] {
    return !cut && (line == kTerminator || line == kReturnAddress || looksLikeHeader(line) ||
                    looksLikeHeaderWithBlanksAfter(line) || looksLikeReturnAddress(line));
  };
  const std::unique_ptr<ByteSource> source = open();
  bool anyByte = false;
  bool afterCarriageReturn = false;
  char block[1 << 16];
  while (const std::size_t got = source->read(block, sizeof block)) {
    anyByte = true;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = block[i];
      const bool lineFeedOfPair = c == '\n' && afterCarriageReturn;
      afterCarriageReturn = c == '\r';
      if (lineFeedOfPair) continue;
      if (c == '\r' || c == '\n') {
        if (listLine()) return true;
        line.clear();
        cut = false;
      } else if (c != '\0' && c != '\x1a') {
        if (line.size() < kLongest) {
          line += c;
        } else {
          cut = true;
        }
      }
    }
  }
  return listLine() || !anyByte;
}

}  // namespace kestran::files
