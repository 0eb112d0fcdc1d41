#pragma once
// A whole kit for dialog tests: scripted keys, recorded tones and screens, captured printer bytes and
// a temporary directory as the current directory.
#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer_prompt.h"
#include "console/kit.h"
#include "console/printer.h"
#include "console/printer_port.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "platform/host_directory.h"

namespace kestran::testing {

using ScreenRows = std::array<std::string, Screen::kRows>;  // rows 1..25 at [0..24], trailing blanks cut

ScreenRows rowsOf(const Screen& screen);

class ScriptedTerminal : public Terminal {
 public:
  // Types the characters of the text and then ENTER.
  void answer(std::string_view text);
  // Types the characters without ENTER.
  void type(std::string_view text);
  void press(KeyCode code);

  void answerStarts(const Screen& screen) override;
  // The next scripted key; Break when the script has run out.
  Key readKey(const Screen& screen) override;
  void programEnds(const Screen& screen, std::string_view message) override;
  void tone(Tone tone) override { tones.push_back(tone); }

  std::deque<Key> keys;
  std::vector<Tone> tones;
  std::vector<ScreenRows> answerScreens;  // the screen each time an answer started
  bool scriptRanOut = false;
  // Called each time an answer starts, with the screen: a test may change files there, as a user
  // may while the program waits.
  std::function<void(const ScreenRows&)> atAnswer;
};

class CapturePort : public PrinterPort {
 public:
  PortStatus send(std::string_view bytes) override;
  std::string bytes;
  PortStatus failWith = PortStatus::Ready;  // returned from the next send once set
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const;
  void remove(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// How a piece of dialog code ended.
struct Outcome {
  enum class Kind { Returned, ProgramEnd, Fatal, Break, Terminated };
  Kind kind;
  std::string message;  // the fatal message
};
Outcome runDialog(const std::function<void()>& dialog);

struct TestKit {
  TestKit();
  std::string row(int r) const;  // screen row r (1-based) without trailing blanks
  int beeps() const;
  int warnings() const;
  // Screen as it was when the n-th answer (0-based) started; negative counts from the end.
  const ScreenRows& answerScreen(int n) const;

  TempDir dir;
  ScriptedTerminal terminal;
  Screen screen{&terminal};
  AnswerPrompt prompt{screen, terminal};
  CapturePort port;
  Printer printer{port};
  HostDirectory files{dir.path().string()};
  Kit kit{screen, prompt, printer, files};
};

// The whole file, byte for byte; empty when there is none.
std::string fileBytes(const std::filesystem::path& path);

// CR LF joined lines: lines({"a", "b"}) is "a\r\nb\r\n".
std::string crlf(const std::vector<std::string>& lines);

}  // namespace kestran::testing
