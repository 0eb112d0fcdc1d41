#pragma once
// The built program in a real terminal: a tmux server of its own runs it in an 80 x 25 window, the
// test types with send-keys and reads the window with capture-pane.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/test_kit.h"

namespace kestran::testing {

// Whether tmux can be run here; the terminal tests are skipped without it.
bool tmuxInstalled();

// How the program is started in the window.
struct TmuxProgram {
  // KESTRAN_PRINTER as it stands; empty sends printed lines to printer.txt in the session's directory.
  std::string printer{};
  // Put on the program's command line before its name: LC_ALL, KESTRAN_PRINTER_TIMEOUT and the like.
  std::vector<std::pair<std::string, std::string>> environment{};
  // Files in the session's directory that take the program's standard output and standard error;
  // empty leaves them on the terminal.
  std::string outputFile{};
  std::string errorFile{};
  // The program's last screen stays in the pane after it has ended, instead of the terminal's own
  // screen coming back.
  bool keepLastScreen = false;
  // The program is typed at an interactive shell with job control (bash), as a user starts it,
  // instead of being the pane's own command. Its exit status is then what the test has the shell
  // write to the file "status".
  bool jobControlShell = false;
};

// One tmux server of its own, its socket in a temporary directory that is also the program's current
// directory, with the program in its only window; the server and the directory go with the object.
class TmuxSession {
 public:
  // Every wait of the session gives up after `hangGuard`: a guard against a hang, nothing more.
  explicit TmuxSession(std::chrono::milliseconds hangGuard = std::chrono::seconds(10));
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void start(const TmuxProgram& program = {});

  // A file in the program's current directory: written before the start, read at any time (empty
  // while it does not exist).
  void write(const std::string& name, std::string_view bytes) const { dir_.write(name, bytes); }
  std::string fileText(const std::string& name) const;
  void remove(const std::string& name) const { dir_.remove(name); }
  const std::filesystem::path& directory() const { return dir_.path(); }

  // The program's process id, once it has started (0 before).
  int programPid() const;
  // The terminal's modes (stty -g) before the program started and after it ended, as the shell
  // that ran it saw them.
  std::string modesBefore() const { return fileText("stty.before"); }
  std::string modesAfter() const { return fileText("stty.after"); }
  // A value of the pane as tmux keeps it (alternate_on, keypad_flag, keypad_cursor_flag...).
  std::string paneValue(const std::string& name);

  // Keys as tmux names them ("Enter", "C-c", "Left"); a key name tmux does not know is typed as text.
  void send(const std::vector<std::string>& keys);
  // Typed as it stands, letter for letter, then ENTER.
  void type(const std::string& answer);
  void resize(int width, int height);

  // The rows of the window, 1-based, each padded to 80 columns; with `history`, the lines scrolled
  // off its top come first.
  std::vector<std::string> rows(bool history = false);
  // Whether the text stands anywhere in the window.
  bool shows(const std::string& text);
  // "x,y" of the cursor, counted from 0.
  std::string cursor();
  // The program's exit status once it has ended.
  std::optional<int> exitStatus() const;
  // Waits for the program's end and gives its exit status (none when it did not end in time).
  std::optional<int> waitForExitStatus();

  // Polls until the condition holds, for at most the session's hang guard.
  bool waitFor(const std::function<bool()>& condition);
  // Polls until the text stands at the column (1-based) of the row.
  bool waitForText(int row, int column, const std::string& text);

  // The window, row by row, numbered: for the message of a failed check.
  std::string dump();

  // Whether the terminal description knows the Ctrl forms of the editing keys (Ctrl-End, say).
  bool ctrlKeysKnown() const { return ctrlKeysKnown_; }

 private:
  std::string capture(bool history);
  std::string tmux(std::vector<std::string> args);

  TempDir dir_;
  std::chrono::milliseconds hangGuard_;
  bool ctrlKeysKnown_ = false;
};

}  // namespace kestran::testing
