/*
 * Checks calendar arithmetic across year ends and leap days, strict parsing of the one text
 * format, and a fixed clock moved by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/base/Clock.h"

using namespace platform;

TEST(ClockTest, DatesRoundTripAndMove) {
  struct Case {
    DateTime start;
    std::int64_t seconds;
    const char* expected;
  };
  // 2024 is a leap year and 2023 is not, so the same 86400 seconds from 28 February land on
  // different dates.
  const Case cases[] = {
      {{2026, 12, 31, 23, 59, 59}, 1, "2027-01-01 00:00:00"},
      {{2024, 2, 28, 12, 0, 0}, 86400, "2024-02-29 12:00:00"},
      {{2023, 2, 28, 12, 0, 0}, 86400, "2023-03-01 12:00:00"},
      {{2026, 3, 1, 0, 0, 0}, -1, "2026-02-28 23:59:59"},
  };
  for (const Case& c : cases) {
    const DateTime moved = c.start.AddSeconds(c.seconds);
    EXPECT_EQ(moved.ToString(), c.expected);
    EXPECT_EQ(DateTime::Parse(moved.ToString()), moved);
  }
  EXPECT_EQ((DateTime{2026, 12, 23, 0, 0, 0}.DayOfWeek()), 3);  // a Wednesday
  for (const char* bad : {"", "2026-02-30 00:00:00", "2026-1-01 00:00:00", "2026-01-01T00:00:00",
                          "2026-01-01 24:00:00", "abcd-ef-gh ij:kl:mn"}) {
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
  }

  // Fourteen days lead to the 15th at 09:00, and one hour back gives 08:00.
  Clock clock = Clock::Fixed({2026, 1, 1, 9, 0, 0});
  clock.AdvanceDays(14);
  clock.AdvanceHours(-1);
  EXPECT_EQ(clock.Now().ToString(), "2026-01-15 08:00:00");
}
