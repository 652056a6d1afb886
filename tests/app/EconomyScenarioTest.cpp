/*
 * Plays a shop scenario twice through in-process HeadlessRunner instances and compares the weapon
 * that reaches the mission. The first run leaves the store untouched and gives the authored damage
 * and magazine; the second buys, equips and upgrades by script, then starts the same mission.
 * Script text drives both, and the results are read straight from the engine's objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {

// Serves as the slot number here and must match the 11 written out in the script's SecondWeapon,
// 11_T_Damage and 11_N_Capacity.
constexpr int kSniper = 11;

std::string RunScript(HeadlessRunner& runner, const std::string& script) {
  // Starting at -1 makes a status that is never set fail the check below.
  int status = -1;
  std::string transcript = runner.GetConsole().RunScript(script, &status);
  EXPECT_EQ(status, 0) << transcript;
  return transcript;
}

// The sniper in the player's hands once a mission is under way.
kit::basic::BasicWeapon* SniperInMission(HeadlessRunner& runner) {
  RunScript(runner, "mission start 1\nadvance seconds 2.5\n");
  kit::Player* player = runner.GetEngine().Get<kit::KitWorld>().FindPlayer();
  if (!player || !player->weaponSet) {
    ADD_FAILURE() << "no kit player";
    return nullptr;
  }
  // A weapon set of another kind gives null without a failure of its own; the caller's ASSERT_NE
  // then stops the test.
  auto* set = dynamic_cast<kit::basic::BasicWeaponSet*>(player->weaponSet.Get());
  return set ? set->WeaponInSlot(kSniper) : nullptr;
}

TEST(EconomyScenarioTest, ABoughtAndUpgradedSniperFiresHarderWithItsBoughtMagazine) {
  HeadlessRunner plain(apptest::FreshRun());
  RunScript(plain, "advance seconds 1\n");
  const kit::basic::BasicWeapon* before = SniperInMission(plain);
  ASSERT_NE(before, nullptr);
  const int authoredDamage = before->damage;
  const int authoredMagazine = before->magazineSize;

  HeadlessRunner runner(apptest::FreshRun());
  // Two upgrades are bought before Capacity is selected, which is why 11_T_Damage must read 2 and
  // not 3 at the end.
  RunScript(runner,
            "store set int FIRSTTIME 1\n"
            "advance seconds 1\n"
            "store set int PlayerMoney 200000\n"
            "click Canvas/MainMenuPanel/WeaponShopButton\n"
            "shop tab sniper\n"
            "shop select 1\n"
            "expect shop buy cash bought\n"
            "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
            "shop equip\n"
            "expect store get SecondWeapon 11\n"
            "click Canvas/WeaponShopPanel/UpgradeButton\n"
            "expect upgrade buy cash bought\n"
            "expect upgrade buy cash bought\n"
            "upgrade select Capacity\n"
            "expect upgrade buy cash bought\n"
            "expect store get 11_T_Damage 2\n");
  const int capacity =
      static_cast<int>(runner.GetEngine().GetStore().GetFloat("11_N_Capacity", 0.0f));
  const kit::basic::BasicWeapon* sniper = SniperInMission(runner);
  ASSERT_NE(sniper, nullptr);
  EXPECT_GT(sniper->damage, authoredDamage);
  EXPECT_EQ(sniper->magazineSize, capacity);
  // Without this, the line above would also hold if the upgrade had changed nothing.
  EXPECT_NE(capacity, authoredMagazine);
}

}  // namespace
}  // namespace app
