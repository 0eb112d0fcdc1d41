#include "files/cli/command_line.h"

#include <getopt.h>

#include <cstdio>

#include "console/message_text.h"
#include "files/cli/standard_output.h"

namespace kestran::files {

namespace {

constexpr std::string_view kAboutFile = "{}: {}";
constexpr std::string_view kFindingLine = "{}:{}: {}\n";
constexpr std::string_view kNeedsValue = "{} needs a value";
constexpr std::string_view kTakesNoValue = "{} takes no value";
constexpr std::string_view kNoSuchOption = "{} has no option {}";

}  // namespace

void say(std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
               static_cast<int>(message.size()), message.data());
}

void write(std::string_view bytes) {
  writeOut(bytes);
}

int usageError(std::string_view message, const char* usage) {
  say(message);
  std::fputs(usage, stderr);
  return kUsageError;
}

std::string aboutFile(std::string_view file, std::string_view message) {
  return filledInOrder(kAboutFile, {visibleText(file), std::string(message)});
}

std::string findingLine(std::string_view file, const Finding& finding) {
  return filledInOrder(kFindingLine, {visibleText(file), std::to_string(finding.line), finding.message});
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t at = text.find(separator);
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

ParsedArguments parseArguments(std::string_view command, const std::vector<std::string>& arguments,
                               std::initializer_list<OptionRule> options) {
  constexpr int kFirstLong = 256;  // getopt_long's codes of long options, above every character
  std::vector<option> table;
  std::string shortOptions = ":";
  for (const OptionRule& rule : options) {
    table.push_back({rule.name, rule.takesValue ? required_argument : no_argument, nullptr,
                     kFirstLong + static_cast<int>(table.size())});
    if (rule.shortName != 0) {
      shortOptions += rule.shortName;
      if (rule.takesValue) shortOptions += ':';
    }
  }
  // A short option's code is its character: the rule of that name.
  const auto ruleCode = [&](int code) {
    if (code >= kFirstLong) return code;
    int index = 0;
    for (const OptionRule& rule : options) {
      if (rule.shortName == code) break;
      ++index;
    }
    return kFirstLong + index;
  };
  table.push_back({nullptr, 0, nullptr, 0});

  // getopt_long reorders the pointers it is given, never the strings.
  const std::string name(command);
  std::vector<std::string> words(arguments);
  std::vector<char*> argv{const_cast<char*>(name.c_str())};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  ParsedArguments parsed;
  opterr = 0;
  optind = 0;  // starts getopt afresh, for each command run in the same process
  // The option at fault: getopt_long names a known long option by its code, a short one by its
  // character, and an unknown long one not at all, leaving it the word just read.
  const auto offending = [&]() -> std::string {
    if (optopt >= kFirstLong)
      return "--" + std::string(table[static_cast<std::size_t>(optopt - kFirstLong)].name);
    if (optopt != 0) return "-" + std::string(1, static_cast<char>(optopt));
    const std::string word = optind > 0 && optind <= argc ? argv[static_cast<std::size_t>(optind - 1)] : "";
    return word.substr(0, word.find('='));
  };
  for (;;) {
    const int code = getopt_long(argc, argv.data(), shortOptions.c_str(), table.data(), nullptr);
    if (code == -1) break;
    if (code == ':') throw UsageProblem{filledInOrder(kNeedsValue, {visibleText(offending())})};
    if (code == '?') {
      if (optopt >= kFirstLong) throw UsageProblem{filledInOrder(kTakesNoValue, {visibleText(offending())})};
      throw UsageProblem{filledInOrder(kNoSuchOption, {name, visibleText(offending())})};
    }
    parsed.options.push_back(
        {table[static_cast<std::size_t>(ruleCode(code) - kFirstLong)].name, optarg ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

}  // namespace kestran::files
