/*
 * Leads the user from the colour menu through two fixed text screens and a ready question into the
 * main menu. The texts of both screens sit in tables of row, column and text, drawn by one
 * template. The colour menu has to come first: its choice sets the colours for what follows, and
 * it leaves a cleared screen for the information lines.
 */
#include "flow/startup.h"

#include <array>
#include <string_view>

#include "console/answer_prompt.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"

namespace kestran {

namespace {

struct ColourScheme {
  std::string_view menuLine;
  int foreground, background, border;
};

// The numeral in each menu line must be its index plus one, because the answer is matched against
// the index: 3 picks element 2, foreground 7 on background 0. The menu starts on row 11, so a
// fifth scheme would take row 15 and a sixth would collide with the question on row 16.
constexpr std::array<ColourScheme, 4> kSchemes = {{
    {"1. COLOR WITH LOW INTENSITY WHITE", 7, 1, 8},
    {"2. COLOR WITH HIGH INTENSITY WHITE", 15, 1, 8},
    {"3. BLACK WITH WHITE", 7, 0, 0},
    {"4. BLACK WITH HIGH INTENSITY WHITE", 15, 0, 0},
}};

struct PlacedLine {
  int row;
  int column;  // 0: centred
  std::string_view text;
};

// The array size must match the rows listed: a larger one would leave zeroed entries, which
// showLines would take as empty text to be centred on row 0.
constexpr std::array<PlacedLine, 18> kInformationScreen = {{
    {2, 27, "KESTRAN--Release 3.1"},
    {3, 25, "Written by the KESTRAN developers, 2026"},
    {4, 28, "Last revised December 22, 2026"},
    {5, 12, "A PROGRAM TO: MERGE A FORM LETTER WITH ADDRESSEES FROM"},
    {6, 26, "A MAILING LIST AND ADDRESS ENVELOPES."},
    {8, 12, "The documentation for this and its companion, PORTMARK,"},
    {9, 12, "were written using WordStar.  If you do not have WordStar"},
    {10, 12, "and want to print it, after the A>, if in drive A, enter the"},
    {11, 12, "command:  TYPE KSTGUIDE.TXT <Ctrl-P>."},
    {13, 12, "KESTRAN requires a DOS-2 or higher operating system."},
    {15, 12, "It works with mailing lists and form letters written using:"},
    {16, 15, "Wordstar (use UNWS.EXE to remove buried commands)"},
    {17, 15, "EasyWriter"},
    {18, 15, "PerfectWriter (use space bar instead of tab key)"},
    {20, 12, "A sample mailing list, DEMOROLL.WS, and two sample letters,"},
    {21, 12, "DEMOFRM1.WS and DEMOFRM3.WS, written using WordStar as a"},
    {22, 12, "text editor are included on this diskette."},
    {24, 0, "***** To continue, press the ENTER or RETURN key *****"},
}};

constexpr std::array<PlacedLine, 12> kContributionScreen = {{
    {4, 16, "If you like this program and find it useful,"},
    {5, 16, "please send a contribution to:"},
    {6, 22, "the KESTRAN project: its README says where to"},
    {7, 22, "find it and how to send fixes, reports and ideas"},
    {8, 22, "(never money by post: there is no postal address)"},
    {10, 16, "....or your favorite worthy cause."},
    {12, 16, "If you determine that text editors other than"},
    {13, 16, "those listed above work, please let me know so"},
    {14, 16, "they can be added to the list."},
    {16, 16, "You may pass copies on to anyone, free or for a fee,"},
    {17, 16, "if the MIT licence in the LICENSE file goes with them."},
    {19, 45, "Thank you.  The KESTRAN team"},
}};

constexpr std::string_view kReadyQuestion = "***** Are you ready to begin? (Y/N) *****";

// Nothing is cleared here, so the lines are added to whatever is on the screen; startUp clears
// between the two tables.
template <std::size_t N>
void showLines(Kit& kit, const std::array<PlacedLine, N>& lines) {
  for (const PlacedLine& line : lines) {
    if (line.column == 0) {
      kit.prompt.showCentred(line.row, line.text);
    } else {
      kit.screen.locate(line.row, line.column);
      kit.screen.printLine(line.text);
    }
  }
}

void colourSchemeMenu(Kit& kit) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(7, "KESTRAN");
    kit.prompt.showCentred(8, "A MAIL-MERGE PROGRAM");
    kit.screen.locate(10, 30);
    kit.screen.printLine("SCREEN DISPLAY MENU");
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
      kit.screen.locate(11 + static_cast<int>(i), 23);
      kit.screen.printLine(kSchemes[i].menuLine);
    }
    kit.prompt.showCentred(16, "WHICH DO YOU WANT? (SELECT A NUMERAL)");
    float choice = numberFromText(kit.prompt.readItem());
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
      // The numbers 1 to 4 are exact as floats, so plain equality works; a value such as 2.5
      // matches no scheme and ends in the beep.
      if (choice == static_cast<float>(i + 1)) {
        kit.screen.setColours(kSchemes[i].foreground, kSchemes[i].background, kSchemes[i].border);
        // startUp draws the information screen straight after this return, so without this clear
        // the menu would still stand between its lines.
        kit.screen.clear();
        return;
      }
    }
    kit.screen.beep();
  }
}

void readyQuestion(Kit& kit) {
  for (;;) {
    kit.prompt.showCentred(21, kReadyQuestion);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) return;
    // A plain "N" is accepted as "not yet": the question comes again without the beep.
    if (answer != "N") kit.screen.beep();
  }
}

}  // namespace

void startUp(Kit& kit, ProgramState& state) {
  colourSchemeMenu(kit);
  showLines(kit, kInformationScreen);
  kit.prompt.readItem();  // any answer continues; it is not used
  kit.screen.clear();
  showLines(kit, kContributionScreen);
  readyQuestion(kit);
  mainMenu(kit, state);
}

}  // namespace kestran
