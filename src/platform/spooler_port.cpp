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
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/printer_fault.h"
#include "platform/printer_wait.h"

extern char** environ;

namespace kestran {

namespace {

using Clock = PrinterClock;
using std::chrono::milliseconds;

// How much of the command's standard error is kept for the user: its last lines are what tell why.
constexpr std::size_t kMessageTail = 4096;
// How often a job's end looks at what the command has taken, and whether it has ended.
constexpr milliseconds kLook{10};
// A command given up on has this long to end after SIGTERM before it is killed.
constexpr milliseconds kTermGrace{1000};
// A job ended by a signal or a Break waits at most this long for progress.
constexpr milliseconds kHurriedPatience{1000};
// A command that has stopped reading its job has this long to end on its own, so that its last
// words reach the user, before it is ended.
constexpr milliseconds kLastWords{500};

constexpr std::string_view kReportPrefix = "printer command: ";

// Where the job's end is hurried, what its explanation adds to say so.
constexpr std::string_view kWhileEnding = " while the program was ending";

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

// Each line of `text` that says something, with the prefix and a LF (a CR before it dropped). The
// command's words are bytes: a NUL among them shows as nothing, and the lines after it are kept.
std::string prefixedLines(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    std::erase(line, '\0');
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) {
      out += kReportPrefix;
      out += line;
      out += '\n';
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// Bytes written to the pipe that the command has not read yet; -1 when the pipe cannot tell.
int untakenBytes(int fd) {
  int count = 0;
  return fd >= 0 && ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

}  // namespace

SpoolerPort::SpoolerPort(std::string command, milliseconds timeout, std::string shell, std::string setting)
    : command_(std::move(command)),
      timeout_(timeout),
      setting_(setting.empty() ? printerSettingText("|" + command_) : std::move(setting)),
      shell_(std::move(shell)) {}

SpoolerPort::~SpoolerPort() {
  finish();
}

bool SpoolerPort::start() {
  reason_.clear();
  report_.clear();
  int input[2], errors[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    noteFailure("the print command could not be started: " + systemReason(errno), Remedy::FixTheCommand);
    return false;
  }
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    noteFailure("the print command could not be started: " + systemReason(errno), Remedy::FixTheCommand);
    ::close(input[0]);
    ::close(input[1]);
    return false;
  }
  fd_ = input[1];
  messages_ = errors[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  // The command's announcements (lp gives its request id) would land on the program's screen; its
  // complaints are kept, to be shown when its job fails.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that Ctrl-C at the keyboard ends the program but not a job half
  // delivered, and so that a command given up on is ended with everything it started; and the
  // signals that the program ignores or blocks are ordinary again for it.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&defaults, sig);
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
  ::close(input[0]);
  ::close(errors[1]);
  if (error != 0) {
    noteFailure("the print command could not be started: " + shell_ + ": " + systemReason(error),
                Remedy::FixTheCommand);
    closeInput();
    ::close(messages_);
    messages_ = -1;
    return false;
  }
  child_ = pid;
  exited_ = false;
  messageTail_.clear();
  // Written and read without blocking, so that a command that takes nothing is noticed at the
  // time-out, and its messages never hold the program.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  ::fcntl(messages_, F_SETFL, ::fcntl(messages_, F_GETFL) | O_NONBLOCK);
  return true;
}

PortStatus SpoolerPort::send(std::string_view bytes) {
  if (failure_ != PortStatus::Ready) return failure_;
  if (child_ < 0 && !start()) {
    failure_ = PortStatus::IoError;
    return failure_;
  }
  // Every send is whole lines, so the pipe is given whole lines only.
  if (held_.size() + bytes.size() > kPipeBlock) {
    if (PortStatus status = writeHeld(timeout_, ""); status != PortStatus::Ready) return status;
  }
  if (bytes.size() > kPipeBlock) return write(bytes, timeout_, "");
  held_.append(bytes);
  return PortStatus::Ready;
}

// The lines held are cleared only once the pipe has taken them: a wait cut short by a signal or
// Ctrl-C leaves them for the job's end.
PortStatus SpoolerPort::writeHeld(milliseconds patience, std::string_view whileEnding) {
  if (held_.empty()) return PortStatus::Ready;
  PortStatus status = write(held_, patience, whileEnding);
  held_.clear();
  return status;
}

// A command that exits or closes its input has stopped taking the job: a fault. One that leaves a
// byte untaken for `patience` does not answer, like a printer switched off.
PortStatus SpoolerPort::write(std::string_view bytes, milliseconds patience, std::string_view whileEnding) {
  BrokenPipeGuard guard;
  Clock::time_point deadline = Clock::now() + patience;
  int untaken = -1;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      ++writes_;
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + patience;
      untaken = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) return failJob(stoppedReading(whileEnding));
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      noteFailure("writing to the print command failed: " + systemReason(errno), Remedy::FixTheCommand);
      return failJob(PortStatus::IoError);
    }
    // A pipe takes a write only once the command has read a whole page of it: a command that reads
    // a few bytes at a time makes progress all the same.
    const int now = untakenBytes(fd_);
    if (now >= 0 && untaken >= 0 && now < untaken) deadline = Clock::now() + patience;
    untaken = now;
    if (Clock::now() >= deadline) {
      noteFailure("the print command did not take a byte for " + secondsText(patience) +
                      std::string(whileEnding) + ", and was ended",
                  Remedy::LookAtTheQueue);
      return failJob(PortStatus::TimedOut);
    }
    // A signal or Ctrl-C ends this wait; the job's end, at the program's end, decides its fate.
    pollfd ready[] = {{fd_, POLLOUT, 0}, {messages_, POLLIN, 0}};
    waitForPrinter(ready, std::min(deadline, Clock::now() + kLook));
    readMessages();
  }
  return PortStatus::Ready;
}

PortStatus SpoolerPort::endJob(JobEnd how) {
  if (child_ < 0) {
    // No job since the last end, or one that failed while printing and has been ended already.
    PortStatus failed = failure_;
    failure_ = PortStatus::Ready;
    return failed;
  }
  const milliseconds patience = how == JobEnd::Hurried ? std::min(timeout_, kHurriedPatience) : timeout_;
  const std::string_view whileEnding = how == JobEnd::Hurried ? kWhileEnding : "";
  try {
    // The last lines of the job go to the pipe first, with the patience of this end.
    if (PortStatus status = writeHeld(patience, whileEnding); status != PortStatus::Ready) {
      failure_ = PortStatus::Ready;  // told now, by this end
      return status;
    }
    PortStatus result = deliver(patience, how);
    closeJob(result);
    return result;
  } catch (...) {
    // Interrupted before a question: the command goes on taking its job, and the program's end
    // gives it the short wait. Interrupted at the program's end: nothing is left running, and the
    // job counts as not delivered.
    if (how == JobEnd::AtQuestion || child_ < 0) throw;
    giveUp();
    noteFailure(
        "the print command was ended before it had finished its job, when the program was interrupted",
        Remedy::LookAfterGivingUp);
    closeJob(PortStatus::IoError);
    throw;
  }
}

// The job lies partly in the pipe still: the command is given the time-out from each byte it takes
// to take the rest, then the end of its input, then the time-out to end. (After a wait before a
// question was cut short, this takes up the job where that wait left it.)
PortStatus SpoolerPort::deliver(milliseconds patience, JobEnd how) {
  const std::string whileEnding(how == JobEnd::Hurried ? kWhileEnding : "");
  Clock::time_point deadline = Clock::now() + patience;
  int untaken = -1;
  while (fd_ >= 0) {
    const int waiting = untakenBytes(fd_);
    if (waiting <= 0) break;
    if (untaken < 0 || waiting < untaken) {
      untaken = waiting;
      deadline = Clock::now() + patience;
    }
    if (reaped()) {
      noteFailure("the print command " + howItEnded() + " before it had read the whole job",
                  Remedy::FixTheCommand);
      return PortStatus::IoError;
    }
    if (readerGone()) return stoppedReading(whileEnding);
    if (Clock::now() >= deadline) {
      giveUp();
      noteFailure("the print command did not take a byte for " + secondsText(patience) + whileEnding +
                      ", and was ended",
                  Remedy::LookAtTheQueue);
      return PortStatus::TimedOut;
    }
    waitBriefly(deadline);
  }
  closeInput();
  if (!awaitEnd(patience)) {
    giveUp();
    noteFailure("the print command took the whole job but did not end within " + secondsText(patience) +
                    whileEnding + ", and was ended",
                Remedy::LookAtTheQueue);
    return PortStatus::TimedOut;
  }
  if (WIFEXITED(exitStatus_) && WEXITSTATUS(exitStatus_) == 0) return PortStatus::Ready;
  noteFailure("the print command " + howItEnded(), Remedy::FixTheCommand);
  return PortStatus::IoError;
}

// The command has closed its input before taking the whole job: a fault at once. It has a moment to
// end on its own, so that what it says about it reaches the user, and is then ended. (Cut short by
// a signal or Ctrl-C, the job is closed as failed.)
PortStatus SpoolerPort::stoppedReading(std::string_view when) {
  closeInput();
  std::string reason = "the print command stopped reading before the end of its job";
  reason += when;
  bool ended = false;
  try {
    ended = awaitEnd(kLastWords);
  } catch (...) {
    noteFailure(reason, Remedy::FixTheCommand);
    giveUp();
    closeJob(PortStatus::IoError);
    failure_ = PortStatus::IoError;
    throw;
  }
  // A command that ends in that moment is told as one that ended without reading its whole job,
  // whichever of its closed input and its end was seen first.
  if (ended) {
    reason = "the print command " + howItEnded() + " before it had read the whole job";
  } else {
    giveUp();
    reason += ", and was ended";
  }
  noteFailure(reason, Remedy::FixTheCommand);
  return PortStatus::IoError;
}

// The job failed while printing (the reason noted already): nothing of the command is left running.
PortStatus SpoolerPort::failJob(PortStatus fault) {
  giveUp();
  closeJob(fault);
  failure_ = fault;
  return fault;
}

// Waits for the command to end, at most `patience`; false when it has not.
bool SpoolerPort::awaitEnd(milliseconds patience) {
  Clock::time_point deadline = Clock::now() + patience;
  while (!reaped()) {
    if (Clock::now() >= deadline) return false;
    waitBriefly(deadline);
  }
  return true;
}

// Waits a moment (until the command writes a message, or a signal or Ctrl-C ends the wait), and
// keeps what the command has said.
void SpoolerPort::waitBriefly(Clock::time_point deadline) {
  pollfd ready[] = {{messages_, POLLIN, 0}};
  waitForPrinter(ready, std::min(deadline, Clock::now() + kLook));
  readMessages();
}

bool SpoolerPort::reaped() {
  if (exited_) return true;
  if (child_ < 0) return false;
  int status = 0;
  pid_t r = ::waitpid(child_, &status, WNOHANG);
  if (r == child_) {
    exited_ = true;
    exitStatus_ = status;
  }
  return exited_;
}

// The command has closed its end of the pipe, although it may still be running.
bool SpoolerPort::readerGone() const {
  if (fd_ < 0) return false;
  pollfd state{fd_, POLLOUT, 0};
  return ::poll(&state, 1, 0) > 0 && (state.revents & POLLERR) != 0;
}

void SpoolerPort::readMessages() {
  if (messages_ < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(messages_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      // Nothing more will come; the descriptor is closed so that a wait no longer wakes on it.
      ::close(messages_);
      messages_ = -1;
      return;
    }
    if (n < 0) return;
    messageTail_.append(buffer, static_cast<std::size_t>(n));
    if (messageTail_.size() > kMessageTail) messageTail_.erase(0, messageTail_.size() - kMessageTail);
  }
}

// SIGTERM to the command's whole process group, SIGKILL a second later to whatever is left, and the
// command reaped: nothing it started holds the terminal or the printer. Never interrupted, so that
// it can run on the way out.
void SpoolerPort::giveUp() {
  closeInput();
  if (child_ < 0) return;
  if (!exited_) {
    ::kill(-child_, SIGTERM);
    Clock::time_point deadline = Clock::now() + kTermGrace;
    while (!reaped() && Clock::now() < deadline) std::this_thread::sleep_for(kLook);
  }
  if (::kill(-child_, 0) == 0) ::kill(-child_, SIGKILL);
  while (!exited_) {
    int status = 0;
    pid_t r = ::waitpid(child_, &status, 0);
    if (r == child_ || (r < 0 && errno != EINTR)) {
      exited_ = true;
      exitStatus_ = status;
    }
  }
}

void SpoolerPort::closeInput() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

// The job is over: its messages are kept for the user when it failed, and the next printed character
// starts a new command.
void SpoolerPort::closeJob(PortStatus result) {
  closeInput();
  held_.clear();
  readMessages();
  if (messages_ >= 0) {
    ::close(messages_);
    messages_ = -1;
  }
  if (result != PortStatus::Ready) report_ = prefixedLines(messageTail_);
  messageTail_.clear();
  child_ = -1;
  exited_ = false;
}

void SpoolerPort::finish() {
  if (child_ < 0) return;
  try {
    endJob(JobEnd::Patient);
  } catch (...) {
    // Interrupted at the very end: the job has been given up already.
  }
}

void SpoolerPort::noteFailure(std::string reason, Remedy remedy) {
  reason_ = std::move(reason);
  remedy_ = remedy;
}

std::string SpoolerPort::howItEnded() const {
  if (WIFSIGNALED(exitStatus_)) {
    const int signal = WTERMSIG(exitStatus_);
    return "was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  return "ended with exit status " + std::to_string(WEXITSTATUS(exitStatus_));
}

std::string SpoolerPort::faultExplanation() const {
  if (reason_.empty()) return report_;
  std::string_view remedy;
  switch (remedy_) {
    case Remedy::FixTheCommand:
      remedy = report_.empty()
                   ? "Run the command by hand to see what it needs (for lp, lpstat -p lists the "
                     "queues)."
                   : "What it said follows; run it by hand to see what it needs (for lp, lpstat -p "
                     "lists the queues).";
      break;
    case Remedy::LookAtTheQueue:
      remedy =
          "Look at the queue (for lp, lpstat -o) before printing the job again: a scheduler that wakes up "
          "later may still print it. A slow command needs a larger KESTRAN_PRINTER_TIMEOUT.";
      break;
    case Remedy::LookAfterGivingUp:
      remedy =
          "Look at the queue (for lp, lpstat -o) before printing the job again: part of it may have been "
          "delivered.";
      break;
  }
  return faultLines(setting_, reason_, remedy) + report_;
}

}  // namespace kestran
