/*
 * Asks for the options of an envelope run and writes the answers into the caller's records. Each
 * item function repeats its question until it can use the answer, stores it and returns the number
 * of the item to ask next. The loop in askEnvelopeItems follows those numbers until it gets
 * kSummary. runEnvelopeDialog then alternates between the summary and that loop, with the change
 * question choosing where the loop starts again. Item 5 reads the pause mode stored by item 4, so
 * item 4 has to be answered first.
 */
#include "envelopes/envelope_dialog.h"

#include <cmath>
#include <string>
#include <string_view>

#include "console/answer_prompt.h"
#include "console/dos_files.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "envelopes/envelope_summary.h"

namespace kestran {

namespace {

constexpr std::string_view kMailingListQuestion = "WHAT IS YOUR MAILING LIST FILE NAME?";

constexpr std::string_view kSizeLine1 = "STANDARD ENVELOPES ARE: SMALL=#6; LARGE=#10";
constexpr std::string_view kSizeLine2 = "WHICH WILL YOU BE USING? (#6/#10/NONSTD)";
constexpr std::string_view kSizeLine3 = "(Press ENTER or RETURN for default which is #10)";
constexpr std::string_view kTabQuestion = "ENTER TAB SPACES YOU WANT BEFORE PRINTING ADDRESSEE";
constexpr std::string_view kLineSpacesQuestion = "HOW MANY LINE SPACES (TOP-BOTTOM) ON YOUR ENVELOPE?";
constexpr std::string_view kLineSpacesWarning1 = "ENVELOPES MUST HAVE SPACE FOR AT LEAST 13 LINES OF TYPE.";
constexpr std::string_view kLineSpacesWarning2 = "USE A LARGER ENVELOPE OR PROGRAM YOUR COMPUTER FOR";
constexpr std::string_view kLineSpacesWarning3 = "TIGHTER LINE SPACING.";

constexpr std::string_view kReturnAddressLine1 = "DO YOU WANT TO PRINT YOUR RETURN ADDRESS? (Y/N)";
constexpr std::string_view kReturnAddressLine2 =
    "(Press ENTER or RETURN for default which is return address)";

constexpr std::string_view kPauseQuestion = "CONTINUOUS PRINT OR PRINT WITH PAUSE? (CONT/PAUSE)";

constexpr std::string_view kSelectionQuestion = "SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)";
constexpr std::string_view kCaution1 = "CAUTION--YOU HAVE SELECTED CONTINUOUS PRINTING.";
constexpr std::string_view kCaution2 = "CONSIDER YOUR PRINTER RIBBON LIFE AND THE SIZE OF YOUR";
constexpr std::string_view kCaution3 = "ENVELOPE STACK BEFORE SELECTING YOUR PRINT BATCH SIZE.";
constexpr std::string_view kBatchSizeQuestion = "HOW MANY ADDRESSEES TO BE PRINTED PER BATCH?";

constexpr int kSmallTab = 22, kSmallLines = 22;
constexpr int kLargeTab = 36, kLargeLines = 25;
constexpr float kFewestLines = 13;

// Items count from 1, which leaves 0 free as the end mark. askItem would take 0 for item 5, so the
// loop has to test for it first.
constexpr int kSummary = 0;  // the step after the last item

// Where a finished item leads: the summary when it was the one item being changed.
int after(int item, const EnvelopeRecords& records) {
  // With changeItem 0, item 2 leads to 3; with changeItem 2 it leads to 0, the summary.
  return records.changeItem == static_cast<float>(item) ? kSummary : item + 1;
}

// Item 1. The file is opened and closed at once, so a wrong name stops the program here and not in
// the middle of a run.
int askMailingList(Kit& kit, EnvelopeRecords& records) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kMailingListQuestion);
    std::string name = kit.prompt.readItem();
    if (name.empty()) {
      kit.screen.beep();
      continue;
    }
    openDosFile(kit.files, name);
    // Stored only after the open has returned, so a name that stops the program never reaches the
    // records.
    records.mailingListFile = name;
    return after(1, records);
  }
}

float askTabSpaces(Kit& kit) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kTabQuestion);
    float tab = kit.prompt.readNumber();
    if (tab != 0) return tab;
    kit.screen.beep();
  }
}

// A number too small leaves the warning on the screen and asks again above it. A number the
// printing pass cannot count up to is refused on a cleared screen: the warning would be untrue.
float askLineSpaces(Kit& kit) {
  // Cleared once, before the loop: a clear on each pass would wipe the warning on rows 14 to 16
  // before the question is asked again.
  kit.screen.clear();
  for (;;) {
    kit.prompt.showCentred(12, kLineSpacesQuestion);
    float lines = kit.prompt.readNumber();
    // Tested before the minimum, because a huge number would pass that test. printEnvelope adds 1
    // to a float count until it reaches this value, and from 16777216 on adding 1 no longer
    // changes a float, so the loop would not end.
    if (!isCountable(lines)) {
      kit.screen.beep();
      kit.screen.clear();
      continue;
    }
    if (lines >= kFewestLines) return lines;
    kit.screen.beep();
    kit.prompt.showCentred(14, kLineSpacesWarning1);
    kit.prompt.showCentred(15, kLineSpacesWarning2);
    kit.prompt.showCentred(16, kLineSpacesWarning3);
  }
}

// Item 2.
int askEnvelopeSize(Kit& kit, EnvelopeRecords& records) {
  EnvelopeSettings& settings = records.settings;
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kSizeLine1);
    kit.prompt.showCentred(13, kSizeLine2);
    kit.prompt.showCentred(14, kSizeLine3);
    std::string size = kit.prompt.readItem();
    if (size.empty()) size = "#10";
    if (size == "#6") {
      settings.envelopeSize = "#6";
      settings.addresseeTab = kSmallTab;
      settings.lineSpaces = kSmallLines;
    } else if (size == "#10") {
      settings.envelopeSize = "#10";
      settings.addresseeTab = kLargeTab;
      settings.lineSpaces = kLargeLines;
    } else if (isKeyword(size, "NONSTD")) {
      settings.envelopeSize = "NONSTD";
      settings.addresseeTab = askTabSpaces(kit);
      // The texts are written in this branch alone, so they belong to the numbers only while
      // envelopeSize is NONSTD.
      settings.addresseeTabText = textFromNumber(settings.addresseeTab);
      settings.lineSpaces = askLineSpaces(kit);
      settings.lineSpacesText = textFromNumber(settings.lineSpaces);
    } else {
      kit.screen.beep();
      continue;
    }
    // Half the height, rounded down: 25 lines give 12, 22 give 11 and the minimum of 13 gives 6.
    // It is worked out here, after the branches, so that it follows whichever height was just set.
    settings.addresseeLine = std::floor(settings.lineSpaces * 0.5F);
    return after(2, records);
  }
}

// Item 3.
int askReturnAddress(Kit& kit, EnvelopeRecords& records) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kReturnAddressLine1);
    kit.prompt.showCentred(13, kReturnAddressLine2);
    std::string answer = kit.prompt.readItem();
    if (answer.empty() || isYes(answer)) {
      records.settings.printReturnAddress = "Y";
    } else if (isNo(answer)) {
      // The printing passes compare with N alone, so this exact text is what leaves the return
      // address out.
      records.settings.printReturnAddress = "N";
    } else {
      kit.screen.beep();
      continue;
    }
    return after(3, records);
  }
}

// Item 4.
int askPauseMode(Kit& kit, EnvelopeRecords& records) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kPauseQuestion);
    std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "CONT")) {
      // The fixed word is stored instead of the typed answer, because askSelectionMode and the
      // envelope run compare pauseMode with the exact text.
      records.options.pauseMode = "CONT";
    } else if (isKeyword(answer, "PAUSE")) {
      records.options.pauseMode = "PAUSE";
    } else {
      kit.screen.beep();
      continue;
    }
    return after(4, records);
  }
}

// 0 is asked again at the same place, without a beep. A size of 1 stays a batch size here.
void askBatchSize(Kit& kit, RunOptions& options) {
  for (;;) {
    kit.prompt.showCentred(15, kBatchSizeQuestion);
    float size = kit.prompt.readNumber();
    // The run counts an envelope before it compares the count with this size, so the count is at
    // least 1 and a size of 0 would never end a batch.
    if (size == 0) continue;
    options.batchSize = size;
    options.batchText = textFromNumber(size);
    return;
  }
}

// Item 5: always ends at the summary.
int askSelectionMode(Kit& kit, EnvelopeRecords& records) {
  RunOptions& options = records.options;
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kSelectionQuestion);
    std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "SEL")) {
      // The batch size keeps its old value, since the run leaves for the next question in SEL mode
      // before it looks at the size.
      options.selectionMode = "SEL";
      return kSummary;
    }
    if (isKeyword(answer, "BATCH")) {
      options.selectionMode = "BATCH";
      // With PAUSE the screen is not cleared, and the size question on row 15 appears below the
      // selection question on row 12.
      if (options.pauseMode == "CONT") {
        // Continuous printing runs a whole batch unattended: warn before the size is chosen.
        kit.screen.clear();
        kit.prompt.showCentred(10, kCaution1);
        kit.prompt.showCentred(11, kCaution2);
        kit.prompt.showCentred(12, kCaution3);
      }
      askBatchSize(kit, options);
      return kSummary;
    }
    kit.screen.beep();
  }
}

// The default branch takes 5 and every other number, so callers must pass an item from 1 to 5.
int askItem(int item, Kit& kit, EnvelopeRecords& records) {
  switch (item) {
    case 1:
      return askMailingList(kit, records);
    case 2:
      return askEnvelopeSize(kit, records);
    case 3:
      return askReturnAddress(kit, records);
    case 4:
      return askPauseMode(kit, records);
    default:
      return askSelectionMode(kit, records);
  }
}

}  // namespace

void askEnvelopeItems(Kit& kit, EnvelopeRecords& records, int first) {
  // From 1 with changeItem 0 this visits 1, 2, 3, 4, 5 and stops; from 3 with changeItem 3 it asks
  // that item alone.
  for (int item = first; item != kSummary;) item = askItem(item, kit, records);
}

void runEnvelopeDialog(Kit& kit, EnvelopeRecords& records) {
  // The records outlive the dialog: a 2 left from an earlier change would send item 2 straight to
  // the summary and skip items 3 to 5.
  records.changeItem = 0;
  askEnvelopeItems(kit, records, 1);
  for (;;) {
    showEnvelopeSummary(kit,
                        envelopeSummaryLines(records.mailingListFile, records.settings, records.options));
    int first = askEnvelopeChange(kit, records.changeItem);
    if (first == kNoChange) return;
    askEnvelopeItems(kit, records, first);
  }
}

}  // namespace kestran
