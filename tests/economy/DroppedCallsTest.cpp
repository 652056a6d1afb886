#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "platform/engine/Engine.h"

namespace {

std::vector<std::string> Warnings(platform::Engine& engine) {
  std::vector<std::string> texts;
  for (const platform::LogLine& line : engine.GetLog().TakeNew(platform::LogLevel::Warning)) {
    texts.push_back(line.text);
  }
  return texts;
}

// A shop, upgrade or wheel call whose scene wiring is missing says what it lacked.
TEST(EconomyDroppedCallsTest, ACallWithoutWhatItNeedsLogsWhy) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(platform::Engine&)> call;
    Lines warnings;
  };
  const Case cases[] = {
      {"shop tabs with no weapon catalogue",
       [](platform::Engine& e) {
         ShopManagerPanel& shop = e.CreateGameObject("Shop").AddComponent<ShopManagerPanel>();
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
         e.CreateGameObject("Wheel").AddComponent<LuckDrawPlane>().OnClickStartLuckDrawBtn(
             LuckyDrawType::Common);
       },
       {"LuckDrawPlane.OnClickStartLuckDrawBtn on 'Wheel': no _currentLuckDraw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine engine;
    engine.GetLog().SetEchoOff();
    c.call(engine);
    EXPECT_EQ(Warnings(engine), c.warnings);
  }
}

}  // namespace
