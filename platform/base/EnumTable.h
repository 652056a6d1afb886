#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// One row of a table between an enumeration's values and the texts that name them.
template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

// A table is a constexpr array of rows:
//   constexpr EnumName<Fill> kFillNames[] = {{Fill::Always, "always"}, {Fill::Never, "never"}};
// A value may have several rows: its first row gives its name, the later ones are other
// spellings that parse to it.

// The name of value: the text of its first row, or fallback when the table has none.
template <class E, std::size_t N>
[[nodiscard]] constexpr std::string_view NameOf(const EnumName<E> (&table)[N], E value,
                                                std::string_view fallback = "unknown") {
  for (const EnumName<E>& row : table) {
    if (row.value == value) {
      return row.name;
    }
  }
  return fallback;
}

// The value a text names (exactly, case and all), or nothing when no row has that text.
template <class E, std::size_t N>
[[nodiscard]] constexpr std::optional<E> ValueOf(const EnumName<E> (&table)[N],
                                                 std::string_view text) {
  for (const EnumName<E>& row : table) {
    if (row.name == text) {
      return row.value;
    }
  }
  return std::nullopt;
}

}  // namespace platform
