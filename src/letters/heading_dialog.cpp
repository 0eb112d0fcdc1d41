/*
 * Settles a letter's heading with the user as a small state machine: each step asks until it has a
 * usable answer, stores it in the shared LetterHeading and returns the step to run next. The steps
 * go from date through spacing, addressee and entry to the preview, and a rejected preview goes
 * back to the date. The search limit set by the addressee step drives the lookup in the entry
 * step, and the mailing list opened there stays open through the preview.
 */
#include "letters/heading_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/answer_prompt.h"
#include "console/fatal.h"
#include "console/formats.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "flow/exit.h"
#include "mailing/mailing_list.h"

namespace kestran {

namespace {

constexpr std::string_view kDateQuestion = "ENTER THE DATE.";
constexpr std::string_view kSpacingQuestion = "HOW MANY LINE SPACES BETWEEN THE DATE AND THE ADDRESSEE?";
constexpr std::string_view kSpacingLimit = "---ENTER A VALUE LESS THAN 6---";
constexpr std::string_view kSpacingDefault = "(Press ENTER or RETURN for default value which is 5)";
constexpr std::string_view kAddresseeQuestion = "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)";
constexpr std::string_view kStandardSalutationQuestion = "DO YOU WANT TO USE THE STANDARD SALUTATION? (Y/N)";
constexpr std::string_view kOwnSalutationQuestion = "ENTER YOUR SALUTATION.";
constexpr std::string_view kConfirmQuestion = "ARE THE DATE, ADDRESSEE AND SALUTATION O.K.? (Y/N)";

constexpr float kDefaultSpacing = 5;
constexpr int kDateRow = 3;

enum class Step { Date, Spacing, Addressee, Entry, Preview, Confirmed };

Step askDate(Kit& kit, LetterHeading& heading) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kDateQuestion);
    heading.date = kit.prompt.readWholeLine();
    // Just the exact text "0" is refused; an empty line passes and gives a letter without a date.
    if (heading.date != "0") return Step::Spacing;
    kit.screen.beep();
  }
}

Step askSpacing(Kit& kit, LetterHeading& heading) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(11, kSpacingQuestion);
    kit.prompt.showCentred(12, kSpacingLimit);
    kit.prompt.showCentred(13, kSpacingDefault);
    std::string answer = kit.prompt.readItem();
    // The empty answer is replaced before any conversion, so ENTER gives 5 while a typed 0 is
    // refused by the range test below. An answer of 3 passes, 2.5 fails the floor comparison and 6
    // is out of range.
    float value = answer.empty() ? kDefaultSpacing : numberFromText(answer);
    // The spacing is a count of blank lines: a negative or fractional answer is refused like 0.
    if (value >= 1 && value <= 5 && value == std::floor(value)) {
      heading.spacing = value;
      return Step::Addressee;
    }
    kit.screen.beep();
  }
}

Step askAddressee(Kit& kit, LetterHeading& heading) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kAddresseeQuestion);
    std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "NONE")) {
      // This returns only when the user stays; the question is then drawn afresh, without a beep.
      exitQuestion(kit);
      continue;
    }
    float value = numberFromText(answer);
    if (value > 0) {
      heading.addresseeNumber = value;
      // The lookup takes the first header above the limit, so the limit must lie below the wanted
      // number: for 12 it is 11, and entry 12 itself qualifies.
      heading.searchLimit = static_cast<float>(value - 1);
      return Step::Entry;
    }
    kit.screen.beep();
  }
}

// The date on row 3 from column 50, then the spacing as empty rows.
void showDateAndSpacing(Screen& screen, const LetterHeading& heading) {
  screen.locate(kDateRow, 1);
  screen.printFormatted(kDateFormat, heading.date);
  for (float n = 0; n < heading.spacing; ++n) screen.printLine("");
}

// Finds the entry and reads its address block; the lines are shown as they are read unless the
// addressees are taken in batches.
void readEntry(Kit& kit, LetterHeading& heading, const LetterRunMode& mode, MailingList& list) {
  kit.screen.clear();
  showDateAndSpacing(kit.screen, heading);
  list.open();
  // The number of the entry found is not stored: printLetter opens the list and searches again
  // from the same limit, and so reaches the same entry. The second lambda supplies the explanation
  // for a search that runs past the end of the list.
  explainingPastEnd(
      [&] { return list.findEntryAbove(heading.searchLimit); },
      [&] { return letterPastEnd(kit.files, list.fileName(), heading.addresseeNumber, false); });
  list.readAddressLines([&](std::string_view line) {
    // An entry may run on for the rest of a huge list.
    checkInterruption();
    if (!mode.batch) kit.screen.printFormatted(kIndentFormat, line);
    // The count goes on past the array while storing stops at its size: an entry of 7 lines leaves
    // the count at 7 and the first five lines kept. This relies on the count being 0 when the
    // entry starts.
    ++heading.previewLineCount;
    if (heading.previewLineCount <= heading.previewLines.size()) {
      heading.previewLines[heading.previewLineCount - 1] = std::string(line);
    }
  });
}

Step askSalutation(Kit& kit, LetterHeading& heading, const LetterRunMode& mode, MailingList& list) {
  // The address block has to be read first, because readSalutation takes up the list where the
  // address lines ended.
  readEntry(kit, heading, mode, list);
  // A batch skips the salutation question and takes the list's own, but the preview still asks for
  // confirmation.
  if (mode.batch) {
    heading.useStandardSalutation = true;
    heading.salutation = list.readSalutation();
    return Step::Preview;
  }
  for (;;) {
    kit.prompt.showCentred(18, kStandardSalutationQuestion);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) {
      heading.useStandardSalutation = true;
      heading.salutation = list.readSalutation();
      return Step::Preview;
    }
    if (isNo(answer)) {
      // With the flag false, printHeading prints the text typed here; with it true, it reads the
      // salutation from the list again for the letter.
      heading.useStandardSalutation = false;
      kit.screen.clear();
      kit.prompt.showCentred(12, kOwnSalutationQuestion);
      heading.salutation = kit.prompt.readWholeLine();
      return Step::Preview;
    }
    kit.screen.beep();
  }
}

Step previewAndConfirm(Kit& kit, LetterHeading& heading, MailingList& list) {
  kit.screen.clear();
  showDateAndSpacing(kit.screen, heading);
  // A longer entry shows its first five lines; the letter prints them all.
  const std::uint64_t shown = std::min<std::uint64_t>(heading.previewLineCount, heading.previewLines.size());
  for (std::uint64_t i = 0; i < shown; ++i) kit.screen.printFormatted(kIndentFormat, heading.previewLines[i]);
  kit.screen.printLine("");
  kit.screen.printFormatted(kIndentFormat, heading.salutation);
  // readEntry only adds to this count, so it must be back at 0 before the next entry. After an
  // entry of 3 lines, the next one would otherwise start in the fourth slot and the preview would
  // mix both addresses.
  heading.previewLineCount = 0;
  for (;;) {
    kit.prompt.showCentred(20, kConfirmQuestion);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) return Step::Confirmed;
    if (isNo(answer)) {
      // The entry step opens the list again on the way back here, so it is closed first; a
      // confirmed heading leaves it open.
      list.close();
      return Step::Date;
    }
    kit.screen.beep();
  }
}

void runFrom(Step step, Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list) {
  LetterHeading& heading = records.heading;
  while (step != Step::Confirmed) {
    switch (step) {
      case Step::Date:
        step = askDate(kit, heading);
        break;
      case Step::Spacing:
        step = askSpacing(kit, heading);
        break;
      case Step::Addressee:
        step = askAddressee(kit, heading);
        break;
      case Step::Entry:
        step = askSalutation(kit, heading, mode, list);
        break;
      case Step::Preview:
        step = previewAndConfirm(kit, heading, list);
        break;
      // The loop condition keeps this case from being reached; it completes the switch over Step.
      case Step::Confirmed:
        break;
    }
  }
}

}  // namespace

void runFromDate(Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list) {
  runFrom(Step::Date, kit, records, mode, list);
}

// Only the starting point differs: a heading rejected at the preview still leads back to the date
// question, so date and spacing can change here too.
void runFromAddressee(Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list) {
  runFrom(Step::Addressee, kit, records, mode, list);
}

}  // namespace kestran
