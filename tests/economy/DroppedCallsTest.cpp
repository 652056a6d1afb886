/*
 * Runs four panel calls whose references were left unset and checks the warning each one leaves.
 * Every case pairs a title with a lambda that builds one bare component on an engine and the exact
 * text expected, which names the component, the method, the game object and the missing part.
 */
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "platform/engine/Engine.h"
#include "support/DroppedCalls.h"

namespace {

// A shop, upgrade or wheel call whose scene wiring is missing says what it lacked.
TEST(EconomyDroppedCallsTest, ACallWithoutWhatItNeedsLogsWhy) {
  testsupport::ExpectDroppedCallWarnings({
      {"shop tabs with no weapon catalogue",
       [](platform::Engine& e) {
         ShopManagerPanel& shop = e.CreateGameObject("Shop").AddComponent<ShopManagerPanel>();
         // Takes the lines logged while the panel was being created, so that the warning checked
         // afterwards comes from the call below.
         e.GetLog().TakeNew();
         shop.BuildTabs();
         EXPECT_TRUE(shop.lightWeaponList.empty());
       },
       {"ShopManagerPanel.BuildTabs on 'Shop': no weapon catalogue"}},
      {"shop purchase flash with no effect",
       [](platform::Engine& e) {
         ShopManagerPanel& shop = e.CreateGameObject("Shop").AddComponent<ShopManagerPanel>();
         e.GetLog().TakeNew();
         shop.ShowBurstParticle();
       },
       {"ShopManagerPanel.ShowBurstParticle on 'Shop': no burstParticleEffect"}},
      {"upgrade flash with no effect",
       [](platform::Engine& e) {
         e.CreateGameObject("Upgrade")
             .AddComponent<WeaponUpgradeManagerPanel>()
             .ShowBurstParticle();
       },
       {"WeaponUpgradeManagerPanel.ShowBurstParticle on 'Upgrade': no burstParticleEffect"}},
      {"wheel start with no wheel",
       [](platform::Engine& e) {
         // The component is used straight after it is added, so its wheel pointer is still unset
         // when the button handler runs.
         e.CreateGameObject("Wheel").AddComponent<LuckDrawPlane>().OnClickStartLuckDrawBtn(
             LuckyDrawType::Common);
       },
       {"LuckDrawPlane.OnClickStartLuckDrawBtn on 'Wheel': no _currentLuckDraw"}},
  });
}

}  // namespace
