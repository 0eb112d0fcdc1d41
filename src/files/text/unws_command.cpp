/*
 * Runs the unws command: runCommand gets the usage text and cleanDocument, which passes the one
 * operand's bytes through Unws into an output held aside and delivers it at the end.
 */
#include "files/text/unws_command.h"

#include "files/cli/command_runner.h"
#include "files/io/files_error.h"
#include "files/text/unws.h"

namespace kestran::files {

const char* const kUnwsUsage =
    "usage: kestran-files unws FILE\n"
    "\n"
    "Writes a document file of a word processor's document mode, whose formatting\n"
    "is buried in its bytes, as plain text with CR LF line ends to standard output:\n"
    "the high bit of every byte is cleared, soft line ends stay line ends, soft\n"
    "spaces become spaces, a soft hyphen is kept as \"-\" where the line ends after\n"
    "it (print controls between them do not count) and dropped elsewhere, the\n"
    "print controls are dropped, dot-command lines are kept, and a Ctrl-Z ends the\n"
    "text.\n"
    "\n"
    "unws is not for plain text: clearing the high bits turns its accented letters\n"
    "into others. kestran-files text makes plain text ready for KESTRAN.\n"
    "\n"
    "  -h, --help   this help\n"
    "\n"
    "Exit status: 0 written; 2 a usage error or a file that cannot be read.\n";

namespace {

// A wrong number of operands is refused before a file is asked for. An exception while reading
// leaves before deliver is reached.
void cleanDocument(const ParsedArguments& parsed, CommandRun& run) {
  if (parsed.operands.size() != 1) throw UsageProblem{"unws needs one FILE"};
  InputFile& input = run.input(parsed.operands.front());
  // Read and cleaned a block at a time; the text waits aside until the whole file is read.
  AsideFile& text = run.output("");
  Unws cleaning([&](std::string_view bytes) { text.write(bytes); });
  const std::unique_ptr<ByteSource> document = input.stream();
  // The loop reads to the end of the file even after a Ctrl-Z; Unws ignores what follows it.
  char block[1 << 16];
  while (const std::size_t got = document->read(block, sizeof block)) cleaning.write({block, got});
  // Unws holds back text until it has a full block, so without this call the tail, or the whole of
  // a short document, would be missing from what is delivered.
  cleaning.finish();
  run.deliver();
}

}  // namespace

int unwsCommand(const std::vector<std::string>& arguments) {
  return runCommand("unws", kUnwsUsage, arguments, {}, cleanDocument);
}

}  // namespace kestran::files
