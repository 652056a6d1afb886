#include "platform/input/InputNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

namespace inputs = platform::inputs;

// Each name is one input: none is given twice, none is both a button and an axis.
TEST(InputNamesTest, EveryNameIsOneButtonOrOneAxis) {
  std::set<std::string_view> seen;
  for (const std::string_view name : inputs::kButtons) {
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_TRUE(inputs::IsButton(name)) << name;
    EXPECT_FALSE(inputs::IsAxis(name)) << name;
  }
  for (const std::string_view name : inputs::kAxes) {
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_TRUE(inputs::IsAxis(name)) << name;
    EXPECT_FALSE(inputs::IsButton(name)) << name;
  }
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(inputs::kSelectWeapon[digit], "Select Weapon " + std::to_string(digit));
    EXPECT_TRUE(inputs::IsButton(inputs::kSelectWeapon[digit]));
  }
  // Names are matched exactly, as the touch-controls layer matches them.
  for (const char* stranger : {"", "fire", "Fire ", "Mouse x", "Select Weapon 10"}) {
    EXPECT_FALSE(inputs::IsButton(stranger) || inputs::IsAxis(stranger)) << stranger;
  }
}

}  // namespace
