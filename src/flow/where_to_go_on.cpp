#include "flow/where_to_go_on.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "console/message_text.h"
#include "console/numbers.h"
#include "mailing/mailing_list.h"

namespace kestran {

namespace {

// The lines, with their gaps: {KIND} letter or envelope, {ENTRY} an entry as entryText gives it,
// {LIST} the mailing list, {ANSWER} the addressee number to answer.
constexpr std::string_view kLastWhole = "The last {KIND} printed whole is for {ENTRY}.\n";
constexpr std::string_view kNotWhole = "The {KIND} for {ENTRY} was not printed whole.\n";
constexpr std::string_view kPrintAgain =
    "To print it again and go on from there, answer {ANSWER} to ENTER YOUR ADDRESSEE NUMBER (A "
    "NUMERAL/NONE).\n";
constexpr std::string_view kGoOnNext =
    "To go on from the next entry, answer {ANSWER} to ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE).\n";
constexpr std::string_view kListEnds = "{LIST} has no entry after it: there is nothing to go on with.\n";

// An entry as the lines name it: its number, the list, and its first address line when it has one.
std::string entryText(double number, const std::string& listName, const std::string& firstLine) {
  std::string text = "entry " + numberAsWritten(number) + " of " + listName;
  if (!firstLine.empty()) text += " (" + firstLine + ")";
  return text;
}

// Whether the answer finds an entry in the list as it is now: a letter takes the first entry numbered
// above the answer less one, an envelope the line that starts with the answer. Unknown (true) when the
// list cannot be read.
bool listHasEntryFor(FileSystem& files, const std::string& listName, double answer, bool letters) {
  std::optional<double> highest;
  try {
    highest = highestEntryNumber(files, listName);
  } catch (...) {
    return true;  // a further Ctrl-C or signal while the list is read: say nothing of its end
  }
  if (!highest) return false;
  return letters ? *highest > answer - 1 : *highest >= answer;
}

}  // namespace

std::string whereToGoOn(FileSystem& files, const ProgramState& state, bool allDelivered,
                        std::uint64_t bytesOnPaper) {
  // A letter run never goes back to the main menu; an envelope run forgets its progress when it does.
  const bool letters = state.letterRun.progress.underWay;
  const RunProgress& run = letters ? state.letterRun.progress : state.envelopeRun.progress;
  if (!run.underWay) return {};
  const RunPoint& progress = run.toTell(allDelivered, bytesOnPaper);
  // Before the first entry was printed whole the run starts again as it started.
  if (!progress.anyWhole) return {};
  const std::string kind = letters ? "letter" : "envelope";
  const std::string answer = numberAsWritten(progress.goOnAnswer);
  std::string lines = filled(
      kLastWhole,
      {{"KIND", kind}, {"ENTRY", entryText(progress.lastNumber, run.listName, progress.lastFirstLine)}});
  if (progress.printing) {
    lines += filled(
        kNotWhole, {{"KIND", kind},
                    {"ENTRY", entryText(progress.printingNumber, run.listName, progress.printingFirstLine)}});
    lines += filled(kPrintAgain, {{"ANSWER", answer}});
  } else if (listHasEntryFor(files, run.listName, progress.goOnAnswer, letters)) {
    lines += filled(kGoOnNext, {{"ANSWER", answer}});
  } else {
    lines += filled(kListEnds, {{"LIST", run.listName}});
  }
  return lines;
}

}  // namespace kestran
