#include "files/check/list_checker.h"

#include "console/fatal.h"
#include "console/message_text.h"
#include "console/numbers.h"
#include "files/check/list_findings.h"
#include "files/list/line_number.h"
#include "mailing/list_format.h"
#include "mailing/mailing_list.h"

namespace kestran::files {

using namespace list_findings;

namespace {

// Where the envelopes' address lines start, and how many lines they have for an address.
constexpr std::size_t kLargeEnvelopeColumn = 36;
constexpr std::size_t kSmallEnvelopeColumn = 22;
constexpr std::size_t kLastColumn = 80;
constexpr std::uint64_t kSmallEnvelopeLines = 11;
constexpr std::uint64_t kLargeEnvelopeLines = 13;

std::string lineText(std::uint64_t line) {
  return std::to_string(line);
}

}  // namespace

void ListChecker::reportOnEntry(std::uint64_t line, std::string_view sentence) {
  report(line, filled(sentence, {{"ENTRY", entryName()}, {"LINE", lineText(entryLine_)}}), {entryLine_});
}

ListChecker::LineKinds ListChecker::kindsOf(std::string_view text) {
  LineKinds line;
  line.text = text;
  line.endsInStar = isHeaderLine(text);
  const LineNumber number = lineNumber(text);
  line.value = number.value;
  line.overflows = number.overflows;
  if (line.overflows) {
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
  if (!entryPrints_ || !standardEnvelopes_) return;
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
  if (standardEnvelopes_ && addressLines_ > kSmallEnvelopeLines) {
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

}  // namespace kestran::files
