// What kestran-files does when its standard output fails, when its input is a pipe or never ends,
// when its output would be its input, and when it is stopped: each fault is told with status 2 and
// leaves the files as they were, through the built program.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 60;  // a run that hangs is killed long before ctest's own limit
constexpr const char* kLimit = "1048576";
const std::string kNeverEnds =
    ": it has not ended after 1048576 bytes, the most that is read from a pipe, a FIFO or a device "
    "(KESTRAN_FILES_INPUT_LIMIT sets another)\n";

// A list in which check finds something: entry 4 twice.
const std::string kList = crlf({"4*", "Ann Able", "1 Oak Road", "-", "Dear Ann:", "4*", "Bob Best", "-", "Hi"});

// Folders made by a test and the device nodes it needs in them, never the machine's own /dev.
struct Folder {
  TempDir dir;
  fs::path path() const { return dir.path(); }
  fs::path temporary() const { return dir.path() / "tmp"; }
  Folder() {
    fs::create_directory(temporary());
    dir.write("list.txt", kList);
    dir.write("rows.csv", "Name,Street\r\nAnn,Elm Row\r\nBob,Oak Lane\r\n");
  }
  // A character device node: 1,7 takes nothing (a full disk), 1,5 gives NUL bytes for ever.
  void node(const std::string& name, unsigned minor) const {
    ASSERT_EQ(::mknod((path() / name).c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << name;
  }
  Launch launch(std::vector<std::string> arguments) const {
    Launch launch;
    launch.arguments = std::move(arguments);
    launch.directory = path();
    launch.environment = {{"TMPDIR", temporary().string()}, {"KESTRAN_FILES_INPUT_LIMIT", kLimit}};
    return launch;
  }
  // What a run left in the temporary folder: nothing, once it has ended.
  std::vector<std::string> leftAside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary())) names.push_back(entry.path().filename());
    return names;
  }
};

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

std::string renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// Writes `bytes` into a FIFO once a reader has opened it, then closes it; gives up after a while
// when no reader comes, and stops when the reader goes (a write then fails with EPIPE, not SIGPIPE).
class FifoWriter {
 public:
  FifoWriter(fs::path fifo, std::string bytes, bool forever = false)
      : thread_([fifo = std::move(fifo), bytes = std::move(bytes), forever] {
          sigset_t pipe;
          sigemptyset(&pipe);
          sigaddset(&pipe, SIGPIPE);
          pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeout);
          int fd = -1;
          while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
          ::fcntl(fd, F_SETFL, 0);
          do {
            std::string_view rest = bytes;
            while (!rest.empty()) {
              const ssize_t put = ::write(fd, rest.data(), rest.size());
              if (put <= 0) {
                ::close(fd);
                return;
              }
              rest.remove_prefix(static_cast<std::size_t>(put));
            }
          } while (forever && std::chrono::steady_clock::now() < deadline);
          ::close(fd);
        }) {}
  ~FifoWriter() { thread_.join(); }

 private:
  std::thread thread_;
};

// A full disk under ">": every command, and the program's own words, end with status 2 and the
// system's reason, once, whether the output fits stdio's buffer or not.
TEST(FilesOutputFaults, AFullStandardOutputIsAFailure) {
  Folder folder;
  folder.node("full", 7);
  std::string letter;
  for (int i = 0; i < 20000; ++i) letter += "Dear friends, caf\xC3\xA9 at eight.\n";  // far past 4 KiB
  folder.dir.write("letter.txt", letter);
  const std::vector<std::vector<std::string>> commands = {
      {"import", "rows.csv"},
      {"export", "list.txt"},
      {"text", "letter.txt"},
      {"text", "--to-utf8", "list.txt"},
      {"unws", "letter.txt"},
      {"check", "list.txt"},
      {"--version"},
      {"--help"},
      {"text", "--help"},
#ifdef KESTRAN_FILES_PDF
      {"pdf", "list.txt"},
      {"labels", "list.txt"},
      {"labels", "--text", "list.txt"},
      {"labels", "--sheet", "list"},
#endif
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(joined(command));
    Launch launch = folder.launch(command);
    launch.output = folder.path() / "full";
    const FilesRun run = runFilesLaunched(launch, kTimeout);
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(occurrences(run.errors, "kestran-files: cannot write standard output: No space left on device\n"),
              1u)
        << run.errors;
    EXPECT_TRUE(run.errors.ends_with("No space left on device\n")) << run.errors;
    EXPECT_TRUE(folder.leftAside().empty());
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "full").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
}

// An input that never ends is refused at the documented size, naming the input, in a while and
// without filling the temporary folder; an empty pipe is no such input.
TEST(FilesOutputFaults, AnEndlessInputIsRefusedAtTheLimit) {
  Folder folder;
  folder.node("zero", 5);
  struct Case {
    std::vector<std::string> arguments;
    std::string says;  // after "kestran-files: "
  };
  const std::vector<Case> cases = {
      {{"export", "zero"}, "zero" + kNeverEnds},
      {{"text", "zero"}, "zero" + kNeverEnds},
      {{"text", "--to-utf8", "zero"}, "zero" + kNeverEnds},
      {{"unws", "zero"}, "zero" + kNeverEnds},
      {{"check", "zero"}, "zero" + kNeverEnds},
      {{"check", "--letter", "zero"}, "zero" + kNeverEnds},
      {{"import", "zero"}, "zero" + kNeverEnds},
#ifdef KESTRAN_FILES_PDF
      {{"labels", "zero"}, "zero" + kNeverEnds},
      {{"labels", "--text", "zero"}, "zero" + kNeverEnds},
      // NUL bytes are no printed text: refused at the first.
      {{"pdf", "zero"}, "zero: not printed text: byte 0x00 at page 1, line 1, column 1 (byte 1 of the file)\n"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const auto started = std::chrono::steady_clock::now();
    const FilesRun run = runFilesLaunched(folder.launch(c.arguments), kTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(kTimeout - 10));
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.errors.ends_with("kestran-files: " + c.says)) << run.errors;
    EXPECT_TRUE(folder.leftAside().empty());
  }
  // A FIFO whose writer never stops is refused the same way.
  ASSERT_EQ(::mkfifo((folder.path() / "feed").c_str(), 0600), 0);
  {
    const FifoWriter writer(folder.path() / "feed", kList, true);
    const FilesRun run = runFilesLaunched(folder.launch({"check", "feed"}), kTimeout);
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(run.errors, "kestran-files: feed" + kNeverEnds);
    EXPECT_EQ(run.output, "");
  }
  EXPECT_TRUE(folder.leftAside().empty());
}

// A FIFO, and a pipe on standard input named /dev/stdin, are read once and give what the same
// bytes in a regular file give.
TEST(FilesOutputFaults, APipeIsReadOnceAsAFileIsRead) {
  Folder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "feed").c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"export"},
      {"check"},
      {"check", "--list"},
      {"text", "--to-utf8"},
#ifdef KESTRAN_FILES_PDF
      {"labels", "--text"},
      {"labels", "--text", "--entries", "4-4"},
      {"labels"},
#endif
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(joined(command));
    std::vector<std::string> onFile = command;
    onFile.push_back("list.txt");
    const FilesRun fromFile = runFilesLaunched(folder.launch(onFile), kTimeout);
    EXPECT_NE(fromFile.output, "");
    for (const std::string name : {"feed", "/dev/stdin"}) {
      SCOPED_TRACE(name);
      std::vector<std::string> onPipe = command;
      onPipe.push_back(name);
      Launch launch = folder.launch(onPipe);
      if (name == "/dev/stdin") launch.input = folder.path() / "feed";
      const FifoWriter writer(folder.path() / "feed", kList);
      const FilesRun fromPipe = runFilesLaunched(launch, kTimeout);
      EXPECT_EQ(fromPipe.status, fromFile.status) << fromPipe.errors;
      EXPECT_EQ(fromPipe.errors, renamed(fromFile.errors, "list.txt", name));
      if (command.front() == "labels" && command.size() == 1) {
        EXPECT_TRUE(fromPipe.output.starts_with("%PDF-")) << fromPipe.output.substr(0, 20);
      } else {
        EXPECT_EQ(fromPipe.output, renamed(fromFile.output, "list.txt", name));
      }
    }
  }
}

// An output that is the input is refused before anything is read or written, whatever its name;
// a file that is no mailing list gives no CSV of a header alone.
TEST(FilesOutputFaults, RefusesAnOutputThatIsTheInputAndABinaryList) {
  Folder folder;
  folder.dir.write("roll.txt", kList);
  ASSERT_EQ(::link((folder.path() / "roll.txt").c_str(), (folder.path() / "other.txt").c_str()), 0);
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 37) % 256 == 10 ? 0 : (i * 37) % 256);
  folder.dir.write("binary.dat", binary);
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const std::string same = "kestran-files: {}: -o names the input itself, which would be lost; write to another file\n";
  const auto sameAs = [&](const std::string& name) {
    std::string text = same;
    return text.replace(text.find("{}"), 2, name);
  };
  const std::string notAList =
      "kestran-files: binary.dat: it is not a mailing list: no line of it is a header (a number and \"*\"), "
      "\"-\" or RET, so it has no entry to write\n";
  const std::vector<Case> cases = {
      {{"export", "-o", "roll.txt", "roll.txt"}, sameAs("roll.txt")},
      {{"export", "-o", "other.txt", "roll.txt"}, sameAs("other.txt")},
      {{"import", "-o", "rows.csv", "rows.csv"}, sameAs("rows.csv")},
      {{"export", "binary.dat"}, notAList},
      {{"export", "-o", "binary.csv", "binary.dat"}, notAList},
#ifdef KESTRAN_FILES_PDF
      {{"labels", "--text", "-o", "roll.txt", "roll.txt"}, sameAs("roll.txt")},
      {{"labels", "-o", "./other.txt", "roll.txt"}, sameAs("./other.txt")},
      {{"pdf", "-o", "roll.txt", "roll.txt"}, sameAs("roll.txt")},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const FilesRun run = runFilesLaunched(folder.launch(c.arguments), kTimeout);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, c.says);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(fileBytes(folder.path() / "roll.txt"), kList);
    EXPECT_EQ(fileBytes(folder.path() / "rows.csv"), "Name,Street\r\nAnn,Elm Row\r\nBob,Oak Lane\r\n");
    EXPECT_FALSE(fs::exists(folder.path() / "binary.csv"));
  }
  // Converting a text file in place stays allowed: it is read whole before it is replaced.
  const FilesRun inPlace = runFilesLaunched(folder.launch({"text", "-o", "other.txt", "roll.txt"}), kTimeout);
  EXPECT_EQ(inPlace.status, 0) << inPlace.errors;
}

// import checks the list while it is still aside: a stop while it tells what check found leaves
// FILE as it was. Standard error is a pipe of one page that the test has filled up to the notes
// before the findings, so the run waits at its first finding until the test stops it.
TEST(FilesOutputFaults, AStopWhileImportTellsItsFindingsLeavesTheFileAsItWas) {
  Folder folder;
  // Entry 1's street starts with 2: envelope 2 would start there.
  folder.dir.write("c.csv", "Name,Street\r\nAnn,2 Elm\r\nBob,Oak Lane\r\n");
  folder.dir.write("LIST.TXT", kList);
  const std::vector<std::string> arguments = {"import", "--first-number", "1", "-o", "LIST.TXT", "c.csv"};
  Folder rehearsal;
  rehearsal.dir.write("c.csv", "Name,Street\r\nAnn,2 Elm\r\nBob,Oak Lane\r\n");
  const FilesRun told = runFilesLaunched(rehearsal.launch(arguments), kTimeout);
  ASSERT_EQ(told.status, 0) << told.errors;
  const std::size_t findings = told.errors.find("LIST.TXT:3: ");
  ASSERT_NE(findings, std::string::npos) << told.errors;

  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const int capacity = ::fcntl(errors[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, static_cast<int>(findings));
  const std::string filler(static_cast<std::size_t>(capacity) - findings, '.');
  ASSERT_EQ(::write(errors[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  Launch launch = folder.launch(arguments);
  launch.errors = errors[1];
  const int pid = launchFiles(launch);
  ::close(errors[1]);
  // The notes fill the pipe; the first finding waits.
  int waiting = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeout);
  while (::ioctl(errors[0], FIONREAD, &waiting) == 0 && waiting < capacity &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(fileBytes(folder.path() / "LIST.TXT"), kList);
  ::kill(pid, SIGINT);
  const FilesRun stopped = waitForFiles(pid, launch, kTimeout);
  ::close(errors[0]);
  EXPECT_EQ(stopped.status, 128 + SIGINT);
  EXPECT_EQ(fileBytes(folder.path() / "LIST.TXT"), kList);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LIST.TXT", "c.csv", "list.txt", "rows.csv", "stdout", "tmp"}));
}

// A file's name is the user's data too: a control character in it reaches the terminal as \xNN,
// in a finding, a refusal and a note alike.
TEST(FilesOutputFaults, AFileNameShowsItsControlCharacters) {
  Folder folder;
  const std::string name = "roll\x1b]0;PWNED\x07.txt";
  const std::string shown = "roll\\x1b]0;PWNED\\x07.txt";
  folder.dir.write(name, kList);
  folder.dir.write("note\x1b[2J.txt", "a\x01" "b\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {{"check", name},
       shown + ":1: envelope 4 starts here, not at its header on line 6 (without the return address)\n" + shown +
           ":6: letters can never reach entry 4: entry of the same number on line 1\n",
       ""},
      {{"export", "missing" + name}, "", "kestran-files: missing" + shown + ": No such file or directory\n"},
      {{"text", "note\x1b[2J.txt"}, "ab\r\n", "kestran-files: note\\x1b[2J.txt: line 1: a control character (0x01) left out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const FilesRun run = runFilesLaunched(folder.launch(c.arguments), kTimeout);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors, c.errors);
  }
}

// unws reads its document a block at a time: 128 MiB of print controls take no more memory than a
// small file.
TEST(FilesOutputFaults, UnwsReadsItsDocumentAsItComes) {
  Folder folder;
  {
    const int fd = ::open((folder.path() / "big.ws").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(1 << 20, '\x81');
    for (int i = 0; i < 128; ++i) ASSERT_EQ(::write(fd, block.data(), block.size()), ssize_t{1 << 20});
    const std::string end = "Dear friends,\x8d\n";
    ASSERT_EQ(::write(fd, end.data(), end.size()), static_cast<ssize_t>(end.size()));
    ::close(fd);
  }
  const MeasuredRun run = runFilesMeasured(
      {"unws", "big.ws"}, folder.path(),
      kMemoryMeasured, kTimeout);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Dear friends,\r\n");
  EXPECT_LT(run.peakKilobytes, 96 * 1024);
}

}  // namespace
}  // namespace kestran::testing
