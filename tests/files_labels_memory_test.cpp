// kestran-files labels reads its list twice and keeps none of it: a list of many entries costs no
// more memory than a small one, beyond what check keeps of each entry, whose findings labels repeats.
// Measured on the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

long peakOf(const std::vector<std::string>& arguments, const TempDir& dir, int expectedStatus) {
  const MeasuredRun run = runFilesMeasured(arguments, dir.path(), kMemoryMeasured, 600);
  EXPECT_EQ(run.status, expectedStatus) << run.errors;
  return run.peakKilobytes;
}

TEST(LabelsMemory, MemoryGrowsOnlyAsChecksDoes) {
  constexpr int kLarge = 120000;
  TempDir dir;
  dir.write("SMALL.TXT", listOfEntries(1000));
  const std::string large = listOfEntries(kLarge);
  dir.write("LARGE.TXT", large);
  EXPECT_GT(large.size(), 9u << 20);
  // What check itself keeps of each entry, measured on the same lists.
  const long checkGrowth = peakOf({"check", "LARGE.TXT"}, dir, 0) - peakOf({"check", "SMALL.TXT"}, dir, 0);

  struct Case {
    const char* what;
    std::vector<std::string> options;
  } cases[] = {
      {"continuous stock", {"--text"}},
#ifdef KESTRAN_FILES_PDF
      // cairo keeps a little of each page it has written, under 200 bytes: 4,000 pages here.
      {"sheets", {"--sheet", "2.625x1in-30"}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> small = {"labels"}, big = {"labels"};
    small.insert(small.end(), c.options.begin(), c.options.end());
    big.insert(big.end(), c.options.begin(), c.options.end());
    small.insert(small.end(), {"-o", "small.out", "SMALL.TXT"});
    big.insert(big.end(), {"-o", "large.out", "LARGE.TXT"});
    const long smallPeak = peakOf(small, dir, 0);
    const long bigPeak = peakOf(big, dir, 0);
    // Every entry was labelled, the last one too.
    const std::string made = fileBytes(dir.path() / "large.out");
    if (c.options.front() == "--text") {
      std::size_t lines = 0;
      for (std::size_t at = made.find("\r\n"); at != std::string::npos; at = made.find("\r\n", at + 2)) ++lines;
      EXPECT_EQ(lines, 6u * kLarge);
      EXPECT_TRUE(made.ends_with("Ms. Person Number 120000\r\nLinden Court\r\nSpringfield\r\n\r\n\r\n\r\n"));
    } else {
      EXPECT_NE(made.find("/Count 4000"), std::string::npos);
    }
    // Held in memory, the addresses of this list took some 40 MB more than check keeps.
    EXPECT_LT(bigPeak - smallPeak - checkGrowth, 6 * 1024)
        << "small " << smallPeak << " KB, large " << bigPeak << " KB, check grows " << checkGrowth << " KB";
  }
}

}  // namespace
}  // namespace kestran::testing
