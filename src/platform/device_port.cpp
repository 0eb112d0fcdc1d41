#include "platform/device_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/fatal.h"
#include "platform/printer_fault.h"
#include "platform/printer_wait.h"

namespace kestran {

namespace {

using Clock = PrinterClock;

// A wait is cut into slices so that a device that cannot say when it is ready (the parallel port
// driver has no poll) is asked again now and then instead of in a busy loop.
constexpr std::chrono::milliseconds kSlice{200};
constexpr std::chrono::milliseconds kPause{20};
// A device that tells how much of what it was given is still untaken is looked at this often, so
// that a reader taking a few bytes at a time is seen to make progress.
constexpr std::chrono::milliseconds kLook{20};

constexpr std::string_view kPrintAgain =
    "then print again from the letter or envelope that was being printed";

bool isFifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::string openingRemedy(int error, bool fifo) {
  if (fifo) return "Nothing reads the FIFO: start the program that reads it first, then print again.";
  switch (error) {
    case EACCES:
    case EPERM:
      return "You need write permission on the device: on most systems, membership of the group lp (log in "
             "again after joining it).";
    case EBUSY:
      return "Another program holds the printer: wait until it lets go, then print again.";
    default:
      return "Switch the printer on and connect it, or set KESTRAN_PRINTER to the device it has now.";
  }
}

}  // namespace

PortStatus faultFromStatus(int lpStatus) {
  // The error line is active low, the paper-out line active high.
  bool error = (lpStatus & LP_PERRORP) == 0;
  if (!error) return PortStatus::Ready;
  return (lpStatus & LP_POUTPA) != 0 ? PortStatus::OutOfPaper : PortStatus::IoError;
}

DevicePort::DevicePort(std::string path, std::chrono::milliseconds timeout, std::string setting)
    : path_(std::move(path)),
      timeout_(timeout),
      setting_(setting.empty() ? printerSettingText(path_) : std::move(setting)) {}

DevicePort::~DevicePort() {
  finish();
}

bool DevicePort::open() {
  // Non-blocking, so that a printer that does not take a byte never holds the program beyond the
  // time-out; without a controlling terminal, so that a serial line or pty never becomes one.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    openError_ = errno;
    return false;
  }
  int status = 0;
  hasStatus_ = ::ioctl(fd_, LPGETSTATUS, &status) == 0;
  struct stat info {};
  fifo_ = ::fstat(fd_, &info) == 0 && S_ISFIFO(info.st_mode);
  terminal_ = ::isatty(fd_) == 1;
  return true;
}

void DevicePort::initialise() {
  // Like the PC, which resets only the ports that are present: a device that cannot be opened now is
  // looked for again when something is printed.
  if (fd_ < 0 && !open()) return;
  // Only a driver of the lp family is sent its reset; a refusal (a USB printer may have none) is fine.
  if (hasStatus_) (void)::ioctl(fd_, LPRESET);
}

PortStatus DevicePort::reportedFault() const {
  if (!hasStatus_) return PortStatus::Ready;
  int status = 0;
  if (::ioctl(fd_, LPGETSTATUS, &status) != 0) return PortStatus::IoError;
  return faultFromStatus(status);
}

PortStatus DevicePort::failOnStatus(PortStatus fault) {
  return fail(fault, fault == PortStatus::OutOfPaper
                         ? "the printer reports that it is out of paper"
                         : "the printer reports an error (off line, a paper jam or an open cover)");
}

int DevicePort::untakenBytes() const {
  int count = 0;
  if (fifo_) return ::ioctl(fd_, FIONREAD, &count) == 0 ? count : -1;
  if (terminal_) return ::ioctl(fd_, TIOCOUTQ, &count) == 0 ? count : -1;
  return -1;
}

PortStatus DevicePort::fail(PortStatus fault, const std::string& reason) {
  std::string remedy;
  switch (fault) {
    case PortStatus::OutOfPaper:
      remedy = "Load paper, " + std::string(kPrintAgain) + ".";
      break;
    case PortStatus::TimedOut:
      remedy = fifo_
                   ? "Check that the program reading the FIFO is still reading, then print again; a slow "
                     "reader needs a larger KESTRAN_PRINTER_TIMEOUT."
                   : "Check that the printer is switched on, on line and has paper, then print again; a slow "
                     "printer needs a larger KESTRAN_PRINTER_TIMEOUT.";
      break;
    default:
      remedy = fifo_
                   ? "Start the program that reads the FIFO again, " + std::string(kPrintAgain) + "."
                   : "Clear the printer's fault and check its connection, " + std::string(kPrintAgain) + ".";
      break;
  }
  explanation_ = faultLines(setting_, reason, remedy);
  return fault;
}

// Each wait for the device lasts at most the time-out from the last byte it took. A SIGTERM,
// SIGHUP or Ctrl-C ends the wait at once: every line the device took before stays taken.
PortStatus DevicePort::send(std::string_view bytes) {
  const std::size_t size = bytes.size();
  Clock::time_point deadline = Clock::now() + timeout_;
  int untaken = -1;
  while (!bytes.empty()) {
    if (fd_ < 0 && !open()) {
      // Not there (switched off, unplugged), or a FIFO nobody reads yet: the printer may still
      // appear before the time-out.
      if (Clock::now() >= deadline) {
        const bool fifo = isFifo(path_);
        explanation_ = faultLines(setting_,
                                  "cannot open the printer: " + systemReason(openError_) + " (tried for " +
                                      secondsText(timeout_) + ")",
                                  openingRemedy(openError_, fifo));
        return PortStatus::TimedOut;
      }
      pauseForPrinter(kSlice, deadline);
      continue;
    }
    // A printer that reports a fault takes nothing; it is reported at once rather than waited for.
    if (PortStatus fault = reportedFault(); fault != PortStatus::Ready) return failOnStatus(fault);

    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + timeout_;
      untaken = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      throwIfTerminated();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      // The lp drivers refuse a write while the printer is off line or out of paper; their status
      // tells the fault, and one without a fault is waited for. Other devices fail on their own.
      const int error = errno;
      if (!hasStatus_) {
        return fail(PortStatus::IoError, fifo_ && error == EPIPE
                                             ? "the program reading the FIFO stopped reading it"
                                             : "writing to the printer failed: " + systemReason(error));
      }
      if (PortStatus fault = reportedFault(); fault != PortStatus::Ready) return failOnStatus(fault);
    }

    // A FIFO takes a write only once its reader has emptied a whole page of it: a reader that takes
    // a few bytes at a time makes progress all the same.
    const int now = untakenBytes();
    if (now >= 0 && untaken >= 0 && now < untaken) deadline = Clock::now() + timeout_;
    untaken = now;
    if (Clock::now() >= deadline) {
      return fail(PortStatus::TimedOut, "the printer did not take a byte for " + secondsText(timeout_));
    }
    pollfd ready{fd_, POLLOUT, 0};
    Clock::time_point asked = Clock::now();
    bool answered = waitForPrinter({&ready, 1}, std::min(deadline, asked + (now >= 0 ? kLook : kSlice)));
    if (answered && Clock::now() - asked < std::chrono::milliseconds{1}) {
      // Answered "ready" at once although the write was just refused: the driver cannot wait.
      pauseForPrinter(kPause, deadline);
    }
  }
  taken_ += size;
  return PortStatus::Ready;
}

void DevicePort::finish() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace kestran
