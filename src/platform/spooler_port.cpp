#include "platform/spooler_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

extern char** environ;

namespace kestran {

namespace {

using Clock = std::chrono::steady_clock;

// While the command's input is written, a broken pipe is reported as EPIPE and its SIGPIPE taken
// back, so that a command that stops reading can never kill the program, whatever the program's own
// handling of SIGPIPE.
class BrokenPipeGuard {
 public:
  BrokenPipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    sigset_t pending;
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~BrokenPipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
      timespec now{};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  BrokenPipeGuard(const BrokenPipeGuard&) = delete;
  BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

 private:
  sigset_t pipe_, saved_;
  bool alreadyPending_;
};

int millisUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 200));
}

}  // namespace

SpoolerPort::SpoolerPort(std::string command, std::chrono::milliseconds timeout, std::string shell)
    : command_(std::move(command)), timeout_(timeout), shell_(std::move(shell)) {}

SpoolerPort::~SpoolerPort() {
  finish();
}

bool SpoolerPort::start() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  int readEnd = ends[0];
  fd_ = ends[1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd, STDIN_FILENO);
  // The command's own messages (lp announces its request id) would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that Ctrl-C at the keyboard ends the program but not a job half
  // delivered; and the signals that the program ignores or blocks are ordinary again for it.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  char dashC[] = "-c";
  char* argv[] = {shell_.data(), dashC, command_.data(), nullptr};
  pid_t pid = -1;
  int error = posix_spawn(&pid, shell_.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(readEnd);
  if (error != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  child_ = pid;
  // Written without blocking, so that a command that takes nothing is noticed at the time-out.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

PortStatus SpoolerPort::send(std::string_view bytes) {
  if (failed_) return PortStatus::IoError;
  if (fd_ < 0 && child_ < 0 && !start()) {
    failed_ = true;
    return PortStatus::IoError;
  }
  PortStatus status = write(bytes);
  if (status != PortStatus::Ready) failed_ = true;
  return status;
}

// A command that exits or closes its input, or that leaves a byte untaken for the whole time-out,
// has stopped taking input: the printer reports an input/output error.
PortStatus SpoolerPort::write(std::string_view bytes) {
  if (fd_ < 0) return PortStatus::IoError;
  BrokenPipeGuard guard;
  Clock::time_point deadline = Clock::now() + timeout_;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + timeout_;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return PortStatus::IoError;
    if (Clock::now() >= deadline) return PortStatus::IoError;
    pollfd ready{fd_, POLLOUT, 0};
    ::poll(&ready, 1, millisUntil(deadline));
  }
  return PortStatus::Ready;
}

// A short job lies whole in the pipe before the command has even started, so a command that ends
// without reading is not met by a write. Before its input is closed, the command is given the time-out
// to take what is waiting there.
bool SpoolerPort::jobTaken() {
  Clock::time_point deadline = Clock::now() + timeout_;
  for (;;) {
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting == 0) return true;
    if (::waitpid(child_, nullptr, WNOHANG) == child_) {
      child_ = -1;
      return false;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{std::min(5, millisUntil(deadline))});
  }
}

void SpoolerPort::finish() {
  if (fd_ >= 0) {
    if (child_ > 0 && !failed_ && !jobTaken()) lost_ = true;
    ::close(fd_);
    fd_ = -1;
  }
  if (child_ > 0) {
    // The job is complete only when the command has taken its end of input and ended.
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

}  // namespace kestran
