#include "files/check/list_check.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "console/fatal.h"
#include "console/message_text.h"
#include "console/numbers.h"
#include "files/check/letter_reach.h"
#include "files/list/envelope_starts.h"
#include "files/list/header_lines.h"
#include "files/list/program_reading.h"
#include "files/list/same_address.h"
#include "mailing/list_format.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

namespace {

// What each finding says. {ENTRY} is the entry as check names it ("entry 12"), {LINE} a line of the
// file, {NUMBER} a number as the program reads it.
constexpr std::string_view kNeverReachSameNumber =
    "letters can never reach {ENTRY}: entry of the same number on line {LINE}";
constexpr std::string_view kNeverReachOutOfOrder =
    "letters can never reach {ENTRY}: out of order, the header of {TAKEN} on line {LINE} comes first";
constexpr std::string_view kNeverReachStarLine =
    "letters can never reach {ENTRY}: line {LINE} ends in \"*\" and is taken as the header of entry {NUMBER}";
constexpr std::string_view kLetterTakesHeader =
    "a letter for {ASKED} takes the header of {TAKEN} on line {LINE} instead: a letter for N takes the "
    "first header above N - 1";
constexpr std::string_view kLetterTakesLine =
    "a letter for {ASKED} takes line {LINE}, which ends in \"*\" after the number {NUMBER}, instead: a "
    "letter for N takes the first header above N - 1";
constexpr std::string_view kAddressEndsInStar =
    "address line ends in \"*\" after the number {WRITTEN}: letters take it as the header of entry {NUMBER}";
constexpr std::string_view kSalutationEndsInStar =
    "salutation line ends in \"*\" after the number {WRITTEN}: letters take it as the header of entry "
    "{NUMBER}";
constexpr std::string_view kRunsIntoHeader =
    "no \"-\" ends the address of {ENTRY} on line {LINE}: it runs into this header";
constexpr std::string_view kRunsIntoReturn =
    "no \"-\" ends the address of {ENTRY} on line {LINE}: it runs into this RET entry, whose lines become "
    "its address";
constexpr std::string_view kReturnRunsIntoHeader =
    "no \"-\" ends the RET entry on line {LINE}: it runs into this header";
constexpr std::string_view kNoTerminatorAtEnd = "{ENTRY} has no \"-\" before the end of the file";
constexpr std::string_view kReturnNoTerminatorAtEnd = "the RET entry has no \"-\" before the end of the file";
constexpr std::string_view kNoSalutationAtEnd =
    "{ENTRY} on line {LINE} has no salutation line before the end of the file";
constexpr std::string_view kHeaderAsSalutation =
    "{ENTRY} on line {LINE} has no salutation: the line after its \"-\" is this header";
constexpr std::string_view kReturnAsSalutation =
    "{ENTRY} on line {LINE} has no salutation: the line after its \"-\" is this RET line";
constexpr std::string_view kReturnNotFirstOne =
    "the RET entry is not the first: with the return address, envelopes cannot reach the 1 entry above it";
constexpr std::string_view kReturnNotFirst =
    "the RET entry is not the first: with the return address, envelopes cannot reach the {COUNT} entries "
    "above it";
constexpr std::string_view kSecondReturn =
    "a second RET entry: the program only uses the first, on line {LINE}";
constexpr std::string_view kNearReturn =
    "line \"{TEXT}\" is not exactly \"RET\": envelopes with the return address find no RET line and stop "
    "with \"Input past end\"";
constexpr std::string_view kBlanksAfterStar =
    "this line looks like the header of {ENTRY}, but blanks follow its \"*\": letters pass over it, so a "
    "letter for it takes a later header or stops with \"Input past end\"";
constexpr std::string_view kBelowOne =
    "header number {WRITTEN}: the addressee questions refuse 0 and negative numbers, so no letter or "
    "envelope can be asked for this entry";
constexpr std::string_view kTooLarge =
    "header number {NUMBER}: entries numbered 2^24 (16777216) or more cannot be asked for, since the "
    "envelope question refuses their numbers and a letter for one may print another entry";
constexpr std::string_view kTooLargeMany =
    "header number {NUMBER}: entries numbered 2^24 (16777216) or more cannot be asked for, since the "
    "envelope question refuses their numbers and a letter for one may print another entry ({COUNT} "
    "entries of the list are numbered so)";
constexpr std::string_view kTooLargeWritten =
    "header number \"{WRITTEN}\" reads as {NUMBER}: entries numbered 2^24 (16777216) or more cannot be "
    "asked for, since the envelope question refuses their numbers and a letter for one may print another "
    "entry";
constexpr std::string_view kTooLargeWrittenMany =
    "header number \"{WRITTEN}\" reads as {NUMBER}: entries numbered 2^24 (16777216) or more cannot be "
    "asked for, since the envelope question refuses their numbers and a letter for one may print another "
    "entry ({COUNT} entries of the list are numbered so)";
constexpr std::string_view kEnvelopesOverflow =
    "the number at the start of this line overflows: an envelope lookup that reads it stops with "
    "\"Overflow\"";
constexpr std::string_view kLookupsOverflow =
    "the number at the start of this line overflows: a letter or envelope lookup that reads it stops "
    "with \"Overflow\"";
constexpr std::string_view kEmptyList =
    "the list is empty: every letter and envelope stops with \"Input past end\"";
constexpr std::string_view kNoEntries =
    "the list has no entries: no line is a header (a number and \"*\"), so every letter stops with "
    "\"Input past end\"";
constexpr std::string_view kReachesEdge =
    "this address line has {COUNT} characters: printed from column 36 on a #10 envelope it reaches "
    "column 80, so the printer adds an empty line after it and the envelope of {ENTRY} comes out one "
    "line longer";
constexpr std::string_view kMovedWhole =
    "this address line has {COUNT} characters: printed from column 36 on a #10 envelope it does not "
    "fit before column 80, so the printer goes on in column 1 of the next line with its first character "
    "\"{FIRST}\", and the envelope of {ENTRY} comes out one line longer";
constexpr std::string_view kMovedWholeOnBoth =
    "this address line has {COUNT} characters: printed from column 36 on a #10 envelope it does not "
    "fit before column 80, so the printer goes on in column 1 of the next line with its first character "
    "\"{FIRST}\", and the envelope of {ENTRY} comes out one line longer (on a #6 envelope too)";
constexpr std::string_view kNoSmallRoom =
    "{ENTRY} has {COUNT} address lines: a #6 envelope has room for 11, so the address runs onto the next "
    "envelope";
constexpr std::string_view kNoRoomAtAll =
    "{ENTRY} has {COUNT} address lines: neither a #6 envelope (11) nor a #10 (13) has room for them, so "
    "the address runs onto the next envelope";
constexpr std::string_view kSameAddress = "the same address as entry {NUMBER} on line {LINE}";

// Where the envelopes' address lines start, and how many lines they have for an address.
constexpr std::size_t kLargeEnvelopeColumn = 36;
constexpr std::size_t kSmallEnvelopeColumn = 22;
constexpr std::size_t kLastColumn = 80;
constexpr std::uint64_t kSmallEnvelopeLines = 11;
constexpr std::uint64_t kLargeEnvelopeLines = 13;

std::string lineText(std::uint64_t line) {
  return std::to_string(line);
}

// Reads the lines in order, as each lookup of the program would pass over them, and keeps only what
// the later lines need: where each number first stands, the headers that letters can reach, and
// where in an entry the reading is.
class ListChecker {
 public:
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
    bool startsEntry() const { return header || blanksAfterStar; }
  };

  LineKinds kindsOf(std::string_view text);
  void betweenEntries(const LineKinds& line);
  void inReturnAddress(const LineKinds& line);
  void inAddress(const LineKinds& line);
  void inSalutation(const LineKinds& line);
  void noteReturnAddress(const LineKinds& line);
  void startReturnBlock();
  void starLineInEntry(const LineKinds& line, std::string_view sentence);
  void startEntry(const LineKinds& line);
  void checkLetterReach(const LineKinds& line);
  void reportLargeNumbers();
  // How the findings call the entry being read; made only when one needs it.
  std::string entryName() const { return files::entryName(entryHeader_, entryValue_); }
  // What a line that bare LFs join says of itself is not what the user sees there: its bare LF
  // finding tells what is wrong with it.
  void report(std::uint64_t line, std::string message, std::vector<std::uint64_t> named = {}) {
    if (!(joined_ && line == here_))
      findings.push_back({line, std::move(message), false, 0, std::move(named)});
  }
  // A finding that names the entry being read and the line of its header.
  void reportOnEntry(std::uint64_t line, std::string_view sentence) {
    report(line, filled(sentence, {{"ENTRY", entryName()}, {"LINE", lineText(entryLine_)}}), {entryLine_});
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
  ComparableAddress address_;
  // Of each address, only what the finding names: a list of millions of entries keeps little.
  struct Seen {
    double value;
    std::uint64_t line;
  };
  AddressesMet<Seen> addresses_;

  std::uint64_t largeNumbers_ = 0;
  std::uint64_t firstLargeLine_ = 0;
  std::string firstLargeText_;
  double firstLargeValue_ = 0;
};

ListChecker::LineKinds ListChecker::kindsOf(std::string_view text) {
  LineKinds line;
  line.text = text;
  line.endsInStar = isHeaderLine(text);
  try {
    line.value = lineValue(text);
  } catch (const FatalStop&) {
    line.overflows = true;
    // Said even on a line that bare LFs join: the lookups stop there all the same.
    findings.push_back({here_, std::string(line.endsInStar ? kLookupsOverflow : kEnvelopesOverflow), false,
                        Finding::kToTheEnd});
    envelopes_.noteOverflow(here_);
    if (line.endsInStar && firstLetterOverflow_ == 0) firstLetterOverflow_ = here_;
  }
  if (line.value != 0) envelopes_.noteValue(line.value, here_);
  line.header = looksLikeHeader(text);
  line.blanksAfterStar = !line.header && looksLikeHeaderWithBlanksAfter(text);
  line.exactReturnAddress = text == kReturnAddressLine;
  line.returnAddress = line.exactReturnAddress || looksLikeReturnAddress(text);
  return line;
}

void ListChecker::line(const ReadLine& read) {
  here_ = read.firstLine;
  joined_ = read.lastLine != read.firstLine;
  const LineKinds line = kindsOf(read.text);
  noteReturnAddress(line);
  switch (place_) {
    case Place::BetweenEntries:
      betweenEntries(line);
      break;
    case Place::ReturnAddress:
      inReturnAddress(line);
      break;
    case Place::Address:
      inAddress(line);
      break;
    case Place::Salutation:
      inSalutation(line);
      break;
  }
  // Noted after the entry's own check, which asks what letters take before they reach this line.
  if (line.endsInStar && !line.overflows && letters_.canTake(line.value)) {
    const bool started = entryLine_ == here_;
    letters_.note(line.value, here_, started,
                  !started || writtenAsRead(line.text, line.value) ? std::string() : entryName());
  }
}

void ListChecker::betweenEntries(const LineKinds& line) {
  if (line.returnAddress) {
    startReturnBlock();
  } else if (line.startsEntry() || (line.endsInStar && line.value > 0)) {
    // Letters take any line that ends in "*" after a number as a header.
    startEntry(line);
  }
}

void ListChecker::inReturnAddress(const LineKinds& line) {
  if (line.text == kTerminatorLine) {
    place_ = Place::BetweenEntries;
  } else if (line.startsEntry()) {
    // Only the first RET entry is read as the return address.
    if (returnBlockLine_ == firstReturnLine_) {
      report(here_, filled(kReturnRunsIntoHeader, {{"LINE", lineText(returnBlockLine_)}}),
             {returnBlockLine_});
    }
    startEntry(line);
  } else {
    starLineInEntry(line, kAddressEndsInStar);
  }
}

void ListChecker::inAddress(const LineKinds& line) {
  if (line.text == kTerminatorLine) {
    endAddress();
    terminatorLine_ = here_;
    place_ = Place::Salutation;
  } else if (line.startsEntry()) {
    if (entryPrints_) reportOnEntry(here_, kRunsIntoHeader);
    startEntry(line);
  } else if (line.returnAddress) {
    if (entryPrints_) reportOnEntry(here_, kRunsIntoReturn);
    startReturnBlock();
  } else {
    starLineInEntry(line, kAddressEndsInStar);
    addressLine(line.text);
  }
}

void ListChecker::inSalutation(const LineKinds& line) {
  if (line.startsEntry()) {
    if (entryPrints_) reportOnEntry(here_, kHeaderAsSalutation);
    startEntry(line);
  } else if (line.returnAddress) {
    if (entryPrints_) reportOnEntry(here_, kReturnAsSalutation);
    startReturnBlock();
  } else {
    starLineInEntry(line, kSalutationEndsInStar);
    place_ = Place::BetweenEntries;
  }
}

void ListChecker::noteReturnAddress(const LineKinds& line) {
  // The envelope lookup finds the first "RET" wherever it stands and reads on to the next "-".
  if (line.exactReturnAddress) {
    if (firstReturnLine_ == 0) {
      firstReturnLine_ = here_;
      if (askableEntries_ == 1) {
        report(here_, std::string(kReturnNotFirstOne));
      } else if (askableEntries_ != 0) {
        report(here_, filled(kReturnNotFirst, {{"COUNT", lineText(askableEntries_)}}));
      }
    } else {
      report(here_, filled(kSecondReturn, {{"LINE", lineText(firstReturnLine_)}}), {firstReturnLine_});
    }
  } else if (line.returnAddress) {
    otherReturnLines_.emplace_back(here_, line.text);
  } else if (line.text == kTerminatorLine && firstReturnLine_ != 0 && !envelopes_.returnEnded()) {
    envelopes_.noteReturnEnd(here_);
  }
}

void ListChecker::startReturnBlock() {
  returnBlockLine_ = here_;
  place_ = Place::ReturnAddress;
}

void ListChecker::starLineInEntry(const LineKinds& line, std::string_view sentence) {
  // Only a number above 0 is looked for by a letter for a number anyone would ask.
  if (!line.endsInStar || line.overflows || line.value <= 0) return;
  report(here_, filled(sentence, {{"WRITTEN", leadingNumber(line.text, line.value)},
                                  {"NUMBER", numberText(line.value)}}));
}

void ListChecker::startEntry(const LineKinds& line) {
  ++entries_;
  addressLines_ = 0;
  address_.clear();
  entryHeader_ = line.text;
  entryValue_ = line.value;
  entryLine_ = here_;
  place_ = Place::Address;
  entryPrints_ = !line.overflows && line.value > 0;
  if (line.overflows) return;  // its finding says what becomes of the lookups
  if (line.blanksAfterStar) report(here_, filled(kBlanksAfterStar, {{"ENTRY", entryName()}}));
  if (line.value <= 0) {
    report(here_, filled(kBelowOne, {{"WRITTEN", leadingNumber(line.text, line.value)}}));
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
  for (Finding& start : starts) report(start.line, std::move(start.message), std::move(start.namedLines));
}

void ListChecker::addressLine(std::string_view text) {
  ++addressLines_;
  address_.addLine(text);
  if (!entryPrints_) return;
  // The printer's rule: a line that reaches column 80 takes an empty line after it, and a longer one
  // is moved whole to the next line, from column 1.
  const std::size_t room = kLastColumn - kLargeEnvelopeColumn + 1;
  if (text.size() < room) return;
  const std::string count = std::to_string(text.size());
  if (text.size() == room) {
    report(here_, filled(kReachesEdge, {{"COUNT", count}, {"ENTRY", entryName()}}));
    return;
  }
  const bool onBoth = text.size() >= kLastColumn - kSmallEnvelopeColumn + 1;
  report(here_,
         filled(onBoth ? kMovedWholeOnBoth : kMovedWhole,
                {{"COUNT", count}, {"FIRST", visibleText(text.substr(0, 1))}, {"ENTRY", entryName()}}));
}

void ListChecker::endAddress() {
  if (!entryPrints_) return;
  if (addressLines_ > kSmallEnvelopeLines) {
    report(entryLine_, filled(addressLines_ > kLargeEnvelopeLines ? kNoRoomAtAll : kNoSmallRoom,
                              {{"ENTRY", entryName()}, {"COUNT", lineText(addressLines_)}}));
  }
  if (const Seen* first = addresses_.firstOrNote(address_.fingerprint(), Seen{entryValue_, entryLine_})) {
    report(entryLine_,
           filled(kSameAddress, {{"NUMBER", numberText(first->value)}, {"LINE", lineText(first->line)}}),
           {first->line});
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
    return odd.empty() ? "entry " + numberText(taken->number) : std::string(odd);
  };
  const std::string takenLine = lineText(taken->line);
  std::string_view sentence;
  if (taken->number >= line.value) {
    sentence = !taken->startsEntry           ? kNeverReachStarLine
               : taken->number == line.value ? kNeverReachSameNumber
                                             : kNeverReachOutOfOrder;
  } else {
    // A number between N - 1 and N, one that is not whole, comes first.
    sentence = taken->startsEntry ? kLetterTakesHeader : kLetterTakesLine;
  }
  report(here_,
         filled(sentence, {{"ENTRY", entryName()},
                           {"ASKED", visibleText(writtenNumber(line.text))},
                           {"TAKEN", takenName()},
                           {"LINE", takenLine},
                           {"NUMBER", numberText(taken->number)}}),
         {taken->line});
}

void ListChecker::reportLargeNumbers() {
  const std::string written = writtenNumber(firstLargeText_);
  const std::string read = numberText(firstLargeValue_);
  const bool many = largeNumbers_ > 1;
  const std::string_view sentence =
      written == read ? (many ? kTooLargeMany : kTooLarge) : (many ? kTooLargeWrittenMany : kTooLargeWritten);
  report(firstLargeLine_,
         filled(sentence,
                {{"WRITTEN", visibleText(written)}, {"NUMBER", read}, {"COUNT", lineText(largeNumbers_)}}));
}

void ListChecker::end(const FileReading& reading) {
  switch (place_) {
    case Place::BetweenEntries:
      break;
    case Place::ReturnAddress:
      if (returnBlockLine_ == firstReturnLine_)
        report(returnBlockLine_, std::string(kReturnNoTerminatorAtEnd));
      break;
    case Place::Address:
      if (entryPrints_) report(entryLine_, filled(kNoTerminatorAtEnd, {{"ENTRY", entryName()}}));
      break;
    case Place::Salutation:
      if (entryPrints_) reportOnEntry(terminatorLine_, kNoSalutationAtEnd);
      break;
  }
  if (firstReturnLine_ == 0) {
    // Without a RET line anywhere, a RET written another way is what the user meant.
    for (const auto& [line, text] : otherReturnLines_) {
      report(line, filled(kNearReturn, {{"TEXT", visibleText(text)}}));
    }
  }
  if (largeNumbers_ != 0) reportLargeNumbers();
  if (reading.lines == 0) {
    report(1, std::string(kEmptyList));
  } else if (entries_ == 0 && reading.joinedLines == 0) {
    // Where bare LFs join lines, their findings tell why a header the user sees is none.
    if (!(joined_ && here_ == 1)) findings.push_back({1, std::string(kNoEntries), false, Finding::kToTheEnd});
  }
}

}  // namespace

std::vector<Finding> checkList(const SourceOpener& open) {
  ListChecker checker;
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
    return !cut && (line == kTerminatorLine || line == kReturnAddressLine || looksLikeHeader(line) ||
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
