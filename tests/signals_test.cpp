// SIGTERM and SIGHUP while the built program prints a long continuous batch: the program ends with
// 128 + the signal, and every line printed before it is there, whole, in a file or a spooler's job.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "support/envelope_stream.h"
#include "support/process_group.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::envelopeList;
using testing::envelopeStream;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;
using testing::toEnvelopeBatch;

const std::vector<std::string> kAddress = {"Ann Able", "Oak Road", "Hilltown"};

TEST(SignalsWhilePrinting, EndWithTheSignalAndLeaveOnlyWholeLines) {
  constexpr int kEntries = 2000;
  const std::string all = envelopeStream(1, kEntries, kAddress);
  struct Case {
    int signal;
    const char* printer;  // where the printed lines go
  } cases[] = {
      {SIGTERM, "out.txt"},
      {SIGHUP, "out.txt"},
      {SIGTERM, "|cat > out.txt"},
      {SIGHUP, "|cat > out.txt"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.printer) + " signal " + std::to_string(c.signal);
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(kEntries, kAddress));
    ProgramOptions options{dir.path(), c.printer, {}};
    options.signal = c.signal;
    // Sent once a few envelopes have arrived, while the batch runs on towards the end of the list.
    options.signalWhenFile = dir.path() / "out.txt";
    options.signalAtFileSize = 10000;
    ProgramRun run = runProgram(toEnvelopeBatch("-1"), options);
    EXPECT_EQ(run.status, 128 + c.signal) << label;

    std::ifstream in(dir.path() / "out.txt", std::ios::binary);
    std::string printed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GE(printed.size(), options.signalAtFileSize) << label << ": the partial job was delivered";
    EXPECT_LT(printed.size(), all.size()) << label << ": the signal stopped the batch";
    ASSERT_GE(printed.size(), 2u) << label;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n") << label << ": no torn line at the end";
    EXPECT_EQ(printed, all.substr(0, printed.size())) << label << ": whole lines, in order";
  }
}

// A print command that never takes its job holds the job's end, at a question or at the program's
// end, for as long as the time-out; SIGTERM, SIGHUP and SIGINT end that wait at once, with their own
// endings, and the command is ended with everything it started.
TEST(SignalsWhilePrinting, EndTheWaitForAJobsEnd) {
  constexpr const char* kAtTheQuestion = "at the question after the batch";
  constexpr const char* kAtTheEnd = "at the program's end, after Input past end";
  struct Case {
    int signal;
    const char* where;
    int status;
    const char* lastRow;  // on the last screen, if any
  } cases[] = {
      {SIGTERM, kAtTheQuestion, 143, nullptr},  {SIGHUP, kAtTheQuestion, 129, nullptr},
      {SIGINT, kAtTheQuestion, 130, "*Break*"}, {SIGTERM, kAtTheEnd, 143, nullptr},
      {SIGINT, kAtTheEnd, 130, "*Break*"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.where) + ", signal " + std::to_string(c.signal);
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(3, kAddress));
    // Takes nothing and never ends; the time-out would keep the program for an hour.
    ProgramOptions options{dir.path(), "|echo $$ > pid; sleep 3600", {}};
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", "3600"}};
    options.signal = c.signal;
    options.signalWhenFile = dir.path() / "pid";
    options.signalAtFileSize = 2;
    const bool atTheEnd = c.where == kAtTheEnd;
    ProgramRun run = runProgram(toEnvelopeBatch(atTheEnd ? "-1" : "2"), options);
    EXPECT_EQ(run.status, c.status) << label;
    if (c.lastRow != nullptr) {
      auto screens = run.screens();
      ASSERT_FALSE(screens.empty()) << label;
      EXPECT_NE(std::find(screens.back().begin(), screens.back().end(), c.lastRow), screens.back().end())
          << label;
    }
    std::ifstream pid(dir.path() / "pid");
    int group = 0;
    pid >> group;
    ASSERT_GT(group, 0) << label;
    EXPECT_FALSE(testing::processGroupLives(group)) << label;
  }
}

}  // namespace
}  // namespace kestran
