#include "flow/where_to_go_on.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "console/message_text.h"
#include "console/numbers.h"
#include "mailing/next_entry.h"

namespace kestran {

namespace {

// The lines, with their gaps: {KIND} letter or envelope, {ENTRY} an entry as entryText gives it,
// {LIST} the mailing list, {ANSWER} the addressee number to answer; {FIRST} to {LAST} the numbers of
// a gap, {NEXT} the entry after it.
constexpr std::string_view kLastWhole = "The last {KIND} printed whole is for {ENTRY}.\n";
constexpr std::string_view kNotWhole = "The {KIND} for {ENTRY} was not printed whole.\n";
constexpr std::string_view kPrintAgain =
    "To print it again and go on from there, answer {ANSWER} to ENTER YOUR ADDRESSEE NUMBER (A "
    "NUMERAL/NONE).\n";
constexpr std::string_view kGoOnNext =
    "To go on from the next entry, answer {ANSWER} to ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE).\n";
// An envelope takes the first line that starts with its number, so a gap in the numbering (or a
// street that comes before its header) stops a batch; a letter takes the next entry above it.
constexpr std::string_view kGap =
    "{LIST} has no entry from {FIRST} to {LAST} that an envelope reaches: the next is {NEXT}.\n";
constexpr std::string_view kNoEntry = "{LIST} has no entry {FIRST} that an envelope reaches: the next is {NEXT}.\n";
constexpr std::string_view kListEnds = "{LIST} has no entry after it: there is nothing to go on with.\n";

// An entry as the lines name it: its number, the list, and its first address line when it has one.
std::string entryText(double number, const std::string& listName, const std::string& firstLine) {
  std::string text = "entry " + numberAsWritten(number) + " of " + listName;
  if (!firstLine.empty()) text += " (" + firstLine + ")";
  return text;
}

// The number to answer to go on from `answer`: the next entry the run's lookup finds, which is past
// a gap in the numbering. `answer` itself when the list cannot be read now, none when it has no
// entry there.
std::optional<double> answerToGoOn(FileSystem& files, const std::string& listName, double answer, bool letters) {
  try {
    return nextEntryToGoOn(files, listName, answer, letters);
  } catch (...) {
    return answer;  // a further Ctrl-C or signal while the list is read: say nothing of what it holds
  }
}

// The last number of a gap that ends before `next`: the whole number below it, or the gap's first
// number when the two are less than one apart.
double lastBefore(double next, double first) {
  const double below = std::ceil(next) - 1;
  return below >= first ? below : first;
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
  } else if (const std::optional<double> next =
                 answerToGoOn(files, run.listName, progress.goOnAnswer, letters)) {
    const std::string nextText = numberAsWritten(*next);
    if (!letters && *next > progress.goOnAnswer) {
      const double last = lastBefore(*next, progress.goOnAnswer);
      lines += filled(last > progress.goOnAnswer ? kGap : kNoEntry, {{"LIST", run.listName},
                                                                     {"FIRST", answer},
                                                                     {"LAST", numberAsWritten(last)},
                                                                     {"NEXT", nextText}});
    }
    lines += filled(kGoOnNext, {{"ANSWER", nextText}});
  } else {
    lines += filled(kListEnds, {{"LIST", run.listName}});
  }
  return lines;
}

}  // namespace kestran
