// Lookups with a memory against lookups from the top over arbitrary bytes: a run of letter and
// envelope batches, with the list now and then changed between them, shows exactly the same entries,
// lines and stops either way. Between two steps the lookups with a memory look at the file, and read
// on in the file kept open while it is unchanged.
#include <cstdint>
#include <string>

#include "../tests/support/lookup_runs.h"
#include "../tests/support/memory_files.h"
#include "fuzz_support.h"

using namespace kestran;
using kestran::testing::MemoryFiles;
using kestran::testing::Runner;
using kestran::testing::Step;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Four bytes of steps and layout, then the list.
  if (size < 5) return 0;
  const std::size_t segmentBytes[] = {1, 16, 64, 4096};
  const std::size_t readSteps[] = {3, 64, 1000, 1 << 16};
  MemoryFiles files(readSteps[data[0] % 4]);
  std::string list(reinterpret_cast<const char*>(data) + 4, size - 4);
  // Now and then the list is stamped within the clock step of every scan, and each change rewrites
  // it in place under the same stamp, which only that rule tells from an unchanged file.
  const bool racy = (data[3] & 0x80) != 0;
  const FileTime ahead = ScanOrigin::now() + 3'600'000'000'000;
  files.put("LIST.WS", list);
  if (racy) files.rewriteStamped("LIST.WS", list, FileStamp{1, 1, list.size(), ahead, ahead});
  ListMemory memory(segmentBytes[(data[0] / 4) % 4]);
  Runner withMemory(files, &memory);
  Runner fromTheTop(files, nullptr);

  for (int i = 0; i < 6; ++i) {
    const std::uint8_t choice = data[1 + i % 3] >> (i / 3 * 4);
    Step step{(choice & 1) != 0 ? Step::LetterBatch : Step::EnvelopeBatch,
              static_cast<double>((data[1 + (i + 1) % 3] + 7 * i) % 24) - 1, 1 + (choice >> 1) % 8,
              (choice & 2) != 0};
    fuzzing::check(withMemory.run(step) == fromTheTop.run(step),
                   "the lookups with a memory show what those from the top show");
    // Now and then the list changes between two steps: a byte of it is changed, or it is cut.
    if ((choice & 8) != 0 && !list.empty()) {
      const std::size_t at = (data[3] * 131u + static_cast<unsigned>(i) * 17u) % list.size();
      if ((choice & 4) != 0) {
        list.resize(at);
      } else {
        list[at] = static_cast<char>(list[at] ^ 0x11);
      }
      if (racy) {
        files.rewriteStamped("LIST.WS", list, FileStamp{1, 1, list.size(), ahead, ahead});
      } else {
        files.put("LIST.WS", list);
      }
    }
  }
  return 0;
}
