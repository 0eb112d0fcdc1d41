// The companion's list model against the program itself: for generated lists with the traps users
// fall into, the built KESTRAN prints the envelope of every entry number, and the list model must
// give each entry the very address lines that envelope has, cut short where the program stops, and
// the return address the program prints above it. The same for small lists that show one trap each.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/io/byte_sources.h"
#include "files/list/envelope_addresses.h"
#include "files/list/same_address.h"
#include "files_run.h"
#include "mailing/list_format.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::crlf;
using kestran::testing::fileBytes;
using kestran::testing::ProgramOptions;
using kestran::testing::ProgramRun;
using kestran::testing::runProgram;
using kestran::testing::TempDir;

constexpr std::size_t kEnvelopeLines = 200;  // NONSTD with 201 line spaces: each envelope takes 200 lines
constexpr std::size_t kAddresseeLine = 100;  // and its addressee starts on line 100, column 1

// What one envelope of the program held, or that its lookup stopped with "Input past end".
struct Printed {
  bool stopped = false;
  std::vector<std::string> returnAddress;
  std::vector<std::string> address;
};

std::vector<std::string> printerLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  return lines;
}

// The envelope the program prints for `number`, with the return address or without.
Printed printEnvelope(const std::string& list, const std::string& number, bool withReturn) {
  TempDir dir;
  dir.write("LIST.TXT", list);
  ProgramOptions options;
  options.directory = dir.path();
  const std::string input = std::string("1\n\nY\nENV\nLIST.TXT\nNONSTD\n1\n201\n") +
                            (withReturn ? "Y" : "N") + "\nCONT\nSEL\nNONE\n" + number +
                            "\nY\nN\nNONE\nNONE\nY\n";
  const ProgramRun run = runProgram(input, options);
  Printed printed;
  if (run.status != 0) {
    EXPECT_NE(run.errors.find("Input past end"), std::string::npos) << run.errors;
    printed.stopped = true;
    return printed;
  }
  const std::vector<std::string> lines = printerLines(fileBytes(dir.path() / "printer.txt"));
  EXPECT_EQ(lines.size(), kEnvelopeLines);
  if (lines.size() < kEnvelopeLines) return printed;
  for (std::size_t i = 0; i < kAddresseeLine - 1 && !lines[i].empty(); ++i)
    printed.returnAddress.push_back(lines[i]);
  for (std::size_t i = kAddresseeLine - 1; i < kEnvelopeLines && !lines[i].empty(); ++i) {
    printed.address.push_back(lines[i]);
  }
  return printed;
}

struct ModelEntry {
  std::string header;
  double number;
  std::vector<std::string> lines;
  bool cutShort;
};

std::vector<ModelEntry> modelEntries(const std::string& bytes) {
  std::vector<ModelEntry> entries;
  forEachEnvelopeAddress(
      [&] { return memorySource(bytes); },
      [&](const EnvelopeAddress& address) {
        entries.push_back({std::string(address.header), address.number, address.lines, address.cutShort});
      });
  return entries;
}

// Holds every entry of the model to the envelope the program prints for its number.
void expectEnvelopesAsPrinted(const std::string& bytes) {
  std::map<double, Printed> printed;
  for (const ModelEntry& entry : modelEntries(bytes)) {
    SCOPED_TRACE("entry with header \"" + entry.header + "\"");
    auto at = printed.find(entry.number);
    if (at == printed.end()) {
      at = printed
               .emplace(entry.number,
                        printEnvelope(bytes, std::to_string(static_cast<int>(entry.number)), false))
               .first;
    }
    EXPECT_EQ(entry.cutShort, at->second.stopped);
    if (!at->second.stopped) {
      EXPECT_EQ(entry.lines, at->second.address);
    }
  }
}

// Lists of a few entries numbered 1 to 5 (duplicates, gaps and disorder), house numbers that are
// entry numbers, headers written "3 *" or "3* ", entries without their "-", one or two RET entries
// or none, and notes between entries; then entry 7, well formed, and sometimes an entry 8 cut short
// by the end of the file. Every line but headers and "-" differs.
std::string generate(std::mt19937& random, bool& hasReturn) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> lines;
  const int entries = 1 + pick(5);
  const int returns = std::max(0, pick(4) - 1);
  std::vector<int> returnPlaces;
  for (int r = 0; r < returns; ++r) returnPlaces.push_back(pick(entries + 1));
  static const char* const kForms[] = {"*", "*", "*", " *", "* "};
  for (int e = 0; e <= entries; ++e) {
    for (const int place : returnPlaces) {
      if (place != e) continue;
      const std::string tag = " r" + std::to_string(lines.size());
      lines.insert(lines.end(),
                   {"RET", std::to_string(1 + pick(7)) + " Quarry Lane" + tag, "Kestrel Hill" + tag, "-"});
    }
    if (e == entries) break;
    const std::string tag = " e" + std::to_string(e);
    if (pick(4) == 0) lines.push_back("A note" + tag);
    lines.push_back(std::to_string(1 + pick(5)) + kForms[pick(5)]);
    lines.push_back("Name" + tag);
    if (pick(2) == 0) lines.push_back(std::to_string(1 + pick(8)) + " Elm Street" + tag);
    lines.push_back("Town" + tag);
    if (pick(5) != 0) lines.push_back("-");
    lines.push_back("Dear" + tag);
  }
  lines.insert(lines.end(), {"7*", "Name last", "Town last", "-", "Dear last"});
  if (pick(4) == 0) lines.insert(lines.end(), {"8*", "Name cut", "Town cut"});
  hasReturn = returns > 0;
  return crlf(lines);
}

class FilesListModel : public ::testing::TestWithParam<unsigned> {};

TEST_P(FilesListModel, EveryAddressIsWhatTheProgramPrintsOnItsEnvelope) {
  std::mt19937 random(GetParam());
  for (int turn = 0; turn < 20; ++turn) {
    bool hasReturn = false;
    const std::string bytes = generate(random, hasReturn);
    SCOPED_TRACE("list " + std::to_string(turn) + ":\n" + bytes);
    expectEnvelopesAsPrinted(bytes);
    // The return address, as the envelope of the well-formed entry 7 has it above its address.
    const std::optional<EnvelopeAddress> returnAddress =
        envelopeReturnAddress([&] { return memorySource(bytes); });
    EXPECT_EQ(returnAddress.has_value(), hasReturn);
    if (returnAddress) {
      const Printed printed = printEnvelope(bytes, "7", true);
      ASSERT_FALSE(printed.stopped);
      EXPECT_EQ(returnAddress->lines, printed.returnAddress);
      EXPECT_FALSE(returnAddress->cutShort);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FilesListModel, ::testing::Values(11u, 12u));

// One trap a list, where the model must not take the easy way: a line above a header with the
// header's number, an entry without its "-" that runs into the headers after it, a duplicate
// header, and an address that the end of the file cuts short.
TEST(FilesListModel, EachTrapIsReadAsTheProgramReadsIt) {
  const std::vector<std::vector<std::string>> lists = {
      {"1*", "2 Elm Road", "Ann Lee", "-", "Dear Ann", "2*", "Bob", "Hilltop", "-", "Dear Bob"},
      {"1*", "Ann", "Oak Lane", "2*", "Bob", "3 *", "Cy", "Moor End", "-", "Dear Cy", "4*", "Di", "-", "Hi"},
      {"2*", "Ann", "Oak Lane", "-", "Dear Ann", "2*", "Bob", "Hilltop", "-", "Dear Bob"},
      {"1*", "Ann", "-", "Dear Ann", "2*", "Bob", "Hilltop"},
      {"RET", "Kestrel Hill", "-", "1* ", "Ann", "Town", "-", "Dear Ann"},
  };
  for (const std::vector<std::string>& lines : lists) {
    const std::string bytes = crlf(lines);
    SCOPED_TRACE(bytes);
    expectEnvelopesAsPrinted(bytes);
  }
  // What each entry gets, spelled out for the first two lists.
  const std::vector<ModelEntry> houseNumber = modelEntries(crlf(lists[0]));
  ASSERT_EQ(houseNumber.size(), 2u);
  EXPECT_EQ(houseNumber[1].lines, std::vector<std::string>{"Ann Lee"});
  const std::vector<ModelEntry> runsOn = modelEntries(crlf(lists[1]));
  ASSERT_EQ(runsOn.size(), 4u);
  EXPECT_EQ(runsOn[1].lines, (std::vector<std::string>{"Bob", "3 *", "Cy", "Moor End"}));
  EXPECT_EQ(runsOn[2].lines, (std::vector<std::string>{"Cy", "Moor End"}));
}

// The lines of each address are placed where an editor shows them, for the findings that name
// them: past a bare LF that joins two lines into one and a line split after 255 characters, the
// program's count of lines and an editor's part.
TEST(FilesListModel, EachAddressLineIsPlacedWhereAnEditorShowsIt) {
  const std::string bytes =
      "1*\r\nAnn\nLee\r\nTown\r\n-\r\nHi\r\n2*\r\n" + std::string(300, 'x') + "\r\nEnd\r\n-\r\nHi\r\n";
  const auto open = [&] { return memorySource(bytes); };
  std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> placed;
  forEachEnvelopeAddress(open, [&](const EnvelopeAddress& address) {
    placed.emplace_back(address.headerLine, address.lineNumbers);
  });
  const std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> expected = {{1, {2, 4}},
                                                                                      {7, {8, 8, 9}}};
  EXPECT_EQ(placed, expected);
  const std::string withReturn = "1\nx\r\nRET\r\nKestrel Hill\r\n-\r\n";
  const std::optional<EnvelopeAddress> returnAddress =
      envelopeReturnAddress([&] { return memorySource(withReturn); });
  ASSERT_TRUE(returnAddress.has_value());
  EXPECT_EQ(returnAddress->headerLine, 3u);
  EXPECT_EQ(returnAddress->lineNumbers, std::vector<std::uint64_t>{4});
}

TEST(FilesListModel, AListWithoutARetLineHasNoReturnAddress) {
  for (const std::string& bytes :
       {crlf({"1*", "Ann", "-", "Hi", "Ret", "Kestrel Hill", "-"}), std::string()}) {
    EXPECT_FALSE(envelopeReturnAddress([&] { return memorySource(bytes); }).has_value()) << bytes;
  }
  const std::string cut = crlf({"1*", "Ann", "-", "Hi", "RET", "Kestrel Hill"});
  const std::optional<EnvelopeAddress> returnAddress =
      envelopeReturnAddress([&] { return memorySource(cut); });
  ASSERT_TRUE(returnAddress.has_value());
  EXPECT_TRUE(returnAddress->cutShort);
  EXPECT_EQ(returnAddress->lines, std::vector<std::string>{"Kestrel Hill"});
}

// The letter the program prints for `number`: its address lines and its salutation; none when it
// stops.
std::optional<Printed> printLetter(const std::string& list, const std::string& number,
                                   std::string& salutation) {
  TempDir dir;
  dir.write("LIST.TXT", list);
  dir.write("LETTER.TXT", crlf({"THE BODY"}));
  ProgramOptions options;
  options.directory = dir.path();
  const ProgramRun run =
      runProgram("1\n\nY\nLET\nLIST.TXT\nLETTER.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\nTHE DATE\n1\n" +
                     number + "\nY\nY\nY\nNONE\nY\n",
                 options);
  if (run.status != 0) return std::nullopt;
  // The date, an empty line, the address, an empty line, the salutation, an empty line, the body.
  const std::vector<std::string> lines = printerLines(fileBytes(dir.path() / "printer.txt"));
  const auto date = std::find(lines.begin(), lines.end(), std::string(49, ' ') + "THE DATE");
  const auto body = std::find(lines.begin(), lines.end(), "     THE BODY");
  if (date == lines.end() || body == lines.end() || body - date < 5) return Printed{};
  Printed letter;
  for (auto line = date + 2; line < body - 3; ++line) letter.address.push_back(line->substr(5));
  salutation = (body - 2)->substr(5);
  return letter;
}

// Address books whose street lines start with numbers the entries could take: import numbers the
// entries so that the program's envelope and letter for each number print that entry and no other.
TEST(FilesListModel, ImportNumbersEachEntrySoThatTheProgramPrintsIt) {
  std::mt19937 random(5);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--sort", "name"}}) {
    std::string book = "Name,Street,City\r\n";
    for (int row = 0; row < 4; ++row) {
      book += "Person " + std::string(1, static_cast<char>('D' - row)) + std::to_string(pick(50)) + "," +
              std::to_string(1 + pick(row == 0 ? 4 : 120)) + " Elm Road,Town " + std::to_string(row) + "\r\n";
    }
    SCOPED_TRACE(book);
    TempDir dir;
    dir.write("book.csv", book);
    std::vector<std::string> arguments{"import", "book.csv", "-o", "LIST.TXT"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const kestran::testing::FilesRun import = kestran::testing::runFiles(arguments, dir.path());
    ASSERT_EQ(import.status, 0) << import.errors;
    const std::string list = fileBytes(dir.path() / "LIST.TXT");
    const std::vector<std::string> lines = printerLines(list);
    int entries = 0;
    for (std::size_t at = 0; at < lines.size(); ++at) {
      if (!isHeaderLine(lines[at])) continue;
      ++entries;
      std::string number = lines[at];
      number.pop_back();
      SCOPED_TRACE("entry " + number);
      std::vector<std::string> address;
      std::size_t end = at + 1;
      for (; end < lines.size() && lines[end] != kTerminatorLine; ++end) address.push_back(lines[end]);
      ASSERT_LT(end + 1, lines.size());
      const Printed envelope = printEnvelope(list, number, false);
      ASSERT_FALSE(envelope.stopped);
      EXPECT_EQ(envelope.address, address);
      std::string salutation;
      const std::optional<Printed> letter = printLetter(list, number, salutation);
      ASSERT_TRUE(letter.has_value());
      EXPECT_EQ(letter->address, address);
      EXPECT_EQ(salutation, lines[end + 1]);
    }
    EXPECT_EQ(entries, 4);
  }
}

// check and import tell the same address by the same rule: capitals A to Z and runs of blanks do
// not make another address, anything else does.
TEST(FilesSameAddress, CapitalsAndBlankRunsAloneDoNotMakeAnotherAddress) {
  struct Case {
    std::vector<std::string> a;
    std::vector<std::string> b;
    bool same;
  };
  const std::vector<Case> cases = {
      {{"Ann Lee", "1 Elm  Road"}, {"ANN LEE", "1 Elm Road"}, true},
      {{"Ann Lee", "1 Elm Road"}, {"Ann Lee", "\t1 Elm Road "}, true},
      {{"Ann Lee", "1 Elm Road"}, {"Ann Lee 1 Elm Road"}, false},  // the line break counts
      {{"Ann Lee", "1 Elm Road"}, {"Ann Lee", "1 Elm Road", ""}, false},
      {{"Ann Lee"}, {"AnnLee"}, false},
      {{"\x8e"
        "mile"},
       {"\x84"
        "mile"},
       false},  // only A to Z are made small
  };
  for (const Case& c : cases) {
    ComparableAddress a;
    ComparableAddress b;
    for (const std::string& line : c.a) a.addLine(line);
    for (const std::string& line : c.b) b.addLine(line);
    EXPECT_EQ(a.fingerprint() == b.fingerprint(), c.same) << a.text() << "|" << b.text();
    AddressesMet<int> met;
    EXPECT_EQ(met.firstOrNote(a.fingerprint(), 1), nullptr);
    const int* first = met.firstOrNote(b.fingerprint(), 2);
    EXPECT_EQ(first != nullptr && *first == 1, c.same);
  }
}

}  // namespace
}  // namespace kestran::files
