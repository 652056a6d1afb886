// What emscripten 3.1.6's libc++ (13) lacks of the C++20 the game is written in, given to
// every source of the web build (-include). Only the web build sees this folder.
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <bit>
#include <functional>
#include <iterator>
#include <type_traits>

#include "Charconv.h"

// POSIX calls glibc's headers declare through the C++ headers, and emscripten's do not.
#include <unistd.h>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// std::ranges::lower_bound over a whole range, with a projection.
namespace std::ranges {
struct __sniper_lower_bound {
  template <class Range, class T, class Compare = std::less<>, class Projection = std::identity>
  auto operator()(Range&& range, const T& value, Compare compare = {},
                  Projection projection = {}) const {
    return std::lower_bound(std::begin(range), std::end(range), value,
                            [&](const auto& element, const T& sought) {
                              return compare(std::invoke(projection, element), sought);
                            });
  }
};
inline constexpr __sniper_lower_bound lower_bound{};
}  // namespace std::ranges
#endif
