/*
 * Adds in 64 bits, so the sum cannot overflow before it is clamped.
 */
#include "core/Balance.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int CreditedBalance(int balance, int amount) {
  const std::int64_t sum = std::int64_t{balance} + amount;
  return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}
