#pragma once

#include <cstdint>

namespace platform {

// The run's one seeded generator. The same seed gives the same sequence on every machine
// (the mapping to ranges is our own, not the standard library's).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { InitState(seed); }

  void InitState(std::uint64_t seed);
  // An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // A float in [min, maxInclusive].
  float Range(float min, float maxInclusive);
  // A float in [0, 1].
  float value();
  [[nodiscard]] std::uint64_t seed() const { return seed_; }

 private:
  std::uint64_t Next();

  std::uint64_t seed_ = 1;
  std::uint64_t state_[4] = {};
};

}  // namespace platform
