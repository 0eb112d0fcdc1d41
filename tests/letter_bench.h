#pragma once
// A bench for letter tests: the records of the letter path with the page geometry of a common
// letter sheet, a mailing list and a letter file in the test directory, and expected printer
// output built line by line by hand.
#include <string>
#include <string_view>
#include <vector>

#include "common/run_options.h"
#include "letters/letter_records.h"
#include "letters/letter_run_mode.h"
#include "support/test_kit.h"

namespace kestran::testing {

inline constexpr const char* kListFile = "LIST.TXT";
inline constexpr const char* kLetterFile = "LETTER.TXT";

// Expected printer bytes, one line at a time, each ending in CR LF.
class Sheet {
 public:
  Sheet& empty(int count = 1) {
    for (int i = 0; i < count; ++i) bytes += "\r\n";
    return *this;
  }
  // 49 blanks, then the date from column 50.
  Sheet& date(std::string_view text) { return line(std::string(49, ' ') + std::string(text)); }
  // 5 blanks, then the text from column 6: address lines, salutation and body lines.
  Sheet& indented(std::string_view text) { return line("     " + std::string(text)); }
  Sheet& indented(const std::vector<std::string>& texts) {
    for (const auto& text : texts) indented(text);
    return *this;
  }
  // 36 blanks, then the number right-aligned in columns 37 to 39.
  Sheet& pageNumber(int number) {
    std::string digits = std::to_string(number);
    return line(std::string(39 - digits.size(), ' ') + digits);
  }
  Sheet& line(std::string_view text) {
    bytes += std::string(text) + "\r\n";
    return *this;
  }
  Sheet& then(const Sheet& more) {
    bytes += more.bytes;
    return *this;
  }
  std::string bytes;
};

// "Line 1" to "Line n", or any other prefix.
inline std::vector<std::string> numbered(std::string_view prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(std::string(prefix) + " " + std::to_string(i));
  return out;
}

inline std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct ListEntry {
  int number;
  std::vector<std::string> address;
  std::string salutation;
};

inline std::string mailingList(const std::vector<ListEntry>& entries) {
  std::vector<std::string> lines{"RET", "Kestrel Club", "4 Hill Road", "-"};
  for (const auto& e : entries) {
    lines.push_back(std::to_string(e.number) + "*");
    lines.insert(lines.end(), e.address.begin(), e.address.end());
    lines.push_back("-");
    lines.push_back(e.salutation);
  }
  return crlf(lines);
}

// An entry with a name, a street and a town, all carrying its number.
inline ListEntry person(int number) {
  std::string n = std::to_string(number);
  return {number, {"Name " + n, n + " Street", "Town " + n}, "Dear Friend " + n + ","};
}

// Entries 1 to `count`, each a person of its number.
inline std::vector<ListEntry> people(int count) {
  std::vector<ListEntry> entries;
  for (int n = 1; n <= count; ++n) entries.push_back(person(n));
  return entries;
}

struct LetterBench {
  LetterBench() {
    settings.mailingListFile = kListFile;
    settings.letterFile = kLetterFile;
    settings.pageLength = 66;
    settings.topMargin = 5;
    settings.bottomMargin = 5;
    settings.indexNumber = 2;
    settings.numberingAnswer = "Y";
    options.pauseMode = "CONT";
    options.selectionMode = "SEL";
    heading.date = "June 3, 1991";
    heading.spacing = 5;
    heading.useStandardSalutation = true;
  }

  // A batch of `letters` from the heading's addressee on, paused before each next letter or
  // continuous.
  void batchOf(int letters, bool paused) {
    mode = {paused, true};
    options.pauseMode = paused ? "PAUSE" : "CONT";
    options.selectionMode = "BATCH";
    options.batchText = std::to_string(letters);
    options.batchSize = static_cast<float>(letters);
  }

  void writeLetter(const std::vector<std::string>& lines) { kit.dir.write(kLetterFile, crlf(lines)); }
  void writeList(const std::vector<ListEntry>& entries) { kit.dir.write(kListFile, mailingList(entries)); }

  TestKit kit;
  LetterSettings settings;
  RunOptions options;
  float changeItem = 0;
  LetterHeading heading;
  LetterRunState state;
  LetterRecords records{settings, options, changeItem, heading, state};
  LetterRunMode mode;
};

}  // namespace kestran::testing
