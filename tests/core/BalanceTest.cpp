#include "core/Balance.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(CreditedBalance, HoldsEveryCreditBetweenZeroAndTheLargestInt) {
  struct Case {
    int balance;
    int amount;
    int expected;
  };
  const Case cases[] = {
      {300, 1200, 1500},           // a plain credit
      {INT_MAX - 5, 10, INT_MAX},  // past the limit it fills, never wraps negative
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, 0, INT_MAX},
      {300, -500, 0},  // taking more than there is leaves nothing
      {0, INT_MIN, 0},
      {INT_MAX, INT_MIN, 0},
      {5, -5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreditedBalance(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
  }
}

}  // namespace
