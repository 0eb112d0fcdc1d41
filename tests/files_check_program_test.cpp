// kestran-files check against the program itself: for generated lists with the traps users fall
// into, the built program prints the letter and the envelopes of every entry, and what it prints is
// compared with check's findings both ways. Every misprint (another entry's lines, an address that
// runs on, a stop, a number the questions refuse) must have a finding on the line where it shows,
// and every finding must stand for a misprint or a stop that the program really made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/io/byte_sources.h"
#include "files/check/list_check.h"
#include "support/run_program.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

using kestran::testing::fileBytes;
using kestran::testing::ProgramOptions;
using kestran::testing::ProgramRun;
using kestran::testing::runProgram;
using kestran::testing::TempDir;

constexpr std::uint64_t kEndOfFile = Finding::kToTheEnd;
const std::string kDate = "THE DATE OF THE RUN";
const std::string kBody = "THE BODY OF THE LETTER";
constexpr std::size_t kEnvelopeLines = 200;  // NONSTD with 201 line spaces: each envelope takes 200 lines
constexpr std::size_t kAddresseeLine = 100;  // and its addressee starts on line 100, column 1

struct Entry {
  std::uint64_t header;  // editor line, from 1
  std::string asked;     // the number as the user types it
  double value;
  std::vector<std::string> address;  // as the user means it
  std::string salutation;
};

struct ReturnBlock {
  std::uint64_t line;
  bool exact;  // "RET", not "RET " or "Ret"
  std::vector<std::string> lines;
};

struct GeneratedList {
  std::vector<std::string> lines;  // as an editor shows them
  std::vector<bool> bareLineFeed;  // the line ends with a LF alone instead of CR LF
  std::string trailer;             // Ctrl-Z padding after the last line
  std::vector<Entry> entries;
  std::vector<ReturnBlock> returns;
  std::vector<std::uint64_t> structure;  // header and RET lines, rising

  std::string bytes() const {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += lines[i] + (bareLineFeed[i] ? "\n" : "\r\n");
    return out + trailer;
  }
  // The first header or RET line after `line`, or the end of the file.
  std::uint64_t nextStructure(std::uint64_t line) const {
    const auto at = std::upper_bound(structure.begin(), structure.end(), line);
    return at == structure.end() ? kEndOfFile : *at;
  }
  // The editor line that holds this text, 0 when none does.
  std::uint64_t lineOf(const std::string& text) const {
    const auto at = std::find(lines.begin(), lines.end(), text);
    return at == lines.end() ? 0 : static_cast<std::uint64_t>(at - lines.begin()) + 1;
  }
  // The line stands in one piece of the program's reading with another.
  bool joined(std::uint64_t line) const {
    return bareLineFeed[line - 1] || (line > 1 && bareLineFeed[line - 2]);
  }
};

// The shapes the program was seen to misprint, mixed at random: house numbers that are also entry
// numbers, duplicates and disorder, entries without their "-" (before a RET entry too), headers
// written "5 *", "5\t*" or "5* ", headers that are not whole, 0 and negative headers, one header of
// 2^24 or more, RET entries that are misplaced, doubled or written "RET " or "Ret", bare LF line
// ends, and Ctrl-Z padding. The last entry, 7, is always well formed and after every RET entry, so
// that the return address is printed at least once. All lines but headers and "-" differ.
GeneratedList generate(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  GeneratedList list;
  auto add = [&](const std::string& line) {
    list.lines.push_back(line);
    return static_cast<std::uint64_t>(list.lines.size());
  };
  const int entries = 1 + pick(6);
  std::vector<int> returnPlaces;
  const int returnCount = std::max(0, pick(5) - 2);  // none, one or two
  for (int r = 0; r < returnCount; ++r) returnPlaces.push_back(pick(entries + 1));
  bool runsOn = false;  // the entry before lacks its "-"
  bool large = false;
  auto addReturn = [&] {
    const int j = static_cast<int>(list.returns.size());
    const bool exact = pick(3) != 0;
    const std::string word = exact ? "RET" : pick(2) == 0 ? "RET " : "Ret";
    ReturnBlock block{add(word),
                      exact,
                      {std::to_string(1 + pick(7)) + " Quarry Lane r" + std::to_string(j),
                       "Kestrel Hill r" + std::to_string(j)}};
    list.structure.push_back(block.line);
    for (const std::string& line : block.lines) add(line);
    add("-");
    list.returns.push_back(block);
  };
  auto addEntry = [&](int e, std::string asked, double value, std::string header, bool dash) {
    const std::string tag = " e" + std::to_string(e);
    Entry entry{add(header), std::move(asked), value, {"Name" + tag}, "Dear" + tag};
    list.structure.push_back(entry.header);
    if (pick(2) == 0) entry.address.push_back(std::to_string(1 + pick(8)) + " Elm Street" + tag);
    entry.address.push_back("Town" + tag);
    for (const std::string& line : entry.address) add(line);
    if (dash) add("-");
    add(entry.salutation);
    list.entries.push_back(entry);
  };
  for (int e = 0; e < entries; ++e) {
    for (const int place : returnPlaces) {
      if (place == e) addReturn();
    }
    // A RET entry right after an entry without its "-" swallows it.
    if (runsOn && pick(2) == 0) addReturn();
    if (pick(4) == 0) add("A note before entry " + std::to_string(e));
    static const char* const kOddNumbers[] = {"2.5", "0", "-2", "99999999"};
    const int odd = pick(16);
    std::string number = std::to_string(1 + pick(6));
    if (odd < 4 && !(odd == 3 && large)) number = kOddNumbers[odd];
    large = large || number == "99999999";
    const double value = std::stod(number);
    static const char* const kForms[] = {"*", "*", "*", "*", "*", " *", "\t*", "* "};
    runsOn = pick(6) == 0;
    addEntry(e, number, value, number + kForms[pick(8)], !runsOn);
  }
  for (const int place : returnPlaces) {
    if (place == entries) addReturn();
  }
  addEntry(entries, "7", 7, "7*", true);

  // Bare LF line ends: never two in a row, and never after a street line, so that every lookup that
  // stops somewhere prints at least one line to tell where.
  list.bareLineFeed.assign(list.lines.size(), false);
  if (pick(3) == 0) {
    const std::uint64_t last = list.entries.back().header;
    for (int n = 1 + pick(3); n > 0; --n) {
      const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(last) - 1));
      const bool street = std::isdigit(static_cast<unsigned char>(list.lines[i][0])) &&
                          list.lines[i].back() != '*' && list.lines[i].back() != ' ';
      if (street || (i > 0 && list.bareLineFeed[i - 1]) || list.bareLineFeed[i + 1]) continue;
      list.bareLineFeed[i] = true;
    }
  }
  if (pick(4) == 0) list.trailer = pick(2) == 0 ? "\x1a" : "\x1a\x1a\x1a\r\n\x1a\x1a";
  std::sort(list.structure.begin(), list.structure.end());
  return list;
}

// What the program did for one lookup.
struct Outcome {
  enum class Kind { Refused, Stopped, Printed } kind = Kind::Stopped;
  std::vector<std::string> returnAddress{};  // envelopes with the return address
  std::vector<std::string> address{};
  std::string salutation{};  // letters
};

struct Ask {
  std::string typed;
  bool refused;  // by the addressee question, which beeps and asks again
};

std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  return lines;
}

int bells(const ProgramRun& run) {
  return static_cast<int>(std::count(run.errors.begin(), run.errors.end(), '\a'));
}

// Runs the asks in order through one program run after another: a stop ends a run, and the next run
// goes on after the ask that stopped. `start` leads to the first addressee question, `answer` gives
// the answers of an accepted ask, `finish` leads from the addressee question to the end, and `parse`
// turns the printed lines into one outcome for each ask that printed.
template <typename Parse>
std::vector<Outcome> runAsks(const std::string& list, const std::string& start, const std::string& answer,
                             const std::string& finish, const std::vector<Ask>& asks, Parse parse) {
  std::vector<Outcome> outcomes;
  std::size_t next = 0;
  while (next < asks.size()) {
    TempDir dir;
    dir.write("LIST.TXT", list);
    dir.write("LETTER.TXT", kestran::testing::crlf({kBody}));
    std::string input = start;
    for (std::size_t i = next; i < asks.size(); ++i)
      input += asks[i].typed + "\n" + (asks[i].refused ? "" : answer);
    input += finish;
    ProgramOptions options;
    options.directory = dir.path();
    const ProgramRun run = runProgram(input, options);
    std::vector<Outcome> printed = parse(printedLines(fileBytes(dir.path() / "printer.txt")));
    const bool stopped = run.status != 0;
    if (stopped) {
      EXPECT_NE(run.errors.find("Input past end"), std::string::npos) << run.errors;
      if (run.errors.find("Input past end") == std::string::npos) return {};
    }
    // The asks this run answered: every one up to the stop, or all of them.
    int refused = 0;
    std::size_t used = 0;
    for (; next < asks.size(); ++next) {
      if (asks[next].refused) {
        ++refused;
        outcomes.push_back({Outcome::Kind::Refused});
      } else if (used < printed.size()) {
        outcomes.push_back(printed[used++]);
      } else {
        EXPECT_TRUE(stopped) << "an ask that printed nothing and did not stop";
        outcomes.push_back({Outcome::Kind::Stopped});
        ++next;
        break;
      }
    }
    EXPECT_EQ(used, printed.size());
    EXPECT_EQ(bells(run), refused) << "the addressee question refuses exactly the numbers below 1 (and for "
                                      "envelopes those of 2^24 or more)";
  }
  return outcomes;
}

std::vector<Outcome> printLetters(const GeneratedList& list) {
  std::vector<Ask> asks;
  for (const Entry& entry : list.entries) asks.push_back({entry.asked, entry.value <= 0});
  const std::string start =
      "1\n\nY\nLET\nLIST.TXT\nLETTER.TXT\nN\nNONE\nY\nNONE\nY\nCONT\nSEL\nNONE\nY\n" + kDate + "\n1\n";
  return runAsks(list.bytes(), start, "Y\nY\nY\n", "NONE\nY\n", asks,
                 [](const std::vector<std::string>& lines) {
                   std::vector<Outcome> letters;
                   const std::string date = std::string(49, ' ') + kDate;
                   for (auto at = std::find(lines.begin(), lines.end(), date); at != lines.end();
                        at = std::find(at + 1, lines.end(), date)) {
                     // The date, one empty line, the address, an empty line, the salutation, an empty line,
                     // the body.
                     const auto body = std::find(at, lines.end(), "     " + kBody);
                     EXPECT_TRUE(body != lines.end() && body - at >= 5);
                     if (body == lines.end() || body - at < 5) return letters;
                     Outcome letter{Outcome::Kind::Printed};
                     for (auto line = at + 2; line < body - 3; ++line)
                       letter.address.push_back(line->substr(5));
                     letter.salutation = (body - 2)->substr(5);
                     letters.push_back(letter);
                   }
                   return letters;
                 });
}

std::vector<Outcome> printEnvelopes(const GeneratedList& list, bool withReturn) {
  std::vector<Ask> asks;
  for (const Entry& entry : list.entries)
    asks.push_back({entry.asked, entry.value <= 0 || entry.value >= 16777216});
  const std::string start = std::string("1\n\nY\nENV\nLIST.TXT\nNONSTD\n1\n201\n") +
                            (withReturn ? "Y" : "N") + "\nCONT\nSEL\nNONE\n";
  return runAsks(
      list.bytes(), start, "Y\nN\n", "NONE\nNONE\nY\n", asks, [](const std::vector<std::string>& lines) {
        std::vector<Outcome> envelopes;
        EXPECT_EQ(lines.size() % kEnvelopeLines, 0u);
        for (std::size_t at = 0; at + kEnvelopeLines <= lines.size(); at += kEnvelopeLines) {
          Outcome envelope{Outcome::Kind::Printed};
          for (std::size_t i = at; i < at + kAddresseeLine - 1 && !lines[i].empty(); ++i) {
            envelope.returnAddress.push_back(lines[i]);
          }
          for (std::size_t i = at + kAddresseeLine - 1; i < at + kEnvelopeLines && !lines[i].empty(); ++i) {
            envelope.address.push_back(lines[i]);
          }
          envelopes.push_back(envelope);
        }
        return envelopes;
      });
}

// A span of editor lines.
struct Lines {
  std::uint64_t first;
  std::uint64_t last;
  bool overlaps(const Lines& other) const { return first <= other.last && other.first <= last; }
};

// The lines a finding shows a misprint on: its own, the lines that a bare LF joins, or every line
// from a Ctrl-Z or an overflowing number on (the lookups that read on from there all stop), or the
// whole list for one that has no entry.
Lines coverage(const Finding& finding) {
  return {finding.line, finding.lastLine == 0 ? finding.line : finding.lastLine};
}

// A line as the user writes a header or a RET line.
bool structureLine(const std::string& line) {
  static const std::regex header(R"([-0-9.]+[ \t]*\*[ \t]*|[ \t]*[Rr][Ee][Tt][ \t]*)");
  return std::regex_match(line, header) || line.find('\n') != std::string::npos;
}

std::size_t editorLines(const std::string& printed) {
  return 1 + static_cast<std::size_t>(std::count(printed.begin(), printed.end(), '\n'));
}

// A misprint and the lines it shows on: a finding on any of them tells of it. A finding on any line
// the misprint printed stands for it too (an address that runs on may run on further for a second
// reason).
struct Misprint {
  std::vector<Lines> shows;
  std::string what;
  std::vector<Lines> printed{};
  bool showsOn(const Lines& lines) const {
    return std::any_of(shows.begin(), shows.end(), [&](const Lines& s) { return s.overlaps(lines); });
  }
  bool touches(const Lines& lines) const {
    return showsOn(lines) ||
           std::any_of(printed.begin(), printed.end(), [&](const Lines& p) { return p.overlaps(lines); });
  }
};

// Where each misprint of one lookup shows. `letter` lookups are also reported at the entry's header
// when they take another entry; envelope ones only where they start.
void misprintsOf(const GeneratedList& list, const Entry& entry, const Outcome& outcome, bool letter,
                 const std::string& lookup, std::vector<Misprint>& all,
                 const std::vector<Lines>& alsoShows = {}) {
  std::vector<Misprint> out;
  struct AlsoShows {
    std::vector<Misprint>& out;
    std::vector<Misprint>& all;
    const std::vector<Lines>& also;
    ~AlsoShows() {
      for (Misprint& m : out) {
        m.shows.insert(m.shows.end(), also.begin(), also.end());
        all.push_back(std::move(m));
      }
    }
  } alsoOnExit{out, all, alsoShows};
  const std::string who =
      lookup + " for " + entry.asked + " (header on line " + std::to_string(entry.header) + ")";
  const Lines header{entry.header, entry.header};
  switch (outcome.kind) {
    case Outcome::Kind::Refused:
      out.push_back({{header}, who + " is refused"});
      return;
    case Outcome::Kind::Stopped:
      // The program ran off the end: from the entry on to where the next entry or RET entry begins.
      out.push_back({{{entry.header, list.nextStructure(entry.header)}}, who + " stops"});
      return;
    case Outcome::Kind::Printed:
      break;
  }
  if (outcome.address.empty()) {
    ADD_FAILURE() << who << " printed no address line";
    return;
  }
  const std::string firstPiece = outcome.address[0].substr(0, outcome.address[0].find('\n'));
  const std::uint64_t firstLine = list.lineOf(firstPiece);
  if (firstLine == 0) {
    ADD_FAILURE() << who << " printed a line of no entry: " << outcome.address[0];
    return;
  }
  const std::uint64_t stop = firstLine - 1;
  if (stop != entry.header || list.joined(entry.header)) {
    std::vector<Lines> shows{{stop, stop}};
    if (letter || list.joined(entry.header)) shows.push_back(header);
    out.push_back({shows, who + " starts at line " + std::to_string(stop)});
    return;
  }
  // The editor line of each printed address line, bare LFs counted.
  std::vector<std::uint64_t> at{firstLine};
  for (const std::string& printed : outcome.address) at.push_back(at.back() + editorLines(printed));
  std::size_t differs = 0;
  while (differs < outcome.address.size() && differs < entry.address.size() &&
         outcome.address[differs] == entry.address[differs]) {
    ++differs;
  }
  if (differs < outcome.address.size() || differs < entry.address.size()) {
    // An address runs on until a header or a RET line shows it plainly.
    std::size_t plain = differs;
    while (plain + 1 < outcome.address.size() && !structureLine(outcome.address[plain])) ++plain;
    // What it printed runs to its "-", and for a letter to the salutation after it.
    out.push_back({{{at[differs], at[std::min(plain, outcome.address.size() - 1)]}},
                   who + " prints other lines",
                   {{at[differs], at.back() + (letter ? 1 : 0)}}});
    return;
  }
  if (letter && outcome.salutation != entry.salutation) {
    out.push_back({{{at.back(), at.back() + 1}}, who + " prints another salutation"});
  }
}

// Three runs of 30 lists each, which the test runner can take at the same time.
class FilesCheckProgram : public ::testing::TestWithParam<unsigned> {};

TEST_P(FilesCheckProgram, EveryMisprintHasAFindingAndEveryFindingAMisprint) {
  std::mt19937 random(GetParam());
  int misprintsSeen = 0;
  for (int turn = 0; turn < 30; ++turn) {
    const GeneratedList list = generate(random);
    const std::string bytes = list.bytes();
    SCOPED_TRACE("list " + std::to_string(turn) + ":\n" + bytes);

    std::vector<Misprint> misprints;
    const std::vector<Outcome> letters = printLetters(list);
    const std::vector<Outcome> without = printEnvelopes(list, false);
    ASSERT_EQ(letters.size(), list.entries.size());
    ASSERT_EQ(without.size(), list.entries.size());
    for (std::size_t e = 0; e < list.entries.size(); ++e) {
      misprintsOf(list, list.entries[e], letters[e], true, "letter", misprints);
      misprintsOf(list, list.entries[e], without[e], false, "envelope", misprints);
    }
    if (!list.returns.empty()) {
      const std::vector<Outcome> with = printEnvelopes(list, true);
      ASSERT_EQ(with.size(), list.entries.size());
      // The user means the last RET entry written as "RET", else the last one at all.
      const auto exact =
          std::find_if(list.returns.begin(), list.returns.end(), [](auto& r) { return r.exact; });
      auto meant = list.returns.end() - 1;
      for (auto r = list.returns.begin(); r != list.returns.end(); ++r) {
        if (r->exact) meant = r;
      }
      const Lines meantLines{meant->line, meant->line + meant->lines.size() + 1};
      for (std::size_t e = 0; e < list.entries.size(); ++e) {
        const Entry& entry = list.entries[e];
        const Outcome& outcome = with[e];
        const std::string who = "envelope with the return address for " + entry.asked;
        if (exact == list.returns.end()) {
          // No RET line at all: the RET written another way is where the user can mend it.
          if (outcome.kind == Outcome::Kind::Stopped) {
            std::vector<Lines> shows;
            for (const ReturnBlock& r : list.returns) shows.push_back({r.line, r.line});
            misprints.push_back({shows, who + " stops"});
          }
          continue;
        }
        if (entry.header < exact->line && outcome.kind != Outcome::Kind::Refused) {
          std::vector<Lines> shows{{exact->line, exact->line}};
          if (list.joined(entry.header)) shows.push_back({entry.header, entry.header});
          misprints.push_back({shows, who + ", above the RET entry"});
          continue;
        }
        if (outcome.kind == Outcome::Kind::Printed && outcome.returnAddress != meant->lines) {
          misprints.push_back({{meantLines}, who + " prints another return address"});
        }
        // The reading may have gone wrong at the RET entries already.
        std::vector<Lines> returnLines;
        for (const ReturnBlock& r : list.returns)
          returnLines.push_back({r.line, r.line + r.lines.size() + 1});
        misprintsOf(list, entry, outcome, false, "envelope with the return address", misprints, returnLines);
      }
    }

    const std::vector<Finding> findings = checkList([&] { return memorySource(bytes); });
    std::ostringstream found;
    for (const Finding& f : findings) found << f.line << ": " << f.message << "\n";
    for (const Misprint& misprint : misprints) {
      const bool reported = std::any_of(findings.begin(), findings.end(),
                                        [&](const Finding& f) { return misprint.showsOn(coverage(f)); });
      std::ostringstream where;
      for (const Lines& lines : misprint.shows) where << " " << lines.first << "-" << lines.last;
      EXPECT_TRUE(reported) << misprint.what << ", showing on lines" << where.str()
                            << ", has no finding; the findings:\n"
                            << found.str();
    }
    for (const Finding& finding : findings) {
      // A bare LF is reported on every line that holds one, as the user asked: it joins lines that
      // a lookup may never read, as in a RET entry written "Ret".
      if (finding.message.starts_with("bare LF line end:")) continue;
      // The lines a finding names besides its own ("the address of entry 3 on line 9"): it may stand
      // for a misprint of that entry that shows there.
      const std::vector<std::uint64_t>& named = finding.namedLines;
      const bool standsFor = std::any_of(misprints.begin(), misprints.end(), [&](const Misprint& m) {
        return m.touches(coverage(finding)) || std::any_of(named.begin(), named.end(), [&](std::uint64_t n) {
                 return m.showsOn({n, n});
               });
      });
      std::ostringstream seen;
      for (const Misprint& m : misprints) {
        seen << m.what << ", showing on";
        for (const Lines& lines : m.shows) seen << " " << lines.first << "-" << lines.last;
        seen << "\n";
      }
      EXPECT_TRUE(standsFor) << "finding without a misprint: " << finding.line << ": " << finding.message
                             << "\nthe misprints:\n"
                             << seen.str();
    }
    misprintsSeen += static_cast<int>(misprints.size());
    if (::testing::Test::HasFailure()) return;
  }
  // The shapes are there to be misprinted: a run of clean lists would test nothing.
  EXPECT_GT(misprintsSeen, 30);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FilesCheckProgram, ::testing::Values(20261223u, 20261224u, 20261225u));

}  // namespace
}  // namespace kestran::files
