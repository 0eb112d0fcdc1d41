// What the guide, the manual page and the printers' page of docs/ say the program writes on standard error
// when it stops, run: every line they quote below a stop message is taken from a run of the built program
// through the pipe console (with the run's own folder written as the documents' example folder), and
// must stand in the documents as it is written; the statuses they give for signals and for a print
// job that fails are the program's. A changed wording in the program or the documents fails here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/documents.h"
#include "support/envelope_stream.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::envelopeList;
using testing::fileBytes;
using testing::filled;
using testing::guideSays;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;
using testing::toEnvelopeBatch;

const fs::path kSource = KESTRAN_SOURCE_DIR;
const std::string kAt = " at address 1C4A:0E37";

void manualSays(const std::string& text) {
  testing::manualSays("kestran.1", text);
}
// The printers' page of docs/, which has every reason a printer stop gives.
void printersPageSays(const std::string& text) {
  testing::pageSays("printers.md", text);
}

// The folder the documents' examples are run in, and where their printer file would be.
const std::string kExampleFolder = "/home/ann/letters";
const std::string kExampleHome = "/home/ann";

// A folder holding the sample files, for a run of the program.
struct Folder {
  TempDir dir;
  std::string path;  // as the program names it

  Folder() {
    for (const char* name : {"DEMOROLL.WS", "DEMOFRM1.WS", "DEMOFRM3.WS"}) {
      fs::copy_file(kSource / "examples" / name, dir.path() / name);
    }
    path = fs::canonical(dir.path()).string();
  }
};

// Standard error, line by line, the tones left out, with `from` written as `to`.
std::vector<std::string> errorLines(const ProgramRun& run, const std::string& from = "",
                                    const std::string& to = "") {
  std::string errors = run.errors;
  std::erase(errors, '\a');
  if (!from.empty()) {
    for (std::size_t at; (at = errors.find(from)) != std::string::npos;) errors.replace(at, from.size(), to);
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = errors.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(errors.substr(at, end - at));
  }
  return lines;
}

// The screen shows the stop message alone, as it always has.
void expectScreenShowsOnly(const ProgramRun& run, const std::string& message) {
  const auto screens = run.screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(std::find(screens.back().begin(), screens.back().end(), message), screens.back().end());
  for (const std::string& row : screens.back()) {
    EXPECT_EQ(row.find("KESTRAN looked for"), std::string::npos) << row;
    EXPECT_EQ(row.find("highest entry"), std::string::npos) << row;
  }
}

const std::string kLetterSetup = "1\n\nY\nLET\nDEMOROLL.WS\nDEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\n";

// ---- Files that are not found.

TEST(DocumentedStops, FileNotFoundNamesTheFileAndTheFolder) {
  Folder folder;
  fs::create_directory(folder.dir.path() / "sub");
  {
    SCOPED_TRACE("a name that no file has");
    const ProgramRun run = runProgram("1\n\nY\nLET\nROLL.TXT\n", {folder.dir.path(), "", {}});
    EXPECT_EQ(run.status, 1);
    const auto lines = errorLines(run, folder.path, kExampleFolder);
    ASSERT_EQ(lines.size(), 3u) << run.errors;
    EXPECT_EQ(lines[0], "File not found" + kAt);
    expectScreenShowsOnly(run, lines[0]);
    std::string block;
    for (const std::string& line : lines) block += line + " ";
    manualSays(block);
    // The guide shows the lines below the message, each wrapped to its width.
    guideSays(lines[1] + " " + lines[2]);
  }
  {
    SCOPED_TRACE("a name that only a folder has");
    const ProgramRun run = runProgram("1\n\nY\nLET\nSUB\n", {folder.dir.path(), "", {}});
    EXPECT_EQ(run.status, 1);
    const auto lines = errorLines(run, folder.path, kExampleFolder);
    ASSERT_EQ(lines.size(), 2u) << run.errors;
    manualSays(lines[1]);
    const std::string after = "KESTRAN looked for SUB in " + kExampleFolder + ": sub ";
    ASSERT_TRUE(lines[1].starts_with(after)) << lines[1];
    guideSays("the first line ends \"" + lines[1].substr(after.size()) + "\"");
  }
  {
    SCOPED_TRACE("an empty name");
    const ProgramRun run = runProgram("1\n\nY\nLET\n\n", {folder.dir.path(), "", {}});
    EXPECT_EQ(run.status, 1);
    const auto lines = errorLines(run);
    ASSERT_EQ(lines.size(), 2u) << run.errors;
    EXPECT_EQ(lines[0], "File not found" + kAt);
    manualSays(lines[1]);
    guideSays("for an empty name it is \"" + lines[1] + "\"");
  }
}

// The stops that carry no lines below their message stand alone on standard error.
TEST(DocumentedStops, OtherStopsStandAlone) {
  Folder folder;
  folder.dir.write("EMPTY.TXT", "");
  const struct {
    const char* what;
    std::string input;
    std::string message;
  } cases[] = {
      {"Overflow", "1\n\nY\nLET\nDEMOROLL.WS\nDEMOFRM1.WS\nN\n1E40\n", "Overflow" + kAt},
      {"Break", "1\n\nY\nLET\n", "*Break*"},
      {"an empty letter",
       "1\n\nY\nLET\nDEMOROLL.WS\nEMPTY.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\nJune 3\n\n1\nY\nY\nY\n",
       "Input past end" + kAt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = runProgram(c.input, {folder.dir.path(), "", {}});
    EXPECT_EQ(errorLines(run), std::vector<std::string>{c.message}) << run.errors;
  }
  manualSays(
      "Apart from those lines, the other messages (Overflow, Illegal function call, Disk Media Error, Disk "
      "not Ready, *Break*, and Input past end on an empty letter) stand alone on standard error.");
  guideSays("An empty letter stops with the message alone.");
}

// A typed name that is no DOS name: what makes it none, and the remedy, as the documents show them.
TEST(DocumentedStops, BadFileNumberSaysWhatMakesTheNameNoDosName) {
  Folder folder;
  const ProgramRun run = runProgram("1\n\nY\nLET\nmail/ROLL.TXT\n", {folder.dir.path(), "", {}});
  EXPECT_EQ(run.status, 1);
  const auto lines = errorLines(run);
  ASSERT_EQ(lines.size(), 5u) << run.errors;
  EXPECT_EQ(lines[0], "Bad file number" + kAt);
  expectScreenShowsOnly(run, lines[0]);
  std::string block;
  for (const std::string& line : lines) block += line + " ";
  manualSays(block);
  guideSays(lines[1] + " " + lines[2] + " " + lines[3] + " " + lines[4]);
}

// A batch stopped after an entry was printed whole says where to go on, as the documents show it: a
// batch of two from entry 10 of the sample list prints 10 and 12, and the input ends at the next
// addressee question.
TEST(DocumentedStops, AStoppedBatchSaysWhereToGoOn) {
  Folder folder;
  const ProgramRun run =
      runProgram(kLetterSetup + "CONT\nBATCH\n2\nNONE\nY\nJune 3\n\n10\nY\nY\n", {folder.dir.path(), "", {}});
  EXPECT_EQ(run.status, 130);
  const auto lines = errorLines(run);
  ASSERT_EQ(lines.size(), 3u) << run.errors;
  EXPECT_EQ(lines[0], "*Break*");
  std::string block;
  for (const std::string& line : lines) block += line + " ";
  manualSays(block);
  guideSays(lines[1] + " " + lines[2]);
}

// ---- Input past end in the list.

TEST(DocumentedStops, InputPastEndNamesTheListWhatWasAskedAndWhatItHolds) {
  Folder folder;
  std::string lf = fileBytes(kSource / "examples/DEMOROLL.WS");
  std::erase(lf, '\r');
  const std::string kEnvelopes = "1\n\nY\nENV\n";
  const std::string kLetters = "1\n\nY\nLET\n";
  const std::string kRun = "DEMOFRM1.WS\nN\nNONE\nY\nNONE\nY\nCONT\n";
  const struct Case {
    const char* when;  // when the program stops so
    std::string input;
    std::string list;  // ROLL.TXT, when the case needs a list of its own
    bool elsewhere;    // the guide and the manual page quote it too
    std::size_t gapLines = 0;  // a batch of envelopes stopped at a gap says what the list lacks
  } cases[] = {
      {"a letter for an addressee above every entry (21 in the sample list)",
       kLetterSetup + "CONT\nSEL\nNONE\nY\nJune 3, 1991\n\n21\n", "", true},
      {"a batch of letters or envelopes past the last entry",
       kLetterSetup + "CONT\nBATCH\n3\nNONE\nY\nJune 3, 1991\n\n15\nY\nY\n", "", true},
      {"a batch of letters or envelopes past the last entry",
       kEnvelopes + "DEMOROLL.WS\n\nY\nCONT\nBATCH\n3\nNONE\n20\nY\n", "", true},
      {"an envelope number that no line starts with", kEnvelopes + "DEMOROLL.WS\n\nY\nCONT\nSEL\nNONE\n7\n",
       "", true},
      {"the same, reached by a batch of envelopes",
       kEnvelopes + "DEMOROLL.WS\n\nY\nCONT\nBATCH\n3\nNONE\n5\nY\n", "", false, 1},
      {"a list without any line that ends in \"*\" (one with bare LF line ends, say)",
       kLetters + "ROLL.TXT\n" + kRun + "SEL\nNONE\nY\nJune 3\n\n1\n", lf, false},
      {"the return address asked for, and no line `RET`", kEnvelopes + "ROLL.TXT\n\nY\nCONT\nSEL\nNONE\n1\n",
       crlf({"1*", "Ann", "-", "Dear Ann"}), true},
      {"the list ends inside an entry, without its \"-\"", kEnvelopes + "ROLL.TXT\n\nN\nCONT\nSEL\nNONE\n1\n",
       crlf({"1*", "Ann", "2 Oak Row"}), true},
      {"the last entry has no salutation line",
       kLetters + "ROLL.TXT\n" + kRun + "SEL\nNONE\nY\nJune 3\n\n1\nY\nY\nY\n", crlf({"1*", "Ann", "-"}),
       true},
      {"a batch of envelopes reaches 16,777,215",
       kEnvelopes + "ROLL.TXT\n\nN\nCONT\nBATCH\n5\nNONE\n16777215\nY\n",
       crlf({"16777215*", "Zed", "-", "Dear Zed"}), false},
  };
  std::map<std::string, std::string> told;  // by when it stops
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.when) + "\n" + c.input);
    if (!c.list.empty()) folder.dir.write("ROLL.TXT", c.list);
    const ProgramRun run = runProgram(c.input, {folder.dir.path(), "|cat > /dev/null", {}});
    EXPECT_EQ(run.status, 1);
    const auto lines = errorLines(run);
    // A batch that printed an entry whole goes on to say where to go on (WhereToGoOn...).
    ASSERT_EQ(lines.size(), (std::string(c.when).find("batch") == std::string::npos ? 2u : 4u) + c.gapLines)
        << run.errors;
    EXPECT_EQ(lines[0], "Input past end" + kAt);
    expectScreenShowsOnly(run, lines[0]);
    // A letter batch and an envelope batch past the end are told alike.
    if (told.contains(c.when)) {
      EXPECT_EQ(lines[1], told[c.when]);
    }
    told[c.when] = lines[1];
    manualSays(lines[1]);
    if (c.elsewhere) guideSays(lines[1]);
  }
  // The guide says in words what a batch of envelopes and a list without entries add.
  const std::string one = told.at("an envelope number that no line starts with");
  const std::string batch = told.at("the same, reached by a batch of envelopes");
  const std::size_t highest = one.find(" Its highest");
  ASSERT_NE(highest, std::string::npos) << one;
  ASSERT_TRUE(batch.starts_with(one.substr(0, highest)) && batch.ends_with(one.substr(highest))) << batch;
  const std::string added = batch.substr(highest + 1, batch.size() - one.size() - 1);
  guideSays("A batch of envelopes adds \"" + added + "\" before the highest number.");
  EXPECT_NE(told.at("a list without any line that ends in \"*\" (one with bare LF line ends, say)")
                .find(" holds no entry (no line that ends in \"*\")."),
            std::string::npos);
  guideSays(
      "A list without any line that ends in \"*\" (one saved with bare LF line ends) \"holds no entry\".");
  guideSays(told.at("a batch of envelopes reaches 16,777,215"));
}

// ---- The printer.

// The setting and reason line of a printer's stop: the first line naming the setting.
std::string reasonLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.starts_with("KESTRAN_PRINTER=") || line.starts_with("printer.txt in the current directory"))
      return line;
  }
  return "";
}

TEST(DocumentedStops, PrinterExamplesAreWhatTheProgramWrites) {
  {
    SCOPED_TRACE("a printer file in a folder that does not exist");
    Folder folder;
    const std::string printer = folder.path + "/out/letters.txt";
    const ProgramRun run = runProgram("1\n\nY\nENV\nDEMOROLL.WS\n\nY\nCONT\nSEL\nNONE\n8\nY\n",
                                      {folder.dir.path(), printer, {}});
    EXPECT_EQ(run.status, 1);
    const auto lines = errorLines(run, folder.path, kExampleHome);
    ASSERT_EQ(lines.size(), 3u) << run.errors;
    EXPECT_EQ(lines[0], "Device Fault" + kAt);
    expectScreenShowsOnly(run, lines[0]);
    std::string block;
    for (const std::string& line : lines) block += line + " ";
    printersPageSays(block);
    guideSays(block);
  }
  {
    // A stand-in for lp sending a job to a queue that does not exist: it says what CUPS's lp says
    // and ends without reading, as lp does.
    SCOPED_TRACE("a queue that does not exist");
    Folder folder;
    fs::create_directory(folder.dir.path() / "bin");
    folder.dir.write("bin/lp",
                     "#!/bin/sh\necho 'lp: Error - The printer or class does not exist.' >&2\nexit 1\n");
    fs::permissions(folder.dir.path() / "bin/lp", fs::perms::owner_all);
    ProgramOptions options{folder.dir.path(), "|lp -d office", {}};
    options.environment = {{"PATH", folder.path + "/bin:" + std::getenv("PATH")}};
    const ProgramRun run =
        runProgram("1\n\nY\nENV\nDEMOROLL.WS\n\nY\nCONT\nSEL\nNONE\n8\nY\nN\nNONE\nNONE\nY\n", options);
    EXPECT_EQ(run.status, 1);
    const auto lines = errorLines(run);
    ASSERT_EQ(lines.size(), 4u) << run.errors;
    EXPECT_EQ(lines[0], "Device Fault" + kAt);
    EXPECT_TRUE(lines[3].starts_with("printer command: ")) << lines[3];
    std::string block;
    for (const std::string& line : lines) block += line + " ";
    printersPageSays(block);
    manualSays(block);
    printersPageSays("(lp's `" + lines[3].substr(std::string("printer command: ").size()) + "`, say)");
  }
}

// `form` with each of the printers' page's stand-ins (ERROR, T, N, NAME) as a word of its own replaced by its
// value.
std::string withValues(std::string form, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    form = std::regex_replace(form, std::regex("\\b" + name + "\\b"), value);
  }
  return form;
}

// Each reason the printers' page gives, in the form it gives it, is the one the program writes for
// that printer; a FIFO that nobody reads from is held open here without being read.
TEST(DocumentedStops, PrinterReasonsAreTheOnesTheReadmeLists) {
  const struct Case {
    const char* what;
    std::string printer;  // "{dir}" stands for the run's folder
    std::string form;     // as the printers' page gives it
    std::map<std::string, std::string> values;
    const char* timeout = "20";
    std::uint64_t fileSizeLimit = 0;
    int envelopes = 20;
    bool fifo = false;
  } cases[] = {
      {"a printer file in a missing folder",
       "{dir}/none/out.txt",
       "cannot open the printer file: ERROR",
       {{"ERROR", "No such file or directory"}}},
      {"a printer path that is a folder",
       "{dir}",
       "cannot open the printer file: ERROR",
       {{"ERROR", "Is a directory"}}},
      {"a file size limit",
       "out.txt",
       "writing to the printer file failed: ERROR (the file keeps every whole line printed before)",
       {{"ERROR", "File too large"}},
       "20",
       1000},
      {"a device whose writes fail",
       "/dev/full",
       "writing to the printer failed: ERROR",
       {{"ERROR", "No space left on device"}}},
      {"a device that is not there",
       "/dev/usb/kestran-unplugged",
       "cannot open the printer: ERROR (tried for T)",
       {{"ERROR", "No such file or directory"}, {"T", "0.3 s"}},
       "0.3"},
      {"a FIFO that is not read",
       "{dir}/fifo",
       "the printer did not take a byte for T",
       {{"T", "0.3 s"}},
       "0.3",
       0,
       2000,
       true},
      {"a command that fails",
       "|cat > /dev/null; exit 3",
       "the print command ended with exit status N",
       {{"N", "3"}}},
      {"a command killed",
       "|cat > /dev/null; kill -9 $$",
       "the print command was ended by signal N (NAME)",
       {{"N", "9"}, {"NAME", "Killed"}}},
      {"a command that ends without reading",
       "|exit 4",
       "the print command ended with exit status N before it had read the whole job",
       {{"N", "4"}}},
      {"a command that closes its input",
       "|exec 0<&-; sleep 5",
       "the print command stopped reading before the end of its job, and was ended",
       {}},
      {"a command that takes nothing",
       "|sleep 60",
       "the print command did not take a byte for T, and was ended",
       {{"T", "0.5 s"}},
       "0.5"},
      {"a command that does not end",
       "|cat > /dev/null; sleep 60",
       "the print command took the whole job but did not end within T, and was ended",
       {{"T", "0.5 s"}},
       "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(c.envelopes, {"Ann Able", "Oak Road"}));
    std::string printer = c.printer;
    if (printer.starts_with("{dir}")) printer.replace(0, 5, dir.path().string());
    int reader = -1;
    if (c.fifo) {
      ASSERT_EQ(mkfifo(printer.c_str(), 0600), 0);
      reader = open(printer.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
    }
    ProgramOptions options{dir.path(), printer, {}};
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", c.timeout}};
    options.fileSizeLimit = c.fileSizeLimit;
    const ProgramRun run =
        runProgram(toEnvelopeBatch(std::to_string(c.envelopes)) + testing::kAfterBatchToTheEnd, options);
    if (reader >= 0) close(reader);
    EXPECT_EQ(run.status, 1);
    const std::string line = reasonLine(errorLines(run));
    const std::string prefix = line.substr(0, line.find(": ") + 2);
    ASSERT_TRUE(line.ends_with(".")) << run.errors;
    EXPECT_EQ(line.substr(prefix.size(), line.size() - prefix.size() - 1), withValues(c.form, c.values))
        << run.errors;
    // The table breaks a command's early end off its reason.
    const std::string early = " before it had read the whole job";
    if (c.form.ends_with(early)) {
      printersPageSays("`" + c.form.substr(0, c.form.size() - early.size()) + "`");
      printersPageSays("followed by `" + early + "` when it ended early");
    } else {
      printersPageSays("`" + c.form + "`");
    }
  }
  printersPageSays("The reasons, with ERROR the system's words, T the time-out and N a number:");
}

// A job that fails is told in place of whatever else ended the program, with the words the
// documents quote; the command takes a moment first, so that the other ending comes before its end.
TEST(DocumentedStops, AFailedJobIsToldOverWhateverElseEndedTheProgram) {
  const std::string printer = "|: > started; sleep 0.3; cat > /dev/null; exit 3";
  {
    SCOPED_TRACE("a batch that ran past the end of the list");
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(3, {"Ann Able"}));
    const ProgramRun run = runProgram(toEnvelopeBatch("5"), {dir.path(), printer, {}});
    EXPECT_EQ(run.status, 1);
    expectScreenShowsOnly(run, "Device Fault" + kAt);
    const auto lines = errorLines(run);
    ASSERT_GE(lines.size(), 5u) << run.errors;
    EXPECT_EQ(lines[0], "Device Fault" + kAt);
    const auto other = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.ends_with("Input past end at address 1C4A:0E37");
    });
    ASSERT_NE(other, lines.end()) << run.errors;
    ASSERT_NE(other + 1, lines.end()) << "the other stop's own line follows it";
    EXPECT_TRUE(other[1].starts_with("The batch ran past the end of LIST.TXT")) << other[1];
    const std::string had = other->substr(0, other->find("Input past end"));
    printersPageSays("then `" + had + "` and the other message with its own lines");
    guideSays("then \"" + had + "\" and this message with its lines.");
    manualSays(".B " + had + " and the other message with its lines");
  }
  std::map<std::string, std::string> signals;
  for (const auto& [name, number] :
       {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}}) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(3, {"Ann Able"}));
    ProgramOptions options{dir.path(), printer, {}};
    options.signal = number;
    options.signalWhenFile = dir.path() / "started";
    options.signalAtFileSize = 0;
    const ProgramRun run = runProgram(toEnvelopeBatch("3"), options);
    EXPECT_EQ(run.status, 1);
    expectScreenShowsOnly(run, "Device Fault" + kAt);
    const auto lines = errorLines(run);
    ASSERT_FALSE(lines.empty());
    const std::string ended = "The program had been ended by signal ";
    ASSERT_TRUE(lines.back().starts_with(ended)) << run.errors;
    signals[name] = lines.back();
  }
  printersPageSays("after a signal, `" + signals["SIGTERM"] + "`");
  manualSays(".B \"" + signals["SIGTERM"] + "\"");
  auto which = [&](const std::string& name) {
    const std::string& line = signals.at(name);
    return line.substr(std::string("The program had been ended by signal ").size(),
                       line.size() - std::string("The program had been ended by signal ").size() - 1);
  };
  printersPageSays("(`" + which("SIGHUP") + "` for SIGHUP, `" + which("SIGQUIT") + "` for SIGQUIT)");
}

// The statuses a signal ends the program with, and the job a command that keeps reading gets after
// it: every line printed before the signal, whole. The command waits a moment before it reads, so it
// is still taking the job when the signal comes, while the program prints or waits for the job's end.
TEST(DocumentedStops, SignalsEndTheProgramWithTheStatusesTheDocumentsGive) {
  std::map<std::string, std::string> statuses;
  const std::vector<std::pair<std::string, int>> sent = {
      {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}, {"SIGINT", SIGINT}};
  const int kEnvelopes = 100;
  for (const auto& [name, number] : sent) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(kEnvelopes, {"Ann Able", "Oak Road"}));
    ProgramOptions options{dir.path(), "|: > started; sleep 0.3; cat > job.txt", {}};
    options.signal = number;
    options.signalWhenFile = dir.path() / "started";
    options.signalAtFileSize = 0;
    const ProgramRun run = runProgram(toEnvelopeBatch(std::to_string(kEnvelopes)), options);
    const std::string job = fileBytes(dir.path() / "job.txt");
    const std::string all = testing::envelopeStream(1, kEnvelopes, {"Ann Able", "Oak Road"});
    EXPECT_FALSE(job.empty()) << run.errors;
    EXPECT_TRUE(job.ends_with("\r\n") && all.starts_with(job))
        << "whole lines: " << job.size() << " bytes of " << all.size() << "\n"
        << run.errors;
    statuses[name] = std::to_string(run.status);
  }
  EXPECT_EQ(statuses["SIGTERM"], std::to_string(128 + SIGTERM));
  printersPageSays(filled(
      "A command that keeps reading takes the whole job, every line printed before the signal, and the exit "
      "status is the signal's ({SIGTERM}, {SIGHUP}, {SIGQUIT}, {SIGINT}).",
      statuses));
  guideSays(filled("signal N (SIGTERM {SIGTERM}, SIGHUP {SIGHUP}, SIGQUIT {SIGQUIT})", statuses));
  guideSays(filled("status 128 plus the signal number: {SIGTERM}, {SIGHUP} and {SIGQUIT}.", statuses));
  manualSays(filled("Signal N (SIGTERM {SIGTERM}, SIGHUP {SIGHUP}, SIGQUIT {SIGQUIT})", statuses));
  manualSays(
      filled("the exit status is 128 plus the signal number ({SIGTERM}, {SIGHUP}, {SIGQUIT}).", statuses));
  manualSays(filled("End the program with .B *Break* and status {SIGINT}", statuses));
}

}  // namespace
}  // namespace kestran
