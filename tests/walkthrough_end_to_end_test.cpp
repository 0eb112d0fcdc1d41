// The README's walk-through, run as it stands: its scripts for the pipe console are taken from the
// README itself and run on a copy of the sample files, and the printed result must be what the
// walk-through says it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::fileBytes;
namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::runProgram;
using testing::TempDir;

const fs::path kSource = KESTRAN_SOURCE_DIR;

// The lines of a text whose every line ends in `end`.
std::vector<std::string> lines(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  for (std::size_t at = 0, next; at < text.size(); at = next + end.size()) {
    next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    out.push_back(text.substr(at, next - at));
  }
  return out;
}

// The answers of each script of the walk-through, in the order the README gives them: the lines
//     printf '...' | ../build/kestran >/dev/null
// of its section, with "\n" read as the line end it stands for.
std::vector<std::string> walkThroughScripts() {
  const std::string readme = fileBytes(kSource / "README.md");
  const std::size_t start = readme.find("\n## A first letter and a first envelope\n");
  if (start == std::string::npos) return {};
  const std::size_t end = readme.find("\n## ", start + 1);
  const std::string prefix = "    printf '";
  const std::string suffix = "' | ../build/kestran >/dev/null";
  std::vector<std::string> scripts;
  for (const std::string& line : lines(readme.substr(start, end - start), "\n")) {
    if (line.rfind(prefix, 0) != 0) continue;
    if (line.size() < prefix.size() + suffix.size() || line.substr(line.size() - suffix.size()) != suffix) {
      ADD_FAILURE() << "a script line of another form: " << line;
      continue;
    }
    std::string answers = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    for (std::size_t at; (at = answers.find("\\n")) != std::string::npos;) answers.replace(at, 2, "\n");
    scripts.push_back(answers);
  }
  return scripts;
}

// The address lines of each entry of the sample list, by number, read from the file as a person
// would: the lines between a line "N*" and the next "-".
std::map<int, std::vector<std::string>> sampleEntries() {
  std::map<int, std::vector<std::string>> entries;
  std::vector<std::string>* current = nullptr;
  for (const std::string& line : lines(fileBytes(kSource / "examples/DEMOROLL.WS"), "\r\n")) {
    if (!line.empty() && line.back() == '*') {
      current = &entries[std::stoi(line)];
    } else if (line == "-") {
      current = nullptr;
    } else if (current != nullptr) {
      current->push_back(line);
    }
  }
  return entries;
}

struct Walk {
  ProgramRun run;
  std::vector<std::string> printed;  // printer.txt, line by line without CR LF
};

Walk walk(const std::string& answers) {
  TempDir dir;
  for (const char* name : {"DEMOROLL.WS", "DEMOFRM1.WS", "DEMOFRM3.WS"}) {
    fs::copy_file(kSource / "examples" / name, dir.path() / name);
  }
  Walk result;
  result.run = runProgram(answers, {dir.path(), "", {}});
  result.printed = lines(fileBytes(dir.path() / "printer.txt"), "\r\n");
  return result;
}

// The question each screen of the run was waiting for: its last row with text.
std::vector<std::string> questions(const ProgramRun& run) {
  std::vector<std::string> out;
  for (const auto& screen : run.screens()) {
    auto last =
        std::find_if(screen.rbegin(), screen.rend(), [](const std::string& row) { return !row.empty(); });
    out.push_back(last == screen.rend() ? "" : last->substr(last->find_first_not_of(' ')));
  }
  return out;
}

std::vector<std::string> indented(const std::vector<std::string>& block, std::size_t blanks) {
  std::vector<std::string> out;
  for (const std::string& line : block) out.push_back(std::string(blanks, ' ') + line);
  return out;
}

TEST(ReadmeWalkThrough, PrintsWhatItSays) {
  const std::vector<std::string> scripts = walkThroughScripts();
  ASSERT_EQ(scripts.size(), 3u) << "one script each for the letter, the batch and the envelopes";
  const auto entries = sampleEntries();
  const std::string kPagePrompt = "O.K. TO PRINT NEXT PAGE? (Y/N)";
  const std::string kLetterPrompt = "O.K. TO PRINT NEXT LETTER? (Y/N)";
  const std::string kAddresseePrompt = "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE)";

  {
    SCOPED_TRACE("one letter");
    const Walk letter = walk(scripts[0]);
    EXPECT_EQ(letter.run.status, 0);
    // The address of Ms. Rosa Alvarez on the screen before the salutation question.
    bool shown = false;
    for (const auto& screen : letter.run.screens()) {
      shown = shown || std::find(screen.begin(), screen.end(), "     Ms. Rosa Alvarez") != screen.end();
    }
    EXPECT_TRUE(shown);
    ASSERT_GE(letter.printed.size(), 66u);
    EXPECT_LE(letter.printed.size(), 67u) << "one sheet";
    const auto at =
        std::find(letter.printed.begin(), letter.printed.end(), std::string(49, ' ') + "June 3, 1991");
    ASSERT_NE(at, letter.printed.end());
    std::vector<std::string> block = indented(entries.at(1), 5);
    block.insert(block.end(), {"", "     Dear Ms. Alvarez:"});
    const auto address = std::search(at, letter.printed.end(), block.begin(), block.end());
    EXPECT_NE(address, letter.printed.end());
    EXPECT_NE(std::find(letter.printed.begin(), letter.printed.end(), std::string(38, ' ') + "1"),
              letter.printed.end());
  }
  {
    SCOPED_TRACE("a batch");
    const Walk batch = walk(scripts[1]);
    EXPECT_EQ(batch.run.status, 0);
    // Letters for entries 5, 6 and 8, in that order, with two pages each.
    std::vector<std::string> firstLines;
    for (const std::string& line : batch.printed) {
      for (int number : {5, 6, 8}) {
        if (line == "     " + entries.at(number).front()) firstLines.push_back(line);
      }
    }
    EXPECT_EQ(firstLines, indented({entries.at(5).front(), entries.at(6).front(), entries.at(8).front()}, 5));
    EXPECT_EQ(std::count(batch.printed.begin(), batch.printed.end(), std::string(38, ' ') + "2"), 3);
    // The questions between the pages and the letters, and then the next batch's addressee.
    std::vector<std::string> asked = questions(batch.run);
    const auto printing = std::find(asked.begin(), asked.end(), "ARE YOU READY FOR PRINTING? (Y/N)");
    ASSERT_NE(printing, asked.end());
    const std::vector<std::string> expected = {kPagePrompt,   kLetterPrompt, kPagePrompt,
                                               kLetterPrompt, kPagePrompt,   kAddresseePrompt};
    ASSERT_GT(asked.end() - printing, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(printing + 1, printing + 1 + expected.size()), expected);
  }
  {
    SCOPED_TRACE("envelopes");
    const Walk envelopes = walk(scripts[2]);
    EXPECT_EQ(envelopes.run.status, 0);
    // Envelopes 8, 9 and 10, 24 lines each: the return address on lines 1 to 3, the entry's whole
    // address from line 12, column 36, empty lines to the end.
    ASSERT_EQ(envelopes.printed.size(), 3u * 24u);
    const std::vector<std::string> returnAddress = {"Kestrel Hill Society", "40 Quarry Lane",
                                                    "Ashcombe Vale 30100"};
    for (int number : {8, 9, 10}) {
      std::vector<std::string> expected = returnAddress;
      expected.resize(11);
      const std::vector<std::string> address = indented(entries.at(number), 35);
      expected.insert(expected.end(), address.begin(), address.end());
      expected.resize(24);
      const auto from = envelopes.printed.begin() + (number - 8) * 24;
      EXPECT_EQ(std::vector<std::string>(from, from + 24), expected) << "envelope " << number;
    }
    // Back at the main menu after NONE, then the orderly end.
    std::vector<std::string> asked = questions(envelopes.run);
    EXPECT_NE(
        std::find(asked.begin(), asked.end(), "DO YOU WANT TO PRINT LETTERS OR ENVELOPES? (LET/ENV/NONE)"),
        asked.end());
  }
}

}  // namespace
}  // namespace kestran
