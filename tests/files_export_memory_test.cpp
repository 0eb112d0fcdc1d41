// kestran-files export writes each row as it reads its entry: a list of many entries costs no more
// memory than a small one. Measured on the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

// The sanitizers of the test build keep freed memory aside to catch its use; here memory is what is
// measured, so they keep none.
const std::vector<std::pair<std::string, std::string>> kMeasure = {
    {"ASAN_OPTIONS", "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}};

std::string listOf(int entries) {
  std::string list = "RET\r\nKestrel Hill Society\r\n-\r\n";
  for (int n = 1; n <= entries; ++n) {
    const std::string number = std::to_string(n);
    list += number + "*\r\nMs. Person Number " + number +
            "\r\nLinden Court\r\nSpringfield\r\n-\r\nDear Person " + number + ":\r\n";
  }
  return list;
}

TEST(FilesExportMemory, MemoryDoesNotGrowWithTheList) {
  TempDir dir;
  dir.write("SMALL.TXT", listOf(1000));
  const std::string large = listOf(250000);
  dir.write("LARGE.TXT", large);
  const MeasuredRun small = runFilesMeasured({"export", "SMALL.TXT"}, dir.path(), kMeasure, 300);
  ASSERT_EQ(small.status, 0) << small.errors;
  const MeasuredRun big = runFilesMeasured({"export", "LARGE.TXT"}, dir.path(), kMeasure, 300);
  ASSERT_EQ(big.status, 0) << big.errors;
  // Every entry is a row: the CSV starts as the small one does, and has a row more for each entry.
  EXPECT_TRUE(big.output.starts_with(small.output.substr(0, small.output.size() / 2)));
  EXPECT_NE(big.output.find("\r\n\"250000\",\"Ms. Person Number 250000\",\"Linden Court\",\"Springfield\","
                            "\"Dear Person 250000:\"\r\n"),
            std::string::npos);
  // The list is more than 20 MiB; held in memory as entries and CSV it would take several times that.
  EXPECT_GT(large.size(), 20u << 20);
  EXPECT_LT(big.peakKilobytes - small.peakKilobytes, 8 * 1024)
      << "small " << small.peakKilobytes << " KB, large " << big.peakKilobytes << " KB";
}

}  // namespace
}  // namespace kestran::testing
