// The device and spooler ports without a real printer: a pseudo-terminal stands for a device that takes
// bytes (or, unread, one that stops taking them), /dev/full for one that fails its writes, and small
// shell commands for spoolers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "console/fatal.h"
#include "console/printer.h"
#include "platform/device_port.h"
#include "platform/file_port.h"
#include "platform/printer_setting.h"
#include "platform/spooler_port.h"
#include "support/process_group.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::Outcome;
using testing::runDialog;
using testing::TempDir;

// A pseudo-terminal whose other end the test reads; its terminal side, set raw so that line ends pass
// unchanged, is the printer device.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) ADD_FAILURE() << "no pty";
    device_ = ptsname(master_);
    held_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    tcgetattr(held_, &mode);
    cfmakeraw(&mode);
    tcsetattr(held_, TCSANOW, &mode);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    ::close(held_);
    ::close(master_);
  }
  const std::string& device() const { return device_; }

  // Everything the device has been given so far.
  std::string drain() {
    std::string got;
    char buffer[4096];
    for (;;) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 200) <= 0) return got;
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return got;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int master_ = -1;
  int held_ = -1;
  std::string device_;
};

// Prints numbered lines of 70 characters until the program stops (at most `limit` lines); returns
// the outcome and the number of lines that were completed.
struct PrintRun {
  Outcome outcome;
  int completed = 0;
};
PrintRun printUntilStop(PrinterPort& port, int limit) {
  Printer printer(port);
  PrintRun run;
  run.outcome = runDialog([&] {
    for (; run.completed < limit; ++run.completed)
      printer.printLine(std::string(70, 'a' + run.completed % 26));
  });
  return run;
}

std::string expectedLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(70, 'a' + i % 26) + "\r\n";
  return out;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sets an environment variable for one test, or removes it (nullopt), and restores it afterwards.
class EnvSetting {
 public:
  EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvSetting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DevicePort, LpStatusGivesTheFault) {
  // A healthy printer has its error line high (not asserted) and is selected.
  constexpr int kFine = LP_PERRORP | LP_PSELECD | LP_PBUSY;
  struct Case {
    const char* name;
    int status;
    PortStatus fault;
  } cases[] = {
      {"ready", kFine, PortStatus::Ready},
      {"busy but no error", kFine & ~LP_PBUSY, PortStatus::Ready},
      {"error alone", kFine & ~LP_PERRORP, PortStatus::IoError},
      {"error and off line", LP_PBUSY, PortStatus::IoError},
      {"out of paper with error", (kFine & ~LP_PERRORP) | LP_POUTPA, PortStatus::OutOfPaper},
      {"out of paper without error", kFine | LP_POUTPA, PortStatus::Ready},
  };
  for (const Case& c : cases) EXPECT_EQ(faultFromStatus(c.status), c.fault) << c.name;
}

TEST(DevicePort, PtyReceivesEveryLineWhole) {
  Pty pty;
  DevicePort port(pty.device(), 2s);
  port.initialise();  // no reset on a terminal, and no harm
  Printer printer(port);
  EXPECT_EQ(runDialog([&] {
              printer.printLine("Dear Sir:");
              printer.printLine("");
              printer.printAtTab(36, "Springfield");
            }).kind,
            Outcome::Kind::Returned);
  EXPECT_EQ(pty.drain(), "Dear Sir:\r\n\r\n" + std::string(35, ' ') + "Springfield\r\n");
  port.finish();
  port.finish();  // a second end is harmless
}

TEST(DevicePort, UnreadPtyTimesOutWithEveryEarlierLineDelivered) {
  Pty pty;  // nobody reads until the printer has given up
  DevicePort port(pty.device(), 300ms);
  port.initialise();
  Clock::time_point start = Clock::now();
  PrintRun run = printUntilStop(port, 1'000'000);
  auto waited = Clock::now() - start;

  ASSERT_EQ(run.outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(run.outcome.message, kDeviceTimeout);
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 10s);
  ASSERT_GT(run.completed, 0);
  std::string got = pty.drain();
  // The completed lines arrived whole; of the line that timed out only a part may have.
  std::string before = expectedLines(run.completed);
  ASSERT_GE(got.size(), before.size());
  EXPECT_EQ(got.substr(0, before.size()), before);
  EXPECT_LT(got.size(), expectedLines(run.completed + 1).size());
}

TEST(DevicePort, FailedWriteIsDeviceFault) {
  DevicePort port("/dev/full", 2s);
  port.initialise();
  EXPECT_EQ(port.send("x\r\n"), PortStatus::IoError);
  PrintRun run = printUntilStop(port, 10);
  EXPECT_EQ(run.outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(run.outcome.message, kDeviceFault);
  EXPECT_EQ(run.completed, 0);
}

TEST(DevicePort, MissingDeviceIsNoErrorAtStartButTimesOutWhenPrintedTo) {
  TempDir dir;
  DevicePort port((dir.path() / "lp0").string(), 250ms);
  port.initialise();
  Clock::time_point start = Clock::now();
  EXPECT_EQ(port.send("x\r\n"), PortStatus::TimedOut);
  EXPECT_GE(Clock::now() - start, 250ms);
}

TEST(DevicePort, PrinterThatAppearsBeforeTheTimeOutIsPrintedTo) {
  TempDir dir;
  std::filesystem::path path = dir.path() / "lp0";
  DevicePort port(path.string(), 5s);
  port.initialise();  // not there yet: switched on later
  std::ofstream{path};
  EXPECT_EQ(port.send("late\r\n"), PortStatus::Ready);
  port.finish();
  EXPECT_EQ(fileText(path), "late\r\n");
}

TEST(SpoolerPort, JobArrivesWholeWhenThePortFinishes) {
  TempDir dir;
  std::filesystem::path job = dir.path() / "job.txt";
  int lines = 3000;  // well beyond what a pipe holds, so the command must keep reading
  {
    // Like a spooler, the command queues the job only once its input has ended.
    std::string part = "'" + job.string() + ".part'";
    SpoolerPort port("cat > " + part + " && sleep 0.2 && mv " + part + " '" + job.string() + "'", 5s);
    PrintRun run = printUntilStop(port, lines);
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::Returned);
    port.finish();
    EXPECT_EQ(fileText(job), expectedLines(lines));
  }
  {
    // The destructor ends the job too, and a new run appends its own.
    std::string part = "'" + job.string() + ".more'";
    SpoolerPort port("cat > " + part + " && sleep 0.2 && cat " + part + " >> '" + job.string() + "'", 5s);
    EXPECT_EQ(port.send("more\r\n"), PortStatus::Ready);
  }
  EXPECT_EQ(fileText(job), expectedLines(lines) + "more\r\n");
}

TEST(SpoolerPort, NothingIsStartedUntilSomethingIsPrinted) {
  TempDir dir;
  std::filesystem::path mark = dir.path() / "started";
  {
    SpoolerPort port("touch '" + mark.string() + "'", 5s);
    port.initialise();
  }
  EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST(SpoolerPort, CommandThatTakesNoInputIsDeviceFault) {
  // Run with SIGPIPE at its default: a broken pipe must not kill the program.
  struct sigaction old {};
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &fallback, &old);
  struct Case {
    const char* name;
    std::string command;
  } cases[] = {
      {"exits at once", "exit 0"},
      {"not found", "kestran-no-such-spooler -d office"},
      {"stops reading part way", "head -c 100 >/dev/null"},
      {"closes its input", "exec 0<&-; sleep 1"},
  };
  for (const Case& c : cases) {
    SpoolerPort port(c.command, 20s);
    PrintRun run = printUntilStop(port, 1'000'000);
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::Fatal) << c.name;
    EXPECT_EQ(run.outcome.message, kDeviceFault) << c.name;
    EXPECT_EQ(port.send("again\r\n"), PortStatus::IoError) << c.name;
    port.finish();
  }
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(SpoolerPort, ShellThatCannotBeStartedIsDeviceFault) {
  SpoolerPort port("lp -d office", 1s, "/nonexistent/sh");
  PrintRun run = printUntilStop(port, 5);
  EXPECT_EQ(run.outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(run.outcome.message, kDeviceFault);
  EXPECT_EQ(run.completed, 0);
}

// The job's end waits for the command and takes its result: exit status 0 is a delivered job, any
// other ending a fault, and a command that makes no progress for the time-out is given up, with
// everything it started.
TEST(SpoolerPort, JobEndTakesTheCommandsResult) {
  struct Case {
    const char* name;
    std::string command;
    std::chrono::milliseconds timeout;
    PortStatus result;
    std::string report;  // what the user is shown of the command's standard error
  } cases[] = {
      {"delivered", "cat > job.txt", 5s, PortStatus::Ready, ""},
      {"non-zero exit", "cat > job.txt; echo 'no queue' >&2; exit 3", 5s, PortStatus::IoError,
       "printer command: no queue\n"},
      {"killed by a signal", "cat > job.txt; kill -9 $$", 5s, PortStatus::IoError, ""},
      {"takes nothing, never ends", "sleep 60", 500ms, PortStatus::TimedOut, ""},
      {"takes the job, never ends", "cat > job.txt; echo stuck >&2; sleep 60", 500ms, PortStatus::TimedOut,
       "printer command: stuck\n"},
      // SIGTERM is not enough: the SIGKILL after it ends the command all the same.
      {"ignores SIGTERM, never ends", "trap '' TERM; sleep 60", 500ms, PortStatus::TimedOut, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::path pidFile = dir.path() / "pid";
    SpoolerPort port("cd '" + dir.path().string() + "' && echo $$ > pid && " + c.command, c.timeout);
    PrintRun run = printUntilStop(port, 20);
    ASSERT_EQ(run.outcome.kind, Outcome::Kind::Returned) << c.name;
    Clock::time_point start = Clock::now();
    EXPECT_EQ(port.endJob(JobEnd::Patient), c.result) << c.name;
    EXPECT_LT(Clock::now() - start, 20s) << c.name << ": never the whole sleep";
    EXPECT_EQ(port.failureReport(), c.report) << c.name;
    if (c.command.starts_with("cat")) {
      EXPECT_EQ(fileText(dir.path() / "job.txt"), expectedLines(20)) << c.name;
    }
    // Nothing of the command's process group is left.
    EXPECT_FALSE(testing::processGroupLives(std::stoi(fileText(pidFile)))) << c.name;
    EXPECT_EQ(port.endJob(JobEnd::Patient), PortStatus::Ready) << c.name << ": no job since";
  }
}

// Each job's end completes a job; the next printed line starts a new command.
TEST(SpoolerPort, EveryJobEndStartsANewCommandForTheNextLine) {
  TempDir dir;
  SpoolerPort port("cd '" + dir.path().string() + "' && cat > job$(ls | wc -l).txt", 5s);
  Printer printer(port);
  for (const char* page : {"one", "two", "three"}) {
    EXPECT_EQ(runDialog([&] {
                printer.printLine(page);
                printer.endJob();
              }).kind,
              Outcome::Kind::Returned);
  }
  EXPECT_EQ(fileText(dir.path() / "job0.txt"), "one\r\n");
  EXPECT_EQ(fileText(dir.path() / "job1.txt"), "two\r\n");
  EXPECT_EQ(fileText(dir.path() / "job2.txt"), "three\r\n");
}

TEST(SpoolerPort, CommandThatStallsIsDeviceTimeoutAtTheTimeOut) {
  // Keeps its input open without ever reading it.
  SpoolerPort port("sleep 60", 300ms);
  Clock::time_point start = Clock::now();
  PrintRun run = printUntilStop(port, 1'000'000);
  EXPECT_GE(Clock::now() - start, 300ms);
  EXPECT_LT(Clock::now() - start, 20s);
  EXPECT_EQ(run.outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(run.outcome.message, kDeviceTimeout);
  EXPECT_GT(run.completed, 0);
  EXPECT_EQ(port.endJob(JobEnd::Patient), PortStatus::TimedOut) << "the job's end reports it again";
}

// A full disk, made with a file size limit: the printer file keeps only whole lines.
TEST(FilePort, FailedWriteLeavesOnlyWholeLines) {
  TempDir dir;
  std::filesystem::path path = dir.path() / "printer.txt";
  constexpr rlim_t kLimit = 1000;  // not a multiple of a line of 72 bytes
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    FilePort port(path.string());
    PrintRun run = printUntilStop(port, 1000);
    _exit(run.outcome.kind == Outcome::Kind::Fatal && run.outcome.message == kDeviceFault ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Device Fault";
  std::string printed = fileText(path);
  EXPECT_EQ(printed, expectedLines(static_cast<int>(kLimit / 72)));
}

TEST(PrinterSetting, ChoosesThePortByTheSetting) {
  TempDir dir;
  std::filesystem::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir.write("out.prn", "");
  std::string regular = (dir.path() / "out.prn").string();
  std::string absent = (dir.path() / "new.prn").string();
  enum class Kind { File, Device, Spooler };
  struct Case {
    std::optional<std::string> setting;
    Kind kind;
    std::string target;  // device path or command
  } cases[] = {
      {std::nullopt, Kind::File, ""},
      {"", Kind::File, ""},
      {regular, Kind::File, ""},
      {absent, Kind::File, ""},
      {"/dev/null", Kind::Device, "/dev/null"},
      {fifo.string(), Kind::Device, fifo.string()},
      {"/dev/usb/kestran-unplugged", Kind::Device, "/dev/usb/kestran-unplugged"},
      {"|lp -d office -o raw", Kind::Spooler, "lp -d office -o raw"},
  };
  for (const Case& c : cases) {
    EnvSetting setting("KESTRAN_PRINTER", c.setting);
    std::unique_ptr<PrinterPort> port = printerFromEnvironment();
    std::string name = c.setting.value_or("(unset)");
    switch (c.kind) {
      case Kind::File:
        EXPECT_NE(dynamic_cast<FilePort*>(port.get()), nullptr) << name;
        break;
      case Kind::Device: {
        auto* device = dynamic_cast<DevicePort*>(port.get());
        ASSERT_NE(device, nullptr) << name;
        EXPECT_EQ(device->path(), c.target);
        break;
      }
      case Kind::Spooler: {
        auto* spooler = dynamic_cast<SpoolerPort*>(port.get());
        ASSERT_NE(spooler, nullptr) << name;
        EXPECT_EQ(spooler->command(), c.target);
        break;
      }
    }
  }
}

TEST(PrinterSetting, UnsetPrinterIsTheFilePrinterTxtInTheCurrentDirectory) {
  TempDir dir;
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    EnvSetting setting("KESTRAN_PRINTER", std::nullopt);
    std::unique_ptr<PrinterPort> port = printerFromEnvironment();
    EXPECT_EQ(port->send("hello\r\n"), PortStatus::Ready);
    port->finish();
  }
  std::filesystem::current_path(here);
  EXPECT_EQ(fileText(dir.path() / "printer.txt"), "hello\r\n");
}

TEST(PrinterSetting, TimeOutIsReadInSeconds) {
  struct Case {
    std::optional<std::string> setting;
    std::chrono::milliseconds timeout;
  } cases[] = {
      {std::nullopt, 20s}, {"", 20s},       {"5", 5s},       {"0.3", 300ms},    {".5", 500ms},
      {"2.5", 2500ms},     {"1e1", 10s},    {"0", 20s},      {"-4", 20s},       {"-1", 20s},
      {"soon", 20s},       {"3s", 20s},     {" 5", 20s},     {"0x1", 20s},      {"inf", 20s},
      {"nan", 20s},        {"1e-400", 20s}, {"1e9", 86400s}, {"1e300", 86400s}, {"1e400", 86400s},
      {"86400.5", 86400s},
  };
  for (const Case& c : cases) {
    EnvSetting timeout("KESTRAN_PRINTER_TIMEOUT", c.setting);
    std::string name = c.setting.value_or("(unset)");
    {
      EnvSetting printer("KESTRAN_PRINTER", "/dev/null");
      auto port = printerFromEnvironment();
      auto* device = dynamic_cast<DevicePort*>(port.get());
      ASSERT_NE(device, nullptr) << name;
      EXPECT_EQ(device->timeout(), c.timeout) << name;
    }
    {
      EnvSetting printer("KESTRAN_PRINTER", "|cat");
      auto port = printerFromEnvironment();
      auto* spooler = dynamic_cast<SpoolerPort*>(port.get());
      ASSERT_NE(spooler, nullptr) << name;
      EXPECT_EQ(spooler->timeout(), c.timeout) << name;
    }
  }
}

}  // namespace
}  // namespace kestran
