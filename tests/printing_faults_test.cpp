// Printer ports through the whole built program: a device (a pseudo-terminal, /dev/full) and a
// spooler command, with the fault each one ends in and the output that reached the printer first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/envelope_stream.h"
#include "support/process_group.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::envelopeList;
using testing::envelopeStream;
using testing::fileBytes;
using testing::kAfterBatchToTheEnd;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;
using testing::toEnvelopeBatch;

const std::vector<std::string> kShortAddress = {"Ann Able", "Oak Road"};
// Long lines, so that a few hundred envelopes fill a pseudo-terminal's buffer.
const std::vector<std::string> kLongAddress = {std::string(40, 'a'), std::string(40, 'b'),
                                               std::string(40, 'c'), std::string(40, 'd')};

bool lastScreenHas(const ProgramRun& run, const std::string& row) {
  auto screens = run.screens();
  if (screens.empty()) return false;
  return std::find(screens.back().begin(), screens.back().end(), row) != screens.back().end();
}

std::string fatalRow(const std::string& message) {
  return message + " at address 1C4A:0E37";
}

// A pseudo-terminal in raw mode whose slave stands for the printer; the test holds the master.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    // Raw, so that the bytes arrive as they were sent (no CR LF translation, no echo). The slave is
    // kept open too, so that the pty stays set up between the program's opens.
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    stopReading();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return slave_ >= 0; }
  const std::string& path() const { return path_; }

  // Reads what the printer was sent, on a thread of its own, while the program runs.
  void startReading() {
    reader_ = std::thread([this] {
      while (!stop_) drain(100);
    });
  }
  void stopReading() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }
  // Takes whatever is waiting on the master.
  void drain(int waitMillis = 0) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMillis) <= 0) return;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<std::size_t>(n));
  }

  std::string received;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
};

TEST(PrinterDeviceEndToEnd, PseudoTerminalReceivesTheEnvelopes) {
  TempDir dir;
  dir.write("LIST.TXT", envelopeList(5, kShortAddress));
  Pty pty;
  ASSERT_TRUE(pty.ready());
  pty.startReading();
  ProgramRun run = runProgram(toEnvelopeBatch("3") + kAfterBatchToTheEnd, {dir.path(), pty.path(), {}});
  pty.stopReading();
  pty.drain();
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(pty.received, envelopeStream(1, 3, kShortAddress));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "printer.txt"));
}

TEST(PrinterDeviceEndToEnd, PseudoTerminalNeverReadIsADeviceTimeout) {
  TempDir dir;
  dir.write("LIST.TXT", envelopeList(1000, kLongAddress));
  Pty pty;
  ASSERT_TRUE(pty.ready());
  ProgramOptions options{dir.path(), pty.path(), {}};
  options.environment = {{"KESTRAN_PRINTER_TIMEOUT", "0.3"}};
  // A batch that never ends until the list does; the printer stops taking bytes long before.
  ProgramRun run = runProgram(toEnvelopeBatch("-1"), options);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(lastScreenHas(run, fatalRow("Device Timeout"))) << run.output.substr(run.output.rfind('\f'));
  pty.drain();
  const std::string all = envelopeStream(1, 1000, kLongAddress);
  EXPECT_GT(pty.received.size(), 4096u) << "the printer took bytes until its buffer was full";
  EXPECT_LT(pty.received.size(), all.size());
  EXPECT_EQ(pty.received, all.substr(0, pty.received.size())) << "what arrived arrived in order, unchanged";
}

TEST(PrinterDeviceEndToEnd, DeviceThatRefusesWritesIsADeviceFault) {
  TempDir dir;
  dir.write("LIST.TXT", envelopeList(3, kShortAddress));
  ProgramRun run = runProgram(toEnvelopeBatch("3") + kAfterBatchToTheEnd, {dir.path(), "/dev/full", {}});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(lastScreenHas(run, fatalRow("Device Fault")));
}

// Every way the program ends delivers the job whole: the command has taken all of it when the
// program has ended.
TEST(PrinterSpoolerEndToEnd, JobArrivesWholeOnEveryEnd) {
  struct Case {
    const char* label;
    std::string input;
    int status;
    std::string lastRow;  // on the last screen
    int printed;          // envelopes 1 to this
  } cases[] = {
      {"orderly end", toEnvelopeBatch("3") + kAfterBatchToTheEnd, 0, "", 3},
      {"break at the end of input", toEnvelopeBatch("3"), 130, "*Break*", 3},
      {"batch past the end of the list", toEnvelopeBatch("-1"), 1, fatalRow("Input past end"), 5},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(5, kShortAddress));
    ProgramRun run = runProgram(c.input, {dir.path(), "|cat > job.txt", {}});
    EXPECT_EQ(run.status, c.status) << c.label;
    if (!c.lastRow.empty()) {
      EXPECT_TRUE(lastScreenHas(run, c.lastRow)) << c.label;
    }
    EXPECT_EQ(fileBytes(dir.path() / "job.txt"), envelopeStream(1, c.printed, kShortAddress)) << c.label;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "printer.txt")) << c.label;
  }
}

// A command that ends at once takes nothing. A long job meets the closed pipe while printing; a
// short one lies whole in the pipe before the command has even started, and is found untaken when
// the program ends.
TEST(PrinterSpoolerEndToEnd, CommandThatEndsAtOnceIsADeviceFault) {
  struct Case {
    const char* label;
    std::string input;
  } cases[] = {
      {"more than a pipe holds", toEnvelopeBatch("1000") + kAfterBatchToTheEnd},
      {"one envelope, then the orderly end", toEnvelopeBatch("1") + kAfterBatchToTheEnd},
      {"one envelope, then a Break", toEnvelopeBatch("1")},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(1000, kLongAddress));
    ProgramRun run = runProgram(c.input, {dir.path(), "|exit 0", {}});
    EXPECT_EQ(run.status, 1) << c.label << ": a fatal stop, not SIGPIPE";
    EXPECT_TRUE(lastScreenHas(run, fatalRow("Device Fault"))) << c.label;
  }
}

// A job's result is the print command's: its exit status, its death, or the time-out; what it said
// on its standard error reaches the user, byte for byte, and nothing it started is left running. A
// command that stops reading is a fault at once, whether it ends or runs on; only a command that
// takes nothing is waited for, up to the time-out.
TEST(PrinterSpoolerEndToEnd, CommandsResultDecidesTheJob) {
  struct Case {
    const char* label;
    std::string printer;
    const char* timeout;
    bool longJob;         // a batch of 1000 long envelopes, more than a pipe holds; else 3 short ones
    std::string fault;    // on the last screen
    std::string message;  // on standard error
    bool keepsJob;        // job.txt holds the whole job
  } cases[] = {
      {"exit 3 after taking the job", "|cat > job.txt; exit 3", "20", false, "Device Fault", "", true},
      {"its message", "|echo message >&2; exit 1", "20", false, "Device Fault", "printer command: message\n",
       false},
      {"a NUL in its message", "|cat > /dev/null; printf 'warning\\0 more\\nnext line\\n' >&2; exit 1", "20",
       false, "Device Fault", "printer command: warning more\nprinter command: next line\n", false},
      {"killed by a signal", "|cat > job.txt; kill -9 $$", "20", false, "Device Fault", "", true},
      {"closes its input and runs on", "|exec 0<&-; sleep 60", "20", false, "Device Fault", "", false},
      {"closes its input part way and runs on", "|head -c 1000 > /dev/null; exec 0<&-; sleep 60", "20", true,
       "Device Fault", "", false},
      {"never ends, takes nothing", "|sleep 60", "1", false, "Device Timeout", "", false},
      {"never ends, took the job", "|cat > job.txt; sleep 60", "1", false, "Device Timeout", "", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", c.longJob ? envelopeList(1000, kLongAddress) : envelopeList(5, kShortAddress));
    ProgramOptions options{dir.path(), "|echo $$ > pid; " + c.printer.substr(1), {}};
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", c.timeout}};
    const auto started = std::chrono::steady_clock::now();
    ProgramRun run = runProgram(toEnvelopeBatch(c.longJob ? "1000" : "3") + kAfterBatchToTheEnd, options);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
        << c.label << ": never the whole time-out of 20 s";
    EXPECT_EQ(run.status, 1) << c.label;
    EXPECT_TRUE(lastScreenHas(run, fatalRow(c.fault))) << c.label;
    if (!c.message.empty()) {
      EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.label << ": " << run.errors;
    }
    if (c.keepsJob) {
      EXPECT_EQ(fileBytes(dir.path() / "job.txt"), envelopeStream(1, 3, kShortAddress)) << c.label;
    }
    EXPECT_FALSE(testing::processGroupLives(std::stoi(fileBytes(dir.path() / "pid")))) << c.label;
  }
}

// A print job that fails is told whatever else ends the program: its fault is shown on the screen
// in place of the other message, standard error states both, and the status is 1. The failed
// command and the stand-in for lp to a missing queue (which says so and ends without reading) each
// take a moment first, as a command that asks a scheduler does.
TEST(PrinterSpoolerEndToEnd, FailedJobIsToldWhateverEndsTheProgram) {
  const std::string missingQueue = "lp: The printer or class does not exist.";
  struct Command {
    const char* label;
    std::string printer;
    std::string reason;  // the explanation's first line, after the setting
    std::string said;    // what the command said, as shown
  } commands[] = {
      {"a failed command", "|: > started; sleep 0.3; cat > job.txt; exit 3",
       "the print command ended with exit status 3.", ""},
      {"a missing queue", "|: > started; sleep 0.3; echo \"" + missingQueue + "\" >&2; exit 1",
       "the print command ended with exit status 1 before it had read the whole job.",
       "printer command: " + missingQueue + "\n"},
  };
  struct Ending {
    const char* label;
    std::string input;
    int signal;          // sent while the job's end waits for the command
    std::string before;  // what had ended the program, as standard error tells it
  } endings[] = {
      {"an orderly end", toEnvelopeBatch("3") + kAfterBatchToTheEnd, 0, ""},
      {"a fatal end", toEnvelopeBatch("-1"), 0,
       "The program had stopped with: " + fatalRow("Input past end")},
      {"a Break", toEnvelopeBatch("3"), SIGINT, "The program had stopped with: *Break*"},
      {"a signal", toEnvelopeBatch("3"), SIGTERM, "The program had been ended by signal 15 (Terminated)."},
  };
  for (const Command& command : commands) {
    for (const Ending& ending : endings) {
      const std::string label = std::string(command.label) + ", " + ending.label;
      TempDir dir;
      dir.write("LIST.TXT", envelopeList(5, kShortAddress));
      ProgramOptions options{dir.path(), command.printer, {}};
      options.signal = ending.signal;
      options.signalWhenFile = dir.path() / "started";
      options.signalAtFileSize = 0;
      ProgramRun run = runProgram(ending.input, options);
      EXPECT_EQ(run.status, 1) << label;
      auto screens = run.screens();
      ASSERT_FALSE(screens.empty()) << label;
      std::string lastScreen;
      for (const std::string& row : screens.back()) lastScreen += row + "\n";
      EXPECT_NE(lastScreen.find(fatalRow("Device Fault")), std::string::npos) << label << "\n" << lastScreen;
      EXPECT_EQ(lastScreen.find("Input past end"), std::string::npos) << label << "\n" << lastScreen;
      EXPECT_EQ(lastScreen.find("*Break*"), std::string::npos) << label << "\n" << lastScreen;

      const std::string told = fatalRow("Device Fault") + "\n" + "KESTRAN_PRINTER='" + command.printer +
                               "': " + command.reason + "\n";
      EXPECT_EQ(run.errors.substr(0, told.size()), told) << label << "\n" << run.errors;
      EXPECT_NE(run.errors.find(command.said), std::string::npos) << label << "\n" << run.errors;
      if (!ending.before.empty()) {
        EXPECT_NE(run.errors.find("\n" + ending.before + "\n"), std::string::npos) << label << "\n"
                                                                                   << run.errors;
      }
    }
  }
}

// A reader far slower than the program never counts as a fault while it keeps reading, however long
// the whole job takes: every byte it takes is progress, also when it takes less than the pipe's page
// in the whole time-out, so that the pipe never has room for a whole write.
TEST(PrinterSpoolerEndToEnd, SlowReaderThatKeepsReadingGetsTheWholeJob) {
  struct Case {
    const char* label;
    int envelopes;
    const char* chunk;    // bytes the reader takes at a time, every 10 to 20 ms
    const char* timeout;  // shorter than the reader takes for a page of 4096 bytes, for small chunks
  } cases[] = {
      {"a page at a time", 600, "4096", "0.5"},
      {"128 bytes at a time", 200, "128", "0.15"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(c.envelopes, kLongAddress));
    const std::string all = envelopeStream(1, c.envelopes, kLongAddress);
    ASSERT_GT(all.size(), 65536u) << c.label << ": more than a pipe holds";
    const std::string reader = std::string("|while :; do dd bs=") + c.chunk +
                               " count=1 status=none > chunk; [ -s chunk ] || break; "
                               "cat chunk >> job.txt; sleep 0.01; done";
    ProgramOptions options{dir.path(), reader, {}};
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", c.timeout}};
    options.timeoutSeconds = 300;
    ProgramRun run = runProgram(toEnvelopeBatch(std::to_string(c.envelopes)) + kAfterBatchToTheEnd, options);
    EXPECT_EQ(run.status, 0) << c.label << "\n" << run.errors;
    EXPECT_EQ(fileBytes(dir.path() / "job.txt"), all) << c.label;
  }
}

// The same through a FIFO whose reader takes 128 bytes every 10 ms. The FIFO is made one page small,
// so that a few envelopes fill it.
TEST(PrinterDeviceEndToEnd, SlowFifoReaderThatKeepsReadingGetsTheWholeJob) {
  TempDir dir;
  constexpr int kEnvelopes = 60;
  dir.write("LIST.TXT", envelopeList(kEnvelopes, kLongAddress));
  const std::string all = envelopeStream(1, kEnvelopes, kLongAddress);
  const std::filesystem::path fifo = dir.path() / "lp.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
  ASSERT_GT(all.size(), 4 * 4096u);
  std::string received;
  std::atomic<bool> stop{false};
  std::thread slow([&] {
    char buffer[128];
    while (!stop) {
      ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  ProgramOptions options{dir.path(), fifo.string(), {}};
  options.environment = {{"KESTRAN_PRINTER_TIMEOUT", "0.15"}};
  ProgramRun run = runProgram(toEnvelopeBatch(std::to_string(kEnvelopes)) + kAfterBatchToTheEnd, options);
  stop = true;
  slow.join();
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(received, all);
}

// A letter of two pages from the bundled samples, printed with a pause after each page.
struct TwoPageLetter {
  static void prepare(const TempDir& dir) {
    auto samples = std::filesystem::path(KESTRAN_SOURCE_DIR) / "examples";
    for (const char* name : {"DEMOROLL.WS", "DEMOFRM3.WS"}) {
      std::filesystem::copy_file(samples / name, dir.path() / name);
    }
  }
  static constexpr const char* kToFirstPage =
      "1\n\nY\nLET\nDEMOROLL.WS\nDEMOFRM3.WS\nN\nNONE\nY\nNONE\nY\nPAUSE\nSEL\nNONE\nY\n"
      "June 3, 1991\n\n1\nY\nY\nY\n";
  static constexpr const char* kAfterFirstPage = "Y\nNONE\nY\n";

  // The letter printed to a file, and the number of screens written up to the page question.
  TwoPageLetter() {
    TempDir reference;
    prepare(reference);
    ProgramRun printed =
        runProgram(std::string(kToFirstPage) + kAfterFirstPage, {reference.path(), "out.txt", {}});
    EXPECT_EQ(printed.status, 0);
    bytes = fileBytes(reference.path() / "out.txt");
    auto screens = printed.screens();
    auto asked = std::find_if(screens.begin(), screens.end(), [&](const std::vector<std::string>& rows) {
      return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.find("O.K. TO PRINT NEXT PAGE? (Y/N)") != std::string::npos;
      });
    });
    EXPECT_NE(asked, screens.end());
    screensToPageQuestion = static_cast<int>(asked - screens.begin()) + 1;
  }

  // Page 1 is the letter up to its page number.
  static void expectFirstPage(const std::string& page, const std::string& letter, const char* label) {
    EXPECT_EQ(letter.substr(0, page.size()), page) << label;
    EXPECT_NE(page.find(std::string(38, ' ') + "1\r\n"), std::string::npos)
        << label << ": up to its page number";
    EXPECT_EQ(page.find(std::string(38, ' ') + "2\r\n"), std::string::npos) << label;
  }

  std::string bytes;
  int screensToPageQuestion = 0;
};

// A job per stretch: with a pause after each page, page 1 is a job of its own, delivered before the
// page question is asked, and page 2 the next.
TEST(PrinterSpoolerEndToEnd, EachPauseEndsAJob) {
  TwoPageLetter letter;
  TempDir dir;
  TwoPageLetter::prepare(dir);
  std::filesystem::create_directory(dir.path() / "jobs");
  auto jobs = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "jobs")) {
      found.push_back(fileBytes(entry.path()));
    }
    return found;
  };
  ProgramOptions options{dir.path(), R"(|f=$(mktemp jobs/job.XXXXXX); cat > "$f")", {}};
  options.holdAfterScreens = letter.screensToPageQuestion;
  std::vector<std::string> atQuestion;
  options.atHold = [&] { atQuestion = jobs(); };
  options.laterInput = TwoPageLetter::kAfterFirstPage;
  ProgramRun run = runProgram(TwoPageLetter::kToFirstPage, options);
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(atQuestion.size(), 1u) << "page 1 is delivered when its question is asked";
  const std::string& page1 = atQuestion.front();
  TwoPageLetter::expectFirstPage(page1, letter.bytes, "job 1");
  std::vector<std::string> all = jobs();
  ASSERT_EQ(all.size(), 2u);
  const std::string& page2 = all[0] == page1 ? all[1] : all[0];
  EXPECT_EQ(page1 + page2, letter.bytes);
}

// The printer file ends its job at every question too: moved away or deleted at the page question,
// the file keeps page 1 (or is gone with it), and page 2 goes to a new file of the printer's name.
TEST(PrinterFileEndToEnd, FileMovedOrDeletedAtAPauseGetsNoMorePages) {
  TwoPageLetter letter;
  for (bool deleted : {false, true}) {
    const char* label = deleted ? "deleted" : "moved away";
    TempDir dir;
    TwoPageLetter::prepare(dir);
    ProgramOptions options{dir.path(), "", {}};
    options.holdAfterScreens = letter.screensToPageQuestion;
    std::string page1;
    options.atHold = [&] {
      page1 = fileBytes(dir.path() / "printer.txt");
      if (deleted) {
        std::filesystem::remove(dir.path() / "printer.txt");
      } else {
        std::filesystem::rename(dir.path() / "printer.txt", dir.path() / "moved.txt");
      }
    };
    options.laterInput = TwoPageLetter::kAfterFirstPage;
    ProgramRun run = runProgram(TwoPageLetter::kToFirstPage, options);
    EXPECT_EQ(run.status, 0) << label << "\n" << run.errors;
    TwoPageLetter::expectFirstPage(page1, letter.bytes, label);
    if (!deleted) {
      EXPECT_EQ(fileBytes(dir.path() / "moved.txt"), page1) << label;
    }
    EXPECT_EQ(page1 + fileBytes(dir.path() / "printer.txt"), letter.bytes) << label;
  }
}

// A FIFO as the printer, its own or the default printer.txt: no open blocks, a FIFO nobody reads is
// a printer that does not answer, and a signal ends the wait for it at once.
TEST(PrinterDeviceEndToEnd, FifoPrinterNeverHoldsTheProgram) {
  struct Case {
    const char* label;
    bool named;   // KESTRAN_PRINTER names it; otherwise it is the default printer.txt
    bool reader;  // a reader holds it open, but never reads
    int signal;   // 0: the time-out ends the wait
    int status;
  } cases[] = {
      {"default, nobody reads, time-out", false, false, 0, 1},
      {"default, a reader that never reads, time-out", false, true, 0, 1},
      {"named, a reader that never reads, SIGTERM", true, true, SIGTERM, 143},
      {"default, a reader that never reads, SIGTERM", false, true, SIGTERM, 143},
      {"named, nobody reads, SIGHUP", true, false, SIGHUP, 129},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(1000, kLongAddress));
    std::filesystem::path fifo = dir.path() / (c.named ? "lp.fifo" : "printer.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ProgramOptions options{dir.path(), c.named ? fifo.string() : "", {}};
    // A time-out that only a signal can cut short, or a short one.
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", c.signal != 0 ? "3600" : "0.5"}};
    options.signal = c.signal;
    auto started = std::chrono::steady_clock::now();
    options.signalWhen = [&] {
      // Once the FIFO is about full (whole lines fill it to a little less than its 64 KiB), when
      // someone holds it; else once the batch is surely waiting.
      int waiting = 0;
      if (reader >= 0) return ::ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= 60000;
      return std::chrono::steady_clock::now() - started > std::chrono::seconds(2);
    };
    ProgramRun run = runProgram(toEnvelopeBatch("-1"), options);
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(run.status, c.status) << c.label;
    if (c.signal == 0) {
      EXPECT_TRUE(lastScreenHas(run, fatalRow("Device Timeout"))) << c.label;
    }
  }
}

}  // namespace
}  // namespace kestran
