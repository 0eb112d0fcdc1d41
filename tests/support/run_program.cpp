/*
 * Runs a program as a child process with its three standard streams on pipes, feeds it keys and
 * collects what it writes. The child sets its limits, user, directory and environment before exec,
 * while the parent drives the run from one poll loop. Form feeds counted in the collected output
 * pace the run: they can release the next answer, end a hold or trigger the signal. The loop ends
 * when both output pipes are at end of file or the deadline passes; then the child is reaped. The
 * rows of each screen are cut from the same output afterwards.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace kestran::testing {

std::vector<std::vector<std::string>> ProgramRun::screens() const {
  std::vector<std::vector<std::string>> all;
  std::size_t at = 0;
  while ((at = output.find("\f\n", at)) != std::string::npos) {
    at += 2;
    std::vector<std::string> rows;
    // Allowing `at` to equal the size keeps a last empty row: "\f\nAB\n" gives "AB" and "", then
    // `at` is 6, past the size of 5, where substr would throw.
    for (int r = 0; r < 25 && at <= output.size(); ++r) {
      std::size_t end = output.find('\n', at);
      if (end == std::string::npos) end = output.size();
      rows.push_back(output.substr(at, end - at));
      at = end + 1;
    }
    all.push_back(rows);
  }
  return all;
}

ProgramRun runProgram(const std::string& input, const ProgramOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The originals go once they are duplicated; a kept copy of in[1] would stop the program from
    // ever seeing the end of its input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (options.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_DFL);
      rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    // As nobody, the program is opened before the user changes: nobody may have no way into the
    // folder it was built in (a clone in /root, say), though it may run the program itself.
    int program = -1;
    if (options.unprivileged && geteuid() == 0) {
      program = open(options.binary.c_str(), O_RDONLY | O_CLOEXEC);
      if (program < 0) _exit(127);
      constexpr uid_t kNobody = 65534;
      // Groups go first and the user last, because after setuid the process no longer has the
      // right to change its groups.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    if (options.printer.empty()) {
      unsetenv("KESTRAN_PRINTER");
    } else {
      setenv("KESTRAN_PRINTER", options.printer.c_str(), 1);
    }
    // Set after the printer, so a KESTRAN_PRINTER entry here wins over `printer`.
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.binary.c_str()));
    for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (program >= 0) {
      fexecve(program, argv.data(), environ);
    } else {
      execv(options.binary.c_str(), argv.data());
    }
    // Reached when exec fails: 127 means the program could not be opened or run, 126 that its
    // setup failed.
    _exit(127);
  }
  // The parent must drop the child's ends, or its own write ends would keep the output pipes from
  // reaching end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A program may end before it has read all its keys; the write then fails with an error instead
  // of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  if (options.started) options.started(pid);

  ProgramRun run;
  std::string keys = input;
  // Answers still to come one by one, each after the screen that asks for it.
  std::vector<std::string> answers;
  std::size_t nextAnswer = 0;
  int screensSeen = 0;
  if (options.atEachScreen) {
    // Each answer keeps its newline: "1\n\nY" becomes "1\n", "\n" and "Y".
    for (std::size_t at = 0; at < keys.size();) {
      std::size_t end = keys.find('\n', at);
      end = end == std::string::npos ? keys.size() : end + 1;
      answers.push_back(keys.substr(at, end - at));
      at = end;
    }
    keys.clear();
  }
  std::size_t written = 0;
  bool inputOpen = true;
  bool signalled = false;
  bool signalledAgain = false;
  std::chrono::steady_clock::time_point signalledAt{};
  bool held = options.holdAfterScreens > 0;
  // The input stays open while more of it, or a signal, is still to come.
  auto keepOpen = [&] { return held || options.signal != 0 || nextAnswer < answers.size(); };
  // With a signal asked for, keepOpen stays true even after it is sent, so the input closes only
  // after the loop.
  if (keys.empty() && !keepOpen()) {
    close(in[1]);
    inputOpen = false;
  }
  auto fileTrigger = [&] {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(options.signalWhenFile, error);
    return !error && size >= options.signalAtFileSize;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outOpen) {
      outIndex = n;
      fds[n++] = {out[0], POLLIN, 0};
    }
    if (errOpen) {
      errIndex = n;
      fds[n++] = {err[0], POLLIN, 0};
    }
    // Polled only while keys are waiting: a pipe with room is always writable, and the loop would
    // spin.
    if (inputOpen && written < keys.size()) {
      inIndex = n;
      fds[n++] = {in[1], POLLOUT, 0};
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    bool watchFile =
        options.signal != 0 && !signalled && (!options.signalWhenFile.empty() || options.signalWhen);
    if (watchFile && (options.signalWhen ? options.signalWhen() : fileTrigger())) {
      kill(pid, options.signal);
      signalled = true;
      signalledAt = std::chrono::steady_clock::now();
    }
    const bool again = signalled && !signalledAgain && options.signalAgainAfter.count() > 0;
    if (again && std::chrono::steady_clock::now() - signalledAt >= options.signalAgainAfter) {
      kill(pid, options.signal);
      signalledAgain = true;
    }
    // A file or a condition cannot wake poll, so the wait is 5 ms while one is watched or a second
    // signal is due; 200 ms is enough to check the deadline.
    if (poll(fds, static_cast<nfds_t>(n), watchFile || again ? 5 : 200) < 0) continue;
    char buffer[65536];
    if (outIndex >= 0 && fds[outIndex].revents != 0) {
      ssize_t got = read(out[0], buffer, sizeof buffer);
      if (got <= 0)
        outOpen = false;
      else
        run.output.append(buffer, static_cast<std::size_t>(got));
      auto screens = std::count(run.output.begin(), run.output.end(), '\f');
      if (options.signal != 0 && !signalled && options.signalWhenFile.empty() && !options.signalWhen &&
          screens >= options.signalAfterScreens) {
        kill(pid, options.signal);
        signalled = true;
        signalledAt = std::chrono::steady_clock::now();
      }
      if (options.atEachScreen) {
        // One read may bring several screens: going from 1 seen to 3 makes two calls, for 2 and 3,
        // and queues up to two answers.
        for (; screensSeen < screens; ++screensSeen) {
          options.atEachScreen(screensSeen + 1);
          if (nextAnswer < answers.size()) keys += answers[nextAnswer++];
        }
        if (inputOpen && written == keys.size() && !keepOpen()) {
          close(in[1]);
          inputOpen = false;
        }
      }
      if (held && screens >= options.holdAfterScreens) {
        held = false;
        if (options.atHold) options.atHold();
        keys += options.laterInput;
        // When `laterInput` is empty nothing is left to write, so the write branch below would not
        // run to close the input.
        if (inputOpen && written == keys.size() && !keepOpen()) {
          close(in[1]);
          inputOpen = false;
        }
      }
    }
    if (errIndex >= 0 && fds[errIndex].revents != 0) {
      ssize_t got = read(err[0], buffer, sizeof buffer);
      if (got <= 0)
        errOpen = false;
      else
        run.errors.append(buffer, static_cast<std::size_t>(got));
    }
    if (inIndex >= 0 && fds[inIndex].revents != 0 && written < keys.size()) {
      // The pipe may take only part of the keys; `written` marks where the next write goes on,
      // even after more keys are appended.
      ssize_t put = write(in[1], keys.data() + written, keys.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put < 0 || (written == keys.size() && !keepOpen())) {
        close(in[1]);
        inputOpen = false;
      }
    }
  }
  if (inputOpen) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Exit status 3 stays 3, while death by SIGKILL (9), as after the deadline, gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace kestran::testing
