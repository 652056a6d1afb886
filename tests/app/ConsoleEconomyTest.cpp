/*
 * Drives the weapon shop, the upgrade panel and the spin wheel with console scripts on a fresh
 * install, then looks for telltale pieces of the transcript. A refused purchase is an ordinary
 * answer and not an error, so the whole flow can end with status 0 although two purchases are
 * turned down. Outside the menu the same command words must answer an error instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

TEST(ConsoleEconomyTest, BuysEquipsUpgradesAndSpinsThroughTheCommands) {
  HeadlessRunner runner(apptest::FreshRun());
  int status = -1;
  // FIRSTTIME is stored before the first frame so that the menu opens without its first-run panel,
  // and 25 seconds pass between the two spins so that the wheel can come to rest.
  const std::string transcript = runner.GetConsole().RunScript(
      "store set int FIRSTTIME 1\n"
      "advance seconds 0.5\n"
      "store set int PlayerMoney 50000\n"
      "click Canvas/MainMenuPanel/WeaponShopButton\n"
      "shop tab sniper\n"
      "shop select 1\n"
      "shop buy cash\n"
      "shop buy cash\n"
      "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
      "shop equip\n"
      "expect store get SecondWeapon 11\n"
      "click Canvas/WeaponShopPanel/UpgradeButton\n"
      "upgrade select Capacity\n"
      "upgrade buy gold\n"
      "upgrade buy cash\n"
      "expect store get 11_T_Capacity 1\n"
      "click Canvas/WeaponUpgradePanel/CloseButton\n"
      "click Canvas/WeaponShopPanel/CloseButton\n"
      "click Canvas/MainMenuPanel/SpinWheelButton\n"
      "wheel spin free\n"
      "advance seconds 25\n"
      "wheel spin free\n",
      &status);
  EXPECT_EQ(status, 0) << transcript;
  EXPECT_NE(transcript.find("\"selected\":11"), std::string::npos) << transcript;
  // The second purchase of an owned weapon and the gold step with no gold are refused.
  EXPECT_NE(transcript.find("bought\nrefused\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("refused\nbought\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("\"free\":false"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("\"walking\":false"), std::string::npos) << transcript;
}

TEST(ConsoleEconomyTest, RefuseOutsideTheMenu) {
  const char* const lines[] = {"shop", "upgrade", "wheel"};
  for (const char* line : lines) {
    // A new runner for each word starts in the start scene, and no frame is advanced, so the menu
    // is not up yet.
    HeadlessRunner runner(apptest::FreshRun());
    const std::string answer = runner.GetConsole().RunScript(line);
    EXPECT_NE(answer.find("error: line 1: "), std::string::npos) << answer;
  }
}

}  // namespace
}  // namespace app
