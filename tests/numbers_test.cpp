/*
 * Checks how console text becomes single-precision numbers and how numbers become text again,
 * along with rounding to sixteen-bit whole numbers and the column for centred text. Tests walk
 * small tables and name the failing entry in the message. Conversions expected to stop the program
 * run inside `runDialog`, which hands the stop back as an `Outcome` whose message can be compared.
 */
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <limits>

#include "console/fatal.h"
#include "support/test_kit.h"

namespace kestran {
namespace {

using testing::Outcome;
using testing::runDialog;

// Blanks between digits are skipped, so "7 5" gives 75, and D marks an exponent as E does.
// Ampersand forms are signed sixteen-bit values: &HFFFF gives -1, and &17 without a letter is
// octal, hence 15. An exponent too small, as in 1E-50, gives 0 instead of stopping.
TEST(NumberFromText, ReadsTheLeadingNumberLeniently) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"", 0},         {"NONE", 0},      {"none", 0},       {"-", 0},         {"word 12", 0},
      {"5", 5},        {"5.", 5},        {".5", 0.5f},      {"12.75", 12.75f}, {"-3", -3},
      {"+1", 1},       {"01", 1},        {"1.0", 1},        {" 12abc", 12},   {"1,000", 1},
      {"1 000", 1000}, {"7 5", 75},      {"3xyz", 3},       {"1E3", 1000},    {"2.5D-1", 0.25f},
      {"1e3", 1000},   {"- 4", -4},      {"12%", 12},       {"1.5.3", 1.5f},  {"&H1F", 31},
      {"&h1f", 31},    {"&HFFFF", -1},   {"&O17", 15},      {"&17", 15},      {"&", 0},
      {"1E", 1},       {"1E-50", 0},     {"\t\n9", 9},      {"1.7E38", 1.7e38f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(numberFromText(c.text), c.value) << '"' << c.text << '"';
}

// The limit lies between 1.7E38, accepted above, and 2E38, which a float could still hold, so
// testing for infinity would not be enough. &H10000 overflows because it needs a seventeenth bit.
TEST(NumberFromText, TooLargeForSinglePrecisionIsOverflow) {
  for (const char* text : {"1E39", "-1E39", "2E38", "&H10000", "999999999999999999999999999999999999999999"}) {
    Outcome outcome = runDialog([&] { numberFromText(text); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::Fatal) << text;
    EXPECT_EQ(outcome.message, "Overflow") << text;
  }
}

// A blank counts as used only when the number goes on after it: "12 " uses 2, "1 2" uses 3. A type
// mark or an unfinished exponent is used up too.
TEST(ReadLeadingNumber, TellsWhereTheNumberEnds) {
  struct Case {
    const char* text;
    std::size_t used;
    bool isNumber;
  } cases[] = {
      {"12", 2, true}, {"12 ", 2, true}, {"12abc", 2, true}, {"1 2", 3, true}, {"12%x", 3, true},
      {"abc", 0, false}, {"-", 0, false}, {".", 0, false}, {"1E+", 3, true},
  };
  for (const Case& c : cases) {
    NumberReading r = readLeadingNumber(c.text);
    EXPECT_EQ(r.used, c.used) << c.text;
    EXPECT_EQ(r.isNumber, c.isNumber) << c.text;
  }
}

// 1e-7 fits in seven decimals and stays plain; 1.5e-7 would need eight, so it takes an exponent.
TEST(TextFromNumber, SignPlaceThenSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {30, " 30"},          {13, " 13"},          {-4, "-4"},           {-2, "-2"},
      {0, " 0"},            {0.5f, " .5"},        {2.25f, " 2.25"},     {1e8f, " 1E+08"},
      {9999999.0f, " 9999999"}, {10000000.0f, " 1E+07"}, {1234567.5f, " 1234568"}, {0.1f, " .1"},
      {1e-7f, " .0000001"}, {1.5e-7f, " 1.5E-07"}, {25.5f, " 25.5"},    {-0.25f, "-.25"},
      {123456789.0f, " 1.234568E+08"},
  };
  for (const Case& c : cases) EXPECT_EQ(textFromNumber(c.value), c.text) << c.value;
}

// Arithmetic on the largest numbers can leave single precision; what such a value shows must not
// depend on stray bytes.
TEST(TextFromNumber, ValuesBeyondAnyNumberHaveADefinedText) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value;
    // The sign of a NaN is dropped, while infinity keeps its own.
    const char* text;
  } cases[] = {{inf, " Inf"}, {-inf, "-Inf"}, {nan, " NaN"}, {-nan, " NaN"}};
  for (const Case& c : cases) EXPECT_EQ(textFromNumber(c.value), c.text) << c.value;
}

// The range is checked after rounding: 32767.5 becomes 32768 and overflows.
TEST(RoundToWhole, HalvesAwayFromZeroWithinSixteenBits) {
  struct Case {
    double value;
    int whole;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {-2.6, -3}, {0, 0}, {32767, 32767}, {-32768, -32768}};
  for (const Case& c : cases) EXPECT_EQ(roundToWhole(c.value), c.whole) << c.value;

  for (double value : {32767.5, -32768.5, 1e9}) {
    Outcome outcome = runDialog([&] { roundToWhole(value); });
    EXPECT_EQ(outcome.message, "Overflow") << value;
  }
}

// An odd length drops the half: 41 gives 40 - 20 = 20.
TEST(CentredColumn, FortyLessHalfTheLength) {
  struct Case {
    std::size_t length;
    int column;
  } cases[] = {{0, 40}, {14, 33}, {38, 21}, {41, 20}, {54, 13}, {57, 12}, {79, 1}, {80, 0}};
  for (const Case& c : cases) EXPECT_EQ(centredColumn(std::string(c.length, 'x')), c.column) << c.length;
}

}  // namespace
}  // namespace kestran

namespace kestran {
namespace {

// The digits exceed even 64 bits, so an unchecked accumulator could wrap back into range.
TEST(NumberFromText, LongAmpersandFormsOverflowWithoutWrappingAround) {
  Outcome outcome = testing::runDialog([] { numberFromText("&hFF58999999999999999"); });
  EXPECT_EQ(outcome.message, "Overflow");
}

}  // namespace
}  // namespace kestran
