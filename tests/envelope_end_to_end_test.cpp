// One envelope run of the built program through the pipe console, from the main menu to "EXIT".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

TEST(EnvelopeEndToEnd, PrintsOneEnvelopeWithReturnAddressThenExits) {
  TempDir dir;
  dir.write("ROLL.TXT",
            crlf({"RET", "Jane Sender", "Box 17", "-", "1*", "Ann Able", "Oak Road", "-", "Dear Ann,"}));
  // Colour, information, ready; ENV; the five items; NONE; addressee 1, print, next "N", then
  // "N" and "EXIT" at the second preview.
  const std::string input = "1\n\nY\nENV\nroll.txt\n#6\n\nCONT\nSEL\nNONE\n1\nY\nN\n1\nN\nEXIT\n";
  ProgramRun run = runProgram(input, {dir.path(), "", {}});
  EXPECT_EQ(run.status, 0);
  std::ifstream printed(dir.path() / "printer.txt", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>()};
  const std::string tab(21, ' ');
  std::string expected = crlf({"Jane Sender", "Box 17"});
  for (int i = 0; i < 8; ++i) expected += "\r\n";  // lines 3 to 10
  expected += crlf({tab + "Ann Able", tab + "Oak Road"});
  for (int i = 0; i < 9; ++i) expected += "\r\n";  // lines 13 to 21
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace kestran
