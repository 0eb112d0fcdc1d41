// SIGTERM and SIGHUP while the built program prints a long continuous batch: the program ends with
// 128 + the signal, and every line printed before it is there, whole, in a file or a spooler's job.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

    const std::string printed = testing::fileBytes(dir.path() / "out.txt");
    EXPECT_GE(printed.size(), options.signalAtFileSize) << label << ": the partial job was delivered";
    EXPECT_LT(printed.size(), all.size()) << label << ": the signal stopped the batch";
    ASSERT_GE(printed.size(), 2u) << label;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n") << label << ": no torn line at the end";
    EXPECT_EQ(printed, all.substr(0, printed.size())) << label << ": whole lines, in order";
  }
}

// The tallest envelope the program takes: its printing pass would put some 16.7 million lines on the
// printer. A terminating signal part of the way down ends the program there, and so does SIGINT (the
// Break), with whole lines only.
TEST(SignalsWhilePrinting, EndATallEnvelopeLongBeforeItsLastLine) {
  constexpr std::size_t kWholePass = (16777215 - 1) * 2;  // at least: 16777214 lines of CR LF
  struct Case {
    int signal;
    int status;
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal));
    TempDir dir;
    dir.write("LIST.TXT", "1*\r\nAnn Able\r\n-\r\nDear Ann\r\n");
    ProgramOptions options{dir.path(), "out.txt", {}};
    options.signal = c.signal;
    options.signalWhenFile = dir.path() / "out.txt";
    options.signalAtFileSize = 100000;
    ProgramRun run =
        runProgram("1\n\nY\nENV\nLIST.TXT\nNONSTD\n10\n16777215\nN\nCONT\nSEL\nNONE\n1\nY\n", options);
    EXPECT_EQ(run.status, c.status);

    const std::string printed = testing::fileBytes(dir.path() / "out.txt");
    EXPECT_GE(printed.size(), options.signalAtFileSize);
    EXPECT_LT(printed.size(), kWholePass / 10) << "stopped long before the pass would end";
    // The addressee stands half way down: everything before it is empty lines, each whole.
    EXPECT_EQ(printed.size() % 2, 0u);
    for (std::size_t i = 0; i + 1 < printed.size(); i += 2) {
      ASSERT_EQ(printed.compare(i, 2, "\r\n"), 0) << "at byte " << i;
    }
  }
}

// A print command that never takes its job holds the job's end, at a question or at the program's
// end, for as long as the time-out. A signal at the question ends the program with the job's short
// wait, which ends in Device Timeout; a signal during the program's last wait (after a fatal stop,
// or a second signal during the short wait) ends that wait at once, with the signal's own ending.
// Either way the command is ended with everything it started.
TEST(SignalsWhilePrinting, EndTheWaitForAJobsEnd) {
  constexpr const char* kAtTheQuestion = "at the question after the batch";
  constexpr const char* kAtTheEnd = "at the program's end, after Input past end";
  struct Case {
    int signal;
    const char* where;
    bool twice;  // sent again during the short wait
    int status;
    const char* lastRow;  // on the last screen, if any
    const char* told;     // on standard error
  } cases[] = {
      {SIGTERM, kAtTheQuestion, false, 1, "Device Timeout at address 1C4A:0E37",
       "did not take a byte for 1 s while the program was ending"},
      {SIGHUP, kAtTheQuestion, true, 129, nullptr, "was ended before it had finished its job"},
      {SIGINT, kAtTheQuestion, true, 130, "*Break*", "was ended before it had finished its job"},
      {SIGTERM, kAtTheEnd, false, 143, "Input past end at address 1C4A:0E37",
       "was ended before it had finished its job"},
      {SIGINT, kAtTheEnd, false, 130, "*Break*", "was ended before it had finished its job"},
  };
  for (const Case& c : cases) {
    const std::string label =
        std::string(c.where) + ", signal " + std::to_string(c.signal) + (c.twice ? " twice" : "");
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(3, kAddress));
    const bool atTheEnd = c.where == kAtTheEnd;
    // At a question: takes nothing and never ends; the time-out would keep the program for an hour.
    // At the end: takes the job to its end, which the program gives it only once it is ending, says
    // so, and never ends; the signal comes then, and not while the program may still be printing.
    ProgramOptions options{dir.path(),
                           atTheEnd ? "|echo $$ > pid; cat > /dev/null; echo end > ended; sleep 3600"
                                    : "|echo $$ > pid; sleep 3600",
                           {}};
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", "3600"}};
    options.signal = c.signal;
    options.signalWhenFile = dir.path() / (atTheEnd ? "ended" : "pid");
    options.signalAtFileSize = 2;
    if (c.twice) options.signalAgainAfter = std::chrono::milliseconds(300);
    ProgramRun run = runProgram(toEnvelopeBatch(atTheEnd ? "-1" : "2"), options);
    EXPECT_EQ(run.status, c.status) << label << "\n" << run.errors;
    if (c.lastRow != nullptr) {
      auto screens = run.screens();
      ASSERT_FALSE(screens.empty()) << label;
      EXPECT_NE(std::find(screens.back().begin(), screens.back().end(), c.lastRow), screens.back().end())
          << label;
    }
    EXPECT_NE(run.errors.find(c.told), std::string::npos) << label << "\n" << run.errors;
    std::ifstream pid(dir.path() / "pid");
    int group = 0;
    pid >> group;
    ASSERT_GT(group, 0) << label;
    EXPECT_FALSE(testing::processGroupLives(group)) << label;
  }
}

// A signal or Ctrl-C that comes while a print command is still taking the job just printed (the
// program waits for it before the next question) does not end the command: the job gets the short
// wait of one second without progress, and a command that keeps reading takes all of it.
TEST(SignalsWhilePrinting, SignalAtAQuestionLetsTheCommandTakeTheWholeJob) {
  // Long lines, so that a batch fills much of a pipe, and no more than a pipe holds, so that the
  // whole batch has been printed when the signal comes.
  const std::vector<std::string> address = {std::string(40, 'a'), std::string(40, 'b'), std::string(40, 'c'),
                                            std::string(40, 'd')};
  constexpr int kEnvelopes = 150;
  const std::string all = envelopeStream(1, kEnvelopes, address);
  ASSERT_LT(all.size(), 65536u);
  // Half a KB every 10 ms or so: some two seconds for the whole job.
  const std::string throttled =
      "|while :; do dd bs=512 count=1 status=none > chunk; [ -s chunk ] || break; "
      "cat chunk >> job.txt; sleep 0.01; done";
  struct Case {
    int signal;
    int status;
  } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}, {SIGINT, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal));
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(kEnvelopes, address));
    ProgramOptions options{dir.path(), throttled, {}};
    options.signal = c.signal;
    // A moment after the batch has been printed, with most of the job still to be taken.
    options.signalWhenFile = dir.path() / "job.txt";
    options.signalAtFileSize = 16384;
    ProgramRun run = runProgram(toEnvelopeBatch(std::to_string(kEnvelopes)), options);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(testing::fileBytes(dir.path() / "job.txt"), all);
  }
}

}  // namespace
}  // namespace kestran
