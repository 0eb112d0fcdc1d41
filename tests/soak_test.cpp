// A continuous batch of 100,000 envelopes through the built program: every envelope is printed, whole,
// and the run ends orderly, with no leak reported at its exit.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/envelope_stream.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::envelopeList;
using testing::envelopeStream;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

// The lookups go straight to what the ones before them learned of the list, so the run grows with the
// count: some ten seconds in the sanitizer build. Lookups that read the list from its top, twice for
// every envelope, would take hours and be stopped at the time-out.
TEST(Soak, AHundredThousandEnvelopesInOneContinuousBatch) {
  constexpr int kCount = 100000;
  const std::vector<std::string> address = {"A"};  // a compact list keeps the scans short
  TempDir dir;
  dir.write("LIST.TXT", envelopeList(kCount, address));
  ProgramOptions options{dir.path(), "", {}};
  options.timeoutSeconds = 600;
  auto started = std::chrono::steady_clock::now();
  ProgramRun run =
      runProgram(testing::toEnvelopeBatch(std::to_string(kCount)) + testing::kAfterBatchToTheEnd, options);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds", std::to_string(seconds));
  std::cout << "soak: " << kCount << " envelopes in " << seconds << " s\n";

  EXPECT_EQ(run.status, 0) << run.errors.substr(0, 2000);
  EXPECT_EQ(run.errors.find("LeakSanitizer"), std::string::npos) << run.errors.substr(0, 2000);
  const std::string printed = testing::fileBytes(dir.path() / "printer.txt");
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = printed.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, static_cast<std::size_t>(kCount) * 24) << "lineSpaces - 1 lines per #10 envelope";
  EXPECT_TRUE(printed == envelopeStream(1, kCount, address)) << "every envelope whole and in order";
}

}  // namespace
}  // namespace kestran
