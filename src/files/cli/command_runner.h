#pragma once
// What every kestran-files command does around its own work: reads its arguments with the shared
// parser, opens its input once, keeps its output aside until it is whole, and turns what it found
// into the exit status by one rule:
//   0  done, nothing found (notes, which say what the user may want to know, never count);
//   1  done, and something found that would misprint or was cut (a finding);
//   2  refused: a usage error, an input that cannot be read or converted, an output that cannot be
//      written (standard output too); nothing is delivered then.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/cli/command_line.h"
#include "files/io/aside_file.h"
#include "files/io/byte_sources.h"
#include "files/list/finding.h"

namespace kestran::files {

class CommandRun {
 public:
  explicit CommandRun(std::string_view command) : command_(command) {}

  // The input named on the command line, opened once; a file that cannot be opened is a FilesError.
  InputFile& input(const std::string& path);
  // The output for -o FILE (empty: standard output), kept aside until deliver(). An output that is
  // the input is a FilesError, unless the command converts a file in place (text): a list written
  // over by its own labels or its CSV is lost.
  enum class InPlace { Refused, Allowed };
  AsideFile& output(const std::string& destination, InPlace inPlace = InPlace::Refused);
  // The output is whole: it goes where it was meant for. `toFile`, when given, delivers it to a
  // file instead of AsideFile::deliver() (pdf and labels number a "#" in the name).
  void deliver(const std::function<void(AsideFile&, const std::string&)>& toFile = {});

  // "kestran-files: message" on standard error: a note, which leaves the status as it is.
  void note(std::string_view message);
  // The same for a finding, which makes the status 1.
  void finding(std::string_view message);
  // The same for a refusal of one of many inputs (check goes on with the next), which makes the
  // status 2.
  void refusal(std::string_view message);
  // A finding of check, "FILE:LINE: message", to standard output or standard error; it makes the
  // status 1 unless it is a note or `counts` is false.
  enum class Stream { Output, Errors };
  void checkFinding(std::string_view file, const Finding& found, Stream to, bool counts = true);

  int status() const { return refused_ ? kUsageError : found_ ? kFindings : kClean; }

 private:
  std::string command_;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<AsideFile> output_;
  std::string destination_;
  InPlace inPlace_ = InPlace::Refused;
  bool found_ = false;
  bool refused_ = false;
};

// A command's own work: reads its options (a bad one is a UsageProblem), then does its work on the
// run. A FilesError ends it with status 2 and its message; so does a fault of standard output.
using CommandWork = std::function<void(const ParsedArguments&, CommandRun&)>;

// Runs a command with its arguments: the status by the rule above.
int runCommand(std::string_view command, const char* usage, const std::vector<std::string>& arguments,
               std::initializer_list<OptionRule> options, const CommandWork& work);

}  // namespace kestran::files
