/*
 * Plays through the shop, upgrade page, spin wheel and briefing of the menu scene by clicking
 * widgets at their canvas paths, then checks the panels, the saved archive and the weapon entries.
 * The fixture opens the menu before each test body, and its Click adds a frame so that the effects
 * of a click can be seen. Tests prepare the clock, money or ownership first and open the panel
 * afterwards. Panels are reached through their static instances, so what a test reads there is the
 * state the clicks have just changed.
 */
#include "scenes/EconomyPanels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponManager.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "economy/ShopSaleManager.h"
#include "economy/SlefRotate.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/render/ModelView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiInput.h"
#include "scenes/MenuScene.h"
#include "support/SceneFixture.h"

namespace {

using scenetests::kFrame;

// The menu scene as the runner registers it, opened for a returning player, driven by clicks.
class EconomyPanelsTest : public scenetests::MenuFixture {
 public:
  EconomyPanelsTest() { OpenMenu(); }

  // A click and the frame after it.
  platform::UiInputResult Click(const std::string& path) {
    // Qualified because this method hides the fixture's own Click; without the prefix it would
    // call itself. The result is that of the click, taken before the frame runs.
    const platform::UiInputResult result = MenuFixture::Click(path);
    engine->Tick(kFrame);
    return result;
  }
  WeaponItem& Weapon(int id) {
    // Ids start at 1 and entries are stored in id order, so weapon 11 sits at index 10. An id of 0
    // would wrap round to a huge index. The reference lets tests change the entry itself.
    return WeaponManager::Instance->weapons[static_cast<std::size_t>(id - 1)];
  }
};

TEST_F(EconomyPanelsTest, BuyingEquippingAndUpgradingASniperByClicks) {
  Archive().SetPlayerMoney(100000);
  EXPECT_EQ(Click("Canvas/MainMenuPanel/WeaponShopButton"), platform::UiInputResult::Done);
  ASSERT_TRUE(Active("Canvas/WeaponShopPanel"));
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/TabSNIPER/Normal"), platform::UiInputResult::Done);
  ShopManagerPanel& shop = *ShopManagerPanel::Instance;
  EXPECT_EQ(shop.nowWeaponList.size(), 14u);
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/Grid/WeaponItem1"), platform::UiInputResult::Done);
  // Pins which weapon the tile stands for, since the rest of the test names weapon 11 by its id.
  ASSERT_EQ(shop._currentItem->id, 11);
  EXPECT_TRUE(Active("Canvas/WeaponShopPanel/WeaponList/" + Weapon(11).displayName));
  // Read from the entry, so the test still holds when the price changes.
  const int price = Weapon(11).cash;
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/CashBuyButton"), platform::UiInputResult::Done);
  EXPECT_TRUE(Weapon(11).owned);
  EXPECT_EQ(Archive().GetPlayerMoney(), 100000 - price);
  // The purchase brings up the reward dialog, which is closed before going on with the shop's own
  // buttons.
  Click("Canvas/ReceiveRewardPlane/Card/CloseButton");
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/EquipButton"), platform::UiInputResult::Done);
  EXPECT_EQ(Archive().GetSecondWeaponIndex(), 11);
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/UpgradeButton"), platform::UiInputResult::Done);
  ASSERT_TRUE(Active("Canvas/WeaponUpgradePanel"));
  EXPECT_FALSE(Active("Canvas/WeaponShopPanel"));
  const float damage = Archive().GetWeaponAttributeNum(11, "Damage");
  // Filled up again after the purchase, so that money cannot be what stops the two upgrades.
  Archive().SetPlayerMoney(100000);
  Click("Canvas/WeaponUpgradePanel/CashBuyButton");
  Click("Canvas/WeaponUpgradePanel/CashBuyButton");
  EXPECT_EQ(Archive().GetWeaponUpgradeTimes(11, "Damage"), 2);
  // Two upgrades add 400 together, but the value stops at the weapon's total: from 1000 with a
  // total of 1300 it would end at 1300, not 1400.
  EXPECT_FLOAT_EQ(Archive().GetWeaponAttributeNum(11, "Damage"),
                  std::min(damage + 400.0f, Weapon(11).damageNumTotal));
  // Closing goes back one page at a time, from the upgrade page to the shop and from there to the
  // main menu.
  EXPECT_EQ(Click("Canvas/WeaponUpgradePanel/CloseButton"), platform::UiInputResult::Done);
  EXPECT_TRUE(Active("Canvas/WeaponShopPanel"));
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/CloseButton"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active("Canvas/WeaponShopPanel"));
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
}

TEST_F(EconomyPanelsTest, TheShippedWheelSpinsForFreeOnceAndHandsThePrizeToTheDialog) {
  // The archive keeps the day of the month on which the free spin was used. A fixed clock makes
  // today the 10th, and the 0 stored below matches no day, so the spin is free.
  engine->GetClock().Set(platform::DateTime{2026, 6, 10, 12, 0, 0});
  Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 0);
  EXPECT_EQ(Click("Canvas/MainMenuPanel/SpinWheelButton"), platform::UiInputResult::Done);
  ASSERT_TRUE(Active("Canvas/SpinWheelPanel"));
  LuckDrawPlane& plane = *LuckDrawPlane::instance;
  EXPECT_EQ(plane._currentLuckDraw->_luckDrawItemList.size(), 12u);
  EXPECT_EQ(Click("Canvas/SpinWheelPanel/FreeButton"), platform::UiInputResult::Done);
  // The free spin counts as used as soon as the wheel starts, not when the prize arrives.
  EXPECT_FALSE(plane.IsCanFreeLuckDrawToday());
  EXPECT_TRUE(plane._currentLuckDraw->IsWalking());
  // Long enough for the wheel to come to rest and the prize dialog to open.
  Run(25.0);
  EXPECT_FALSE(plane._currentLuckDraw->IsWalking());
  EXPECT_TRUE(Active("Canvas/ReceiveRewardPlane"));
  ASSERT_TRUE(ReceiveRewardPlane::Instance->lastShown.has_value());
  // The prize is not known beforehand, so the dialog is compared with whichever entry the wheel
  // chose. The index is read only after the wheel has stopped.
  const LuckDrawItem& drawn = *plane._currentLuckDraw->_luckDrawItemList[static_cast<std::size_t>(
      plane._currentLuckDraw->_chooseLuckDrawItemIndex)];
  EXPECT_EQ(ReceiveRewardPlane::Instance->lastShown->giftType, drawn.giftType);
  EXPECT_TRUE(engine->Get<platform::Audio>().WasPlayed(LuckDrawPlane::kTickClip, false));
  EXPECT_TRUE(engine->Get<platform::Audio>().WasPlayed(LuckDrawPlane::kSuccessClip, false));
}

// Both pages show the weapon on show, and only it, on a stage a drag turns.
TEST_F(EconomyPanelsTest, EachPageShowsTheSelectedWeaponsModelOnAStageThatADragTurns) {
  // Owned without a purchase, so no reward dialog comes between the clicks.
  Weapon(11).owned = true;
  Click("Canvas/MainMenuPanel/WeaponShopButton");
  Click("Canvas/WeaponShopPanel/TabSNIPER/Normal");
  Click("Canvas/WeaponShopPanel/Grid/WeaponItem1");
  // Going to the upgrade page and back must leave weapon 11 on show in the shop, which is the
  // first page the loop checks.
  Click("Canvas/WeaponShopPanel/UpgradeButton");
  Click("Canvas/WeaponUpgradePanel/CloseButton");
  for (const char* page : {"Canvas/WeaponShopPanel", "Canvas/WeaponUpgradePanel"}) {
    SCOPED_TRACE(page);
    // The shop is open on the first pass; the second pass opens the upgrade page from it.
    if (!Active(page)) {
      Click("Canvas/WeaponShopPanel/UpgradeButton");
    }
    platform::GameObject& stage = At(std::string(page) + "/WeaponList");
    EXPECT_NE(stage.GetComponent<platform::ModelView>(), nullptr);
    for (const WeaponItem& item : WeaponManager::Instance->weapons) {
      platform::GameObject& model = At(std::string(page) + "/WeaponList/" + item.displayName);
      // Models of all weapons hang under both pages, and only the selected one is active.
      EXPECT_EQ(model.ActiveSelf(), item.id == 11) << item.displayName;
      EXPECT_NE(model.GetComponent<SlefRotate>(), nullptr);
    }
    platform::GameObject& model = At(std::string(page) + "/WeaponList/" + Weapon(11).displayName);
    const glm::quat before = model.transform.LocalRotation();
    ASSERT_EQ(engine->Get<platform::UiInput>().Drag(stage, {-60.0f, 0.0f}),
              platform::UiInputResult::Done);
    // The turn relative to the pose before the drag. No Tick comes in between, so a model that
    // also turns by itself adds nothing to it.
    const glm::quat turn = glm::inverse(before) * model.transform.LocalRotation();
    // A turn by an angle about y has y = sin(angle / 2) and w = cos(angle / 2), so twice their
    // arctangent gives the angle back: 0.2588 and 0.9659 give 30 degrees. Dragging 60 to the left
    // thus turns the model by +30, half a degree per unit.
    EXPECT_NEAR(glm::degrees(2.0f * std::atan2(turn.y, turn.w)), 30.0f, 0.01f);
  }
}

// Tiles show their entry's icon at its size; the stat bars follow the values; the upgrade
// page's highlight follows the attribute chosen.
TEST_F(EconomyPanelsTest, TilesBarsAndHighlightsShowTheSelection) {
  Click("Canvas/MainMenuPanel/WeaponShopButton");
  Click("Canvas/WeaponShopPanel/TabSUPPLY/Normal");
  ShopManagerPanel& shop = *ShopManagerPanel::Instance;
  for (std::size_t i = 0; i < shop.nowWeaponList.size(); ++i) {
    // Tiles and entries share their index: tile i shows entry i of the current tab.
    const WeaponShopItem& tile = *shop.weaponItemList[i];
    ASSERT_TRUE(tile._weaponImg);
    EXPECT_EQ(tile._weaponImg->sprite.name, shop.nowWeaponList[i]->whiteGunSprite);
    const glm::vec2 size =
        tile._weaponImg->gameObject().GetComponent<platform::RectTransform>()->size();
    EXPECT_EQ(size, shop.nowWeaponList[i]->isGrenade ? glm::vec2(54, 63) : glm::vec2(70, 60));
  }
  Click("Canvas/WeaponShopPanel/TabASSAULT/Normal");
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(shop.statBarWidget[i]);
    EXPECT_FLOAT_EQ(shop.statBarWidget[i]->fillAmount(), shop.statBar[i]);
    // Without this, a bar and a value both stuck at 0 would pass the comparison above.
    EXPECT_GT(shop.statBar[i], 0.0f);
  }
  Click("Canvas/WeaponShopPanel/UpgradeButton");
  const std::string page = "Canvas/WeaponUpgradePanel/";
  // Reads the four highlights in the order of kWeaponAttributeNames, so the expected lists below
  // show Damage first and Capacity last. Comparing all four also catches an old highlight that
  // stays on.
  const auto highlighted = [&] {
    std::vector<bool> shown;
    shown.reserve(std::size(kWeaponAttributeNames));
    for (std::string_view name : kWeaponAttributeNames) {
      shown.push_back(Active(page + std::string(name) + "SelectedImg"));
    }
    return shown;
  };
  EXPECT_EQ(highlighted(), (std::vector<bool>{true, false, false, false}));
  Click(page + "CapacityButton");
  EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false, true}));
  // Shown again, the page starts on Damage.
  Click(page + "CloseButton");
  Click("Canvas/WeaponShopPanel/UpgradeButton");
  EXPECT_EQ(highlighted(), (std::vector<bool>{true, false, false, false}));
}

// Equipping in a shop opened from the briefing shows the weapon in the briefing's slot at once,
// and it is still there once the shop closes.
TEST_F(EconomyPanelsTest, EquippingInTheShopShowsTheWeaponInTheBriefing) {
  struct Case {
    int tab;
    int id;
    const char* slot;
  };
  const Case cases[] = {{ShopManagerPanel::kAssaultTab, 3, "PrimaryWeapon"},
                        {ShopManagerPanel::kSniperTab, 12, "SecondaryWeapon"}};
  const std::string briefing = "Canvas/LevelSelectionPanel/Briefing/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Ownership is given directly, so the case needs neither money nor a purchase before it can
    // equip.
    Weapon(c.id).owned = true;
    Click("Canvas/MainMenuPanel/PlayButton");
    Click("Canvas/LevelSelectionPanel/LevelScrollView/Content/Page0/Level01");
    ASSERT_TRUE(Active(briefing + c.slot));
    // The slot has to show something else first, or the checks after equipping would pass without
    // any change.
    EXPECT_NE(At(briefing + c.slot).GetComponent<platform::Image>()->sprite.name,
              Weapon(c.id).whiteGunSprite);
    Click(briefing + "WeaponShopButton");
    ASSERT_TRUE(Active("Canvas/WeaponShopPanel"));
    ShopManagerPanel& shop = *ShopManagerPanel::Instance;
    // The tab and the entry are chosen by direct calls, since SetCurrentIndex takes a position in
    // the tab's list and not a weapon id. If the id is not in the list, the ASSERT after the loop
    // ends the test.
    shop._WeaponPanelBtn(c.tab);
    for (std::size_t i = 0; i < shop.nowWeaponList.size(); ++i) {
      if (shop.nowWeaponList[i]->id == c.id) {
        shop.SetCurrentIndex(static_cast<int>(i));
      }
    }
    ASSERT_EQ(shop._currentItem->id, c.id);
    EXPECT_EQ(Click("Canvas/WeaponShopPanel/EquipButton"), platform::UiInputResult::Done);
    // Checked while the shop is still open, then again after it closes, so a later refresh of the
    // briefing can neither hide a late update nor undo it.
    EXPECT_EQ(At(briefing + c.slot).GetComponent<platform::Image>()->sprite.name,
              Weapon(c.id).whiteGunSprite);
    Click("Canvas/WeaponShopPanel/CloseButton");
    ASSERT_FALSE(Active("Canvas/WeaponShopPanel"));
    ASSERT_TRUE(Active(briefing + c.slot));
    EXPECT_EQ(At(briefing + c.slot).GetComponent<platform::Image>()->sprite.name,
              Weapon(c.id).whiteGunSprite);
    // Returns to the main menu, where the next case starts with the play button.
    Click("Canvas/LevelSelectionPanel/BackButton");
  }
}

// The banner's content is wider than its window, so it pages by itself.
TEST_F(EconomyPanelsTest, TheSaleBannerPagesByItself) {
  Click("Canvas/MainMenuPanel/WeaponShopButton");
  platform::GameObject& banner = At("Canvas/WeaponShopPanel/SaleBanner");
  const ShopSaleManager& sale = *banner.GetComponent<ShopSaleManager>();
  ASSERT_TRUE(sale._content);
  EXPECT_GT(sale._content->size().x, sale._moveLength);
  // One page is exactly the width of the banner's window.
  EXPECT_FLOAT_EQ(sale._moveLength, banner.GetComponent<platform::RectTransform>()->size().x);
  // Waits for the first move, its pause and its step, with 0.2 seconds to spare. The content then
  // rests one page to the left: for a window 300 wide, at x -300.
  Run(sale._moveTime + ShopSaleManager::kStepPause + ShopSaleManager::kStepSeconds + 0.2);
  EXPECT_NEAR(sale._content->transform().LocalPosition().x, -sale._moveLength, 1e-3f);
}

// The free button's video icon shows exactly when the day's free spin is used.
TEST_F(EconomyPanelsTest, TheVideoIconShowsOnceTheFreeSpinIsUsed) {
  engine->GetClock().Set(platform::DateTime{2026, 6, 10, 12, 0, 0});
  // The stored day equals the clock's 10th, so the free spin is used and the icon shows; the 9
  // stored further down is another day, so the spin is free again.
  Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 10);
  Click("Canvas/MainMenuPanel/SpinWheelButton");
  const std::string icon = "Canvas/SpinWheelPanel/FreeButton/WatchIcon";
  EXPECT_EQ(At(icon).GetComponent<platform::Image>()->sprite.name, "icon_video");
  EXPECT_TRUE(Active(icon));
  Click("Canvas/SpinWheelPanel/CloseButton");
  // Changed while the panel is closed, so that opening it again is what brings the icon up to
  // date.
  Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 9);
  Click("Canvas/MainMenuPanel/SpinWheelButton");
  EXPECT_FALSE(Active(icon));
}

// The used free spin shows on the free button as soon as the wheel stops, not at the panel's
// next showing.
TEST_F(EconomyPanelsTest, TheUsedFreeSpinShowsOnceTheWheelStops) {
  engine->GetClock().Set(platform::DateTime{2026, 6, 10, 12, 0, 0});
  Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 9);
  Click("Canvas/MainMenuPanel/SpinWheelButton");
  const std::string icon = "Canvas/SpinWheelPanel/FreeButton/WatchIcon";
  EXPECT_FALSE(Active(icon));
  EXPECT_EQ(Click("Canvas/SpinWheelPanel/FreeButton"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active(icon)) << "while the wheel turns";
  Run(40.0);  // the wheel speeds up, turns and slows to its prize
  // Makes sure the wheel has stopped, so a missing icon below cannot be blamed on a spin that is
  // still running.
  ASSERT_FALSE(
      At("Canvas/SpinWheelPanel").GetComponent<LuckDrawPlane>()->_currentLuckDraw->IsSpinning());
  EXPECT_TRUE(Active(icon));
}

// After EQUIP the shop says which weapon is equipped where the button stood; another weapon
// on show does not say so.
TEST_F(EconomyPanelsTest, TheEquippedWeaponSaysSoInTheShop) {
  Archive().SetPlayerMoney(100000);
  Click("Canvas/MainMenuPanel/WeaponShopButton");
  Click("Canvas/WeaponShopPanel/TabSNIPER/Normal");
  Click("Canvas/WeaponShopPanel/Grid/WeaponItem1");
  Click("Canvas/WeaponShopPanel/CashBuyButton");
  Click("Canvas/ReceiveRewardPlane/Card/CloseButton");
  engine->Tick(scenetests::kFrame);
  const std::string badge = "Canvas/WeaponShopPanel/EquippedBadge";
  // Bought but not yet equipped: owning the weapon is not enough for the badge.
  EXPECT_FALSE(Active(badge));
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/EquipButton"), platform::UiInputResult::Done);
  engine->Tick(scenetests::kFrame);
  EXPECT_TRUE(Active(badge));
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/Grid/WeaponItem2"), platform::UiInputResult::Done);
  engine->Tick(scenetests::kFrame);
  // Weapon 11 is still the equipped one, but the badge speaks for the weapon on show and so goes
  // away.
  EXPECT_FALSE(Active(badge));
}

}  // namespace
