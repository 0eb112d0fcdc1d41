// kestran-files labels --text, which every build has: continuous label stock for a line printer,
// each label its address lines as KESTRAN's envelope lookup reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_run.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::fileBytes;
using testing::runFiles;
using testing::TempDir;

// Continuous label stock: each label its lines and empty ones to make it up, in code page 437 with
// CR LF, as KESTRAN prints; an address of more lines than a label leaves out lines before its last
// ones, keeping those (the town, the country), and names each.
TEST(Labels, TextForContinuousStock) {
  TempDir dir;
  dir.write("LIST.TXT", crlf({"1*",
                              "Jos\x82 Garc\xa1"
                              "a",
                              "Pla\x87"
                              "a Major 7",
                              "-", "Querido:", "2*", "a", "b", "c", "d", "-", "Dear D:"}));
  struct Case {
    std::vector<std::string> options;
    std::string output;
    std::string errors;
  } cases[] = {
      {{},
       crlf({"Jos\x82 Garc\xa1"
             "a",
             "Pla\x87"
             "a Major 7",
             "", "", "", "", "a", "b", "c", "d", "", ""}),
       ""},
      {{"--label-lines", "3"},
       crlf({"Jos\x82 Garc\xa1"
             "a",
             "Pla\x87"
             "a Major 7",
             "", "a", "c", "d"}),
       "kestran-files: LIST.TXT: entry 2: line 2, \"b\", is left out: the label holds 3 lines\n"},
      {{"--entries", "2-2", "--label-lines", "4"}, crlf({"a", "b", "c", "d"}), ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"labels", "--text"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("LIST.TXT");
    const testing::FilesRun run = runFiles(arguments, dir.path());
    EXPECT_EQ(run.status, c.errors.empty() ? 0 : 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// A list whose envelope lookups land elsewhere than the user meant: each label holds what KESTRAN
// prints on that entry's envelope, and check's findings follow on standard error.
TEST(Labels, ListWithFaultsIsLabelledAsKestranPrintsItsEnvelopes) {
  TempDir dir;
  // The address line "2 Elm Road" is where the lookup of entry 2 starts.
  dir.write("LIST.TXT",
            crlf({"1*", "Ms. Nell Fairweather", "2 Elm Road", "Dunmore 30915", "-", "Dear Nell:", "2*",
                  "Mr. Ivo Stark", "8 Cliff Walk", "Eastmere 30633", "-", "Dear Mr. Stark:", "3*",
                  "Mx. Rue Tamsin", "5 Dock Street", "Harrow Bend 30211", "-", "Dear Rue:"}));
  const testing::ProgramRun printed = testing::runProgram(
      "1\n\nY\nENV\nLIST.TXT\n\nN\nCONT\nBATCH\n3\nNONE\n1\nY\nN\nNONE\nNONE\nY\n", {dir.path(), "", {}});
  ASSERT_EQ(printed.status, 0) << printed.errors;
  // The addressee lines of the #10 envelopes, from column 36.
  std::vector<std::string> onEnvelopes;
  const std::string envelopes = fileBytes(dir.path() / "printer.txt");
  for (std::size_t at = 0, end; (end = envelopes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = envelopes.substr(at, end - at);
    if (line.size() > 35) onEnvelopes.push_back(line.substr(35));
  }
  ASSERT_EQ(onEnvelopes.size(), 7u);

  const testing::FilesRun run = runFiles({"labels", "--text", "--label-lines", "4", "LIST.TXT"}, dir.path());
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> onLabels;
  for (std::size_t at = 0, end; (end = run.output.find("\r\n", at)) != std::string::npos; at = end + 2) {
    if (end > at) onLabels.push_back(run.output.substr(at, end - at));
  }
  EXPECT_EQ(onLabels, onEnvelopes);
  EXPECT_EQ(onLabels[3], "Dunmore 30915") << "entry 2 as its envelope has it";
  EXPECT_TRUE(run.errors.starts_with("LIST.TXT:3: ")) << run.errors;
  EXPECT_TRUE(
      run.errors.ends_with("kestran-files: check finds 1 thing in this list: the labels are as KESTRAN "
                           "would print it; run kestran-files check LIST.TXT\n"))
      << run.errors;
}

}  // namespace
}  // namespace kestran
