// -o onto what is not a plain file: a device, a FIFO or a socket is written in place and stays what
// it was; a descriptor named as /dev/stdout or /dev/fd/N is written as it stands; the faults of links,
// names and owners; and the signals that end a command while its output is kept aside. Every node is
// made for the test in its own folder: none of the machine's own is ever written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files_output_kit.h"
#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

struct stat lstatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Runs `command` with /bin/sh in `dir`, for the descriptors a shell opens (5>>log.txt); its status.
int shell(const std::string& command, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string companion() {
  return std::string("'") + KESTRAN_FILES_BINARY + "'";
}

// What arrives at a FIFO or a socket made in the test's folder, read on a thread of its own while
// the command runs.
class Receiver {
 public:
  enum class Kind { Fifo, Socket };
  Receiver(Kind kind, const fs::path& path) : kind_(kind) {
    if (kind == Kind::Fifo) {
      EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
      fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      // Held open, so that the reader sees no end before the command has opened the FIFO.
      keepOpen_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    } else {
      fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      EXPECT_LT(path.native().size(), sizeof address.sun_path);
      path.native().copy(address.sun_path, sizeof address.sun_path - 1);
      EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      EXPECT_EQ(::listen(fd_, 1), 0);
    }
    reader_ = std::thread([this] { receive(); });
  }
  ~Receiver() { received(); }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // Everything that arrived, once the command has ended.
  std::string received() {
    if (reader_.joinable()) {
      if (keepOpen_ >= 0) ::close(keepOpen_);
      keepOpen_ = -1;
      ended_ = true;
      reader_.join();
      ::close(fd_);
    }
    return bytes_;
  }

 private:
  void receive() {
    int from = fd_;
    for (;;) {
      pollfd ready{from, POLLIN, 0};
      const int polled = ::poll(&ready, 1, 50);
      if (polled == 0) {
        // A FIFO ends with its last writer; a socket nobody connected to, with the command.
        if (ended_ && kind_ == Kind::Socket) break;
        continue;
      }
      if (kind_ == Kind::Socket && from == fd_) {
        from = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (from < 0) break;
        continue;
      }
      char block[1 << 14];
      const ssize_t got = ::read(from, block, sizeof block);
      if (got > 0) {
        bytes_.append(block, static_cast<std::size_t>(got));
      } else if (got == 0 && ended_) {
        break;
      } else if (got == 0) {
        std::this_thread::sleep_for(5ms);  // no writer yet
      }
    }
    if (from != fd_) ::close(from);
  }

  Kind kind_;
  int fd_ = -1;
  int keepOpen_ = -1;
  std::atomic<bool> ended_{false};
  std::string bytes_;
  std::thread reader_;
};

// The inputs of every command that takes -o, and each command's arguments without it.
struct CommandCase {
  const char* what;
  std::vector<std::string> arguments;
};

void writeInputs(const TempDir& dir) {
  dir.write("c.csv", "Name,Street,City\r\nAnn Oakley,12 Elm Row,Springfield\r\nBo Reed,3 Oak Lane,Dover\r\n");
  dir.write("ROLL.WS", crlf({"1*", "Ann Oakley", "12 Elm Row", "Springfield", "-", "Dear Ann:", "2*",
                             "Bo Reed", "3 Oak Lane", "Dover", "-", "Dear Bo:"}));
  dir.write("note.txt", "F\xC3\xAAte in the square\n");
  dir.write("printed.txt", "Dear Ann,\r\nthe f\x88te is on Sunday.\r\n");
}

std::vector<CommandCase> commandsWithOutput() {
  std::vector<CommandCase> commands = {
      {"import", {"import", "c.csv"}},
      {"export", {"export", "ROLL.WS"}},
      {"text", {"text", "note.txt"}},
      {"text --to-utf8", {"text", "--to-utf8", "ROLL.WS"}},
  };
#ifdef KESTRAN_FILES_PDF
  commands.push_back({"pdf", {"pdf", "printed.txt"}});
  commands.push_back({"labels", {"labels", "ROLL.WS"}});
  commands.push_back({"labels --text", {"labels", "--text", "ROLL.WS"}});
#endif
  return commands;
}

// A PDF's dates ("(D:20270104221501Z)") left out, for PDFs made a second apart.
std::string withoutDates(std::string bytes) {
  for (std::size_t at = bytes.find("(D:"); at != std::string::npos; at = bytes.find("(D:", at + 1)) {
    bytes.erase(at + 3, bytes.find(')', at) - at - 3);
  }
  return bytes;
}

std::vector<std::string> withOutput(std::vector<std::string> arguments, const std::string& output) {
  arguments.insert(arguments.begin() + 1, {"-o", output});
  return arguments;
}

// A character device like /dev/null, made for the test: none but root may make one, and a folder on
// a file system mounted without devices cannot hold one that opens.
bool madeDevice(const fs::path& path, unsigned major, unsigned minor) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(major, minor)) != 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Each command writes its output into a FIFO's reader and a socket's listener, named directly and
// through a link, and the node stays what it was: the same output as on standard output arrives.
TEST(FilesOutputTargets, AFifoAndASocketAreWrittenInPlace) {
  for (const CommandCase& command : commandsWithOutput()) {
    for (const Receiver::Kind kind : {Receiver::Kind::Fifo, Receiver::Kind::Socket}) {
      for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(std::string(command.what) +
                     (kind == Receiver::Kind::Fifo ? " into a FIFO" : " into a socket") +
                     (throughLink ? " through a link" : ""));
        TempDir dir;
        writeInputs(dir);
        const FilesRun plain = runFiles(command.arguments, dir.path());
        ASSERT_EQ(plain.status, 0) << plain.errors;
        Receiver receiver(kind, dir.path() / "node");
        const mode_t type = lstatOf(dir.path() / "node").st_mode & S_IFMT;
        if (throughLink) fs::create_symlink("node", dir.path() / "link");
        const FilesRun run =
            runFiles(withOutput(command.arguments, throughLink ? "link" : "node"), dir.path());
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, "");
        const std::string received = receiver.received();
        EXPECT_EQ(received.size(), plain.output.size());
        EXPECT_TRUE(withoutDates(received) == withoutDates(plain.output));
        EXPECT_EQ(lstatOf(dir.path() / "node").st_mode & S_IFMT, type);
        if (throughLink) {
          EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
        }
      }
    }
  }
}

// A device like /dev/null takes the output and stays the same device; one like /dev/full refuses it,
// and the command says so with status 2.
TEST(FilesOutputTargets, ADeviceIsWrittenInPlaceAndItsFaultTold) {
  TempDir probe;
  if (!madeDevice(probe.path() / "null", 1, 3))
    GTEST_SKIP() << "making a device needs root, and a folder with devices";
  for (const CommandCase& command : commandsWithOutput()) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(command.what) + (throughLink ? " through a link" : ""));
      TempDir dir;
      writeInputs(dir);
      ASSERT_TRUE(madeDevice(dir.path() / "null", 1, 3));
      ASSERT_TRUE(madeDevice(dir.path() / "full", 1, 7));
      if (throughLink) {
        fs::create_symlink("null", dir.path() / "to-null");
        fs::create_symlink("full", dir.path() / "to-full");
      }
      const std::set<std::string> before = namesIn(dir.path());
      const std::string null = throughLink ? "to-null" : "null";
      const FilesRun run = runFiles(withOutput(command.arguments, null), dir.path());
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(run.output, "");
      const std::string full = throughLink ? "to-full" : "full";
      const FilesRun refused = runFiles(withOutput(command.arguments, full), dir.path());
      EXPECT_EQ(refused.status, 2);
      EXPECT_NE(refused.errors.find("cannot write " + full + ": No space left on device\n"),
                std::string::npos)
          << refused.errors;
      for (const auto& [name, minor] : {std::pair{"null", 3u}, std::pair{"full", 7u}}) {
        const struct stat info = lstatOf(dir.path() / name);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << name;
        EXPECT_EQ(info.st_rdev, ::makedev(1, minor)) << name;
      }
      EXPECT_EQ(namesIn(dir.path()), before);
    }
  }
}

// The faults of names: one row each, its folder made by `setUp`, the command run with -o `output`,
// and what must then hold.
struct NameCase {
  const char* what;
  std::function<void(const TempDir&)> setUp;
  std::string output;
  std::function<void(const fs::path& dir, const FilesRun& run)> check;
};

void runNameCases(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("note.txt", "Hello\n");
    c.setUp(dir);
    c.check(dir.path(), runFiles({"text", "-o", c.output, "note.txt"}, dir.path()));
  }
}

TEST(FilesOutputTargets, LinksAndNames) {
  const std::string old = "old list\r\n";
  const std::vector<NameCase> cases = {
      {"a link that points at nothing yet makes the file it points at",
       [](const TempDir& dir) {
         fs::create_directory(dir.path() / "lists");
         fs::create_symlink("lists/NEW.TXT", dir.path() / "ROLL.TXT");
       },
       "ROLL.TXT",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 0) << run.errors;
         EXPECT_TRUE(fs::is_symlink(dir / "ROLL.TXT"));
         EXPECT_EQ(fileBytes(dir / "lists/NEW.TXT"), "Hello\r\n");
         EXPECT_EQ(namesIn(dir / "lists"), std::set<std::string>{"NEW.TXT"});
       }},
      {"a file with a second name is written over, so that both names see the new text",
       [&](const TempDir& dir) {
         dir.write("ROLL.TXT", old + old + old);  // longer than the new text: its end must go
         fs::create_hard_link(dir.path() / "ROLL.TXT", dir.path() / "COPY.TXT");
         ::chmod((dir.path() / "ROLL.TXT").c_str(), 0640);
       },
       "ROLL.TXT",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 0) << run.errors;
         EXPECT_EQ(fileBytes(dir / "ROLL.TXT"), "Hello\r\n");
         EXPECT_EQ(fileBytes(dir / "COPY.TXT"), "Hello\r\n");
         EXPECT_EQ(lstatOf(dir / "ROLL.TXT").st_ino, lstatOf(dir / "COPY.TXT").st_ino);
         EXPECT_EQ(lstatOf(dir / "ROLL.TXT").st_mode & 07777, 0640u);
         EXPECT_EQ(namesIn(dir), (std::set<std::string>{"COPY.TXT", "ROLL.TXT", "note.txt"}));
       }},
      {"a folder is refused", [](const TempDir& dir) { fs::create_directory(dir.path() / "lists"); }, "lists",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 2);
         EXPECT_EQ(run.errors, "kestran-files: note.txt: cannot write lists: Is a directory\n");
         EXPECT_TRUE(fs::is_empty(dir / "lists"));
       }},
      {"a link to a folder is refused",
       [](const TempDir& dir) {
         fs::create_directory(dir.path() / "lists");
         fs::create_symlink("lists", dir.path() / "LISTS");
       },
       "LISTS",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 2);
         EXPECT_EQ(run.errors, "kestran-files: note.txt: cannot write LISTS: Is a directory\n");
         EXPECT_TRUE(fs::is_empty(dir / "lists"));
       }},
      {"a loop of links is refused",
       [](const TempDir& dir) {
         fs::create_symlink("B.TXT", dir.path() / "A.TXT");
         fs::create_symlink("A.TXT", dir.path() / "B.TXT");
       },
       "A.TXT",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 2);
         EXPECT_EQ(run.errors,
                   "kestran-files: note.txt: cannot write A.TXT: Too many levels of symbolic links\n");
         EXPECT_EQ(namesIn(dir), (std::set<std::string>{"A.TXT", "B.TXT", "note.txt"}));
       }},
      {"the caller's own link in a shared folder is followed",
       [&](const TempDir& dir) {
         fs::create_directory(dir.path() / "shared");
         ::chmod((dir.path() / "shared").c_str(), 01777);
         dir.write("ROLL.TXT", old);
         fs::create_symlink("../ROLL.TXT", dir.path() / "shared/roll.txt");
       },
       "shared/roll.txt",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 0) << run.errors;
         EXPECT_EQ(fileBytes(dir / "ROLL.TXT"), "Hello\r\n");
         EXPECT_TRUE(fs::is_symlink(dir / "shared/roll.txt"));
       }},
  };
  runNameCases(cases);
}

// What only root can set up: a file of another user, and a link another user planted in a shared
// folder, pointing at a file only root may read.
TEST(FilesOutputTargets, OwnersAndPlantedLinksAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  const std::string secret = "root's own\n";
  const std::vector<NameCase> cases = {
      {"a file of another user keeps its owner and group",
       [](const TempDir& dir) {
         dir.write("ROLL.TXT", "old\r\n");
         ASSERT_EQ(::chown((dir.path() / "ROLL.TXT").c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(::chmod((dir.path() / "ROLL.TXT").c_str(), 0604), 0);
       },
       "ROLL.TXT",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 0) << run.errors;
         EXPECT_EQ(fileBytes(dir / "ROLL.TXT"), "Hello\r\n");
         const struct stat info = lstatOf(dir / "ROLL.TXT");
         EXPECT_EQ(info.st_uid, kNobody);
         EXPECT_EQ(info.st_gid, kNobody);
         EXPECT_EQ(info.st_mode & 07777, 0604u);
       }},
      {"another user's link in a shared folder is not followed",
       [&](const TempDir& dir) {
         dir.write("secret", secret);
         ASSERT_EQ(::chmod((dir.path() / "secret").c_str(), 0600), 0);
         fs::create_directory(dir.path() / "shared");
         ASSERT_EQ(::chmod((dir.path() / "shared").c_str(), 01777), 0);
         fs::create_symlink("../secret", dir.path() / "shared/roll.txt");
         ASSERT_EQ(::lchown((dir.path() / "shared/roll.txt").c_str(), kNobody, kNobody), 0);
       },
       "shared/roll.txt",
       [&](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 2);
         EXPECT_EQ(
             run.errors,
             "kestran-files: note.txt: cannot write shared/roll.txt: shared/roll.txt is a link that another "
             "user made in a shared folder (one with the sticky bit), and it is not followed\n");
         EXPECT_EQ(fileBytes(dir / "secret"), secret);
         EXPECT_TRUE(fs::is_symlink(dir / "shared/roll.txt"));
         EXPECT_EQ(namesIn(dir / "shared"), std::set<std::string>{"roll.txt"});
       }},
      {"the shared folder's owner's link is followed",
       [&](const TempDir& dir) {
         dir.write("ROLL.TXT", "old\r\n");
         ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
         fs::create_symlink("ROLL.TXT", dir.path() / "roll.txt");
         ASSERT_EQ(::lchown((dir.path() / "roll.txt").c_str(), kNobody, kNobody), 0);
       },
       "roll.txt",
       [](const fs::path& dir, const FilesRun& run) {
         EXPECT_EQ(run.status, 0) << run.errors;
         EXPECT_EQ(fileBytes(dir / "ROLL.TXT"), "Hello\r\n");
       }},
  };
  runNameCases(cases);
}

// A descriptor the command was given, named as /dev/stdout names it (/proc/self/fd/N, /dev/fd/N, a
// link to one of them): written as it stands, appending where it was opened to append; never opened
// anew from the start of its file, and its link never replaced.
TEST(FilesOutputTargets, ADescriptorIsWrittenAsItStands) {
  struct DescriptorCase {
    const char* what;
    std::string command;  // run with sh, after `ln -s /proc/self/fd/1 stdout`
    int status;
    std::string log;  // log.txt afterwards, which held "old line\n"
  };
  const std::string text = companion() + " text -o ";
  const DescriptorCase cases[] = {
      {"/proc/self/fd/5 opened to append", "exec " + text + "/proc/self/fd/5 note.txt 5>>log.txt", 0,
       "old line\nHello\r\n"},
      {"/dev/fd/5 opened to append", "exec " + text + "/dev/fd/5 note.txt 5>>log.txt", 0,
       "old line\nHello\r\n"},
      {"a link to /proc/self/fd/1, as /dev/stdout is, with standard output appended to",
       "exec " + text + "stdout note.txt >>log.txt", 0, "old line\nHello\r\n"},
      {"a descriptor open only to read", "exec " + text + "/dev/fd/5 note.txt 5<log.txt 2>errors.txt", 2,
       "old line\n"},
      {"a descriptor that is not open", "exec " + text + "/dev/fd/7 note.txt 2>errors.txt", 2, "old line\n"},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("note.txt", "Hello\n");
    dir.write("log.txt", "old line\n");
    fs::create_symlink("/proc/self/fd/1", dir.path() / "stdout");
    EXPECT_EQ(shell(c.command, dir.path()), c.status);
    EXPECT_EQ(fileBytes(dir.path() / "log.txt"), c.log);
    EXPECT_EQ(fs::read_symlink(dir.path() / "stdout"), "/proc/self/fd/1");
    if (c.status != 0) {
      EXPECT_NE(fileBytes(dir.path() / "errors.txt").find(": Bad file descriptor\n"), std::string::npos)
          << fileBytes(dir.path() / "errors.txt");
    }
  }

  // Standard output a pipe: the pipe gets the text.
  TempDir dir;
  dir.write("note.txt", "Hello\n");
  const FilesRun piped = runFiles({"text", "-o", "/proc/self/fd/1", "note.txt"}, dir.path());
  EXPECT_EQ(piped.status, 0) << piped.errors;
  EXPECT_EQ(piped.output, "Hello\r\n");
}

// A run of kestran-files with every signal at its default, its input a pipe the test writes.
class SlowRun {
 public:
  SlowRun(const std::vector<std::string>& arguments, const fs::path& dir) {
    int input[2];
    EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      // SIGQUIT, SIGXFSZ and SIGXCPU would leave a core file beside the list.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      const int errors = ::open((dir / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (errors < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
      ::dup2(input[0], 0);
      ::dup2(errors, 1);
      ::dup2(errors, 2);
      std::vector<char*> argv{const_cast<char*>(KESTRAN_FILES_BINARY)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(KESTRAN_FILES_BINARY, argv.data());
      ::_exit(127);
    }
    ::close(input[0]);
    input_ = input[1];
  }
  ~SlowRun() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) ::kill(pid_, SIGKILL), ::waitpid(pid_, nullptr, 0);
  }
  SlowRun(const SlowRun&) = delete;
  SlowRun& operator=(const SlowRun&) = delete;

  void feed(std::string_view bytes) {
    EXPECT_EQ(::write(input_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Signals the run, ends its input, and gives its exit status (or 128 + the signal that ended it).
  int end(int signal) {
    ::kill(pid_, signal);
    ::close(input_);
    input_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

bool waitFor(const std::function<bool()>& condition) {
  for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// Each signal that ends a command, sent while its output waits aside for the rest of its input: the
// old file stays whole, and the file kept aside is gone with the command.
TEST(FilesOutputTargets, ASignalWhileTheOutputIsAsideLeavesTheOldFileAndNothingBeside) {
  struct SlowCommand {
    const char* what;
    std::vector<std::string> arguments;
    std::string firstInput;
  };
  std::vector<SlowCommand> commands = {
      {"import", {"import", "-o", "LIST.WS", "/dev/stdin"}, "Name,Street\r\nAnn Oakley,Elm Row\r\n"},
      {"text", {"text", "-o", "LIST.WS", "/dev/stdin"}, "1*\nAnn Oakley\n"},
  };
#ifdef KESTRAN_FILES_PDF
  commands.push_back({"pdf", {"pdf", "-o", "LIST.WS"}, "Dear Ann,\r\n"});
#endif
  const std::string old = crlf({"7*", "Old Entry", "-", "Dear Old:"});
  for (const SlowCommand& command : commands) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ, SIGUSR1, SIGALRM}) {
      SCOPED_TRACE(std::string(command.what) + " ended by " + sigabbrev_np(signal));
      TempDir dir;
      dir.write("LIST.WS", old);
      const std::set<std::string> before = namesIn(dir.path());
      SlowRun run(command.arguments, dir.path());
      run.feed(command.firstInput);
      // The file kept aside, and errors.txt, are there: the command waits for the rest of its input.
      ASSERT_TRUE(waitFor([&] { return namesIn(dir.path()).size() == before.size() + 2; }));
      EXPECT_EQ(run.end(signal), 128 + signal) << fileBytes(dir.path() / "errors.txt");
      EXPECT_EQ(fileBytes(dir.path() / "LIST.WS"), old);
      dir.remove("errors.txt");
      EXPECT_EQ(namesIn(dir.path()), before);
    }
  }
}

// Runs kestran-files under the test's trace and sends it `signal` as it enters its first fsync of
// a file `wanted` names by its path: the moment a whole output is made lasting, just before it
// takes its name. Its exit status (128 + the signal that ended it); 125 when it may not be traced.
int runSignalledAtSync(const std::vector<std::string>& arguments, const fs::path& dir,
                       const std::function<bool(const std::string& path)>& wanted, int signal, bool& sent) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int errors = ::open((dir / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errors < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(errors, 1);
    ::dup2(errors, 2);
    ::signal(signal, SIG_DFL);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    ::raise(SIGSTOP);
    std::vector<char*> argv{const_cast<char*>(KESTRAN_FILES_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(KESTRAN_FILES_BINARY, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  sent = false;
  for (;;) {
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    long passOn = 0;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (!sent && ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_fsync) {
        std::error_code error;
        const fs::path file = fs::read_symlink(
            "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]), error);
        if (!error && wanted(file.string())) {
          ::kill(pid, signal);
          sent = true;
        }
      }
    } else if (WSTOPSIG(status) != SIGTRAP) {
      passOn = WSTOPSIG(status);  // a signal for the program: it gets it
    }
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, passOn);
  }
}

// SIGTERM at the very end: while the finished output is synced to disk, before it takes its name.
// A PDF for "job-#.pdf" leaves no empty job-1.pdf; a list replaced leaves the old one whole; a list
// with a second name, written over in place, is never left half old and half new.
TEST(FilesOutputTargets, ASignalAsTheOutputIsSyncedLeavesNoEmptyOrHalfFile) {
  struct SyncCase {
    const char* what;
    std::vector<std::string> arguments;
    bool secondName;
    std::function<bool(const std::string& path)> synced;
    std::string expected;  // LIST.WS afterwards, in each of its names
  };
  const std::string old = "old list\r\n";
  std::vector<SyncCase> cases = {
      {"a list replaced",
       {"text", "-o", "LIST.WS", "note.txt"},
       false,
       [](const std::string& path) { return path.find("/.LIST.WS.") != std::string::npos; },
       old},
      {"a list with a second name, before it is written over",
       {"text", "-o", "LIST.WS", "note.txt"},
       true,
       [](const std::string& path) { return path.find("/.LIST.WS.") != std::string::npos; },
       old},
      {"a list with a second name, as it is written over",
       {"text", "-o", "LIST.WS", "note.txt"},
       true,
       [](const std::string& path) { return path.ends_with("/LIST.WS"); },
       "Hello\r\n"},
  };
#ifdef KESTRAN_FILES_PDF
  cases.push_back({"a PDF numbered from job-#.pdf",
                   {"pdf", "-o", "job-#.pdf", "printed.txt"},
                   false,
                   [](const std::string& path) { return path.find("/.job-#.pdf.") != std::string::npos; },
                   old});
#endif
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("note.txt", "Hello\n");
    dir.write("printed.txt", "Dear Ann,\r\n");
    dir.write("LIST.WS", old);
    if (c.secondName) fs::create_hard_link(dir.path() / "LIST.WS", dir.path() / "OTHER.WS");
    const std::set<std::string> before = namesIn(dir.path());
    bool sent = false;
    const int status = runSignalledAtSync(c.arguments, dir.path(), c.synced, SIGTERM, sent);
    if (status == 125) GTEST_SKIP() << "the tests may not trace the programs they run";
    EXPECT_TRUE(sent) << "the output was never synced";
    EXPECT_EQ(status, 128 + SIGTERM) << fileBytes(dir.path() / "errors.txt");
    EXPECT_EQ(fileBytes(dir.path() / "LIST.WS"), c.expected);
    if (c.secondName) {
      EXPECT_EQ(fileBytes(dir.path() / "OTHER.WS"), c.expected);
    }
    dir.remove("errors.txt");
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

}  // namespace
}  // namespace kestran::testing
