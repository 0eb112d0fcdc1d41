// The lines a file printer or a print command is given are gathered and handed over in blocks: the
// same bytes arrive, and on every way the program ends (a signal, a Break, a stop, a question) the
// printer has been given every line printed before, whole, and no part of another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/fatal.h"
#include "console/printer.h"
#include "platform/file_port.h"
#include "platform/spooler_port.h"
#include "support/envelope_stream.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using namespace std::chrono_literals;
using testing::envelopeList;
using testing::envelopeStream;
using testing::fileBytes;
using testing::kAfterBatchToTheEnd;
using testing::Outcome;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runDialog;
using testing::runProgram;
using testing::TempDir;
using testing::toEnvelopeBatch;

// Long lines, so that a batch soon fills many blocks.
const std::vector<std::string> kAddress = {std::string(40, 'a'), std::string(40, 'b'), std::string(40, 'c'),
                                           std::string(40, 'd')};

// Line `i` of a run of numbered lines: 70 characters and CR LF.
std::string numberedLine(int i) {
  return std::string(70, static_cast<char>('a' + i % 26));
}

std::string numberedLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += numberedLine(i) + "\r\n";
  return out;
}

// Prints `count` numbered lines; the outcome says whether a fault stopped it.
Outcome printLines(Printer& printer, int count) {
  return runDialog([&] {
    for (int i = 0; i < count; ++i) printer.printLine(numberedLine(i));
  });
}

TEST(FilePortBlocks, LinesArriveInBlocksAndWholeAtTheJobsEnd) {
  TempDir dir;
  const std::filesystem::path path = dir.path() / "printer.txt";
  constexpr int kLines = 5000;  // 360,000 bytes: five blocks and a part
  FilePort port(path.string());
  Printer printer(port);
  ASSERT_EQ(printLines(printer, kLines).kind, Outcome::Kind::Returned);
  // Before the job's end the file holds whole blocks of whole lines, and the last lines are held.
  const std::string before = fileBytes(path);
  EXPECT_GT(before.size(), 0u);
  EXPECT_LT(before.size(), numberedLines(kLines).size());
  EXPECT_EQ(before, numberedLines(static_cast<int>(before.size() / 72)));
  EXPECT_EQ(before.size() % 72, 0u);
  EXPECT_EQ(port.endJob(JobEnd::AtQuestion), PortStatus::Ready);
  EXPECT_EQ(fileBytes(path), numberedLines(kLines));
  EXPECT_LE(port.writes(), numberedLines(kLines).size() / (FilePort::kBlock - 72) + 1);
  // A line longer than a block is written alone, after what is held.
  const std::string longLine(FilePort::kBlock + 10, 'x');
  EXPECT_EQ(port.send("held\r\n"), PortStatus::Ready);
  EXPECT_EQ(port.send(longLine + "\r\n"), PortStatus::Ready);
  EXPECT_EQ(port.send("after\r\n"), PortStatus::Ready);
  port.finish();
  EXPECT_EQ(fileBytes(path), numberedLines(kLines) + "held\r\n" + longLine + "\r\nafter\r\n");
}

// A file size limit (as a full disk would) stops a block part of the way: the file keeps every whole
// line written, in this block and before it, and no part of the next, whether the block was written
// because it was full or at the job's end.
TEST(FilePortBlocks, FailedBlockKeepsEveryWholeLineBeforeIt) {
  constexpr std::size_t kLine = 72;
  constexpr std::size_t kFirstBlock = FilePort::kBlock / kLine * kLine;  // the whole lines of a block
  struct Case {
    const char* name;
    rlim_t limit;
    int lines;  // printed
    std::size_t kept;
  } cases[] = {
      {"inside the first line", 50, 2000, 0},
      {"at a line end", 10 * kLine, 2000, 10 * kLine},
      {"inside a line of the first block", 1000, 2000, 13 * kLine},
      {"inside the second block", kFirstBlock + kLine + 30, 2000, kFirstBlock + kLine},
      {"at the job's end", 1000, 20, 13 * kLine},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path path = dir.path() / "printer.txt";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      FilePort port(path.string());
      Printer printer(port);
      Outcome outcome = printLines(printer, c.lines);
      if (outcome.kind == Outcome::Kind::Returned) {
        outcome = runDialog([&] { printer.endJob(); });
      }
      _exit(outcome.kind == Outcome::Kind::Fatal && outcome.message == kDeviceFault ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": Device Fault";
    EXPECT_EQ(fileBytes(path), numberedLines(static_cast<int>(c.kept / kLine))) << c.name;
  }
}

// What stands at the path when a job starts is not always a file: a device or a FIFO put there is
// written a line at a time, so that it takes (or refuses) each line as it is printed.
TEST(FilePortBlocks, DeviceOrFifoAtThePathIsWrittenALineAtATime) {
  {
    FilePort port("/dev/full");
    Printer printer(port);
    const Outcome outcome = printLines(printer, 5);
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal) << "the first line fails at once";
    EXPECT_EQ(outcome.message, kDeviceFault);
  }
  TempDir dir;
  const std::filesystem::path fifo = dir.path() / "printer.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  FilePort port(fifo.string());
  Printer printer(port);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(printLines(printer, 1).kind, Outcome::Kind::Returned);
    char buffer[256];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), numberedLines(1))
        << "line " << i << " is there before the job ends";
  }
  port.finish();
  ::close(reader);
}

TEST(SpoolerPortBlocks, PipeIsGivenBlocksOfWholeLines) {
  TempDir dir;
  const std::filesystem::path job = dir.path() / "job.txt";
  constexpr int kLines = 3000;  // 216,000 bytes, well beyond what a pipe holds
  SpoolerPort port("cat > '" + job.string() + "'", 5s);
  Printer printer(port);
  ASSERT_EQ(printLines(printer, kLines).kind, Outcome::Kind::Returned);
  EXPECT_EQ(port.endJob(JobEnd::AtQuestion), PortStatus::Ready);
  EXPECT_EQ(fileBytes(job), numberedLines(kLines));
  // Blocks of whole lines, each at most what the pipe takes in one piece.
  EXPECT_LE(port.writes(), numberedLines(kLines).size() / (SpoolerPort::kPipeBlock - 72) + 1);
  EXPECT_GE(port.writes(), numberedLines(kLines).size() / SpoolerPort::kPipeBlock);
}

// A signal at any point of a long batch, in the midst of printing or between blocks: the program
// ends with the signal, and the printer holds a run of whole lines from the batch's start, at least
// as much as it held when the signal was sent.
TEST(BufferedPrintingEndToEnd, SignalAtAnyPointLeavesWholeLinesOnly) {
  constexpr int kEntries = 20000;  // some 7 MB of envelopes
  const std::string all = envelopeStream(1, kEntries, kAddress);
  TempDir dir;
  dir.write("LIST.TXT", envelopeList(kEntries, kAddress));
  std::mt19937 random(2126);
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  const char* printers[] = {"out.txt", "|cat > out.txt"};
  for (int round = 0; round < 8; ++round) {
    const int signal = signals[round % 3];
    const char* printer = printers[round % 2];
    // Sent once the printer holds this much, and this long after.
    const std::uintmax_t atSize = std::uniform_int_distribution<std::uintmax_t>(1, 2'000'000)(random);
    const auto delay = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 30)(random));
    const std::string label = std::string(printer) + ", signal " + std::to_string(signal) + " at " +
                              std::to_string(atSize) + " bytes and " + std::to_string(delay.count()) + " ms";
    std::filesystem::remove(dir.path() / "out.txt");
    ProgramOptions options{dir.path(), printer, {}};
    options.signal = signal;
    std::chrono::steady_clock::time_point reached{};
    options.signalWhen = [&] {
      std::error_code error;
      if (reached == std::chrono::steady_clock::time_point{}) {
        if (std::filesystem::file_size(dir.path() / "out.txt", error) < atSize || error) return false;
        reached = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - reached >= delay;
    };
    ProgramRun run = runProgram(toEnvelopeBatch("-1"), options);
    EXPECT_EQ(run.status, signal == SIGINT ? 130 : 128 + signal) << label << "\n" << run.errors;
    const std::string printed = fileBytes(dir.path() / "out.txt");
    EXPECT_GE(printed.size(), atSize) << label;
    EXPECT_LT(printed.size(), all.size()) << label << ": the signal stopped the batch";
    ASSERT_GE(printed.size(), 2u) << label;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n") << label << ": no torn line at the end";
    EXPECT_EQ(printed, all.substr(0, printed.size())) << label << ": whole lines, in order";
  }
}

// The bytes the program has read so far, from its own account in /proc.
std::uintmax_t bytesRead(int pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uintmax_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return 0;
}

// The first envelope of a batch is printed, and fits in the block that is held; the lookup of the
// next one then reads a long stretch of the list without printing. Whatever ends the program there,
// the printer gets that first envelope whole.
TEST(BufferedPrintingEndToEnd, HeldLinesReachThePrinterOnEveryWayOut) {
  TempDir dir;
  {
    // 256 MB of NUL bytes (a hole, which takes no room on the disk), which the reader drops one by
    // one, and only then the second entry: the lookup of it is busy for many seconds.
    std::ofstream list(dir.path() / "LIST.TXT", std::ios::binary);
    list << envelopeList(1, kAddress);
    list.seekp(256 * 1024 * 1024);
    list << "\r\n2*\r\nBob\r\n-\r\nDear Bob\r\n";
  }
  dir.write("ONE.TXT", envelopeList(1, kAddress));
  const std::string first = envelopeStream(1, 1, kAddress);
  struct Case {
    const char* label;
    const char* printer;
    int signal;  // 0: a batch of three from a one-entry list, which stops with Input past end
    int status;
  } cases[] = {
      {"file, SIGTERM", "out.txt", SIGTERM, 143},
      {"file, SIGHUP", "out.txt", SIGHUP, 129},
      {"file, SIGINT", "out.txt", SIGINT, 130},
      {"file, Input past end", "out.txt", 0, 1},
      {"command, SIGTERM", "|cat > out.txt", SIGTERM, 143},
      {"command, SIGQUIT", "|cat > out.txt", SIGQUIT, 131},
      {"command, SIGINT", "|cat > out.txt", SIGINT, 130},
      {"command, Input past end", "|cat > out.txt", 0, 1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "out.txt");
    ProgramOptions options{dir.path(), c.printer, {}};
    int pid = 0;
    options.started = [&](int started) { pid = started; };
    options.signal = c.signal;
    // Well into the stretch, long after the first envelope was printed.
    options.signalWhen = [&] { return bytesRead(pid) > 4'000'000; };
    std::string answers = toEnvelopeBatch("-1");
    if (c.signal == 0) {
      answers = "1\n\nY\nENV\nONE.TXT\n\nN\nCONT\nBATCH\n3\nNONE\n1\nY\n";
      options.signalWhen = nullptr;
    }
    ProgramRun run = runProgram(answers, options);
    EXPECT_EQ(run.status, c.status) << c.label << "\n" << run.errors;
    EXPECT_EQ(fileBytes(dir.path() / "out.txt"), first) << c.label;
  }
}

// A paused batch: every envelope waits for its "O.K. TO PRINT?", and at each of these questions the
// envelopes printed before it have all reached the printer (for a command: it has taken them and
// ended), none held back.
TEST(BufferedPrintingEndToEnd, EachQuestionFindsTheJobSoFarDelivered) {
  constexpr int kEnvelopes = 4;
  // The answers: the dialog for a paused batch of four from entry 1, then Y for each envelope, and
  // the way out after the batch.
  const std::string answers =
      "1\n\nY\nENV\nLIST.TXT\n\nN\nPAUSE\nBATCH\n4\nNONE\n1\nY\nY\nY\nY\n" + std::string(kAfterBatchToTheEnd);
  constexpr int kFirstPrintQuestion = 13;  // the screen of the first "O.K. TO PRINT?"
  struct Case {
    const char* label;
    const char* printer;
    const char* job;  // where the printed bytes end up
  } cases[] = {
      {"file", "out.txt", "out.txt"},
      {"command", "|cat >> job.txt", "job.txt"},
      {"slow command", "|sleep 0.3; cat >> job.txt", "job.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(kEnvelopes, kAddress));
    ProgramOptions options{dir.path(), c.printer, {}};
    std::vector<std::string> atScreen;
    options.atEachScreen = [&](int) { atScreen.push_back(fileBytes(dir.path() / c.job)); };
    ProgramRun run = runProgram(answers, options);
    EXPECT_EQ(run.status, 0) << c.label << "\n" << run.errors;
    ASSERT_GE(atScreen.size(), static_cast<std::size_t>(kFirstPrintQuestion + kEnvelopes)) << c.label;
    auto screens = run.screens();
    for (int k = 0; k <= kEnvelopes; ++k) {
      const int screen = kFirstPrintQuestion + k;  // 1-based; the last is the next-addressee question
      ASSERT_GE(screens.size(), static_cast<std::size_t>(screen)) << c.label;
      const auto& rows = screens[screen - 1];
      const std::string question =
          k < kEnvelopes ? "O.K. TO PRINT? (Y/N)" : "O.K. TO GO TO NEXT ADDRESSEE ON YOUR LIST? (Y/N)";
      EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                             [&](const std::string& row) { return row.find(question) != std::string::npos; }),
                rows.end())
          << c.label << ": screen " << screen;
      EXPECT_EQ(atScreen[screen - 1], envelopeStream(1, k, kAddress))
          << c.label << ": at the question after envelope " << k;
    }
  }
}

}  // namespace
}  // namespace kestran
