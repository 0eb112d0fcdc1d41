// Printer ports through the whole built program: a device (a pseudo-terminal, /dev/full) and a
// spooler command, with the fault each one ends in and the output that reached the printer first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/envelope_stream.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::envelopeList;
using testing::envelopeStream;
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

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

}  // namespace
}  // namespace kestran
