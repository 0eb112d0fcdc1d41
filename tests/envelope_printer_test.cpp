/*
 * Checks what comes out for one addressee of a mailing list: the bytes printEnvelope sends to the
 * printer port and the rows previewEnvelope shows on the screen. Both take the list name, the
 * envelope settings and an EnvelopeRun that holds the addressee number and the line count. When a
 * return address is wanted, its RET entry is read first and the search for the addressee goes on
 * from there. Empty lines fill the space above the address, and printing also fills below it until
 * the count reaches the line spaces.
 */
#include "envelopes/envelope_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::crlf;
using testing::Outcome;
using testing::runDialog;
using testing::TestKit;

const std::vector<std::string> kReturnAddress = {"Jane Sender", "Box 17", "Hilltown"};
const std::vector<std::string> kAddressee = {"Ann Able", "Oak Road", "Millbrook", "Countyshire"};

// A list with the return address at the top and entries 1 to 3 (entry 2 is kAddressee).
std::string standardList() {
  // An entry is a number with "*", the address lines, a "-" and then the salutation, which must
  // not appear in the output.
  std::vector<std::string> lines = {"RET"};
  lines.insert(lines.end(), kReturnAddress.begin(), kReturnAddress.end());
  lines.insert(lines.end(), {"-", "1*", "Bob Baker", "Elm Street", "-", "Dear Bob,", "2*"});
  lines.insert(lines.end(), kAddressee.begin(), kAddressee.end());
  lines.insert(lines.end(), {"-", "Dear Ann,", "3*", "Cy Cole", "-", "Dear Cy,"});
  return crlf(lines);
}

// Printed lines: n empty lines; lines from column 1; lines after a TAB to a column.
std::string empty(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}
std::string plain(const std::vector<std::string>& lines) {
  return crlf(lines);
}
// Column 36 takes 35 spaces and column 1 takes none.
std::string atColumn(int column, const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines)
    out += std::string(static_cast<std::size_t>(column - 1), ' ') + line + "\r\n";
  return out;
}

EnvelopeSettings envelope(float tab, float lineSpaces, bool returnAddress) {
  EnvelopeSettings settings;
  settings.addresseeTab = tab;
  settings.lineSpaces = lineSpaces;
  // The cast cuts the fraction, which gives the same addressee lines as the dialog stores: 25
  // gives 12, 13 gives 6 and 25.5 gives 12.
  settings.addresseeLine = static_cast<float>(static_cast<int>(lineSpaces * 0.5F));
  settings.printReturnAddress = returnAddress ? "Y" : "N";
  return settings;
}

// The addressee line is 12, so 11 empty lines come before the address.
const EnvelopeSettings kNumber10 = envelope(36, 25, false);

struct PrintCase {
  const char* name;
  EnvelopeSettings settings;
  std::string list;
  float number;
  std::string expected;
};

// With an empty addressLines the "-" follows "4*" at once, which makes an entry without an
// address.
std::string entryList(const std::vector<std::string>& addressLines) {
  std::vector<std::string> lines = {"RET", "Jane Sender", "-", "4*"};
  lines.insert(lines.end(), addressLines.begin(), addressLines.end());
  lines.insert(lines.end(), {"-", "Dear Sir,"});
  return crlf(lines);
}

TEST(EnvelopePrinter, PrintedEnvelopesByteForByte) {
  const std::vector<std::string> seven = {"One", "Two", "Three", "Four", "Five", "Six", "Seven"};
  const std::string exactFit(45, 'x');  // ends in column 80
  const std::string tooLong(46, 'y');   // does not fit after the TAB
  const std::vector<std::string> sixLineReturn = {"R1", "R2", "R3", "R4", "R5", "R6"};
  std::vector<std::string> crowded = {"RET"};
  crowded.insert(crowded.end(), sixLineReturn.begin(), sixLineReturn.end());
  crowded.insert(crowded.end(), {"-", "4*"});
  crowded.insert(crowded.end(), seven.begin(), seven.end());
  crowded.insert(crowded.end(), {"-", "Dear Sir,"});

  // The count starts at 1 and stops on reaching the line spaces, so 25 gives 24 lines, here 11 + 4
  // + 9, and 25.5 gives one more. Tabs below 1 print in column 1, 100 comes back to 100 - 80 = 20,
  // and 22.5 becomes 23. A line ending in column 80 is followed by an extra line end that is not
  // counted, hence the separate empty(1). The 46-character line moves to the start of the next
  // line, and that move is not counted either.
  const PrintCase cases[] = {
      {"#10 without return address", kNumber10, standardList(), 2,
       empty(11) + atColumn(36, kAddressee) + empty(9)},
      {"#6 with return address", envelope(22, 22, true), standardList(), 2,
       plain(kReturnAddress) + empty(7) + atColumn(22, kAddressee) + empty(7)},
      {"#10 with return address", envelope(36, 25, true), standardList(), 2,
       plain(kReturnAddress) + empty(8) + atColumn(36, kAddressee) + empty(9)},
      {"NONSTD 13 lines, tab 10", envelope(10, 13, false), standardList(), 2,
       empty(5) + atColumn(10, kAddressee) + empty(3)},
      {"NONSTD 25.5 lines", envelope(36, 25.5F, false), standardList(), 2,
       empty(11) + atColumn(36, kAddressee) + empty(10)},
      {"tab -4", envelope(-4, 25, false), standardList(), 2, empty(11) + atColumn(1, kAddressee) + empty(9)},
      {"tab 1", envelope(1, 25, false), standardList(), 2, empty(11) + atColumn(1, kAddressee) + empty(9)},
      {"tab 0.4", envelope(0.4F, 25, false), standardList(), 2,
       empty(11) + atColumn(1, kAddressee) + empty(9)},
      {"tab 100", envelope(100, 25, false), standardList(), 2,
       empty(11) + atColumn(20, kAddressee) + empty(9)},
      {"tab 22.5", envelope(22.5F, 25, false), standardList(), 2,
       empty(11) + atColumn(23, kAddressee) + empty(9)},
      {"seven address lines", kNumber10, entryList(seven), 4, empty(11) + atColumn(36, seven) + empty(6)},
      {"no address lines", kNumber10, entryList({}), 4, empty(24)},
      {"45 characters reach column 80", kNumber10, entryList({exactFit}), 4,
       empty(11) + atColumn(36, {exactFit}) + empty(1) + empty(12)},
      {"46 characters move whole", kNumber10, entryList({tooLong}), 4,
       empty(11) + std::string(35, ' ') + "\r\n" + tooLong + "\r\n" + empty(12)},
      {"59 characters at column 22 fit", envelope(22, 22, false), entryList({std::string(59, 'z')}), 4,
       empty(10) + atColumn(22, {std::string(59, 'z')}) + empty(1) + empty(10)},
      {"80-character return address line", envelope(36, 25, true),
       crlf({"RET", std::string(80, 'r'), "-", "4*", "Ann", "-", "Dear Ann,"}), 4,
       plain({std::string(80, 'r')}) + empty(1) + empty(10) + atColumn(36, {"Ann"}) + empty(12)},
      // No room left: the empty-line loops add nothing and the envelope is that much longer.
      {"blocks longer than the envelope", envelope(10, 13, true), crlf(crowded), 4,
       plain(sixLineReturn) + atColumn(10, seven)},
  };
  for (const PrintCase& c : cases) {
    // A new kit for each case, so the port holds the bytes of one envelope.
    TestKit kit;
    kit.dir.write("LIST.TXT", c.list);
    EnvelopeRun run;
    run.addresseeNumber = c.number;
    run.lineCount = 1;
    Outcome outcome = runDialog([&] { printEnvelope(kit.kit, "LIST.TXT", c.settings, run); });
    ASSERT_EQ(outcome.kind, Outcome::Kind::Returned) << c.name << ": " << outcome.message;
    EXPECT_EQ(kit.port.bytes, c.expected) << c.name;
  }
}

TEST(EnvelopePrinter, TheAddresseeSearchStartsWhereReadingStands) {
  // Entry 5 stands both before and after the return address entry; a street line in entry 3 starts
  // with 12.
  const std::string list = crlf(
      {"3*",         "Early Three", "12 Main Street", "Lowtown", "-",      "Dear Three,", "5*",
       "Early Five", "-",           "Dear Five,",     "RET",     "Sender", "-",           "5*",
       "Late Five",  "-",           "Dear Five,",     "12*",     "Twelve", "-",           "Dear Twelve,"});
  // The first line whose leading number matches is taken. From the top, 12 meets "12 Main Street",
  // and the address is then Lowtown alone, up to the "-". After the return address, reading
  // already stands past the early entries, so the later 5 and the real 12 are found.
  struct Case {
    const char* name;
    bool returnAddress;
    float number;
    std::string expected;
  } cases[] = {
      {"5 from the top", false, 5, empty(11) + atColumn(36, {"Early Five"}) + empty(12)},
      {"5 after the return address", true, 5,
       plain({"Sender"}) + empty(10) + atColumn(36, {"Late Five"}) + empty(12)},
      {"12 meets the street line first", false, 12, empty(11) + atColumn(36, {"Lowtown"}) + empty(12)},
      {"12 after the return address", true, 12,
       plain({"Sender"}) + empty(10) + atColumn(36, {"Twelve"}) + empty(12)},
  };
  for (const Case& c : cases) {
    TestKit kit;
    kit.dir.write("LIST.TXT", list);
    EnvelopeRun run;
    run.addresseeNumber = c.number;
    run.lineCount = 1;
    Outcome outcome =
        runDialog([&] { printEnvelope(kit.kit, "LIST.TXT", envelope(36, 25, c.returnAddress), run); });
    ASSERT_EQ(outcome.kind, Outcome::Kind::Returned) << c.name << ": " << outcome.message;
    EXPECT_EQ(kit.port.bytes, c.expected) << c.name;
  }
}

TEST(EnvelopePrinter, LineCountEndsPastTheEnvelope) {
  TestKit kit;
  kit.dir.write("LIST.TXT", standardList());
  EnvelopeRun run;
  run.addresseeNumber = 2;
  run.lineCount = 1;
  printEnvelope(kit.kit, "LIST.TXT", kNumber10, run);
  // The 24 printed lines raise the count from 1 to 25, where the filling stops. The addressee
  // number is left as it was.
  EXPECT_EQ(run.lineCount, 25);
  EXPECT_EQ(run.addresseeNumber, 2);
}

class EnvelopePreview : public ::testing::Test {
 protected:
  void SetUp() override { kit.dir.write("LIST.TXT", standardList()); }
  // Sets the number and the count anew on each call and leaves run readable afterwards, so a test
  // can check where the count ended.
  Outcome preview(const EnvelopeSettings& settings, float lineCount, float number = 2) {
    run.addresseeNumber = number;
    run.lineCount = lineCount;
    return runDialog([&] { previewEnvelope(kit.kit, "LIST.TXT", settings, run); });
  }
  // Rows first to last (1-based) as the screen shows them.
  std::vector<std::string> rows(int first, int last) const {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) out.push_back(kit.row(r));
    return out;
  }
  static std::vector<std::string> blankRows(int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n));
  }
  // The counterpart of atColumn for screen rows, without line ends.
  static std::vector<std::string> tabbed(int column, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
      out.push_back(std::string(static_cast<std::size_t>(column - 1), ' ') + line);
    return out;
  }

  TestKit kit;
  EnvelopeRun run;
};

TEST_F(EnvelopePreview, Number10WithReturnAddressAfterAPrintedEnvelope) {
  ASSERT_EQ(preview(envelope(36, 25, true), 1).kind, Outcome::Kind::Returned);
  EXPECT_EQ(rows(1, 2), blankRows(2));
  EXPECT_EQ(rows(3, 5), kReturnAddress);
  EXPECT_EQ(rows(6, 10), blankRows(5));
  EXPECT_EQ(rows(11, 14), tabbed(36, kAddressee));
  EXPECT_EQ(rows(15, 25), blankRows(11));
  // Nine rows below the first address row. The next two tests keep that distance for four address
  // lines: 12 to 21 and 8 to 17.
  EXPECT_EQ(kit.screen.row(), 20) << "the confirmation goes on row 20";
  EXPECT_EQ(kit.screen.column(), 1);
  EXPECT_EQ(run.lineCount, 9) << "the addressee rows are not counted";
  EXPECT_EQ(kit.port.bytes, "") << "nothing is printed";
}

TEST_F(EnvelopePreview, CountingFromZeroPutsTheAddresseeOneRowLower) {
  // From 0, the return lines bring the count to 3, so it takes six blank rows to reach 9 and the
  // address moves down by one.
  preview(envelope(36, 25, true), 0);
  EXPECT_EQ(rows(3, 5), kReturnAddress);
  EXPECT_EQ(rows(6, 11), blankRows(6));
  EXPECT_EQ(rows(12, 15), tabbed(36, kAddressee));
  EXPECT_EQ(kit.screen.row(), 21);
}

TEST_F(EnvelopePreview, WithoutReturnAddressNoTopRows) {
  // Seven blank rows take the count from 1 to 8, again three short of the addressee line.
  preview(envelope(22, 22, false), 1);  // #6: addressee line 11, preview from row 8
  EXPECT_EQ(rows(1, 7), blankRows(7));
  EXPECT_EQ(rows(8, 11), tabbed(22, kAddressee));
  EXPECT_EQ(kit.screen.row(), 17);
}

TEST_F(EnvelopePreview, ClearsTheScreenFirst) {
  kit.screen.locate(24, 1);
  kit.screen.printLine("left over");
  preview(kNumber10, 1);
  // Row 23 is checked as well as 24, so the text would also be found if it had scrolled up by one
  // row.
  EXPECT_EQ(kit.row(23), "");
  EXPECT_EQ(kit.row(24), "");
}

TEST_F(EnvelopePreview, FaultsEndTheProgram) {
  // The list is read forward, and each of these cases runs into its end. The number must match
  // exactly, so entry 4 does not serve for 3. A RET that stands after the entry leaves nothing
  // behind it to find, and an address without its "-" never finishes.
  struct Case {
    const char* name;
    std::string list;
    bool returnAddress;
    float number;
    const char* message;
  } cases[] = {
      {"a number no line carries", standardList(), false, 4, "Input past end"},
      {"a gap in the numbering", crlf({"1*", "A", "-", "Dear A,", "4*", "D", "-", "Dear D,"}), false, 3,
       "Input past end"},
      {"no return address entry", crlf({"1*", "A", "-", "Dear A,"}), true, 1, "Input past end"},
      {"the return address after the entry", crlf({"1*", "A", "-", "Dear A,", "RET", "Me", "-"}), true, 1,
       "Input past end"},
      {"an entry without its terminator", crlf({"1*", "A", "B"}), false, 1, "Input past end"},
  };
  for (const Case& c : cases) {
    TestKit caseKit;
    caseKit.dir.write("LIST.TXT", c.list);
    EnvelopeRun caseRun;
    caseRun.addresseeNumber = c.number;
    Outcome outcome = runDialog(
        [&] { previewEnvelope(caseKit.kit, "LIST.TXT", envelope(36, 25, c.returnAddress), caseRun); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal) << c.name;
    EXPECT_EQ(outcome.message, c.message) << c.name;
  }
}

TEST_F(EnvelopePreview, MissingFileIsFileNotFound) {
  // The preview opens the list itself, so a file that has gone since its name was accepted stops
  // the program here.
  kit.dir.remove("LIST.TXT");
  Outcome outcome = preview(kNumber10, 1);
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "File not found");
}

TEST_F(EnvelopePreview, TabOutsideTheWholeNumberRangeIsOverflow) {
  // 40000 is above 32767, the largest signed 16-bit number. The run stops, where a tab of 100 is
  // brought back into the 80 columns when printing.
  Outcome outcome = preview(envelope(40000, 25, false), 1);
  EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal);
  EXPECT_EQ(outcome.message, "Overflow");
}

}  // namespace
}  // namespace kestran
