/*
 * Drives the shop, the weapon upgrade page and the prize wheel through their button handlers, then
 * checks balances, ownership, stored values and what the panels show. The fixtures build a menu
 * world and wire the panels by hand while their objects are inactive. Tests write to the archive
 * or the weapon catalogue first, then select or reopen, because the panels take their display from
 * that shared data. The wheel tests add a panel with chosen weights and move the clock or tick the
 * engine to follow a spin. The last groups load the prize ring asset and check sound volume and
 * the purchase flash.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/ArchiveData.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "economy/WheelPrizes.h"
#include "frontend/Tips.h"
#include "frontend/support/MenuWorld.h"
#include "platform/base/Clock.h"
#include "platform/base/Random.h"

namespace {

using frontendtest::MenuWorld;

// The supply ids follow the weapons: the assault tab holds 1 to 9, the sniper tab 10 to 23, and
// these two fill the supply tab.
constexpr int kGrenadeId = 24;
constexpr int kHealthId = 25;

// A menu world with a toast, the shop and the upgrade page as plain panels with their buttons.
class EconomyTest : public ::testing::Test {
 public:
  // Order matters here: the toast gets its named children before its Tips component, the returning
  // player's data is in place before either panel exists, and each panel is wired while inactive.
  // The shop is switched on at the end of its block, while the upgrade page stays off until
  // OpenUpgrade.
  EconomyTest() {
    platform::GameObject& toast = world.engine.CreateGameObject("Tips");
    world.engine.CreateGameObject(Tips::kBackgroundName, &toast);
    world.engine.CreateGameObject(Tips::kContentName, &toast).AddComponent<platform::Text>();
    toast.AddComponent<Tips>();
    world.StartReturningPlayer();

    platform::GameObject& shopObject = world.engine.CreateGameObject("ShopPanel");
    shopObject.SetActive(false);
    shop = &shopObject.AddComponent<ShopManagerPanel>();
    shop->cashBuyBtn = &Child(shopObject, "CashBuy");
    shop->goldBuyBtn = &Child(shopObject, "GoldBuy");
    shop->equipBtn = &Child(shopObject, "Equip");
    shop->upgradeBtn = &Child(shopObject, "Upgrade");
    shop->WeaponSpecsPanel = &Child(shopObject, "Specs");
    shop->_weaponGridContent = &Child(shopObject, "Grid");
    shopObject.SetActive(true);

    platform::GameObject& upgradeObject = world.engine.CreateGameObject("UpgradePanel");
    upgradeObject.SetActive(false);
    upgrade = &upgradeObject.AddComponent<WeaponUpgradeManagerPanel>();
    upgrade->cashBuyBtn = &Child(upgradeObject, "CashBuy");
    upgrade->goldBuyBtn = &Child(upgradeObject, "GoldBuy");
    upgrade->weaponShopPanel = &shopObject;
  }

  ArchiveData& Archive() { return ArchiveData::GetInstance(); }
  // Counts active tiles rather than the list's size, because tiles made for a longer tab stay in
  // the list, hidden, when a shorter tab is opened.
  int ShownTiles() const {
    int shown = 0;
    for (const WeaponShopItem* tile : shop->weaponItemList) {
      shown += tile->gameObject().ActiveSelf() ? 1 : 0;
    }
    return shown;
  }
  // Selects weapon id on the tab that lists it.
  void Select(int tab, int id) {
    // The tab has to be opened first, since the search runs over that tab's list. SetCurrentIndex
    // takes a position and not an id: weapon 12 on the sniper tab, which starts at 10, is position
    // 2.
    shop->_WeaponPanelBtn(tab);
    for (std::size_t i = 0; i < shop->nowWeaponList.size(); ++i) {
      if (shop->nowWeaponList[i]->id == id) {
        shop->SetCurrentIndex(static_cast<int>(i));
      }
    }
    // A failed ASSERT here leaves only this helper, so the calling test carries on with the wrong
    // item selected. An id missing from the tab ends up here too, because the loop then selects
    // nothing.
    ASSERT_EQ(shop->_currentItem->id, id);
  }
  void OpenUpgrade(int id) {
    // The page picks up the stored id when it is enabled, so the key is written first. Switching
    // it off beforehand matters from the second call on, when the page is already active and
    // enabling it again would change nothing.
    Archive().SetLocalArchiveData(WeaponUpgradeManagerPanel::kSelectedWeaponKey, id);
    upgrade->gameObject().SetActive(false);
    upgrade->gameObject().SetActive(true);
  }

  // Its engine holds the game objects behind the pointers below, so they are valid only as long as
  // this member lives.
  MenuWorld world;
  ShopManagerPanel* shop = nullptr;
  WeaponUpgradeManagerPanel* upgrade = nullptr;

 private:
  platform::GameObject& Child(platform::GameObject& parent, const char* name) {
    return world.engine.CreateGameObject(name, &parent);
  }
};

TEST_F(EconomyTest, ATabWithMoreEntriesShowsEveryEntryInOrderAndHidesSurplusTiles) {
  shop->_WeaponPanelBtn(ShopManagerPanel::kSupplyTab);
  EXPECT_EQ(ShownTiles(), 2);
  EXPECT_FALSE(ShopManagerPanel::IsShown(shop->WeaponSpecsPanel));
  // Going from 2 entries to 14 needs more tiles than the supply tab showed, and each must carry
  // the name for its own position, from weapon 10 at position 0 to weapon 23 at position 13.
  shop->_WeaponPanelBtn(ShopManagerPanel::kSniperTab);
  ASSERT_EQ(ShownTiles(), 14);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(shop->weaponItemList[static_cast<std::size_t>(i)]->_weaponName,
              world.Weapon(10 + i).displayName);
  }
  shop->_WeaponPanelBtn(ShopManagerPanel::kAssaultTab);
  EXPECT_EQ(ShownTiles(), 9);
  // Nine tiles are shown but all 14 are kept, so five are hidden and ready for the next long tab.
  EXPECT_EQ(shop->weaponItemList.size(), 14u);
  EXPECT_TRUE(ShopManagerPanel::IsShown(shop->WeaponSpecsPanel));
}

TEST_F(EconomyTest, SuppliesAreBoughtAgainWhileOwnedAndKeepTheirBuyButtons) {
  Archive().SetPlayerMoney(100000);
  // Marked as owned on purpose: ownership blocks a second purchase of a weapon but must not block
  // a supply.
  world.Weapon(kGrenadeId).owned = true;
  Select(ShopManagerPanel::kSupplyTab, kGrenadeId);
  // The starting count comes from the player's data, so the test measures the increase: two
  // purchases add twice the units sold for cash and cost twice the price.
  const int before = Archive().GetGrenadeNum();
  const int units = world.Weapon(kGrenadeId).grenadeBeSoldNum_Money;
  ASSERT_TRUE(shop->OnClickBuyGunBtn(SignInGiftType::Cash));
  ASSERT_TRUE(shop->OnClickBuyGunBtn(SignInGiftType::Cash));
  EXPECT_EQ(Archive().GetGrenadeNum(), before + 2 * units);
  EXPECT_EQ(Archive().GetPlayerMoney(), 100000 - 2 * world.Weapon(kGrenadeId).cash);
  EXPECT_TRUE(ShopManagerPanel::IsShown(shop->cashBuyBtn));
  EXPECT_TRUE(ShopManagerPanel::IsShown(shop->goldBuyBtn));
}

TEST_F(EconomyTest, AnOwnedWeaponShowsUpgradeAndEquipUnlessAlreadyInItsSlot) {
  world.Weapon(3).owned = true;
  Select(ShopManagerPanel::kAssaultTab, 3);
  EXPECT_FALSE(ShopManagerPanel::IsShown(shop->cashBuyBtn));
  EXPECT_FALSE(ShopManagerPanel::IsShown(shop->goldBuyBtn));
  EXPECT_TRUE(ShopManagerPanel::IsShown(shop->upgradeBtn));
  EXPECT_TRUE(ShopManagerPanel::IsShown(shop->equipBtn));
  // Tile positions count from 0 while assault ids count from 1, so position 2 is weapon 3, just
  // marked as owned, and position 3 is weapon 4, still locked.
  EXPECT_TRUE(shop->weaponItemList[2]->_updateTip);
  EXPECT_FALSE(shop->weaponItemList[2]->_lockTip);
  EXPECT_TRUE(shop->weaponItemList[3]->_lockTip);
  shop->_equidButton();
  EXPECT_EQ(Archive().GetFirstWeaponIndex(), 3);
  // Refreshes the buttons from the slot just written; with weapon 3 already in its slot there is
  // nothing left to equip.
  shop->UpdateItemDisplay();
  EXPECT_FALSE(ShopManagerPanel::IsShown(shop->equipBtn));
  // Buying an owned weapon is refused, unlike a supply.
  EXPECT_FALSE(shop->OnClickBuyGunBtn(SignInGiftType::Cash));
}

TEST_F(EconomyTest, AWeaponOfBothKindsIsASniperOnlyAndFillsBothSlots) {
  // Weapon 12 is already listed as a sniper, so setting this flag gives it both kinds. BuildTabs
  // sorts by these flags and has to run again after the change.
  world.Weapon(12).isAssual = true;
  world.Weapon(12).owned = true;
  shop->BuildTabs();
  // The counts stay at 9 and 14. Listing weapon 12 under both kinds would make the first one 10.
  EXPECT_EQ(shop->lightWeaponList.size(), 9u);
  EXPECT_EQ(shop->gunWeaponList.size(), 14u);
  Select(ShopManagerPanel::kSniperTab, 12);
  shop->_equidButton();
  EXPECT_EQ(Archive().GetFirstWeaponIndex(), 12);
  EXPECT_EQ(Archive().GetSecondWeaponIndex(), 12);
}

TEST_F(EconomyTest, ABalanceExactlyThePriceBuysAndOneShortShowsTheTip) {
  struct Case {
    SignInGiftType currency;
    int offset;
    bool bought;
  };
  // The offset is added to the price of weapon 4, so 0 is the exact price and -1 is one short. The
  // Energy case instead gets a million gold and a million above the cash price, which shows that
  // the refusal comes from the currency and not from the balance.
  for (const Case c : {Case{SignInGiftType::Cash, 0, true}, Case{SignInGiftType::Cash, -1, false},
                       Case{SignInGiftType::Gold, 0, true}, Case{SignInGiftType::Gold, -1, false},
                       Case{SignInGiftType::Energy, 1000000, false}}) {
    // An earlier case may have bought the weapon, and an owned one would be refused whatever the
    // balance.
    world.Weapon(4).owned = false;
    Select(ShopManagerPanel::kAssaultTab, 4);
    const bool cash = c.currency != SignInGiftType::Gold;
    Archive().SetPlayerMoney(cash ? world.Weapon(4).cash + c.offset : 0);
    Archive().SetPlayerGold(cash ? 0 : world.Weapon(4).gold + c.offset);
    if (c.currency == SignInGiftType::Energy) {
      Archive().SetPlayerGold(c.offset);
    }
    // Hides a toast left by the case before, so that IsShowing tells only about this purchase.
    Tips::instance->hideTipsView();
    EXPECT_EQ(shop->OnClickBuyGunBtn(c.currency), c.bought);
    EXPECT_EQ(world.Weapon(4).owned, c.bought);
    EXPECT_EQ(Tips::instance->IsShowing(), !c.bought);
    if (c.bought) {
      // The currency not being tested was set to 0 and the exact price has been spent from the
      // other, so the sum is 0 only if the right balance was charged in full.
      EXPECT_EQ(Archive().GetPlayerMoney() + Archive().GetPlayerGold(), 0);
    } else {
      EXPECT_EQ(Tips::instance->Content(), "Not Enough Money/Gold");
    }
  }
}

TEST_F(EconomyTest, AnAttributeAtItsMaximumReadsMax) {
  // Stored five past the maximum, so a plain ratio would exceed 1. The row must still read MAX and
  // the bar must stop at exactly 1.
  Archive().SetWeaponAttributeNum(1, "Damage", world.Weapon(1).damageNumTotal + 5.0f);
  Select(ShopManagerPanel::kAssaultTab, 1);
  EXPECT_EQ(shop->statText[0], "MAX");
  EXPECT_TRUE(shop->statMax[0]);
  EXPECT_FLOAT_EQ(shop->statBar[0], 1.0f);
}

TEST_F(EconomyTest, UpgradeStepsPricesAndTheMaximumClamp) {
  struct Case {
    const char* attribute;
    int pressType;
    float stored;
    float maximum;
    SignInGiftType currency;
    float expected;
    bool buttonsAfter;
  };
  // Damage rises by 200, so 1400 would reach 1600 and is held at 1500. Accuracy rises by 0.5, and
  // 9.9 in fire rate is held at 10. The capacity step depends on the maximum: from the same 20, a
  // maximum of 30 adds 1 and a maximum of 31 adds 3. The buy buttons go away once the maximum is
  // reached.
  const Case cases[] = {
      {"Damage", 0, 1000.0f, 1500.0f, SignInGiftType::Cash, 1200.0f, true},
      {"Damage", 0, 1400.0f, 1500.0f, SignInGiftType::Cash, 1500.0f, false},
      {"FireRate", 1, 9.9f, 10.0f, SignInGiftType::Gold, 10.0f, false},
      {"Accuracy", 2, 3.0f, 20.0f, SignInGiftType::Gold, 3.5f, true},
      {"Capacity", 3, 20.0f, 30.0f, SignInGiftType::Cash, 21.0f, true},
      {"Capacity", 3, 20.0f, 31.0f, SignInGiftType::Cash, 23.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + " " + std::to_string(c.stored));
    WeaponItem& weapon = world.Weapon(2);
    weapon.owned = true;
    weapon.damageNumTotal = weapon.fireRateNumTotal = weapon.accuracyNumTotal =
        weapon.capacityNumTotal = c.maximum;
    // Cases share weapon 2, and each purchase raises a price and the upgrade count. Clearing them
    // before the catalogue sets up the attributes again lets the count be checked as exactly 1 in
    // every case.
    for (std::string_view name : kWeaponAttributeNames) {
      Archive().SetWeaponUpgradeMoney(2, name, 0);
      Archive().SetWeaponUpgradeGold(2, name, 0);
      Archive().SetWeaponUpgradeTimes(2, name, 0);
    }
    world.catalogue->InitWeaponAttribute();
    // Written after InitWeaponAttribute, so that the case's own starting value is the one in place
    // when the page opens.
    Archive().SetWeaponAttributeNum(2, c.attribute, c.stored);
    const int cashPrice = Archive().GetWeaponUpgradeMoney(2, c.attribute);
    const int goldPrice = Archive().GetWeaponUpgradeGold(2, c.attribute);
    Archive().SetPlayerMoney(10000);
    // Exactly one gold upgrade's worth, so a gold purchase must leave 0. Cash is given in excess
    // and checked by difference instead.
    Archive().SetPlayerGold(goldPrice);
    OpenUpgrade(2);
    // Must follow OpenUpgrade, since the choice of attribute is made on the open page and decides
    // what the purchase raises.
    upgrade->SelectAttribute(c.pressType);
    ASSERT_TRUE(upgrade->OnClickBuyGunBtn(c.currency));
    EXPECT_FLOAT_EQ(Archive().GetWeaponAttributeNum(2, c.attribute), c.expected);
    EXPECT_EQ(Archive().GetWeaponUpgradeTimes(2, c.attribute), 1);
    // Only the price in the currency paid goes up, by 1000 for cash or 10 for gold. Paying 8050 in
    // cash makes the next cash price 9050 and leaves the gold price alone.
    if (c.currency == SignInGiftType::Cash) {
      EXPECT_EQ(Archive().GetPlayerMoney(), 10000 - cashPrice);
      EXPECT_EQ(Archive().GetWeaponUpgradeMoney(2, c.attribute), cashPrice + 1000);
      EXPECT_EQ(Archive().GetWeaponUpgradeGold(2, c.attribute), goldPrice);
    } else {
      EXPECT_EQ(Archive().GetPlayerGold(), 0);
      EXPECT_EQ(Archive().GetWeaponUpgradeGold(2, c.attribute), goldPrice + 10);
      EXPECT_EQ(Archive().GetWeaponUpgradeMoney(2, c.attribute), cashPrice);
    }
    EXPECT_EQ(upgrade->BuyButtonsShown(), c.buttonsAfter);
    const std::size_t row = static_cast<std::size_t>(c.pressType);
    EXPECT_EQ(upgrade->totalText[row] == "MAX", !c.buttonsAfter);
  }
}

TEST_F(EconomyTest, TheFirstDamagePricesOfWeaponTwoMatchTheSeededBases) {
  // Nothing has been bought at this point, so these are the prices before any increase.
  OpenUpgrade(2);
  EXPECT_EQ(Archive().GetWeaponUpgradeMoney(2, "Damage"), 8050);
  EXPECT_EQ(Archive().GetWeaponUpgradeGold(2, "Damage"), 82);
}

TEST_F(EconomyTest, TheStoredSelectionPastTheLastWeaponShowsWeaponOne) {
  // 24 is the grenade, the first id after the weapons, so the page falls back to weapon 1. 23 is
  // the last weapon and has to be kept, which pins the limit from both sides.
  OpenUpgrade(24);
  EXPECT_EQ(upgrade->_currentIndex, 1);
  OpenUpgrade(23);
  EXPECT_EQ(upgrade->_currentIndex, 23);
}

TEST_F(EconomyTest, BuyingForAWeaponNotOwnedDoesNothing) {
  world.Weapon(5).owned = false;
  // More than enough money, so the refusal can only come from ownership. It is also silent: a
  // short balance in the shop raises the toast, but this must not.
  Archive().SetPlayerMoney(100000);
  OpenUpgrade(5);
  Tips::instance->hideTipsView();
  EXPECT_FALSE(upgrade->OnClickBuyGunBtn(SignInGiftType::Cash));
  EXPECT_EQ(Archive().GetPlayerMoney(), 100000);
  EXPECT_FALSE(Tips::instance->IsShowing());
}

// A wheel of given tiles on the menu world, with its panel.
class WheelTest : public EconomyTest {
 public:
  // Call once per test before using wheel or plane. The order of the tiles sets their positions,
  // and a Gun tile gets weapon 15 plus its position: position 1 holds weapon 16 and position 2
  // holds weapon 17. The panel stays inactive until the wheel, its tiles and the reward panel are
  // connected.
  void Build(const std::vector<std::pair<SignInGiftType, int>>& tiles) {
    platform::GameObject& panelObject = world.engine.CreateGameObject("LuckDrawPanel");
    panelObject.SetActive(false);
    platform::GameObject& wheelObject = world.engine.CreateGameObject("Wheel", &panelObject);
    wheel = &wheelObject.AddComponent<LuckDraw>();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      LuckDrawItem& item =
          world.engine.CreateGameObject("Tile", &wheelObject).AddComponent<LuckDrawItem>();
      item.itemIndex = static_cast<int>(i);
      item.giftType = tiles[i].first;
      item.drawWeight = tiles[i].second;
      item.rewardNum = 1;
      if (item.giftType == SignInGiftType::Gun) {
        item._rewardWeaponItem = &world.Weapon(15 + static_cast<int>(i));
      }
      wheel->AddItem(item);
    }
    plane = &panelObject.AddComponent<LuckDrawPlane>();
    plane->_currentLuckDraw = wheel;
    plane->rewardPanel = world.menu->receiveRewardPlane;
    panelObject.SetActive(true);
  }
  std::vector<int> Counts(int draws) {
    // Draws straight from the wheel, without a spin or any gold. The fixed seed gives each call
    // the same random sequence, so a failure can be repeated.
    std::vector<int> counts(wheel->_luckDrawItemList.size(), 0);
    platform::Random random(7);
    for (int i = 0; i < draws; ++i) {
      ++counts[static_cast<std::size_t>(wheel->GetLuckDrawItemIndex(random))];
    }
    return counts;
  }

  LuckDraw* wheel = nullptr;
  LuckDrawPlane* plane = nullptr;
};

TEST_F(WheelTest, WeightsFiveFiveTenDrawTheThirdHalfTheTime) {
  Build({{SignInGiftType::Cash, 5}, {SignInGiftType::Gold, 5}, {SignInGiftType::Energy, 10}});
  constexpr int kDraws = 20000;
  const std::vector<int> counts = Counts(kDraws);
  // One share's standard deviation is at most sqrt(0.25 / 20000) = 0.0035; 0.02 is more than
  // five of them, so only a wrong weighting fails.
  const std::array<double, 3> expected = {0.25, 0.25, 0.5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(static_cast<double>(counts[i]) / kDraws, expected[i], 0.02) << i;
  }
  EXPECT_EQ(wheel->_totalLuckDrawWeight, 20);
}

TEST_F(WheelTest, OwnedWeaponTilesAreNeverDrawnAndAGrantedOneDropsOut) {
  Build({{SignInGiftType::Cash, 5}, {SignInGiftType::Gun, 5}, {SignInGiftType::Gun, 5}});
  // Weapon 16 sits on tile 1, which leaves tiles 0 and 2 with a total weight of 5 + 5 = 10.
  world.Weapon(16).owned = true;
  world.Weapon(17).owned = false;
  std::vector<int> counts = Counts(2000);
  EXPECT_EQ(counts[1], 0);
  EXPECT_GT(counts[2], 0);
  EXPECT_EQ(wheel->_totalLuckDrawWeight, 10);
  // The wheel is not rebuilt here, so the next draws must look at ownership afresh. With weapon 17
  // gone too, the cash tile holds the whole weight of 5 and wins all 2000 draws.
  world.Weapon(17).owned = true;
  counts = Counts(2000);
  EXPECT_EQ(counts[0], 2000);
  EXPECT_EQ(wheel->_totalLuckDrawWeight, 5);
}

TEST_F(WheelTest, NothingToDrawLogsAndGivesPositionZero) {
  // With a total weight of 0 no tile can win, yet the call still has to return. 0 is also the
  // position of a real tile, so the result alone does not tell the two apart.
  Build({{SignInGiftType::Cash, 0}, {SignInGiftType::Gold, 0}});
  platform::Random random(1);
  EXPECT_EQ(wheel->GetLuckDrawItemIndex(random), 0);
}

// Used on one date, the free spin is due again on the next calendar date, whatever the month's
// length, and also on the same day of a later month; it stays used for the rest of its date.
TEST_F(WheelTest, TheFreeSpinComesBackOnTheNextCalendarDate) {
  struct Case {
    platform::DateTime used;
    platform::DateTime later;
    bool free;
  };
  // The third case repeats the day number in another month and the ninth repeats both day and
  // month a year later, so comparing less than the full date would fail. In the last case the
  // clock goes back a day: a date that merely differs makes the spin free.
  const Case cases[] = {
      {{2026, 3, 5, 10, 0, 0}, {2026, 3, 5, 23, 59, 59}, false},
      {{2026, 3, 5, 10, 0, 0}, {2026, 3, 6, 0, 0, 0}, true},
      {{2026, 3, 5, 10, 0, 0}, {2026, 4, 5, 8, 0, 0}, true},
      {{2026, 3, 31, 22, 0, 0}, {2026, 4, 1, 0, 0, 1}, true},
      {{2026, 2, 28, 12, 0, 0}, {2026, 3, 1, 9, 0, 0}, true},
      {{2026, 12, 31, 23, 0, 0}, {2027, 1, 1, 0, 30, 0}, true},
      {{2026, 1, 31, 8, 0, 0}, {2026, 1, 31, 23, 59, 0}, false},
      {{2026, 4, 30, 8, 0, 0}, {2026, 5, 30, 8, 0, 0}, true},
      {{2026, 6, 10, 8, 0, 0}, {2027, 6, 10, 8, 0, 0}, true},
      {{2026, 6, 10, 8, 0, 0}, {2026, 6, 9, 8, 0, 0}, true},
  };
  Build({{SignInGiftType::Cash, 5}});
  platform::Clock& clock = world.engine.GetClock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used.ToString() + " then " + c.later.ToString());
    // Clears what the case before stored; otherwise its used date could decide the check made
    // before the button is pressed.
    world.engine.GetStore().DeleteKey(LuckDrawPlane::kFreeDayKey);
    world.engine.GetStore().DeleteKey(LuckDrawPlane::kFreeDateKey);
    clock.Set(c.used);
    ASSERT_TRUE(plane->IsCanFreeLuckDrawToday());
    plane->_FreeButton();
    // Ends the spin the free button started. While it ran, the next case's press would be refused
    // and no new date would be stored.
    wheel->SetNoRotate();
    EXPECT_EQ(Archive().GetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 0), c.used.day)
        << "the day of the month is kept as before";
    EXPECT_FALSE(plane->IsCanFreeLuckDrawToday());
    clock.Set(c.later);
    EXPECT_EQ(plane->IsCanFreeLuckDrawToday(), c.free);
  }
}

// A save from before the date was kept holds only the day of the month: that day stays used,
// any other is free, and the first free spin taken from it keeps the date from then on.
TEST_F(WheelTest, ASaveWithOnlyTheDayOfTheMonthStillReads) {
  struct Case {
    int storedDay;
    platform::DateTime today;
    bool free;
  };
  // A stored day of 0 means that no free spin has been taken. The last case has 31 stored on a
  // 31st, so it counts as used like the 5 on the 5th.
  const Case cases[] = {
      {0, {2026, 3, 5, 10, 0, 0}, true},
      {5, {2026, 3, 5, 10, 0, 0}, false},
      {5, {2026, 3, 6, 10, 0, 0}, true},
      {31, {2026, 3, 31, 10, 0, 0}, false},
  };
  Build({{SignInGiftType::Cash, 5}});
  platform::Clock& clock = world.engine.GetClock();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.storedDay) + " on " + c.today.ToString());
    // Without the full date the panel has only the day number to go by, which is what an older
    // save looks like.
    world.engine.GetStore().DeleteKey(LuckDrawPlane::kFreeDateKey);
    Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, c.storedDay);
    clock.Set(c.today);
    EXPECT_EQ(plane->IsCanFreeLuckDrawToday(), c.free);
  }
  clock.Set(platform::DateTime{2026, 3, 6, 10, 0, 0});
  // The date key is still absent from the last pass of the loop, so this begins as an old save
  // with day 5. The press on 6 March stores 2026 * 10000 + 3 * 100 + 6 = 20260306. On 6 April the
  // day number matches again, but the full date now decides and the spin is free.
  Archive().SetLocalArchiveData(LuckDrawPlane::kFreeDayKey, 5);
  plane->_FreeButton();
  EXPECT_EQ(Archive().GetLocalArchiveData(LuckDrawPlane::kFreeDateKey, 0), 20260306);
  clock.Set(platform::DateTime{2026, 4, 6, 10, 0, 0});
  EXPECT_TRUE(plane->IsCanFreeLuckDrawToday());
}

// A press while a spin walks is refused: it takes no gold and no free spin, and the walk goes
// on to the prize drawn first, which is handed over once.
TEST_F(WheelTest, APressWhileASpinWalksChangesNothing) {
  struct Case {
    const char* first;
    const char* second;
    double after;  // seconds into the walk
  };
  const Case cases[] = {
      {"gold", "gold", 0.5},  // speeding up
      {"gold", "free", 0.5},
      {"free", "gold", 6.0},  // slowing down
      {"free", "free", 6.0},
  };
  // Four equal weights with four different gift types, so the type shown in the dialog identifies
  // the tile that was drawn.
  Build({{SignInGiftType::Cash, 1},
         {SignInGiftType::Gold, 1},
         {SignInGiftType::Energy, 1},
         {SignInGiftType::Grenade, 1}});
  platform::Clock& clock = world.engine.GetClock();
  int date = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second + " after " + std::to_string(c.after) +
                 " s");
    // Each case moves on to a new date, which makes the free spin due again.
    clock.Set(platform::DateTime{2026, 3, date++, 10, 0, 0});
    // Enough for several spins at 20 gold, so a refused second press cannot be put down to a short
    // balance.
    Archive().SetPlayerGold(100);
    // Forgets the prize of the case before, so that a value found later belongs to this spin.
    world.dialog->lastShown.reset();
    const auto press = [&](std::string_view button) {
      button == "gold" ? plane->_SpinButton() : plane->_FreeButton();
    };
    press(c.first);
    ASSERT_TRUE(wheel->IsSpinning());
    // The prize is settled at the press, before the walk reaches it. The gold is read after the
    // press as well, so the first spin's price is already off and any further drop would come from
    // the second press.
    const int drawn = wheel->_chooseLuckDrawItemIndex;
    const int gold = Archive().GetPlayerGold();
    world.Run(c.after);
    ASSERT_TRUE(wheel->IsSpinning());
    const bool freeBefore = plane->IsCanFreeLuckDrawToday();
    press(c.second);
    EXPECT_EQ(Archive().GetPlayerGold(), gold);
    EXPECT_EQ(plane->IsCanFreeLuckDrawToday(), freeBefore);
    EXPECT_EQ(wheel->_chooseLuckDrawItemIndex, drawn);
    int frames = 0;
    // The frame limit keeps a wheel that never stops from hanging the test; the checks after the
    // loop would then fail.
    while (wheel->IsSpinning() && frames < 60 * 60) {
      world.engine.Tick(frontendtest::kFrame);
      ++frames;
    }
    EXPECT_EQ(wheel->_currentSelectedIndex, drawn);
    world.Run(1.25);
    ASSERT_TRUE(world.dialog->lastShown.has_value());
    EXPECT_EQ(world.dialog->lastShown->giftType,
              wheel->_luckDrawItemList[static_cast<std::size_t>(drawn)]->giftType);
    // Closes the reward dialog so that the next case starts without it.
    world.dialog->gameObject().SetActive(false);
  }
}

TEST_F(WheelTest, ExactlyTwentyGoldSpinsAndLeavesNone) {
  Build({{SignInGiftType::Cash, 5}});
  Archive().SetPlayerGold(20);
  plane->_SpinButton();
  EXPECT_EQ(Archive().GetPlayerGold(), 0);
  EXPECT_TRUE(wheel->_isAddRotateSpeed);
  // Stops the first spin, so that the second press is refused for the empty balance and not
  // because the wheel is still turning.
  wheel->SetNoRotate();
  plane->_SpinButton();
  EXPECT_FALSE(wheel->_isAddRotateSpeed);
}

TEST_F(WheelTest, TheWalkStopsOnTheDrawnTileAndHandsThePrizeOverAfterTheBlink) {
  // Only tile 0 has any weight, so the result is certain whatever the random numbers are.
  Build({{SignInGiftType::Cash, 1},
         {SignInGiftType::Gold, 0},
         {SignInGiftType::Energy, 0},
         {SignInGiftType::Grenade, 0}});
  Archive().SetPlayerGold(20);
  plane->_SpinButton();
  ASSERT_EQ(wheel->_chooseLuckDrawItemIndex, 0);
  int frames = 0;
  while (wheel->IsWalking() && frames < 60 * 60) {
    world.engine.Tick(frontendtest::kFrame);
    ++frames;
  }
  ASSERT_FALSE(wheel->IsWalking());
  EXPECT_EQ(wheel->_currentSelectedIndex, 0);
  EXPECT_LE(wheel->_middleRotateSpeed, wheel->_minRotateSpeed);
  // Accelerating and decelerating take about 4 s each; then at most one lap at 1 step a second.
  EXPECT_GT(frames, 60 * 7);
  // The dialog may already have shown something else, so only a cash prize at this moment counts
  // as too early.
  EXPECT_FALSE(world.dialog->lastShown.has_value() &&
               world.dialog->lastShown->giftType == SignInGiftType::Cash);
  world.Run(1.25);
  ASSERT_TRUE(world.dialog->lastShown.has_value());
  EXPECT_EQ(world.dialog->lastShown->giftType, SignInGiftType::Cash);
  EXPECT_EQ(plane->soundsPlayed.back(), true);
}

TEST(WheelPrizesTest, TheShippedRingLoadsWithRareWeapons) {
  // The second argument limits which weapons the ring may name: 25 accepts the ring, while the
  // next test loads the same asset with 5 and is refused.
  const platform::AssetResult<WheelPrizes> prizes =
      WheelPrizes::Load(std::string(SNIPER_ASSETS_DIR) + "/" + WheelPrizes::kFile, 25);
  ASSERT_TRUE(prizes) << prizes.error->Message();
  int guns = 0;
  int gunWeight = 0;
  int total = 0;
  for (const WheelPrizes::Tile& tile : prizes.value->tiles) {
    total += tile.drawWeight;
    if (tile.giftType == SignInGiftType::Gun) {
      ++guns;
      gunWeight += tile.drawWeight;
    }
  }
  EXPECT_EQ(prizes.value->tiles.size(), 12u);
  EXPECT_EQ(guns, 2);
  // Weapon tiles together must hold less than a twentieth of the total weight, which is under 5 %
  // of the draws while neither weapon is owned.
  EXPECT_LT(gunWeight * 20, total);
}

TEST(WheelPrizesTest, ABrokenRingNamesTheEntryAndTheRule) {
  // The lower limit turns the valid asset into a failing one, so no separate broken file is
  // needed.
  const platform::AssetResult<WheelPrizes> prizes =
      WheelPrizes::Load(std::string(SNIPER_ASSETS_DIR) + "/" + WheelPrizes::kFile, 5);
  ASSERT_FALSE(prizes);
  EXPECT_NE(prizes.error->Message().find("weapon"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(WheelTest, WithSoundOffEveryWheelSoundPlaysAtVolumeZero) {
  Build({{SignInGiftType::Cash, 1}, {SignInGiftType::Gold, 0}});
  Archive().SetSoundIsOn(false);
  Archive().SetPlayerGold(20);
  plane->_SpinButton();
  // Long enough for the whole walk of about 8 s, the last lap and the handover. Muted sounds are
  // still recorded, so the list must not be empty even though the volume is 0.
  world.Run(15.0);
  ASSERT_FALSE(plane->soundsPlayed.empty());
  EXPECT_EQ(plane->lastVolume, 0.0f);
  Archive().SetSoundIsOn(true);
}

TEST_F(EconomyTest, AnUpgradeFlashesTheBurstForAMoment) {
  platform::GameObject& burst = world.engine.CreateGameObject("Burst");
  // Starts hidden, so finding it active after the purchase shows that the purchase switched it on.
  // By 0.35 s later it must be off again without another call.
  burst.SetActive(false);
  upgrade->burstParticleEffect = &burst;
  world.Weapon(2).owned = true;
  Archive().SetPlayerMoney(1000000);
  OpenUpgrade(2);
  ASSERT_TRUE(upgrade->OnClickBuyGunBtn(SignInGiftType::Cash));
  EXPECT_TRUE(burst.ActiveSelf());
  world.Run(0.35);
  EXPECT_FALSE(burst.ActiveSelf());
}

}  // namespace
