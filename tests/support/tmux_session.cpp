#include "support/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

namespace kestran::testing {
namespace {

using namespace std::chrono_literals;

// Runs a program without a shell between and returns what it wrote on standard output (empty when it
// failed).
std::string runCommand(const std::vector<std::string>& args, bool* succeeded = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "";
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (succeeded) *succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

bool found(const std::vector<std::string>& args) {
  bool ok = false;
  runCommand(args, &ok);
  return ok;
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool tmuxInstalled() {
  return found({"tmux", "-V"});
}

TmuxSession::TmuxSession(std::chrono::milliseconds hangGuard) : hangGuard_(hangGuard) {}

TmuxSession::~TmuxSession() {
  tmux({"kill-server"});
}

void TmuxSession::start(const TmuxProgram& program) {
  // No status line (it would take a row), and a pane that stays after the program has ended so its
  // exit status and last output can be read.
  std::string config = "set -g status off\nset -g remain-on-exit on\n";
  if (program.keepLastScreen) config += "setw -g alternate-screen off\n";
  // A description with the Ctrl forms of the editing keys, where the system has it.
  if (found({"infocmp", "tmux-256color"})) {
    config += "set -g default-terminal tmux-256color\n";
    ctrlKeysKnown_ = true;
  }
  dir_.write("tmux.conf", config);
  const std::filesystem::path& directory = dir_.path();

  auto inDirectory = [&](const std::string& name) { return shellQuoted((directory / name).string()); };
  std::string command;
  for (const auto& [name, value] : program.environment) command += name + "=" + shellQuoted(value) + " ";
  const std::string printer =
      program.printer.empty() ? (directory / "printer.txt").string() : program.printer;
  // The program notes its process id through the shell that becomes it.
  command += "KESTRAN_PRINTER=" + shellQuoted(printer) + " sh -c " +
             shellQuoted("echo $$ > " + inDirectory("program.pid") + "; exec \"$0\"") + " " +
             shellQuoted(KESTRAN_BINARY);
  if (!program.outputFile.empty()) command += " > " + inDirectory(program.outputFile);
  if (!program.errorFile.empty()) command += " 2> " + inDirectory(program.errorFile);
  if (program.jobControlShell) {
    // A shell as a user has it, with a prompt the test can wait for.
    tmux({"-f", (directory / "tmux.conf").string(), "new-session", "-d", "-s", "kestran", "-x", "80", "-y",
          "25", "-c", directory.string(), "env PS1='$ ' bash --norc --noprofile -i"});
    waitFor([&] { return shows("$ "); });
    tmux({"send-keys", "-t", "kestran", "-l", command});
    send({"Enter"});
    return;
  }
  // The shell notes the terminal's modes around the program, and its exit status, in files: tmux's
  // own record of the status can come late or not at all.
  command = "stty -g > " + inDirectory("stty.before") + "; " + command + "; status=$?; stty -g > " +
            inDirectory("stty.after") + "; echo $status > " + inDirectory("status");

  tmux({"-f", (directory / "tmux.conf").string(), "new-session", "-d", "-s", "kestran", "-x", "80", "-y",
        "25", "-c", directory.string(), command});
}

int TmuxSession::programPid() const {
  std::ifstream in(dir_.path() / "program.pid");
  int pid = 0;
  in >> pid;
  return pid;
}

std::string TmuxSession::paneValue(const std::string& name) {
  std::string out = tmux({"display-message", "-p", "-t", "kestran", "#{" + name + "}"});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string TmuxSession::fileText(const std::string& name) const {
  return fileBytes(dir_.path() / name);
}

void TmuxSession::send(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "kestran"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxSession::type(const std::string& answer) {
  // An empty answer is ENTER alone: tmux would refuse an empty literal.
  if (!answer.empty()) tmux({"send-keys", "-t", "kestran", "-l", answer});
  send({"Enter"});
}

void TmuxSession::resize(int width, int height) {
  tmux({"resize-window", "-t", "kestran", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxSession::capture(bool history) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "kestran"};
  if (history) args.insert(args.end(), {"-S", "-100"});
  return tmux(args);
}

std::vector<std::string> TmuxSession::rows(bool history) {
  const std::string text = capture(history);
  std::vector<std::string> out(1);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

bool TmuxSession::shows(const std::string& text) {
  return capture(false).find(text) != std::string::npos;
}

std::string TmuxSession::cursor() {
  std::string out = tmux({"display-message", "-p", "-t", "kestran", "#{cursor_x},#{cursor_y}"});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::optional<int> TmuxSession::exitStatus() const {
  std::ifstream in(dir_.path() / "status");
  int status = 0;
  if (!(in >> status)) return std::nullopt;
  return status;
}

std::optional<int> TmuxSession::waitForExitStatus() {
  waitFor([&] { return exitStatus().has_value(); });
  return exitStatus();
}

bool TmuxSession::waitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + hangGuard_;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

bool TmuxSession::waitForText(int row, int column, const std::string& text) {
  return waitFor([&] {
    std::vector<std::string> now = rows();
    return row < static_cast<int>(now.size()) && now[row].compare(column - 1, text.size(), text) == 0;
  });
}

std::string TmuxSession::dump() {
  std::string out;
  std::vector<std::string> now = rows();
  for (std::size_t r = 1; r < now.size(); ++r) out += std::to_string(r) + "|" + now[r] + "\n";
  return out;
}

std::string TmuxSession::tmux(std::vector<std::string> args) {
  args.insert(args.begin(), {"tmux", "-S", (dir_.path() / "tmux.socket").string()});
  return runCommand(args);
}

}  // namespace kestran::testing
