/*
 * Asks for the two files, the paper and the margins, storing most numeric answers both as typed
 * text and as a number. Each question returns the step that follows in the full chain, so the
 * order of the questions lives in these return values. The index number comes before the paper,
 * because it decides whether standard paper is offered. A "Y" to standard paper jumps to the extra
 * lines of page one; the other routes pass through paper size and spacing and meet there again.
 */
#include "letters/setup_questions.h"

#include <string>
#include <string_view>

#include "console/answer_prompt.h"
#include "console/dos_files.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"

namespace kestran {
namespace {

constexpr std::string_view kMailingListQuestion = "WHAT IS YOUR MAILING LIST FILE NAME?";
constexpr std::string_view kLetterFileQuestion = "WHAT IS YOUR LETTER FILE NAME?";
constexpr std::string_view kReloadingQuestion =
    "WILL YOU BE RELOADING PAPER AFTER EACH PAGE IS PRINTED? (Y/N)";

constexpr std::string_view kIndexLine1 = "ENTER LINES BETWEEN TOP OF PAGE AND PRINT HEAD";
constexpr std::string_view kIndexLine2 = "***** THIS IS THE INDEX NUMBER *****";
constexpr std::string_view kNumeralOrNone = "(Type a NUMERAL/NONE)";

constexpr std::string_view kStandardLetterLine = "ARE YOU USING STANDARD LETTER SIZE PAPER WITH STANDARD";
constexpr std::string_view kStandardLegalLine = "ARE YOU USING STANDARD LEGAL SIZE PAPER WITH STANDARD";
constexpr std::string_view kStandardLine2 = "LINE SPACING AND STANDARD MARGINS? (Y/N)";
constexpr std::string_view kStandardMarginsHint = "(Standard: Top Margin = 5, Bottom Margin = 5)";

constexpr std::string_view kPaperSizeQuestion = "WHAT IS YOUR PAPER SIZE? (LETTER/LEGAL/NONSTD)";
constexpr std::string_view kSpacingQuestion = "IS YOUR LINE SPACING STANDARD--6 LINES/INCH? (Y/N)";

constexpr std::string_view kLineSpacesLine1 = "ENTER THE NUMBER OF LINE SPACES";
constexpr std::string_view kLineSpacesLine2 = "ON YOUR PAPER (TOP EDGE TO BOTTOM EDGE)";
constexpr std::string_view kLineSpacesHint = "(Not less than 33 line spaces which is half letter size)";
constexpr int kLineSpacesHintColumn = 11;

constexpr std::string_view kMarginKindQuestion =
    "STANDARD OR NONSTANDARD TOP AND BOTTOM MARGINS? (STD/NONSTD)";

constexpr std::string_view kTopMarginLine1 = "ENTER A VALUE FOR THE TOP MARGIN (NUMERAL/NONE)";
constexpr std::string_view kTopMarginLine2 = "(DO NOT ENTER A NUMBER LESS THAN THE INDEX NUMBER)";
constexpr std::string_view kIndexMessage = "THE INDEX NUMBER YOU ENTERED IS ";
constexpr int kIndexMessageRow = 9;

constexpr std::string_view kBottomMarginQuestion = "ENTER BOTTOM MARGIN LINE SPACES (NOT LESS THAN 5)";
constexpr std::string_view kPageOneQuestion = "HOW MANY EXTRA LINES FOR YOUR TOP MARGIN ON PAGE ONE?";

// The standard margins stand as text until the page geometry is settled.
constexpr std::string_view kStandardMarginText = "5";

// Separates a deliberate zero from an answer that merely reads as 0. The digit is compared as
// exact text, so "00" does not count as zero here.
bool isNoneOrZero(const std::string& a) {
  return isKeyword(a, "NONE") || a == "0";
}

// Opened once to prove the file is there, and closed again at once.
void tryFile(Kit& kit, const std::string& name) {
  auto file = openDosFile(kit.files, name);
}

}  // namespace

// There is no loop here: the name is stored, the file is tried, and the chain moves on when
// tryFile returns.
SetupStep askMailingListFile(Kit& kit, LetterSettings& settings) {
  kit.screen.clear();
  kit.prompt.showCentred(12, kMailingListQuestion);
  settings.mailingListFile = kit.prompt.readItem();
  tryFile(kit, settings.mailingListFile);
  return SetupStep::LetterFile;
}

SetupStep askLetterFile(Kit& kit, LetterSettings& settings) {
  kit.screen.clear();
  kit.prompt.showCentred(12, kLetterFileQuestion);
  settings.letterFile = kit.prompt.readItem();
  tryFile(kit, settings.letterFile);
  return SetupStep::ReloadingPaper;
}

SetupStep askReloadingPaper(Kit& kit, LetterSettings& settings) {
  kit.screen.clear();
  for (;;) {
    // A refused answer is asked again over the old screen.
    kit.prompt.showCentred(12, kReloadingQuestion);
    const std::string answer = kit.prompt.readItem();
    if (isYes(answer) || isNo(answer)) {
      // Kept as exactly 1 or 0, since other code compares it with these values. While it is 1,
      // askPauseMode refuses CONT.
      settings.reloadingPaper = isYes(answer) ? 1 : 0;
      return SetupStep::IndexNumber;
    }
    kit.screen.beep();
  }
}

// An earlier "Y" has to go: settlePageGeometry would otherwise put both margins back to 5, even
// with an index of 8.
SetupStep skipStandardPaperQuestions(LetterSettings& settings) {
  settings.standardAnswer.clear();
  return SetupStep::PaperSize;
}

SetupStep askIndexNumber(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(11, kIndexLine1);
    kit.prompt.showCentred(12, kIndexLine2);
    kit.prompt.showCentred(13, kNumeralOrNone);
    settings.indexText = kit.prompt.readItem();
    settings.indexNumber = numberFromText(settings.indexText);
    // Text that reads as 0 without being NONE or "0" is refused, and so is a negative number.
    const bool accepted = isNoneOrZero(settings.indexText) || settings.indexNumber > 0;
    if (accepted && isCountable(settings.indexNumber)) break;
    kit.screen.beep();
  }
  // An index of 5 still fits the standard top margin of 5 and gets the standard paper question; 6
  // goes straight to the paper size.
  return settings.indexNumber <= 5 ? SetupStep::StandardLetterPaper : skipStandardPaperQuestions(settings);
}

namespace {

// The two standard paper questions differ only in their paper: showing them makes the margins
// nonstandard until "Y" or "y" settles paper, spacing and margins at once. Returns true for that
// answer.
bool askStandardPaper(Kit& kit, LetterSettings& settings, std::string_view firstLine, const char* paper) {
  kit.screen.clear();
  kit.prompt.showCentred(12, firstLine);
  kit.prompt.showCentred(13, kStandardLine2);
  kit.prompt.showCentred(14, kStandardMarginsHint);
  settings.marginsWord = "NONSTD";
  // The answer is stored even when it is refused, because the callers look at it afterwards to
  // tell "N" from an answer that must be asked again.
  settings.standardAnswer = kit.prompt.readItem();
  if (!isYes(settings.standardAnswer)) return false;
  settings.paperSize = paper;
  settings.spacingAnswer = "Y";
  settings.marginsWord = "STD";
  return true;
}

}  // namespace

// "N" leads to the same question for legal paper, while any answer other than yes or no repeats
// this one.
SetupStep askStandardLetterPaper(Kit& kit, LetterSettings& settings) {
  for (;;) {
    if (askStandardPaper(kit, settings, kStandardLetterLine, "LETTER")) return SetupStep::PageOneExtra;
    if (isNo(settings.standardAnswer)) return SetupStep::StandardLegalPaper;
    kit.screen.beep();
  }
}

SetupStep askStandardLegalPaper(Kit& kit, LetterSettings& settings) {
  if (askStandardPaper(kit, settings, kStandardLegalLine, "LEGAL")) return SetupStep::PageOneExtra;
  if (isNo(settings.standardAnswer)) return SetupStep::PaperSize;
  // A refused answer goes back to the letter paper question, not to this one.
  kit.screen.beep();
  return SetupStep::StandardLetterPaper;
}

SetupStep askPaperSize(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kPaperSizeQuestion);
    const std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "LETTER") || isKeyword(answer, "LEGAL")) {
      // The word keeps the case in which it was typed, so later tests of letter or legal paper
      // must go through isKeyword.
      settings.paperSize = answer;
      return SetupStep::LineSpacing;
    }
    if (isKeyword(answer, "NONSTD")) {
      settings.paperSize = "NONSTD";  // stored in capitals either way
      return SetupStep::LineSpacing;
    }
    kit.screen.beep();
  }
}

SetupStep askLineSpacing(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kSpacingQuestion);
    const std::string answer = kit.prompt.readItem();
    if (isYes(answer) || isNo(answer)) {
      // A small "y" is stored as "Y", but "n" stays as typed; readers therefore test for no with
      // isNo.
      settings.spacingAnswer = answer == "y" ? "Y" : answer;
      break;
    }
    kit.screen.beep();
  }
  // The plain comparison is enough because askPaperSize stores NONSTD in capitals. On both of
  // these routes the fixed 66 or 84 lines do not apply, so the line count has to be typed.
  if (settings.paperSize == "NONSTD" || isNo(settings.spacingAnswer)) return SetupStep::LineSpaces;
  // Letter or legal paper with standard spacing: the margins are asked as numbers, and with an
  // index above 5 they cannot be the standard ones.
  if (settings.indexNumber > 5) settings.marginsWord = "NONSTD";
  // With an index of 5 or less, the standard paper questions came first and have already set
  // marginsWord to NONSTD.
  return SetupStep::TopMargin;
}

SetupStep askLineSpaces(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(11, kLineSpacesLine1);
    kit.prompt.showCentred(12, kLineSpacesLine2);
    kit.screen.locate(13, kLineSpacesHintColumn);
    kit.screen.printLine(kLineSpacesHint);
    settings.linesText = kit.prompt.readItem();
    settings.pageLength = numberFromText(settings.linesText);
    // 33 is the smallest whole number accepted, half of the 66 lines of a letter sheet.
    if (settings.pageLength > 32 && isCountable(settings.pageLength)) return SetupStep::MarginKind;
    kit.screen.beep();
  }
}

SetupStep askMarginKind(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kMarginKindQuestion);
    kit.prompt.showCentred(13, kStandardMarginsHint);
    // Refused answers are stored here too, but the loop ends only on one of the two known words,
    // so later steps find STD or NONSTD in either case.
    settings.marginsWord = kit.prompt.readItem();
    if (isKeyword(settings.marginsWord, "STD")) {
      // Just the texts are set here; the numbers follow when settlePageGeometry finds STD in
      // marginsWord.
      settings.topMarginText = kStandardMarginText;
      settings.bottomMarginText = kStandardMarginText;
      return SetupStep::PageOneExtra;
    }
    if (isKeyword(settings.marginsWord, "NONSTD")) return SetupStep::TopMargin;
    kit.screen.beep();
  }
}

// Asks until the margin is at least the index and is not a zero typed as a number. The two
// refusals differ in what stays on the screen, which clearFirst carries into the next round.
SetupStep askTopMargin(Kit& kit, LetterSettings& settings) {
  bool clearFirst = true;
  for (;;) {
    if (clearFirst) kit.screen.clear();
    kit.prompt.showCentred(11, kTopMarginLine1);
    kit.prompt.showCentred(12, kTopMarginLine2);
    settings.topMarginText = kit.prompt.readItem();
    settings.topMargin = numberFromText(settings.topMarginText);
    // With an index of 4, an answer of 3 is refused and the reminder shows 4, while 4 itself
    // passes. This test comes first, so an answer that reads as 0 gets the reminder whenever the
    // index is above 0.
    if (settings.topMargin < settings.indexNumber) {
      // The reminder stays on the screen above the question asked again.
      kit.screen.beep();
      kit.screen.clear();
      kit.prompt.showCentred(kIndexMessageRow, std::string(kIndexMessage) + settings.indexText);
      clearFirst = false;
      continue;
    }
    // Calling front() on an empty string is undefined, so an empty answer is given a null
    // character. It then counts as a zero typed as a number if it reads as 0.
    const char first = settings.topMarginText.empty() ? '\0' : settings.topMarginText.front();
    // Only the first letter is examined, so any text that begins with N or n and reads as 0 is
    // taken as no margin.
    const bool zeroAsNumber = settings.topMargin == 0 && first != 'N' && first != 'n';
    if (zeroAsNumber || !isCountable(settings.topMargin)) {
      // A top margin of nothing is given as NONE, not as a number; one the top fill cannot count up
      // to is no margin at all.
      kit.screen.beep();
      // Wipes an index reminder left by an earlier round, since this refusal has another cause.
      clearFirst = true;
      continue;
    }
    return SetupStep::BottomMargin;
  }
}

SetupStep askBottomMargin(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kBottomMarginQuestion);
    settings.bottomMarginText = kit.prompt.readItem();
    settings.bottomMargin = numberFromText(settings.bottomMarginText);
    // 5 passes and 4 does not, so a typed bottom margin is never smaller than the standard one.
    if (settings.bottomMargin > 4 && isCountable(settings.bottomMargin)) return SetupStep::PageOneExtra;
    kit.screen.beep();
  }
}

// The standard and nonstandard routes meet here, and a change of item 3 ends here with the page
// geometry settled again.
SetupStep askPageOneExtra(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kPageOneQuestion);
    kit.prompt.showCentred(13, kNumeralOrNone);
    settings.pageOneText = kit.prompt.readItem();
    settings.pageOneExtra = numberFromText(settings.pageOneText);
    // No extra lines can be given as NONE or as "0", unlike the top margin, where a typed zero is
    // refused.
    const bool accepted = isNoneOrZero(settings.pageOneText) || settings.pageOneExtra > 0;
    if (accepted && isCountable(settings.pageOneExtra)) return SetupStep::PageNumbering;
    kit.screen.beep();
  }
}

}  // namespace kestran
