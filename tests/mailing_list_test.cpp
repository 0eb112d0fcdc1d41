#include "mailing/mailing_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/fatal.h"
#include "console/numbers.h"
#include "platform/host_directory.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::Outcome;
using testing::runDialog;
using testing::TempDir;
using Lines = std::vector<std::string>;

TEST(LineValueTest, ReadsTheLeadingNumberOfALine) {
  const std::pair<const char*, double> cases[] = {
      {"12*", 12},
      {"*", 0},
      {"RET", 0},
      {"-", 0},
      {"", 0},
      {"35 Oak Street", 35},
      {"  7*", 7},
      {"\t4*", 4},
      {"2.5*", 2.5},
      {".5*", 0.5},
      {"+3*", 3},
      {"-2*", -2},
      {"1 000*", 1000},  // blanks inside a number are passed over
      {"&H1F*", 31},
      {"Apartment 4B", 0},
      {"Dear Ms. Alvarez:", 0},
  };
  for (const auto& [line, value] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(lineValue(line), value);
  }
  EXPECT_EQ(runDialog([] { lineValue("1E39*"); }).message, kOverflow);
}

// The value of a line, or the fatal message its reading ends in, by the given reading.
std::string valueOrStop(const std::function<double()>& reading) {
  double value = 0;
  const Outcome outcome = runDialog([&] { value = reading(); });
  if (outcome.kind == Outcome::Kind::Fatal) return outcome.message;
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The line value as the full lenient reading gives it: 0 unless a number can start the line.
std::string fullReading(std::string_view line) {
  return valueOrStop([&]() -> double {
    const std::size_t first = line.find_first_not_of(" \t\n");
    if (first == std::string_view::npos ||
        std::string_view("0123456789+-.&").find(line[first]) == std::string_view::npos)
      return 0;
    return numberFromText(line);
  });
}

TEST(LineValueTest, ShortCutsGiveWhatTheFullReadingGives) {
  const char* const tricky[] = {
      "12*",
      "0*",
      "000*",
      "007 Bond Street",
      "45 Quarry Hill Road",
      "45",
      "45 ",
      "45\t*",
      "45\n*",
      "1 2*",
      "12 .5*",
      "12.*",
      "12.5",
      "12,5",
      "12-5",
      "12+5",
      "12%",
      "12#",
      "12!",
      "12&",
      "45 Elm Street",
      "45 Dover Road",
      "45 elm",
      "45 dover",
      "45E",
      "45E*",
      "45 E 3",
      "45E3",
      "45e-3",
      "45 D+2",
      "45d",
      "45 E+",
      "45 E -",
      "45E99",
      "1E38*",
      "2E38*",
      "9999999*",
      "16777217*",
      "16777216*",
      "123456789*",
      "999999999999999*",
      "9999999999999999*",
      "12345678901234567890*",
      "340282366920938463463374607431768211456*",
      "99999999999999999999999999999999999999999*",
      "  12*",
      "\t\n 12*",
      "-12*",
      "+12*",
      ".5*",
      "&H1F*",
      "&17",
      "&HFFFFF",
      "1  0  0*",
      "1\t0*",
      "Apartment 4B",
      "- 5",
      "-.",
      "-.5",
      "+ .5",
      "- . 5",
      "-x",
      ". 5",
      "..5",
      "-&H1",
      "-E5",
      ".E5",
      "-\t",
      "+-1",
      "",
      " ",
      "*",
      "-",
      "RET",
  };
  for (const char* line : tricky) {
    SCOPED_TRACE(line);
    EXPECT_EQ(valueOrStop([&] { return lineValue(line); }), fullReading(line));
  }

  std::mt19937 random(1789);
  const char alphabet[] = "0123456789 \t\n.+-eEdD&hHoO*%#!xQ";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 5000; ++round) {
    std::string line;
    // Most lines start with digits, as headers and streets do.
    if (round % 4 != 0)
      line =
          std::to_string(std::uniform_int_distribution<unsigned long long>(0, 1ull << (round % 60))(random));
    for (int n = length(random); n > 0; --n) line += alphabet[pick(random)];
    SCOPED_TRACE(line);
    ASSERT_EQ(valueOrStop([&] { return lineValue(line); }), fullReading(line));
  }
}

// One lookup as a caller makes it: what was found, or the fatal message that ended it.
struct Found {
  double number = 0;
  Lines addressLines;
  std::string salutation;
  std::string fatal;
};

struct MailingListTest : ::testing::Test {
  void write(const Lines& lines) { dir.write("LIST.WS", crlf(lines)); }

  // The letter lookup for addressee `wanted`, as the heading dialog and letter printing make it.
  Found letter(double wanted, bool readSalutation = true) {
    Found found;
    found.fatal =
        runDialog([&] {
          list.open();
          found.number = list.findEntryAbove(wanted - 1);
          list.readAddressLines([&](std::string_view line) { found.addressLines.emplace_back(line); });
          if (readSalutation) found.salutation = list.readSalutation();
          list.close();
        }).message;
    return found;
  }

  // The envelope lookup: the return address first when asked for, then the addressee's lines.
  Found envelope(double wanted, Lines* returnAddress = nullptr) {
    Found found;
    found.fatal =
        runDialog([&] {
          list.open();
          if (returnAddress != nullptr) {
            list.skipToReturnAddress();
            list.readAddressLines([&](std::string_view line) { returnAddress->emplace_back(line); });
          }
          list.findNumberedLine(wanted);
          found.number = wanted;
          list.readAddressLines([&](std::string_view line) { found.addressLines.emplace_back(line); });
          list.close();
        }).message;
    return found;
  }

  TempDir dir;
  HostDirectory files{dir.path().string()};
  MailingList list{files, "list.ws"};
};

const Lines kOneTwoFour = {
    "1*", "Ms. Rosa Alvarez", "118 Linden Court", "Harrow Bend", "-", "Dear Ms. Alvarez:",
    "2*", "Mr. Tobias Wren",  "7 Mill Street",    "Oakhurst",    "-", "Dear Mr. Wren:",
    "4*", "Dr. Helen Marsh",  "60 Larch Way",     "Fenwick",     "-", "Dear Dr. Marsh:",
};

TEST_F(MailingListTest, LetterLookupTakesTheFirstHeaderFromTheNumberUp) {
  write(kOneTwoFour);
  const Found first = letter(1);
  EXPECT_EQ(first.fatal, "");
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.addressLines, (Lines{"Ms. Rosa Alvarez", "118 Linden Court", "Harrow Bend"}));
  EXPECT_EQ(first.salutation, "Dear Ms. Alvarez:");

  const Found gap = letter(3);  // 3 is missing: the next higher entry is used
  EXPECT_EQ(gap.number, 4);
  EXPECT_EQ(gap.addressLines.front(), "Dr. Helen Marsh");
  EXPECT_EQ(gap.salutation, "Dear Dr. Marsh:");

  EXPECT_EQ(letter(2.5).number, 2);  // the first header above 1.5
  EXPECT_EQ(letter(5).fatal, kInputPastEnd);
}

TEST_F(MailingListTest, BatchStepsThroughTheEntriesInFileOrder) {
  write(kOneTwoFour);
  std::vector<double> numbers;
  const Outcome outcome = runDialog([&] {
    double limit = 0;
    for (;;) {
      list.open();
      limit = list.findEntryAbove(limit);
      numbers.push_back(limit);
      list.readAddressLines([](std::string_view) {});
      list.readSalutation();
      list.close();
    }
  });
  EXPECT_EQ(numbers, (std::vector<double>{1, 2, 4}));
  EXPECT_EQ(outcome.message, kInputPastEnd);  // a batch that runs past the last entry
}

TEST_F(MailingListTest, LetterLookupReliesOnTheFileOrder) {
  write({"5*", "Five", "-", "Dear Five:", "2*", "Two", "-", "Dear Two:", "3*", "Three", "-", "Dear Three:"});
  EXPECT_EQ(letter(2).number, 5);
  EXPECT_EQ(letter(2).addressLines, Lines{"Five"});
  EXPECT_EQ(letter(6).fatal, kInputPastEnd);
}

TEST_F(MailingListTest, LetterLookupReadsEveryHeaderAsLineValueDoes) {
  // The lookup adds up the digits of the usual header itself; every header reads as lineValue has it.
  const char* const headers[] = {
      "12*",
      "007*",
      "16777217*",
      "123456789012345*",
      "1234567890123456*",
      "99999999999999999999*",
      "*",
      " 8*",
      "9 *",
      "1E2*",
      "4 D1*",
      "12a*",
      "-3*",
      "+5*",
      ".5*",
      "&H10*",
      "1E39*",
      "1.5*",
  };
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    write({header, "Name", "-", "Dear Name:"});
    const Found found = letter(-1e30);
    const std::string lookedUp =
        found.fatal.empty() ? valueOrStop([&] { return found.number; }) : found.fatal;
    EXPECT_EQ(lookedUp, valueOrStop([&] { return lineValue(header); }));
  }
}

TEST_F(MailingListTest, LetterLookupJudgesHeadersAgainstItsLimitAsLineValueDoes) {
  // Against a whole limit below 2^24 a header of three to eight plain digits is judged from its text
  // alone: headers at the edges of that (shorter and longer, leading zeros, other bytes among the
  // digits, numbers that single precision rounds), each against limits just below, at and above it.
  const char* const headers[] = {"12*",
                                 "100*",
                                 "099*",
                                 "12345*",
                                 "12a45*",
                                 "12 45*",
                                 "1E3*",
                                 "12\x80"
                                 "45*",
                                 "99999999*",
                                 "16777217*",
                                 "123456789*",
                                 "00012345*",
                                 "-1234*",
                                 "1234.5*"};
  const double limits[] = {0, 11, 12, 99, 100, 101, 998, 999, 12344, 12345, 12346, 16777214, 16777215};
  constexpr const char* kLast = "16777216*";  // above every limit, as the full reading has it
  for (const char* header : headers) {
    write({header, "Name", "-", "Dear", kLast, "Last", "-", "Dear"});
    for (const double limit : limits) {
      SCOPED_TRACE(std::string(header) + " against " + std::to_string(limit));
      const double value = lineValue(header);
      EXPECT_EQ(letter(limit + 1).number, value > limit ? value : lineValue(kLast));
    }
  }
}

TEST_F(MailingListTest, BothLookupsTakeTheFirstOfTwoEqualNumbers) {
  write({"2*", "First Two", "-", "Dear First:", "2*", "Second Two", "-", "Dear Second:"});
  EXPECT_EQ(letter(2).addressLines, Lines{"First Two"});
  EXPECT_EQ(envelope(2).addressLines, Lines{"First Two"});
}

TEST_F(MailingListTest, WhatCountsAsAHeaderForLetters) {
  write({
      "3* ",  // a blank after the star: not a header
      "Not This",
      "-",
      "Dear Nobody:",
      "1*",
      "Mr. Leo Brandt",
      "-",
      "Dear Mr. Brandt:",
      "9 Birch Row*",  // an address line ending in a star, its number above the limit
      "Town",
      "-",
      "Dear Town:",
      "12 Harbour Road",  // a number but no star: never read as a header
      "3*",
      "Three",
      "-",
      "Dear Three:",
  });
  EXPECT_EQ(letter(2).number, 9);
  EXPECT_EQ(letter(2).addressLines, Lines{"Town"});
  EXPECT_EQ(letter(10).fatal, kInputPastEnd);
}

TEST_F(MailingListTest, EnvelopeLookupWantsTheNumberExactly) {
  write({
      "1*",
      "Ms. Rosa Alvarez",
      "-",
      "Dear Ms. Alvarez:",
      "3*",
      "Dr. Helen Marsh",
      "12 Harbour Road",
      "Fenwick",
      "-",
      "Dear Dr. Marsh:",
      "12*",
      "Mrs. Agnes Pollard",
      "-",
      "Dear Mrs. Pollard:",
  });
  EXPECT_EQ(envelope(3).addressLines, (Lines{"Dr. Helen Marsh", "12 Harbour Road", "Fenwick"}));
  // The house number stops the lookup: the rest of entry 3's block is taken.
  const Found house = envelope(12);
  EXPECT_EQ(house.fatal, "");
  EXPECT_EQ(house.addressLines, Lines{"Fenwick"});
  EXPECT_EQ(envelope(2).fatal, kInputPastEnd);  // no next higher entry for envelopes
}

TEST_F(MailingListTest, EnvelopeLookupStartsAfterTheReturnAddress) {
  const Lines ret = {"RET", "Kestrel Hill Society", "40 Quarry Lane", "Ashcombe Vale", "-"};
  Lines file = ret;
  file.insert(file.end(), kOneTwoFour.begin(), kOneTwoFour.end());
  write(file);
  Lines returnAddress;
  const Found found = envelope(2, &returnAddress);
  EXPECT_EQ(found.fatal, "");
  EXPECT_EQ(returnAddress, (Lines{"Kestrel Hill Society", "40 Quarry Lane", "Ashcombe Vale"}));
  EXPECT_EQ(found.addressLines, (Lines{"Mr. Tobias Wren", "7 Mill Street", "Oakhurst"}));

  // Placed after the entries, the return address hides them from the envelope lookup.
  file = kOneTwoFour;
  file.insert(file.end(), ret.begin(), ret.end());
  write(file);
  returnAddress.clear();
  EXPECT_EQ(envelope(2, &returnAddress).fatal, kInputPastEnd);
  EXPECT_EQ(returnAddress.size(), 3u);
}

TEST_F(MailingListTest, OnlyAnExactRetStartsTheReturnAddress) {
  write({"ret", "RET ", " RET", "RETURN", "1*", "Someone", "-", "Dear Someone:"});
  Lines returnAddress;
  EXPECT_EQ(envelope(1, &returnAddress).fatal, kInputPastEnd);
  EXPECT_TRUE(returnAddress.empty());
}

TEST_F(MailingListTest, AddressBlocksEndOnlyAtALoneMinus) {
  write({"1*", "- ", "--", "", "-x", "-", "Dear Reader:", "2*", "-", "Dear Sir:"});
  const Found odd = letter(1);
  EXPECT_EQ(odd.addressLines, (Lines{"- ", "--", "", "-x"}));
  EXPECT_EQ(odd.salutation, "Dear Reader:");
  const Found none = letter(2);  // a header directly followed by its terminator
  EXPECT_TRUE(none.addressLines.empty());
  EXPECT_EQ(none.salutation, "Dear Sir:");
}

TEST_F(MailingListTest, EachAddressLineIsVisitedBeforeTheNextRead) {
  write({"1*", "Only Line"});  // the terminator is missing
  const Found found = letter(1);
  EXPECT_EQ(found.fatal, kInputPastEnd);
  EXPECT_EQ(found.addressLines, Lines{"Only Line"});

  write({"1*", "A", "B", "C", "-", "Dear C:"});
  std::size_t count = 0;
  runDialog([&] {
    list.open();
    list.findEntryAbove(0);
    count = list.readAddressLines([](std::string_view) {});
    list.close();
  });
  EXPECT_EQ(count, 3u);
}

TEST_F(MailingListTest, ReadingPastTheLastLineIsFatalInEveryPhase) {
  write({"1*", "Mr. Leo Brandt", "-"});  // the salutation is missing
  EXPECT_EQ(letter(1).fatal, kInputPastEnd);
  EXPECT_EQ(letter(1, /*readSalutation=*/false).fatal, "");  // the user's own salutation needs none

  // Saved with bare LF line ends: a few long lines, none of which ends in a star.
  std::string bare;
  for (const std::string& line : kOneTwoFour) bare += line + "\n";
  dir.write("LIST.WS", bare);
  EXPECT_EQ(letter(1).fatal, kInputPastEnd);

  // Ctrl-Z ends the file, so the entry after it is never reached.
  dir.write("LIST.WS",
            crlf({"1*", "One", "-", "Dear One:"}) + "\x1a" + crlf({"2*", "Two", "-", "Dear Two:"}));
  EXPECT_EQ(letter(1).salutation, "Dear One:");
  EXPECT_EQ(letter(2).fatal, kInputPastEnd);
  EXPECT_EQ(envelope(2).fatal, kInputPastEnd);
}

// The same lookups made the plain way: every line read and judged by itself.
Found letterLineByLine(MailingList& list, double wanted) {
  Found found;
  found.fatal =
      runDialog([&] {
        list.open();
        for (;;) {
          const std::string_view line = list.readLine();
          if (line.ends_with('*') && lineValue(line) > wanted - 1) {
            found.number = lineValue(line);
            break;
          }
        }
        list.readAddressLines([&](std::string_view line) { found.addressLines.emplace_back(line); });
        found.salutation = list.readSalutation();
        list.close();
      }).message;
  return found;
}

Found envelopeLineByLine(MailingList& list, double wanted) {
  Found found;
  found.fatal =
      runDialog([&] {
        list.open();
        while (lineValue(list.readLine()) != wanted) {
        }
        found.number = wanted;
        list.readAddressLines([&](std::string_view line) { found.addressLines.emplace_back(line); });
        list.close();
      }).message;
  return found;
}

void expectSameFound(const Found& fast, const Found& plain) {
  EXPECT_EQ(fast.number, plain.number);
  EXPECT_EQ(fast.addressLines, plain.addressLines);
  EXPECT_EQ(fast.salutation, plain.salutation);
  EXPECT_EQ(fast.fatal, plain.fatal);
}

TEST_F(MailingListTest, LookupsFindWhatJudgingEveryLineFinds) {
  // Lists of entries whose lines are often numbers in the lenient forms, or look like them: a sign,
  // point or blank alone, numbers after blanks or signs, exponents, & forms, a number too large for
  // single precision, and headers that are no plain digits.
  const char* const oddLines[] = {"-",    "+",  ".",   " ",    "&",     "&H1A", " 12 Elm", "+7",
                                  "-3",   ".5", "7E1", "1 2*", "0012*", "1E40", "x*",      "*",
                                  "9.99", " -", "- 5", "5",    "Ave 5", "2D1",  "&O17",    "12,5"};
  std::mt19937 random(6113);
  const auto number = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 80; ++round) {
    Lines lines;
    if (round % 3 == 0) lines.insert(lines.end(), {"RET", "A Sender", "-"});
    const int entries = number(1, 400);
    for (int entry = 1; entry <= entries; ++entry) {
      lines.push_back(std::to_string(entry + number(0, 2)) + "*");
      for (int n = number(0, 4); n > 0; --n) {
        lines.push_back(number(0, 3) == 0 ? oddLines[number(0, std::size(oddLines) - 1)]
                                          : std::to_string(number(1, 40)) + " Birch Row");
      }
      lines.push_back("-");
      lines.push_back("Dear Friend:");
    }
    write(lines);
    const double wanted = number(0, 60);
    SCOPED_TRACE("round " + std::to_string(round) + ", addressee " + std::to_string(wanted));
    expectSameFound(letter(wanted), letterLineByLine(list, wanted));
    expectSameFound(envelope(wanted), envelopeLineByLine(list, wanted));
    if (HasFailure()) return;
  }
}

TEST_F(MailingListTest, EnvelopeLookupJudgesDigitRunsAsTheFullReadingDoes) {
  // The envelope lookup compares a line that starts with a plain run of digits with the wanted
  // number's own digits, when nothing after the run, past blanks, can carry the number on. Lines at
  // the edges of that: blanks inside numbers, points, exponents, type marks, leading zeros, runs of
  // eight digits and more, overflow, and lines of four to eight bytes.
  const char* const lines[] = {
      "1000000*",
      "1000000",
      "1000000 *",
      "1000000\t*",
      "1000000 Elm Road",
      "1000000 Dover",
      "1000000 E",
      "1000000E0",
      "1000000 e 0*",
      "1000000D",
      "1000000d-0",
      "1000000%",
      "1000000#",
      "1000000!*",
      "1000000.",
      "1000000.0*",
      "1000000 .0",
      "999999.99999*",
      "999999.9 Elm",
      "1e6*",
      "10E5",
      "100000E1 Road",
      "1 000 000*",
      "1000 000",
      "100000 0*",
      "1000000 5",
      "1000000  0*",
      "01000000*",
      "0001000000",
      "0118 Linden Court",
      "10000000*",
      "10000001",
      "12345678*",
      "99999999 Road",
      "16777217*",
      "1000000-5",
      "1000000+5",
      "1000000,5",
      "1000000&",
      "1000000x",
      "  1000000*",
      "+1000000",
      "-1000000",
      ".1000000",
      "&H1000",
      "118 Linden Court",
      "118*",
      "118",
      "1180",
      "118 A",
      "11 8",
      "118E",
      "118 E1",
      "118.0",
      "0118",
      "1234567",
      "1234567*",
      "123456 7",
      "1234567 Long Road",
      "12345678",
      "9999999*",
      "9999999.4",
      "9999999.5 Way",
      "7*",
      "7 A",
      "1E39*",
      "99999999999999999999999999999999999999999*",
      "1000000 1E39",
      "2.5*",
      "2.50 Elm",
      "25E-1",
      "2 .5*",
      "3 Elm",
  };
  const double wanted[] = {1000000, 118, 1234567, 9999999, 10000000, 7, 1000, 2.5, 1180};
  for (const double number : wanted) {
    for (const char* line : lines) {
      write({"Filler", line, "After", "-", "Dear Friend:", "The rest of the list, long enough to",
             "be read in blocks of sixty-four bytes", "-"});
      SCOPED_TRACE(std::string(line) + " against " + std::to_string(number));
      expectSameFound(envelope(number), envelopeLineByLine(list, number));
      if (HasFailure()) return;
    }
  }
}

TEST_F(MailingListTest, EveryLookupSeesTheFileAsItIsNow) {
  write(kOneTwoFour);
  EXPECT_EQ(letter(2).addressLines.front(), "Mr. Tobias Wren");
  write({"2*", "Ms. Nadia Petrov", "-", "Dear Ms. Petrov:"});
  EXPECT_EQ(letter(2).addressLines, Lines{"Ms. Nadia Petrov"});
  EXPECT_EQ(envelope(2).addressLines, Lines{"Ms. Nadia Petrov"});
  dir.remove("LIST.WS");
  EXPECT_EQ(letter(2).fatal, kFileNotFound);
}

TEST_F(MailingListTest, AListThatIsNotOpenCannotBeRead) {
  write(kOneTwoFour);
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(runDialog([&] { list.readLine(); }).message, kBadFileNumber);
  runDialog([&] { list.open(); });
  EXPECT_TRUE(list.isOpen());
  list.close();
  EXPECT_FALSE(list.isOpen());
}

TEST(SampleMailingListTest, DemorollIsAWellFormedList) {
  std::ifstream in(std::filesystem::path(KESTRAN_SOURCE_DIR) / "examples" / "DEMOROLL.WS", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  ASSERT_FALSE(text.empty());
  // Every line ends in CR LF.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }

  TempDir dir;
  dir.write("DEMOROLL.WS", text);
  HostDirectory files(dir.path().string());
  MailingList list(files, "demoroll.ws");

  Lines returnAddress;
  runDialog([&] {
    list.open();
    list.skipToReturnAddress();
    list.readAddressLines([&](std::string_view line) { returnAddress.emplace_back(line); });
  });
  EXPECT_EQ(returnAddress.size(), 3u);

  // A batch through the whole list: every entry has an address and a salutation.
  std::vector<double> numbers;
  std::vector<Lines> blocks;
  std::vector<double> leadingNumbers;  // of every address and salutation line
  const Outcome batch = runDialog([&] {
    double limit = 0;
    for (;;) {
      list.open();
      limit = list.findEntryAbove(limit);
      numbers.push_back(limit);
      Lines block;
      list.readAddressLines([&](std::string_view line) {
        block.emplace_back(line);
        leadingNumbers.push_back(lineValue(line));
      });
      blocks.push_back(block);
      EXPECT_GE(block.size(), 3u);
      const std::string salutation = list.readSalutation();
      EXPECT_EQ(salutation.substr(0, 5), "Dear ");
      leadingNumbers.push_back(lineValue(salutation));
      list.close();
    }
  });
  EXPECT_EQ(batch.message, kInputPastEnd);
  EXPECT_GE(numbers.size(), 10u);
  EXPECT_GT(std::ranges::max(blocks, {}, &Lines::size).size(), 5u);
  bool gap = false;
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    EXPECT_GT(numbers[i], numbers[i - 1]);
    gap = gap || numbers[i] > numbers[i - 1] + 1;
  }
  EXPECT_TRUE(gap);

  // The sample is where a newcomer starts, so it holds no trap: no line of an entry begins with a
  // number that is also an entry's number, and every envelope, with the return address or without,
  // gets exactly the address its letter gets. The trap itself is shown with fixtures of its own above.
  for (double value : leadingNumbers) {
    EXPECT_TRUE(value == 0 || std::ranges::find(numbers, value) == numbers.end()) << value;
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    for (bool withReturnAddress : {false, true}) {
      Lines envelope;
      const Outcome lookup = runDialog([&] {
        list.open();
        if (withReturnAddress) {
          list.skipToReturnAddress();
          list.readAddressLines([](std::string_view) {});
        }
        list.findNumberedLine(numbers[i]);
        list.readAddressLines([&](std::string_view line) { envelope.emplace_back(line); });
        list.close();
      });
      EXPECT_EQ(lookup.message, "") << numbers[i];
      EXPECT_EQ(envelope, blocks[i]) << "envelope " << numbers[i]
                                     << (withReturnAddress ? " with" : " without") << " the return address";
    }
  }
}

}  // namespace
}  // namespace kestran
