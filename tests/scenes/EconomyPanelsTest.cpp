#include "scenes/EconomyPanels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponManager.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiInput.h"
#include "scenes/MenuScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The menu scene as the runner registers it, opened for a returning player, driven by clicks.
class EconomyPanelsTest : public ::testing::Test {
 public:
  EconomyPanelsTest() {
    platform::EngineConfig config;
    config.assetsFolder = SNIPER_ASSETS_DIR;
    engine = std::make_unique<platform::Engine>(std::move(config));
    EXPECT_FALSE(engine->Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR));
    EXPECT_FALSE(engine->Get<platform::Audio>().Load(SNIPER_ASSETS_DIR));
    auto loaded = GameContent::Load(SNIPER_ASSETS_DIR);
    EXPECT_TRUE(loaded);
    RegisterMenuScenes(engine->GetScenes(), *loaded.value);
    engine->GetScenes().RegisterScene("Game", [](platform::Engine&) {});
    engine->GetStore().SetInt(MainMenuManager::kFirstTimeKey, 1);
    EXPECT_TRUE(engine->GetScenes().LoadSceneNow("MainMenu"));
    engine->Tick(kFrame);
  }

  platform::GameObject& At(const std::string& path) {
    platform::GameObject* object = engine->Find(path);
    if (!object) {
      ADD_FAILURE() << "no object at " << path;
    }
    return object ? *object : engine->CreateGameObject("missing");
  }
  platform::UiInputResult Click(const std::string& path) {
    const platform::UiInputResult result = engine->Get<platform::UiInput>().Click(At(path));
    engine->Tick(kFrame);
    return result;
  }
  bool Active(const std::string& path) { return At(path).ActiveInHierarchy(); }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
      engine->Tick(kFrame);
    }
  }
  ArchiveData& Archive() { return ArchiveData::GetInstance(); }
  WeaponItem& Weapon(int id) {
    return WeaponManager::Instance->weapons[static_cast<std::size_t>(id - 1)];
  }

  std::unique_ptr<platform::Engine> engine;
};

TEST_F(EconomyPanelsTest, BuyingEquippingAndUpgradingASniperByClicks) {
  Archive().SetPlayerMoney(100000);
  EXPECT_EQ(Click("Canvas/MainMenuPanel/WeaponShopButton"), platform::UiInputResult::Done);
  ASSERT_TRUE(Active("Canvas/WeaponShopPanel"));
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/TabSNIPER/Normal"), platform::UiInputResult::Done);
  ShopManagerPanel& shop = *ShopManagerPanel::Instance;
  EXPECT_EQ(shop.nowWeaponList.size(), 14u);
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/Grid/WeaponItem1"), platform::UiInputResult::Done);
  ASSERT_EQ(shop._currentItem->id, 11);
  EXPECT_TRUE(Active("Canvas/WeaponShopPanel/WeaponList/" + Weapon(11).displayName));
  const int price = Weapon(11).cash;
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/CashBuyButton"), platform::UiInputResult::Done);
  EXPECT_TRUE(Weapon(11).owned);
  EXPECT_EQ(Archive().GetPlayerMoney(), 100000 - price);
  Click("Canvas/ReceiveRewardPlane/Card/CloseButton");
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/EquipButton"), platform::UiInputResult::Done);
  EXPECT_EQ(Archive().GetSecondWeaponIndex(), 11);
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/UpgradeButton"), platform::UiInputResult::Done);
  ASSERT_TRUE(Active("Canvas/WeaponUpgradePanel"));
  EXPECT_FALSE(Active("Canvas/WeaponShopPanel"));
  const float damage = Archive().GetWeaponAttributeNum(11, "Damage");
  Archive().SetPlayerMoney(100000);
  Click("Canvas/WeaponUpgradePanel/CashBuyButton");
  Click("Canvas/WeaponUpgradePanel/CashBuyButton");
  EXPECT_EQ(Archive().GetWeaponUpgradeTimes(11, "Damage"), 2);
  EXPECT_FLOAT_EQ(Archive().GetWeaponAttributeNum(11, "Damage"),
                  std::min(damage + 400.0f, Weapon(11).damageNumTotal));
  EXPECT_EQ(Click("Canvas/WeaponUpgradePanel/CloseButton"), platform::UiInputResult::Done);
  EXPECT_TRUE(Active("Canvas/WeaponShopPanel"));
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/CloseButton"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active("Canvas/WeaponShopPanel"));
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
}

TEST_F(EconomyPanelsTest, TheShippedWheelSpinsForFreeOnceAndHandsThePrizeToTheDialog) {
  engine->GetClock().Set(platform::DateTime{2026, 6, 10, 12, 0, 0});
  Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 0);
  EXPECT_EQ(Click("Canvas/MainMenuPanel/SpinWheelButton"), platform::UiInputResult::Done);
  ASSERT_TRUE(Active("Canvas/SpinWheelPanel"));
  LuckDrawPlane& plane = *LuckDrawPlane::instance;
  EXPECT_EQ(plane._currentLuckDraw->_luckDrawItemList.size(), 12u);
  EXPECT_EQ(Click("Canvas/SpinWheelPanel/FreeButton"), platform::UiInputResult::Done);
  EXPECT_FALSE(plane.IsCanFreeLuckDrawToday());
  EXPECT_TRUE(plane._currentLuckDraw->IsWalking());
  Run(25.0);
  EXPECT_FALSE(plane._currentLuckDraw->IsWalking());
  EXPECT_TRUE(Active("Canvas/ReceiveRewardPlane"));
  ASSERT_TRUE(ReceiveRewardPlane::Instance->lastShown.has_value());
  const LuckDrawItem& drawn = *plane._currentLuckDraw->_luckDrawItemList[static_cast<std::size_t>(
      plane._currentLuckDraw->_chooseLuckDrawItemIndex)];
  EXPECT_EQ(ReceiveRewardPlane::Instance->lastShown->giftType, drawn.giftType);
  EXPECT_TRUE(engine->Get<platform::Audio>().WasPlayed(LuckDrawPlane::kTickClip, false));
  EXPECT_TRUE(engine->Get<platform::Audio>().WasPlayed(LuckDrawPlane::kSuccessClip, false));
}

}  // namespace
