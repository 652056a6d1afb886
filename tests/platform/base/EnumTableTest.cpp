/*
 * Checks two-way lookup between enum values and text in a constant table. Rows are searched by
 * value or by text, and when a value has several rows the first one supplies its name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/base/EnumTable.h"

using namespace platform;

namespace {

enum class Shade { Light, Dark, Unnamed };

// Dark has a second spelling after its name; Unnamed has no row at all.
constexpr EnumName<Shade> kShadeNames[] = {
    {Shade::Light, "light"},
    {Shade::Dark, "dark"},
    {Shade::Dark, "dim"},
};

// These also prove that both lookups work at compile time.
static_assert(NameOf(kShadeNames, Shade::Dark) == "dark");
static_assert(ValueOf(kShadeNames, "dim") == Shade::Dark);

}  // namespace

TEST(EnumTableTest, NamesParseBackToTheirValues) {
  for (Shade shade : {Shade::Light, Shade::Dark}) {
    EXPECT_EQ(ValueOf(kShadeNames, NameOf(kShadeNames, shade)), shade);
  }
}

TEST(EnumTableTest, ALaterSpellingParsesButDoesNotName) {
  EXPECT_EQ(ValueOf(kShadeNames, "dim"), Shade::Dark);
  EXPECT_EQ(NameOf(kShadeNames, Shade::Dark), "dark");
}

TEST(EnumTableTest, UnknownTextParsesToNothing) {
  // Matching is exact: case, trailing blanks and partial words all count as differences.
  for (std::string_view text : {"", "Light", "dark ", "lig", "unknown"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ValueOf(kShadeNames, text), std::nullopt);
  }
}

TEST(EnumTableTest, ValueWithoutARowGetsTheFallback) {
  EXPECT_EQ(NameOf(kShadeNames, Shade::Unnamed), "unknown");
  // The fallback is returned as given, even when it is the name of another value.
  EXPECT_EQ(NameOf(kShadeNames, Shade::Unnamed, "light"), "light");
}
