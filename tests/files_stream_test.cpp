// kestran-files import reads its CSV as it comes: a huge file costs no more memory than a small one,
// and a file that is no CSV of addresses (one endless row) is refused as soon as that is plain. These
// are tests of behaviour, measured on the built program, not of speed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/test_kit.h"

namespace kestran::testing {
namespace {

constexpr off_t kGigabyte = off_t{1} << 30;
// A file of 1 GiB that starts with `start` and goes on with NUL bytes, made without writing them.
void writeGigabyte(const std::filesystem::path& path, const std::string& start) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  ASSERT_EQ(ftruncate(fd, kGigabyte), 0);
  close(fd);
}

TEST(FilesStream, AnEndlessRowIsRefusedAtOnceInLittleMemory) {
  struct Case {
    const char* name;
    std::string start;
    std::string message;
  };
  std::string commas(200000, ',');
  const std::vector<Case> cases = {
      {"a header row of 1 GiB", "Name,Street,City," + std::string(4096, 'x'), "row 1: longer than a CSV row"},
      {"a data row of 1 GiB", "Name,Street\r\nAnn,1 Oak\r\nBob," + std::string(4096, 'y'),
       "row 3: longer than a CSV row"},
      {"a quoted cell that never ends", "Name,Street\r\n\"Ann", "row 2: longer than a CSV row"},
      {"a row of endless fields", "Name,Street\r\n" + commas, "row 2: longer than a CSV row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeGigabyte(dir.path() / "huge.csv", c.start);
    const MeasuredRun run = runFilesMeasured({"import", "huge.csv"}, dir.path(), kMemoryMeasured, 120);
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("kestran-files: huge.csv: " + c.message), std::string::npos) << run.errors;
    // Reading all of it took minutes and gigabytes; the refusal comes after a few megabytes.
    EXPECT_LT(run.seconds, 30.0);
    EXPECT_LT(run.peakKilobytes, 96 * 1024);
  }
}

// A CSV with the same entries and 200,000 more rows (a column of notes each, no address) takes the
// same memory to import, and gives the same list.
TEST(FilesStream, MemoryDoesNotGrowWithTheFile) {
  TempDir dir;
  std::string entries = "Name,Street,City,Notes\r\n";
  for (int i = 1; i <= 1000; ++i) {
    entries += "Person " + std::to_string(i) + ",Elm Street,Bath,\"A note\nof two lines\"\r\n";
  }
  std::string more = entries;
  const std::string note(100, 'n');
  for (int i = 0; i < 200000; ++i) more += "Nobody " + std::to_string(i) + ",,," + note + "\r\n";
  dir.write("small.csv", entries);
  dir.write("large.csv", more);

  const MeasuredRun small = runFilesMeasured({"import", "small.csv"}, dir.path(), kMemoryMeasured, 300);
  ASSERT_EQ(small.status, 0) << small.errors;
  const std::string list = small.output;
  const MeasuredRun large = runFilesMeasured({"import", "large.csv"}, dir.path(), kMemoryMeasured, 300);
  ASSERT_EQ(large.status, 0) << large.errors;
  EXPECT_EQ(large.output, list);
  EXPECT_NE(large.errors.find("200000 rows without a postal address left out: rows 1002, 1003"),
            std::string::npos)
      << large.errors;
  // The large file is more than 20 MiB; held in memory as rows it would take several times that.
  EXPECT_GT(more.size(), 20u << 20);
  EXPECT_LT(large.peakKilobytes - small.peakKilobytes, 8 * 1024)
      << "small " << small.peakKilobytes << " KB, large " << large.peakKilobytes << " KB";
}

}  // namespace
}  // namespace kestran::testing
