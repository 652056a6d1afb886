/*
 * Produces a repeatable stream of 64-bit numbers from one seed and maps it to integers and floats.
 * InitState fills the state, Next advances it, and the public draws go through Next, so the order
 * of calls decides what each one gets.
 */
#include "platform/base/Random.h"

#include <cmath>

namespace platform {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

// SplitMix moves x on at each call, so the four words differ and even seed 0 avoids the all-zero
// state, from which Next would return 0 forever.
void Random::InitState(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  for (auto& s : state_) {
    s = SplitMix(x);
  }
}

// xoshiro256**: small, fast and the same everywhere.
std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) {
    return min;
  }
  // Widened before subtracting, since the distance between two ints can overflow an int.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // limit is a multiple of span: for span 10 only the top 6 of the 2^64 values are drawn again.
  std::uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float min, float maxInclusive) {
  const float t = value();
  const float r = min + (maxInclusive - min) * t;
  // Rounding must not step outside the range.
  if (min <= maxInclusive) {
    return r < min ? min : (r > maxInclusive ? maxInclusive : r);
  }
  return r > min ? min : (r < maxInclusive ? maxInclusive : r);
}

}  // namespace platform
