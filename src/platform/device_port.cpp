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

}  // namespace

PortStatus faultFromStatus(int lpStatus) {
  // The error line is active low, the paper-out line active high.
  bool error = (lpStatus & LP_PERRORP) == 0;
  if (!error) return PortStatus::Ready;
  return (lpStatus & LP_POUTPA) != 0 ? PortStatus::OutOfPaper : PortStatus::IoError;
}

DevicePort::DevicePort(std::string path, std::chrono::milliseconds timeout)
    : path_(std::move(path)), timeout_(timeout) {}

DevicePort::~DevicePort() {
  finish();
}

bool DevicePort::open() {
  // Non-blocking, so that a printer that does not take a byte never holds the program beyond the
  // time-out; without a controlling terminal, so that a serial line or pty never becomes one.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return false;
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

int DevicePort::untakenBytes() const {
  int count = 0;
  if (fifo_) return ::ioctl(fd_, FIONREAD, &count) == 0 ? count : -1;
  if (terminal_) return ::ioctl(fd_, TIOCOUTQ, &count) == 0 ? count : -1;
  return -1;
}

// Each wait for the device lasts at most the time-out from the last byte it took. A SIGTERM,
// SIGHUP or Ctrl-C ends the wait at once: every line the device took before stays taken.
PortStatus DevicePort::send(std::string_view bytes) {
  Clock::time_point deadline = Clock::now() + timeout_;
  int untaken = -1;
  while (!bytes.empty()) {
    if (fd_ < 0 && !open()) {
      // Not there (switched off, unplugged), or a FIFO nobody reads yet: the printer may still
      // appear before the time-out.
      if (Clock::now() >= deadline) return PortStatus::TimedOut;
      pauseForPrinter(kSlice, deadline);
      continue;
    }
    // A printer that reports a fault takes nothing; it is reported at once rather than waited for.
    if (PortStatus fault = reportedFault(); fault != PortStatus::Ready) return fault;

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
      if (!hasStatus_) return PortStatus::IoError;
      if (PortStatus fault = reportedFault(); fault != PortStatus::Ready) return fault;
    }

    // A FIFO takes a write only once its reader has emptied a whole page of it: a reader that takes
    // a few bytes at a time makes progress all the same.
    const int now = untakenBytes();
    if (now >= 0 && untaken >= 0 && now < untaken) deadline = Clock::now() + timeout_;
    untaken = now;
    if (Clock::now() >= deadline) return PortStatus::TimedOut;
    pollfd ready{fd_, POLLOUT, 0};
    Clock::time_point asked = Clock::now();
    bool answered = waitForPrinter({&ready, 1}, std::min(deadline, asked + (now >= 0 ? kLook : kSlice)));
    if (answered && Clock::now() - asked < std::chrono::milliseconds{1}) {
      // Answered "ready" at once although the write was just refused: the driver cannot wait.
      pauseForPrinter(kPause, deadline);
    }
  }
  return PortStatus::Ready;
}

void DevicePort::finish() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace kestran
