// kestran-files check against the program's own lookups: on many small generated lists, the envelope
// and letter findings are exactly the entries at which the mailing list reader stops somewhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "files/io/byte_sources.h"
#include "files/check/list_check.h"
#include "mailing/mailing_list.h"
#include "support/test_kit.h"

namespace kestran::files {
namespace {

struct GeneratedList {
  std::vector<std::string> lines;
  std::vector<std::pair<std::uint64_t, int>> entries;  // header line (from 1) and number
  std::uint64_t returnLine = 0;                        // 0: no RET entry
};

// Entries numbered at random from 1 to 6 (so duplicates, gaps and disorder occur), street lines whose
// house numbers may be an entry's, a RET entry at a random place or none, and notes. Every line after
// one that a lookup can stop at is unique, so the line the reader gives next tells where it stopped.
GeneratedList generate(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  GeneratedList list;
  const int entries = 1 + pick(6);
  const int returnAt = pick(entries + 2);  // before entry `returnAt`; beyond the last means none
  auto addReturn = [&] {
    list.returnLine = list.lines.size() + 1;
    list.lines.insert(list.lines.end(),
                      {"RET", std::to_string(1 + pick(6)) + " Quarry Lane", "Kestrel Hill", "-"});
  };
  for (int e = 0; e < entries; ++e) {
    if (e == returnAt) addReturn();
    if (pick(4) == 0) list.lines.push_back("A note before entry " + std::to_string(e));
    const int number = 1 + pick(6);
    list.lines.push_back(std::to_string(number) + "*");
    list.entries.emplace_back(list.lines.size(), number);
    list.lines.push_back("Addressee " + std::to_string(e));
    if (pick(2) == 0) list.lines.push_back(std::to_string(1 + pick(8)) + " Elm Street");
    list.lines.insert(list.lines.end(),
                      {"Town " + std::to_string(e), "-", "Dear Addressee " + std::to_string(e)});
  }
  if (returnAt == entries) addReturn();
  return list;
}

// The line at which the reader's lookup stops, or nothing at "Input past end".
template <typename Lookup>
std::optional<std::uint64_t> stopLine(const GeneratedList& generated, const std::string& bytes,
                                      bool withReturn, Lookup lookup) {
  SingleFile files([&] { return memorySource(bytes); });
  MailingList list(files, "LIST");
  list.open();
  try {
    if (withReturn) {
      list.skipToReturnAddress();
      list.readAddressLines([](std::string_view) {});
    }
    lookup(list);
    const std::string next(list.readLine());
    const auto at = std::find(generated.lines.begin(), generated.lines.end(), next);
    return static_cast<std::uint64_t>(at - generated.lines.begin());  // the line before `next`, from 1
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.message, kInputPastEnd);
    return std::nullopt;
  }
}

std::set<std::string> expectedFindings(const GeneratedList& generated, const std::string& bytes) {
  std::set<std::string> expected;
  for (const auto& [header, number] : generated.entries) {
    const auto envelope = [number = number](MailingList& list) { list.findNumberedLine(number); };
    const std::uint64_t without = *stopLine(generated, bytes, false, envelope);
    // Only entries after the RET entry can be reached with the return address.
    const bool afterReturn = generated.returnLine != 0 && generated.returnLine < header;
    const std::uint64_t with = afterReturn ? *stopLine(generated, bytes, true, envelope) : header;
    const std::string start =
        std::to_string(number) + " starts here, not at its header on line " + std::to_string(header);
    if (without != header && with == without && afterReturn) {
      expected.insert(std::to_string(without) + ": envelope " + start +
                      " (with the return address and without)");
    } else {
      if (without != header)
        expected.insert(std::to_string(without) + ": envelope " + start + " (without the return address)");
      if (with != header)
        expected.insert(std::to_string(with) + ": envelope " + start + " (with the return address)");
    }
    const auto letter = [number = number](MailingList& list) { list.findEntryAbove(number - 1); };
    if (stopLine(generated, bytes, false, letter) != header) {
      expected.insert(std::to_string(header) + ": letters can never reach entry " + std::to_string(number));
    }
  }
  return expected;
}

TEST(FilesCheckLookups, FindingsAreWhereTheReaderStopsElsewhere) {
  std::mt19937 random(20261222);
  for (int turn = 0; turn < 400; ++turn) {
    const GeneratedList generated = generate(random);
    const std::string bytes = kestran::testing::crlf(generated.lines);
    std::set<std::string> found;
    for (const Finding& finding : checkList([&] { return memorySource(bytes); })) {
      std::string message = finding.message;
      if (message.starts_with("letters")) message.resize(message.find(':'));
      if (message.starts_with("letters") || message.starts_with("envelope")) {
        found.insert(std::to_string(finding.line) + ": " + message);
      }
    }
    ASSERT_EQ(found, expectedFindings(generated, bytes)) << bytes;
  }
}

}  // namespace
}  // namespace kestran::files
