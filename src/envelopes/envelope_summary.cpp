/*
 * Turns the chosen options into numbered lines, prints such lines under a heading, and asks which
 * item to change. The steps are separate: the caller builds the lines, shows them and then asks.
 * Showing clears the screen, so it has to come before the question. The numbers written into the
 * texts are the ones the question accepts.
 */
#include "envelopes/envelope_summary.h"

#include "console/answer_prompt.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"

namespace kestran {

namespace {

constexpr std::string_view kYouSelected = "        YOU SELECTED:";
constexpr std::string_view kItemIndent = "                 ";  // the item number stands in column 18

constexpr std::string_view kChangeLine = "YOU CAN CHANGE ALL ITEMS OR INDIVIDUAL ITEMS.";
constexpr std::string_view kChangeQuestion = "DO YOU WANT TO CHANGE ANY ITEM? (A NUMERAL/ALL/NONE)";

// Has to match the numbering in envelopeSummaryLines, where the second line of item 2 carries no
// number.
constexpr int kItemCount = 5;

}  // namespace

std::vector<std::string> envelopeSummaryLines(std::string_view mailingListFile,
                                              const EnvelopeSettings& settings, const RunOptions& options) {
  std::vector<std::string> items;
  items.push_back("1. " + std::string(mailingListFile) + " AS YOUR MAILING LIST.");
  // A size that is neither NONSTD nor #6, even an empty one, is described as #10.
  if (settings.envelopeSize == "NONSTD") {
    items.push_back("2. NONSTD. ENVELOPES WITH " + settings.lineSpacesText + " LINE SPACES (TOP-BOTTOM)");
    items.push_back("   AND INDENTATION OF " + settings.addresseeTabText + " TAB SPACES FOR ADDRESSEE.");
  } else if (settings.envelopeSize == "#6") {
    items.push_back("2. STANDARD #6 ENVELOPES");
  } else {
    items.push_back("2. STANDARD #10 ENVELOPES");
  }
  items.push_back(settings.printReturnAddress.starts_with('N') ? "3. NO PRINTING OF RETURN ADDRESS."
                                                               : "3. PRINTING OF RETURN ADDRESS.");
  items.push_back(options.pauseMode == "PAUSE"
                      ? "4. PRINTING WITH PAUSE FOR INSERTION OF EACH ENVELOPE."
                      : "4. CONTINUOUS PRINTING (NO PAUSE FOR CHANGE OF ENVELOPES).");
  items.push_back(options.selectionMode == "BATCH"
                      ? "5. PRINTING IN BATCHES OF " + options.batchText + " ADDRESSEES EACH."
                      : "5. PRINTING WITH PAUSE FOR SELECTION OF EACH ADDRESSEE.");
  // The second line of item 2 already starts with three blanks, so its text lands in column 21,
  // under the text of the line above.
  for (std::string& item : items) item.insert(0, kItemIndent);
  return items;
}

void showEnvelopeSummary(Kit& kit, const std::vector<std::string>& lines) {
  kit.screen.clear();
  kit.screen.locate(6, 1);
  kit.screen.printLine(kYouSelected);
  kit.screen.printLine("");
  for (const std::string& line : lines) kit.screen.printLine(line);
}

int askEnvelopeChange(Kit& kit, float& changeItem) {
  for (;;) {
    kit.prompt.showCentred(16, kChangeLine);
    kit.prompt.showCentred(18, kChangeQuestion);
    std::string answer = kit.prompt.readItem();
    changeItem = numberFromText(answer);
    if (isKeyword(answer, "NONE")) return kNoChange;
    if (isKeyword(answer, "ALL")) return 1;
    for (int item = 1; item <= kItemCount; ++item) {
      // The comparison is exact: 2 picks item 2, while 2.5 or 6 matches nothing and the question
      // is put again.
      if (changeItem == static_cast<float>(item)) return item;
    }
  }
}

}  // namespace kestran
