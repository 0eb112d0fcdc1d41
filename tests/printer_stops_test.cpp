// What the user reads on standard error when the printer stops the built program (through the pipe
// console): below the stop message, the printer setting in use, the system's reason and the likely
// remedy; the screen shows the stop message alone, as it always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/envelope_stream.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::envelopeList;
using testing::envelopeStream;
using testing::kAfterBatchToTheEnd;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;
using testing::toEnvelopeBatch;

// Every entry of the list gets this same address, so the entry number is what tells two envelopes
// apart in the expected messages. The full disk case spells out both the name and the entry
// numbers 7 and 8, and those numbers depend on how many bytes an envelope with these lines takes.
const std::vector<std::string> kAddress = {"Ann Able", "Oak Road"};
// Must stay above eight: the full disk case stops within the eighth envelope and needs more output
// than its limit of 1000 bytes.
constexpr int kEnvelopes = 20;

// Every "{dir}" in `text` becomes the run's directory.
std::string inDirectory(std::string text, const std::filesystem::path& dir) {
  // Each pass searches again from the start and replaces the first match, 5 being the length of
  // "{dir}". The loop ends when no match is left, so the directory's own path must not contain
  // that text.
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.string());
  return text;
}

// Each case runs the program in a fresh directory with the same batch of envelopes, varying only
// the printer setting, the preparation and the limits. Standard error is compared as a whole, so
// an extra, missing or reordered line fails the case.
TEST(PrinterStops, StandardErrorNamesThePrinterTheReasonAndTheRemedy) {
  // Continues a sentence after a comma, hence the small first letter; the cases add the line end
  // themselves.
  const std::string printAgain = "then print again from the letter or envelope that was being printed.";
  const std::string runByHand =
      "Run the command by hand to see what it needs (for lp, lpstat -p lists the queues).";
  const std::string lookAtTheQueue =
      "Look at the queue (for lp, lpstat -o) before printing the job again: a scheduler that wakes up later "
      "may still print it. A slow command needs a larger KESTRAN_PRINTER_TIMEOUT.";
  // The cases are aggregates filled in member order, so one that sets a late member must also
  // spell out those before it, as in "20", 0, true.
  struct Case {
    const char* label;
    std::string printer;  // KESTRAN_PRINTER ("{dir}" for the run's directory); empty leaves it unset
    // A nullptr here becomes an empty function, which is tested for before the call.
    std::function<void(const TempDir&)> prepare;
    // The first line has a second use: it is also the message looked for on the screen.
    std::string errors;  // all of standard error
    // Seconds, as text for the environment. A short value keeps the time-out cases quick, and it
    // reappears in their messages: "0.3" gives "tried for 0.3 s".
    const char* timeout = "20";
    // In bytes; 0 marks a case without a limit and skips the checks on a nearly full file.
    std::uint64_t fileSizeLimit = 0;
    // Needed where a case rests on file permissions, because root may write to a read-only file
    // and the expected "Permission denied" would not occur.
    bool unprivileged = false;
  } cases[] = {
      {"a printer file in a missing folder", "{dir}/none/out.txt", nullptr,
       "Device Fault at address 1C4A:0E37\n"
       "KESTRAN_PRINTER={dir}/none/out.txt: cannot open the printer file: No such file or directory.\n"
       "Create the folder {dir}/none, or set KESTRAN_PRINTER to a file in a folder that exists.\n"},
      {"a printer path that is a directory", "{dir}/out",
       [](const TempDir& d) { std::filesystem::create_directory(d.path() / "out"); },
       "Device Fault at address 1C4A:0E37\n"
       "KESTRAN_PRINTER={dir}/out: cannot open the printer file: Is a directory.\n"
       "It is a folder: set KESTRAN_PRINTER to a file in it, such as {dir}/out/printer.txt.\n"},
      {"the default printer file, not writable", "",
       [](const TempDir& d) {
         // Readable for the user the program runs as.
         std::filesystem::permissions(
             d.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                           std::filesystem::perms::others_exec);
         // The file has to exist before its write permission is taken away below.
         d.write("printer.txt", "");
         std::filesystem::permissions(d.path() / "printer.txt", std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::group_read |
                                                                    std::filesystem::perms::others_read);
       },
       "Device Fault at address 1C4A:0E37\n"
       "printer.txt in the current directory {dir} (KESTRAN_PRINTER is not set): cannot open the printer "
       "file: Permission denied.\n"
       "Make the file (or its folder) writable for you, or set KESTRAN_PRINTER to a file you can write.\n",
       "20", 0, true},
      {"a full disk (a file size limit)", "out.txt", nullptr,
       "Device Fault at address 1C4A:0E37\n"
       "KESTRAN_PRINTER=out.txt: writing to the printer file failed: File too large (the file keeps every "
       "whole line printed before).\n"
       "Raise the file size limit (ulimit -f) or set KESTRAN_PRINTER to another file, " +
           printAgain +
           "\n"
           // The file keeps seven envelopes whole, and the eighth is where to go on.
           "The last envelope printed whole is for entry 7 of LIST.TXT (Ann Able).\n"
           "The envelope for entry 8 of LIST.TXT (Ann Able) was not printed whole.\n"
           "To print it again and go on from there, answer 8 to ENTER YOUR ADDRESSEE NUMBER (A "
           "NUMERAL/NONE).\n",
       "20", 1000},
      {"a device that fails its writes", "/dev/full", nullptr,
       "Device Fault at address 1C4A:0E37\n"
       "KESTRAN_PRINTER=/dev/full: writing to the printer failed: No space left on device.\n"
       "Clear the printer's fault and check its connection, " +
           printAgain + "\n"},
      {"a device that is not there", "/dev/usb/kestran-unplugged", nullptr,
       "Device Timeout at address 1C4A:0E37\n"
       "KESTRAN_PRINTER=/dev/usb/kestran-unplugged: cannot open the printer: No such file or directory "
       "(tried for 0.3 s).\n"
       "Switch the printer on and connect it, or set KESTRAN_PRINTER to the device it has now.\n",
       "0.3"},
      {"a failing command", "|cat > /dev/null; echo \"no such queue\" >&2; exit 3", nullptr,
       "Device Fault at address 1C4A:0E37\n"
       "KESTRAN_PRINTER='|cat > /dev/null; echo \"no such queue\" >&2; exit 3': the print command ended with "
       "exit status 3.\n"
       "What it said follows; run it by hand to see what it needs (for lp, lpstat -p lists the queues).\n"
       "printer command: no such queue\n"},
      {"a command killed by a signal", "|cat > /dev/null; kill -9 $$", nullptr,
       "Device Fault at address 1C4A:0E37\n"
       "KESTRAN_PRINTER='|cat > /dev/null; kill -9 $$': the print command was ended by signal 9 (Killed).\n" +
           runByHand + "\n"},
      {"a stalled command", "|sleep 60", nullptr,
       "Device Timeout at address 1C4A:0E37\n"
       "KESTRAN_PRINTER='|sleep 60': the print command did not take a byte for 0.5 s, and was ended.\n" +
           lookAtTheQueue + "\n",
       "0.5"},
  };
  // All twenty envelopes as an undisturbed run would print them; a case's printer file is compared
  // with the beginning of this text.
  const std::string all = envelopeStream(1, kEnvelopes, kAddress);
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("LIST.TXT", envelopeList(kEnvelopes, kAddress));
    if (c.prepare) c.prepare(dir);
    ProgramOptions options{dir.path(), inDirectory(c.printer, dir.path()), {}};
    options.environment = {{"KESTRAN_PRINTER_TIMEOUT", c.timeout}};
    options.fileSizeLimit = c.fileSizeLimit;
    options.unprivileged = c.unprivileged;
    ProgramRun run = runProgram(toEnvelopeBatch(std::to_string(kEnvelopes)) + kAfterBatchToTheEnd, options);
    EXPECT_EQ(run.status, 1) << c.label;
    // The expected text goes through the same replacement as the setting, so both name this run's
    // directory.
    EXPECT_EQ(run.errors, inDirectory(c.errors, dir.path())) << c.label;
    // The screen shows the stop message alone.
    auto screens = run.screens();
    // Stops the test here, because back() below needs at least one screen.
    ASSERT_FALSE(screens.empty()) << c.label;
    // Cut before the line end, since a screen row is compared whole and must equal the message
    // exactly.
    const std::string message = c.errors.substr(0, c.errors.find('\n'));
    EXPECT_NE(std::find(screens.back().begin(), screens.back().end(), message), screens.back().end())
        << c.label;
    // A printer file that took some lines keeps them whole.
    const std::string printed = testing::fileBytes(dir.path() / "out.txt");
    // An empty file passes, being a prefix of length 0. Text longer than the full output fails,
    // because substr stops at the end of `all`.
    EXPECT_EQ(printed, all.substr(0, printed.size())) << c.label;
    // The guard also keeps the subtraction below from wrapping round: the limit is unsigned, and 0
    // - 100 would be a huge number.
    if (c.fileSizeLimit > 0) {
      // With the limit of 1000 the file must hold more than 900 bytes, so at most the line that
      // did not fit may be lacking, not a whole run of earlier ones.
      EXPECT_GT(printed.size(), c.fileSizeLimit - 100) << c.label;
      EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n") << c.label;
    }
  }
}

}  // namespace
}  // namespace kestran
