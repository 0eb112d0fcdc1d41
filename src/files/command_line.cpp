/*
 * Puts together the text that commands print: messages go to standard error behind the program's
 * name, results to standard output.
 */
#include "files/command_line.h"

#include <cstdio>

namespace kestran::files {

void say(std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
               static_cast<int>(message.size()), message.data());
}

void write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int usageError(std::string_view message, const char* usage) {
  say(message);
  std::fputs(usage, stderr);
  return kUsageError;
}

std::string findingLine(std::string_view file, const Finding& finding) {
  return std::string(file) + ":" + std::to_string(finding.line) + ": " + finding.message + "\n";
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t at = text.find(separator);
    // Without a further separator this takes the whole rest: "a,,b" split at "," gives "a", "" and
    // "b", and an empty text gives one empty piece.
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

}  // namespace kestran::files
