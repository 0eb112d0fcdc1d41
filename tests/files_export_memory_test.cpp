// kestran-files export writes each row as it reads its entry: a list of many entries costs no more
// memory than a small one. Measured on the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

TEST(FilesExportMemory, MemoryDoesNotGrowWithTheList) {
  TempDir dir;
  dir.write("SMALL.TXT", listOfEntries(1000));
  const std::string large = listOfEntries(250000);
  dir.write("LARGE.TXT", large);
  const MeasuredRun small = runFilesMeasured({"export", "SMALL.TXT"}, dir.path(), kMemoryMeasured, 300);
  ASSERT_EQ(small.status, 0) << small.errors;
  const MeasuredRun big = runFilesMeasured({"export", "LARGE.TXT"}, dir.path(), kMemoryMeasured, 300);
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
