/*
 * Pins the numeric values of the game's enumerations and the step by which weapon capacity grows.
 * The first test compares each listed enumerator with a literal number, and the second checks the
 * step on both sides of its threshold.
 */
#include "core/GameConfig.h"

#include <gtest/gtest.h>

namespace {

// The values are stored in saves and authored data; a renumbering would corrupt both.
TEST(GameConfigTest, EnumerationValuesAreFixed) {
  // Each value is spelled out because inserting or reordering an enumerator shifts those after it.
  // A new one placed before WeaponShop, for instance, would turn a stored 2 into a different
  // panel. Append new values at the end and add them here.
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::MainMenu), 0);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::SpinWheel), 1);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::WeaponShop), 2);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::WeaponUpgrade), 3);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::LevelSelected), 4);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::Setting), 5);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::DailyRewared), 6);
  EXPECT_EQ(static_cast<int>(GameConfig::PanelName::Quit), 7);

  EXPECT_EQ(static_cast<int>(SignInGiftType::Gold), 0);
  EXPECT_EQ(static_cast<int>(SignInGiftType::Grenade), 1);
  EXPECT_EQ(static_cast<int>(SignInGiftType::MedicalBag), 2);
  EXPECT_EQ(static_cast<int>(SignInGiftType::Gun), 3);
  EXPECT_EQ(static_cast<int>(SignInGiftType::Energy), 4);
  EXPECT_EQ(static_cast<int>(SignInGiftType::Cash), 5);
  EXPECT_EQ(static_cast<int>(SignInGiftType::Character), 6);

  EXPECT_EQ(static_cast<int>(KillType::ShotGun), 0);
  EXPECT_EQ(static_cast<int>(KillType::Grenda), 1);
  EXPECT_EQ(static_cast<int>(KillType::Sniper), 2);

  EXPECT_EQ(static_cast<int>(GameStatu::NONE), 0);
  EXPECT_EQ(static_cast<int>(GameStatu::PENDING), 1);
  EXPECT_EQ(static_cast<int>(GameStatu::INGAME), 2);
  EXPECT_EQ(static_cast<int>(GameStatu::FAILD), 3);
  EXPECT_EQ(static_cast<int>(GameStatu::SUCCESS), 4);
  EXPECT_EQ(static_cast<int>(GameStatu::PAUSED), 5);
  EXPECT_EQ(static_cast<int>(GameStatu::INIT), 6);

  EXPECT_EQ(static_cast<int>(LuckyDrawType::Common), 0);
  EXPECT_EQ(static_cast<int>(LuckyDrawType::Uncommon), 1);
}

TEST(GameConfigTest, CapacityStepDependsOnCeiling) {
  // The threshold belongs to the lower group: a ceiling of exactly 30 still gives step 1, while 31
  // gives step 3. The ceiling of 5 shows that small values share the step of 1.
  EXPECT_FLOAT_EQ(GameConfig::CapacityUpgradeStep(30.0f), 1.0f);
  EXPECT_FLOAT_EQ(GameConfig::CapacityUpgradeStep(31.0f), 3.0f);
  EXPECT_FLOAT_EQ(GameConfig::CapacityUpgradeStep(5.0f), 1.0f);
}

}  // namespace
