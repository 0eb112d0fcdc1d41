// kestran-files check over arbitrary bytes, as a list and as a letter: it never crashes, its findings
// stand on lines of the file, and reading the bytes from a file kept aside (as check reads a pipe)
// gives the same findings as reading them in place.
#include <string>
#include <string_view>
#include <vector>

#include "files/check/letter_check.h"
#include "files/check/list_check.h"
#include "files/io/aside_file.h"
#include "files/io/byte_sources.h"
#include "fuzz_support.h"

using namespace kestran;
using namespace kestran::fuzzing;

namespace {

std::string said(const std::vector<files::Finding>& findings) {
  std::string text;
  for (const files::Finding& f : findings) text += std::to_string(f.line) + ": " + f.message + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const files::SourceOpener inMemory = [&] { return files::memorySource(bytes); };
  const std::vector<files::Finding> list = files::checkList(inMemory);
  files::checkLetter(inMemory);
  files::holdsList(inMemory);
  std::uint64_t lines = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++lines;
  }
  for (const files::Finding& f : list)
    check(f.line >= 1 && f.line <= lines, "a finding stands on a line of the file");
  files::AsideFile kept;
  kept.write(bytes);
  check(said(files::checkList([&] { return kept.open(); })) == said(list),
        "a file kept aside gives the findings of the same bytes in place");
  return 0;
}
