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

}  // namespace
}  // namespace kestran
