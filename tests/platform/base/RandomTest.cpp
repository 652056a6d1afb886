/*
 * Draws from generators seeded 42, 42 and 43 in parallel, so equal seeds must agree and a
 * different seed must diverge.
 */
#include <gtest/gtest.h>

#include "platform/base/Random.h"

using namespace platform;

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Range(10, 50);
    EXPECT_EQ(x, b.Range(10, 50));
    differs |= x != c.Range(10, 50);
    EXPECT_GE(x, 10);
    EXPECT_LT(x, 50);
    const float f = a.Range(-1.0f, 1.0f);
    // The results are dropped; the draws keep b and c level with a.
    b.Range(-1.0f, 1.0f);
    c.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty range answers its minimum";
  EXPECT_EQ(a.Range(5, 3), 5);
}
