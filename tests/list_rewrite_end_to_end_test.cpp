// The mailing list rewritten while the program waits between the heading preview and the printing:
// every lookup reads the file afresh, so the letter shows what the list holds when it is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

TEST(ListRewriteEndToEnd, PrintedLetterShowsTheListAsItIsWhenPrinted) {
  TempDir dir;
  dir.write("P.LST", crlf({"1*", "Ann Bell", "2 Oak Row", "-", "Dear Ann:"}));
  dir.write("N.TXT", crlf({"Hello."}));
  // The letter set-up, the date with its default spacing, addressee 1 with the standard salutation;
  // the program then waits at "ARE THE DATE, ADDRESSEE AND SALUTATION O.K.?".
  ProgramOptions options{dir.path(), "", {}};
  options.holdAfterScreens = 20;
  options.atHold = [&] {
    dir.write("P.LST",
              crlf({"RET", "Box 9", "-", "1*", "Cy Dunn", "7 Elm Way", "Northgate", "-", "Dear Cy:"}));
  };
  options.laterInput = "Y\nY\n";  // heading O.K., ready for printing; then the input ends
  ProgramRun run = runProgram(
      "1\n\nY\nlet\nP.LST\nN.TXT\nN\nNONE\nY\n0\nY\nPAUSE\nSEL\nNONE\nY\nJune 1\n\n1\nY\n", options);
  EXPECT_EQ(run.status, 130);
  auto screens = run.screens();
  ASSERT_GE(screens.size(), 21u);
  const auto& atHold = screens[19];
  EXPECT_NE(std::find(atHold.begin(), atHold.end(),
                      std::string(14, ' ') + "ARE THE DATE, ADDRESSEE AND SALUTATION O.K.? (Y/N)"),
            atHold.end());
  EXPECT_NE(run.output.find("     Ann Bell"), std::string::npos) << "the preview showed the old entry";

  const std::string printed = testing::fileBytes(dir.path() / "printer.txt");
  EXPECT_NE(printed.find("\r\n     Cy Dunn\r\n     7 Elm Way\r\n     Northgate\r\n\r\n     Dear Cy:\r\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("Ann"), std::string::npos);
  EXPECT_NE(printed.find("     Hello.\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kestran
