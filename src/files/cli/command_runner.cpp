/*
 * Gives each command's work one frame and turns its outcome into an exit status. runCommand parses
 * the arguments and passes them with a fresh CommandRun to the work, which opens its input, fills
 * its output and delivers it. Findings and refusals raise flags, and the status is read from them
 * when the work returns normally. A fault caught on the way out gives kUsageError instead. deliver
 * uses the aside file that output made, so output has to be called first.
 */
#include "files/cli/command_runner.h"

#include <cstdio>
#include <new>

#include "console/message_text.h"
#include "files/cli/standard_output.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

// Passed on as it is: it names the file already.
constexpr std::string_view kNoMemory =
    "{} ran out of memory: the input is too large for it (the manual page's LIMITS says which commands "
    "hold what they make in memory)";
constexpr std::string_view kOutputIsInput =
    "{}: -o names the input itself, which would be lost; write to another file";

}  // namespace

// Input and output may be asked for in either order: whichever call comes second compares the two,
// as only then are both known.
InputFile& CommandRun::input(const std::string& path) {
  input_ = std::make_unique<InputFile>(path);
  if (output_ && inPlace_ == InPlace::Refused && input_->isFile(destination_)) {
    throw InputFault{filledInOrder(kOutputIsInput, {visibleText(destination_)})};
  }
  return *input_;
}

AsideFile& CommandRun::output(const std::string& destination, InPlace inPlace) {
  inPlace_ = inPlace;
  // Tested before the aside file is made, so a refusal leaves the run without an output.
  if (inPlace == InPlace::Refused && input_ && !destination.empty() && input_->isFile(destination)) {
    throw InputFault{filledInOrder(kOutputIsInput, {visibleText(destination)})};
  }
  destination_ = destination;
  output_ = std::make_unique<AsideFile>(destination);
  return *output_;
}

void CommandRun::deliver(const std::function<void(AsideFile&, const std::string&)>& toFile) {
  if (destination_.empty()) {
    // Copied here rather than by the aside file, so that a fault of standard output is told.
    const std::unique_ptr<ByteSource> made = output_->open();
    copyOut(*made);
  } else if (toFile) {
    toFile(*output_, destination_);
  } else {
    output_->deliver();
  }
}

void CommandRun::note(std::string_view message) {
  say(message);
}

void CommandRun::finding(std::string_view message) {
  say(message);
  found_ = true;
}

void CommandRun::refusal(std::string_view message) {
  say(message);
  refused_ = true;
}

void CommandRun::checkFinding(std::string_view file, const Finding& found, Stream to, bool counts) {
  const std::string line = findingLine(file, found);
  if (to == Stream::Output) {
    write(line);
  } else {
    // findingLine ends the line itself; say would add the program's name and a second line feed.
    std::fputs(line.c_str(), stderr);
  }
  if (counts && !found.note) found_ = true;
}

int runCommand(std::string_view command, const char* usage, const std::vector<std::string>& arguments,
               std::initializer_list<OptionRule> options, const CommandWork& work) {
  CommandRun run(command);
  try {
    const ParsedArguments parsed = parseArguments(command, arguments, options);
    work(parsed, run);
  } catch (const UsageProblem& problem) {
    return usageError(problem.message, usage);
  } catch (const FilesError& error) {
    // An earlier finding no longer counts here: a run that found something and then failed gives
    // 2, not 1.
    say(error.message);
    return kUsageError;
  } catch (const StandardOutputFault&) {
    return kUsageError;  // told when standard output is closed
  } catch (const std::bad_alloc&) {
    say(filledInOrder(kNoMemory, {std::string(command)}));
    return kUsageError;
  }
  return run.status();
}

}  // namespace kestran::files
