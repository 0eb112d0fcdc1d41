// A print command's job end in the real full-screen terminal (tmux at 80 x 25): Ctrl-C typed while
// the program waits for the command ends the program, the job given its short wait (a second Ctrl-C
// ends that too, with *Break* and 130), and every other key typed meanwhile waits for the next
// answer; and the command inherits none of the program's descriptors.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/envelope_stream.h"
#include "support/process_group.h"
#include "support/tmux_session.h"

namespace kestran {
namespace {

using namespace std::chrono_literals;
using testing::envelopeList;
using testing::envelopeStream;
using testing::TmuxSession;

const std::vector<std::string> kAddress = {"Ann Able", "Oak Road"};

// The waits for the program and its print command give up after a minute: a guard against a hang on a
// busy machine, nothing more.
constexpr auto kHangGuard = 60s;

TEST(PrinterWaitInTheTerminal, CtrlCEndsTheWaitAndOtherKeysWaitForTheirAnswer) {
  if (!testing::tmuxInstalled()) GTEST_SKIP() << "needs tmux";
  struct Case {
    const char* label;
    std::string printer;
    const char* timeout;
    std::vector<std::string> duringTheWait;  // answers typed while the job's end waits
    int ctrlC;                               // Ctrl-C typed this many times
    int status;
    const char* told;  // on standard error
  } cases[] = {
      // Takes nothing and never ends: only Ctrl-C ends the wait before the hour is up, and the job's
      // short wait a second later.
      {"Ctrl-C",
       "echo $$ > pid; sleep 3600",
       "3600",
       {"x"},
       1,
       1,
       "Device Timeout at address 1C4A:0E37\nKESTRAN_PRINTER='|echo $$ > pid; sleep 3600': the print "
       "command did not take a byte for 1 s while the program was ending, and was ended.\n"},
      // A second Ctrl-C ends the short wait too.
      {"Ctrl-C twice", "echo $$ > pid; sleep 3600", "3600", {"x"}, 2, 130, "*Break*\n"},
      // Takes the job and ends a few seconds later: the answers typed meanwhile are the next ones.
      {"keys typed ahead",
       "echo $$ > pid; cat > job.txt; sleep 3",
       "20",
       {"N", "NONE", "NONE", "Y"},
       0,
       0,
       ""},
  };
  for (const Case& c : cases) {
    TmuxSession tmux(kHangGuard);
    tmux.write("LIST.TXT", envelopeList(3, kAddress));
    tmux.start({.printer = "|" + c.printer,
                .environment = {{"KESTRAN_PRINTER_TIMEOUT", c.timeout}},
                .errorFile = "errors.txt"});
    ASSERT_TRUE(tmux.waitFor([&] { return tmux.shows("SCREEN DISPLAY MENU"); }))
        << c.label << ": the colour menu\n"
        << tmux.dump();
    // From the colour menu to a continuous batch of two envelopes, confirmed.
    for (const char* answer :
         {"1", "", "Y", "ENV", "LIST.TXT", "", "N", "CONT", "BATCH", "2", "NONE", "1", "Y"}) {
      tmux.type(answer);
    }
    ASSERT_TRUE(tmux.waitFor([&] { return tmux.fileText("pid").size() > 1; })) << c.label;
    std::this_thread::sleep_for(300ms);  // into the wait, most likely; any moment is right
    for (const std::string& answer : c.duringTheWait) tmux.type(answer);
    if (c.ctrlC > 0) tmux.send(std::vector<std::string>(c.ctrlC, "C-c"));
    EXPECT_EQ(tmux.waitForExitStatus(), c.status) << c.label;
    const std::string errors = tmux.fileText("errors.txt");
    EXPECT_EQ(errors.substr(0, std::string(c.told).size()), c.told) << c.label << "\n" << errors;
    if (c.ctrlC == 0) {
      EXPECT_EQ(tmux.fileText("job.txt"), envelopeStream(1, 2, kAddress)) << c.label;
    }
    EXPECT_FALSE(testing::processGroupLives(std::stoi(tmux.fileText("pid")))) << c.label;
  }
}

// A print command gets the job on its standard input and nothing else of the program's: not the
// terminal the program draws on (opened for itself when its standard output is redirected), not the
// list it is reading, not its signal pipe.
TEST(PrinterWaitInTheTerminal, PrintCommandInheritsNoDescriptorOfTheProgram) {
  if (!testing::tmuxInstalled()) GTEST_SKIP() << "needs tmux";
  TmuxSession tmux(kHangGuard);
  tmux.write("LIST.TXT", envelopeList(3, kAddress));
  // ls lists its own descriptors: 0 to 2 as the command was given them, and the listing itself.
  tmux.start({.printer = "|ls -l /proc/self/fd > fds.txt; cat > job.txt",
              .environment = {{"KESTRAN_PRINTER_TIMEOUT", "20"}},
              .outputFile = "screen.txt",
              .errorFile = "errors.txt"});
  ASSERT_TRUE(tmux.waitFor([&] { return tmux.shows("SCREEN DISPLAY MENU"); })) << "drawn on the terminal\n"
                                                                               << tmux.dump();
  for (const char* answer : {"1", "", "Y", "ENV", "LIST.TXT", "", "N", "CONT", "BATCH", "2", "NONE", "1", "Y",
                             "N", "NONE", "NONE", "Y"}) {
    tmux.type(answer);
  }
  EXPECT_EQ(tmux.waitForExitStatus(), 0);
  EXPECT_EQ(tmux.fileText("job.txt"), envelopeStream(1, 2, kAddress));

  const std::string listing = tmux.fileText("fds.txt");
  std::vector<std::string> inherited;
  bool sawInput = false;
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;  // the "total" line
    const std::size_t number = line.rfind(' ', arrow - 1) + 1;
    const int fd = std::stoi(line.substr(number, arrow - number));
    const std::string target = line.substr(arrow + 4);
    if (fd == 0) sawInput = target.starts_with("pipe:");
    if (fd > 2 && !target.starts_with("/proc/")) inherited.push_back(line);
  }
  EXPECT_TRUE(sawInput) << listing;
  EXPECT_EQ(inherited, std::vector<std::string>{}) << listing;
}

// A printer that fails in the full-screen terminal: once the terminal is given back, standard error
// holds the stop message and below it the printer setting, the system's reason and the remedy.
TEST(PrinterWaitInTheTerminal, PrinterFaultIsExplainedOnStandardError) {
  if (!testing::tmuxInstalled()) GTEST_SKIP() << "needs tmux";
  TmuxSession tmux(kHangGuard);
  tmux.write("LIST.TXT", envelopeList(3, kAddress));
  const std::string printer = (tmux.directory() / "none" / "out.txt").string();
  tmux.start({.printer = printer, .errorFile = "errors.txt"});
  ASSERT_TRUE(tmux.waitFor([&] { return tmux.shows("SCREEN DISPLAY MENU"); })) << tmux.dump();
  for (const char* answer :
       {"1", "", "Y", "ENV", "LIST.TXT", "", "N", "CONT", "BATCH", "2", "NONE", "1", "Y"}) {
    tmux.type(answer);
  }
  EXPECT_EQ(tmux.waitForExitStatus(), 1);
  EXPECT_EQ(tmux.fileText("errors.txt"),
            "Device Fault at address 1C4A:0E37\n"
            "KESTRAN_PRINTER=" +
                printer +
                ": cannot open the printer file: No such file or directory.\n"
                "Create the folder " +
                (tmux.directory() / "none").string() +
                ", or set KESTRAN_PRINTER to a file in a folder that exists.\n");
}

}  // namespace
}  // namespace kestran
