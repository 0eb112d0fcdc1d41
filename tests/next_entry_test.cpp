// The entry a stopped batch of envelopes goes on with, against the envelope lookup's own rule asked
// number by number: the smallest header number from the asked one on whose header is the first line
// that starts with that number. The lists mix headers in any order with streets and towns that start
// with the same numbers, before and after their headers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mailing/list_format.h"
#include "mailing/mailing_list.h"
#include "mailing/next_entry.h"
#include "support/memory_files.h"

namespace kestran::testing {
namespace {

// The rule itself: for each number from `from` up, the first line that starts with it.
std::optional<double> firstHeaderReached(const std::vector<std::string>& lines, int from, int highest) {
  for (int n = from; n <= highest; ++n) {
    for (const std::string& line : lines) {
      if (lineValue(line) != n) continue;
      if (isHeaderLine(line)) return n;
      break;
    }
  }
  return std::nullopt;
}

TEST(NextEntryToGoOn, IsTheFirstHeaderTheEnvelopeLookupReachesFromTheNumberOn) {
  std::mt19937 random(20270105);
  constexpr int kHighest = 30;
  for (int list = 0; list < 200; ++list) {
    std::vector<std::string> lines;
    std::string bytes;
    const int entries = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < entries; ++e) {
      const int number = 1 + static_cast<int>(random() % kHighest);
      const int street = 1 + static_cast<int>(random() % kHighest);
      for (const std::string& line : {std::to_string(number) + "*", std::string("A Person"),
                                      std::to_string(street) + " Mill Lane", std::string("-"),
                                      std::string("Dear Person")}) {
        lines.push_back(line);
        bytes += line + "\r\n";
      }
    }
    MemoryFiles files;
    files.put("LIST.WS", bytes);
    for (int from = 1; from <= kHighest + 1; ++from) {
      SCOPED_TRACE("list " + std::to_string(list) + " from " + std::to_string(from) + ":\n" + bytes);
      EXPECT_EQ(nextEntryToGoOn(files, "LIST.WS", from, false), firstHeaderReached(lines, from, kHighest));
    }
  }
}

}  // namespace
}  // namespace kestran::testing
