// A print command's job end in the real full-screen terminal (tmux at 80 x 25): Ctrl-C typed while
// the program waits for the command ends the program with *Break* and 130, and every other key typed
// meanwhile waits for the next answer; and the command inherits none of the program's descriptors.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/envelope_stream.h"
#include "support/process_group.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using namespace std::chrono_literals;
using testing::envelopeList;
using testing::envelopeStream;
using testing::TempDir;

const std::vector<std::string> kAddress = {"Ann Able", "Oak Road"};

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls for at most a minute: a guard against a hang, nothing more.
bool waitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

// The program in a tmux server of its own; the shell notes its exit status in a file. `redirect` is
// put after the program's command line (to send its standard output elsewhere, say).
class Window {
 public:
  Window(const TempDir& dir, const std::string& printer, const std::string& timeout,
         const std::string& redirect = "")
      : dir_(dir) {
    std::ofstream(dir_.path() / "run.sh")
        << "cd '" << dir_.path().string() << "'\n"
        << "KESTRAN_PRINTER='" << printer << "' KESTRAN_PRINTER_TIMEOUT=" << timeout << " '" << KESTRAN_BINARY
        << "' 2> errors.txt " << redirect << "\n"
        << "echo $? > status\n";
    tmux("-f /dev/null new-session -d -x 80 -y 25 \"sh '" + (dir_.path() / "run.sh").string() + "'\"");
  }
  ~Window() { tmux("kill-server"); }

  // Typed as it stands, then ENTER.
  void type(const std::string& text) {
    if (!text.empty()) tmux("send-keys -l '" + text + "'");
    tmux("send-keys Enter");
  }
  void key(const std::string& name) { tmux("send-keys " + name); }

  bool shows(const std::string& text) {
    std::string file = (dir_.path() / "pane.txt").string();
    tmux("capture-pane -p", file);
    return fileText(file).find(text) != std::string::npos;
  }
  int exitStatus() {
    if (!waitFor([&] { return !fileText(dir_.path() / "status").empty(); })) return -1;
    return std::stoi(fileText(dir_.path() / "status"));
  }

 private:
  // Runs tmux on this window's server; its output goes to `output`, or nowhere.
  void tmux(const std::string& args, const std::string& output = "/dev/null") {
    std::system(
        ("tmux -S '" + (dir_.path() / "tmux.sock").string() + "' " + args + " > '" + output + "' 2>/dev/null")
            .c_str());
  }
  const TempDir& dir_;
};

TEST(PrinterWaitInTheTerminal, CtrlCEndsTheWaitAndOtherKeysWaitForTheirAnswer) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs tmux";
  struct Case {
    const char* label;
    std::string printer;
    const char* timeout;
    std::vector<std::string> duringTheWait;  // answers typed while the job's end waits
    bool ctrlC;
    int status;
  } cases[] = {
      // Takes nothing and never ends: only Ctrl-C ends the wait before the hour is up.
      {"Ctrl-C", "echo $$ > pid; sleep 3600", "3600", {"x"}, true, 130},
      // Takes the job and ends a few seconds later: the answers typed meanwhile are the next ones.
      {"keys typed ahead",
       "echo $$ > pid; cat > job.txt; sleep 3",
       "20",
       {"N", "NONE", "NONE", "Y"},
       false,
       0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(3, kAddress));
    Window window(dir, "|" + c.printer, c.timeout);
    ASSERT_TRUE(waitFor([&] { return window.shows("SCREEN DISPLAY MENU"); }))
        << c.label << ": the colour menu";
    // From the colour menu to a continuous batch of two envelopes, confirmed.
    for (const char* answer :
         {"1", "", "Y", "ENV", "LIST.TXT", "", "N", "CONT", "BATCH", "2", "NONE", "1", "Y"}) {
      window.type(answer);
    }
    ASSERT_TRUE(waitFor([&] { return fileText(dir.path() / "pid").size() > 1; })) << c.label;
    std::this_thread::sleep_for(300ms);  // into the wait, most likely; any moment is right
    for (const std::string& answer : c.duringTheWait) window.type(answer);
    if (c.ctrlC) window.key("C-c");
    EXPECT_EQ(window.exitStatus(), c.status) << c.label;
    if (c.ctrlC) {
      EXPECT_NE(fileText(dir.path() / "errors.txt").find("*Break*"), std::string::npos) << c.label;
    } else {
      EXPECT_EQ(fileText(dir.path() / "job.txt"), envelopeStream(1, 2, kAddress)) << c.label;
    }
    EXPECT_FALSE(testing::processGroupLives(std::stoi(fileText(dir.path() / "pid")))) << c.label;
  }
}

// A print command gets the job on its standard input and nothing else of the program's: not the
// terminal the program draws on (opened for itself when its standard output is redirected), not the
// list it is reading, not its signal pipe.
TEST(PrinterWaitInTheTerminal, PrintCommandInheritsNoDescriptorOfTheProgram) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs tmux";
  TempDir dir;
  dir.write("LIST.TXT", envelopeList(3, kAddress));
  // ls lists its own descriptors: 0 to 2 as the command was given them, and the listing itself.
  Window window(dir, "|ls -l /proc/self/fd > fds.txt; cat > job.txt", "20", "> screen.txt");
  ASSERT_TRUE(waitFor([&] { return window.shows("SCREEN DISPLAY MENU"); })) << "drawn on the terminal";
  for (const char* answer : {"1", "", "Y", "ENV", "LIST.TXT", "", "N", "CONT", "BATCH", "2", "NONE", "1", "Y",
                             "N", "NONE", "NONE", "Y"}) {
    window.type(answer);
  }
  EXPECT_EQ(window.exitStatus(), 0);
  EXPECT_EQ(fileText(dir.path() / "job.txt"), envelopeStream(1, 2, kAddress));

  const std::string listing = fileText(dir.path() / "fds.txt");
  std::vector<std::string> inherited;
  bool sawInput = false;
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;  // the "total" line
    const std::size_t number = line.rfind(' ', arrow - 1) + 1;
    const int fd = std::stoi(line.substr(number, arrow - number));
    const std::string target = line.substr(arrow + 4);
    if (fd == 0) sawInput = target.starts_with("pipe:");
    if (fd > 2 && !target.starts_with("/proc/")) inherited.push_back(line);
  }
  EXPECT_TRUE(sawInput) << listing;
  EXPECT_EQ(inherited, std::vector<std::string>{}) << listing;
}

}  // namespace
}  // namespace kestran
