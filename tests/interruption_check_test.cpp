// The check for Ctrl-C in long loops, on a clock of the test's own: the loop's rounds take a chosen
// time, the break is asked for at a chosen moment, and the check must hear it soon after while
// reading the clock only now and then.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "console/fatal.h"

namespace kestran {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

Clock::time_point gNow{};
std::int64_t gClockReads = 0;
Clock::time_point gBreakAt = Clock::time_point::max();

Clock::time_point fakeNow() {
  ++gClockReads;
  return gNow;
}

bool breakAsked() {
  return gNow >= gBreakAt;
}

struct InterruptionCheck : ::testing::Test {
  void SetUp() override {
    gNow = Clock::time_point{} + std::chrono::hours{1};
    gClockReads = 0;
    gBreakAt = Clock::time_point::max();
    setInterruptionClock(&fakeNow);
    setBreakPoll(&breakAsked);
  }
  void TearDown() override {
    setBreakPoll(nullptr);
    setInterruptionClock(nullptr);
  }

  // Runs `rounds` rounds of the given length; true when the check stopped the loop with a Break.
  static bool run(std::int64_t rounds, nanoseconds round) {
    try {
      for (std::int64_t i = 0; i < rounds; ++i) {
        gNow += round;
        checkInterruption();
      }
    } catch (const Break&) {
      return true;
    }
    return false;
  }
};

struct Pace {
  const char* what;
  nanoseconds before;  // the rounds until the break is asked for
  nanoseconds after;   // and from then on
};

TEST_F(InterruptionCheck, HearsCtrlCWellWithin100MsWhateverTheLoopsPace) {
  const Pace paces[] = {
      {"rows of a preview", nanoseconds{50}, nanoseconds{50}},
      {"printed lines", microseconds{2}, microseconds{2}},
      {"slow lines", microseconds{300}, microseconds{300}},
      {"each round a wait", milliseconds{20}, milliseconds{20}},
      {"fast rounds that turn slow", nanoseconds{50}, microseconds{300}},
      {"slow rounds that turn fast", milliseconds{5}, nanoseconds{50}},
  };
  for (const Pace& pace : paces) {
    SCOPED_TRACE(pace.what);
    SetUp();
    // A second of the first pace, so the count has settled on it.
    const std::int64_t settling = std::chrono::seconds{1} / pace.before;
    ASSERT_FALSE(run(settling, pace.before));
    gBreakAt = gNow;
    const Clock::time_point asked = gNow;
    ASSERT_TRUE(run(std::chrono::seconds{1} / pace.after + 1, pace.after))
        << "the break was not heard at all";
    const auto heard = std::chrono::duration_cast<milliseconds>(gNow - asked);
    // The keyboard is looked at every 25 ms; a round that takes 20 ms may add one more.
    EXPECT_LE(heard.count(), 50) << "heard after " << heard.count() << " ms";
  }
}

TEST_F(InterruptionCheck, ReadsTheClockOnlyEverySoManyFastRounds) {
  constexpr std::int64_t kRounds = 1'000'000;
  ASSERT_FALSE(run(kRounds, nanoseconds{50}));
  // A read for every 128 rounds, once the count has grown there.
  EXPECT_LE(gClockReads, kRounds / 100);
  EXPECT_GE(gClockReads, kRounds / 200) << "the clock is still read now and then";
}

TEST_F(InterruptionCheck, ASignalIsActedOnAtOnce) {
  ASSERT_FALSE(run(10'000, nanoseconds{50}));
  noteTerminatingSignal(15);
  std::int64_t rounds = 0;
  try {
    for (;; ++rounds) checkInterruption();
  } catch (const Terminated& t) {
    EXPECT_EQ(t.signal, 15);
  }
  forgetTerminatingSignal();
  EXPECT_EQ(rounds, 0);
}

TEST_F(InterruptionCheck, AWaitingLoopReadsTheClockEveryRound) {
  ASSERT_FALSE(run(100'000, nanoseconds{50}));
  gBreakAt = gNow;
  gNow += milliseconds{30};
  EXPECT_THROW(checkInterruptionNow(), Break);
}

// What a run of `count` checks in a row did: how many passed, how it stopped, how often the clock
// was read; and where the next single check then reads the clock, as a trace of the count left.
struct ChecksInARow {
  std::size_t passed = 0;
  char stop = '-';  // '-' none, 'B' Break, 'T' Terminated
  std::int64_t clockReads = 0;
  std::int64_t untilNextRead = 0;
  bool operator==(const ChecksInARow&) const = default;
};

template <class Checks>
ChecksInARow checksInARow(Checks checks) {
  ChecksInARow row;
  const std::int64_t readsBefore = gClockReads;
  try {
    checks(row.passed);
  } catch (const Break&) {
    row.stop = 'B';
  } catch (const Terminated&) {
    row.stop = 'T';
  }
  forgetTerminatingSignal();
  row.clockReads = gClockReads - readsBefore;
  gBreakAt = Clock::time_point::max();
  const std::int64_t readsAfter = gClockReads;
  while (gClockReads == readsAfter && row.untilNextRead < 1000) {
    checkInterruption();
    ++row.untilNextRead;
  }
  return row;
}

// The checks of a run of lines taken at once count, read the clock, hear a Ctrl-C and stop at a
// signal exactly where as many single checks do, whatever the count had reached.
TEST_F(InterruptionCheck, ChecksInARowAreAsManySingleChecks) {
  struct Case {
    const char* what;
    std::int64_t settling;  // fast rounds before, which grow the stride and leave a count
    std::size_t count;
    bool breakAsked;  // the keyboard has a Ctrl-C once 30 ms have passed
    bool signal;
  };
  const Case cases[] = {
      {"fresh count, stride 1", 0, 64, false, false},
      {"stride grown, count part way", 1000, 64, false, false},
      {"stride grown, many runs' worth", 5003, 300, false, false},
      {"a Ctrl-C heard part way", 1000, 200, true, false},
      {"a Ctrl-C at the first clock read", 0, 64, true, false},
      {"a signal before the first", 1000, 64, false, true},
      {"none at all", 1000, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChecksInARow rows[2];
    for (const bool together : {false, true}) {
      SetUp();
      ASSERT_FALSE(run(c.settling, nanoseconds{50}));
      if (c.breakAsked) {
        gNow += milliseconds{30};
        gBreakAt = gNow;
      }
      if (c.signal) noteTerminatingSignal(15);
      rows[together] = checksInARow([&](std::size_t& passed) {
        if (together) {
          checkInterruptions(c.count, passed);
        } else {
          for (passed = 0; passed < c.count; ++passed) checkInterruption();
        }
      });
    }
    EXPECT_EQ(rows[1], rows[0]) << "together: " << rows[1].passed << " passed, stop " << rows[1].stop
                                << ", " << rows[1].clockReads << " reads; one by one: " << rows[0].passed
                                << ", " << rows[0].stop << ", " << rows[0].clockReads;
    if (c.breakAsked && c.count > 0) {
      EXPECT_EQ(rows[0].stop, 'B') << "the case shows no Ctrl-C";
    }
  }
}

}  // namespace
}  // namespace kestran
