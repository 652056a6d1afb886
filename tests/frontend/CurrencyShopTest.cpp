/*
 * Presses the main menu's shop and free-offer buttons directly and checks the panels, the labels
 * and the balances kept in the shared ArchiveData instance. Gold purchases finish within the
 * button call, while a free offer finishes only when its rewarded video ends, so those tests run
 * the world's clock before reading a balance. ShopWorld fixes how both ad networks will answer and
 * then starts a returning player's menu; the fixture wraps one with a first network that fills and
 * a second that does not. Tests that need other answers or seeds build their own worlds.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ArchiveData.h"
#include "frontend/MainMenuManager.h"
#include "frontend/support/MenuWorld.h"

namespace {

using frontendtest::MenuWorld;
using platform::AdFill;
using platform::AdKind;
using platform::RewardedOutcome;

// A menu over ad networks that answer rewarded videos as told before it starts (the second
// network reports its availability once, as it starts).
struct ShopWorld {
  // One policy object is reused for both networks, so the outcome applies to each and only the
  // fill differs. Both policies must be in place before the last line starts the menu.
  void StartWith(AdFill firstFill, AdFill secondFill,
                 RewardedOutcome outcome = RewardedOutcome::Watched) {
    platform::AdPolicy policy;
    policy.fill = firstFill;
    policy.rewardedOutcome = outcome;
    world.engine.Get<platform::FirstAdNetworkSdk>().SetPolicy(AdKind::Rewarded, policy);
    policy.fill = secondFill;
    world.engine.Get<platform::SecondAdNetworkSdk>().SetPolicy(AdKind::Rewarded, policy);
    world.StartReturningPlayer();
  }

  // Must stay declared above the reference below, since members are initialised in declaration
  // order and that reference is bound by dereferencing this world's menu.
  MenuWorld world;
  MainMenuManager& menu = *world.menu;
};

// A returning player's menu whose first network has a video for every request.
class CurrencyShopTest : public ::testing::Test {
 public:
  CurrencyShopTest() { shops.StartWith(AdFill::Always, AdFill::Never); }

  ArchiveData& Archive() { return ArchiveData::GetInstance(); }

  // The two references below reach into this member, so it has to be declared, and therefore
  // built, before them.
  ShopWorld shops;
  MenuWorld& world = shops.world;
  MainMenuManager& menu = shops.menu;
};

// Each offer is tried on both sides of its price: one gold less must change nothing, and exactly
// the price must be enough and leave 0.
TEST_F(CurrencyShopTest, EachGoldOfferSpendsItsPriceAndCreditsThroughTheDialog) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table have to stay without captures.
    void (*buy)(MainMenuManager&);
    MainMenuManager::Offer offer;
  };
  const Case cases[] = {
      {"_CashBundle01", [](MainMenuManager& m) { m._CashBundle01(); },
       MainMenuManager::kCashBundle01},
      {"_CashBundle02", [](MainMenuManager& m) { m._CashBundle02(); },
       MainMenuManager::kCashBundle02},
      {"_CashBundle03", [](MainMenuManager& m) { m._CashBundle03(); },
       MainMenuManager::kCashBundle03},
      {"_BuyEnergyButton", [](MainMenuManager& m) { m._BuyEnergyButton(); },
       MainMenuManager::kEnergyBundle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both balances restart at zero each round, so the amount read after the purchase comes from
    // this offer alone and not from earlier bundles.
    Archive().SetPlayerMoney(0);
    Archive().SetEngeryNum(0);
    // The previous round ends with the reward dialog open; going back to the main menu has to
    // close it, or the check below that a refused purchase shows no dialog would fail.
    menu.ShowPanel(menu.mainMenuPanel);

    // One short: nothing spent, the gold shop opens instead.
    Archive().SetPlayerGold(c.offer.price - 1);
    c.buy(menu);
    EXPECT_EQ(Archive().GetPlayerGold(), c.offer.price - 1);
    EXPECT_TRUE(menu.goldShopPanel->ActiveSelf());
    EXPECT_FALSE(menu.receiveRewardPlane->ActiveSelf());
    menu._BackFromGoldShopButton();

    // Exactly the price: all of it spent, the reward credited once, by the dialog.
    Archive().SetPlayerGold(c.offer.price);
    c.buy(menu);
    EXPECT_EQ(Archive().GetPlayerGold(), 0);
    // Any kind other than Cash is read as energy, so an offer of a third kind would need its own
    // branch here.
    const int got = c.offer.kind == SignInGiftType::Cash ? Archive().GetPlayerMoney()
                                                         : Archive().GetEngeryNum();
    EXPECT_EQ(got, c.offer.amount);
    EXPECT_TRUE(menu.receiveRewardPlane->ActiveSelf());
    ASSERT_TRUE(world.dialog->lastShown);
    EXPECT_EQ(world.dialog->lastShown->giftType, c.offer.kind);
    EXPECT_EQ(menu.goldText->text, "0");
  }
  EXPECT_EQ(menu.cashText->text, "0") << "the energy offer was last";
  EXPECT_EQ(menu.energyText->text, "30");
}

TEST_F(CurrencyShopTest, OnlyOneCurrencyShopIsOpenAtATime) {
  menu._GoldShopButton();
  menu._CashShopButton();
  EXPECT_TRUE(menu.cashShopPanel->ActiveSelf());
  EXPECT_FALSE(menu.goldShopPanel->ActiveSelf());
  menu._EnergyShopButton();
  EXPECT_TRUE(menu.energyShopPanel->ActiveSelf());
  EXPECT_FALSE(menu.cashShopPanel->ActiveSelf());
  menu._EnergyShopButton();
  EXPECT_TRUE(menu.energyShopPanel->ActiveSelf()) << "opening the open one keeps it";
  // One click for each of the four button calls, including the one that reopened the shop already
  // open.
  EXPECT_EQ(world.Clicks(false), 4);
}

TEST_F(CurrencyShopTest, AShopOverTheMainMenuHidesTheCharacterUntilItCloses) {
  menu._CashShopButton();
  EXPECT_FALSE(menu.character->ActiveSelf());
  EXPECT_TRUE(menu.mainMenuPanel->ActiveSelf()) << "an overlay: beneath stays open";
  // Counted after the opening click, so a difference later could come only from closing.
  const int clicks = world.Clicks(false);
  menu._BackFromCashShopButton();
  EXPECT_FALSE(menu.cashShopPanel->ActiveSelf());
  EXPECT_TRUE(menu.character->ActiveSelf());
  EXPECT_EQ(world.Clicks(false), clicks) << "closing plays no click";
}

TEST_F(CurrencyShopTest, AShopOverThePanelsBeneathStopsTheirControllersAndRestoresThem) {
  struct Case {
    const char* name;
    // Pointers to members let one loop reach a different panel, list and controller in each case.
    // A null list or controller means the panel is checked without one.
    platform::Ref<platform::GameObject> MainMenuManager::*panel;
    platform::Ref<platform::GameObject> MainMenuManager::*list;  // or null
    frontendtest::CountingController* MenuWorld::*controller;    // or null
  };
  const Case cases[] = {
      {"weapon shop", &MainMenuManager::weaponShopPanel,
       &MainMenuManager::weaponShopPanelWeaponList, &MenuWorld::weaponShop},
      {"upgrade", &MainMenuManager::weaponUpgradePanel,
       &MainMenuManager::weaponUpgradePanelWeaponList, &MenuWorld::upgrade},
      {"briefing", &MainMenuManager::levelSelectionPanel, nullptr, &MenuWorld::briefing},
      {"lucky draw", &MainMenuManager::spinWheelPanel, nullptr, &MenuWorld::spinWheel},
      {"settings", &MainMenuManager::settingPanel, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu.ShowPanel(menu.*c.panel);
    frontendtest::CountingController* controller = c.controller ? world.*c.controller : nullptr;
    // Taken after the panel is shown, so the count expected later, this plus one, isolates the
    // single re-enable caused by closing the shop.
    const int shown = controller ? controller->enabledCount : 0;
    menu._GoldShopButton();
    EXPECT_TRUE((menu.*c.panel)->ActiveSelf());
    if (c.list) {
      EXPECT_FALSE((menu.*c.list)->ActiveSelf());
    }
    // The lucky draw keeps running under a shop; only its return re-enables it.
    if (controller && controller != world.spinWheel) {
      EXPECT_FALSE(controller->enabled());
    }
    EXPECT_FALSE(menu.character->ActiveSelf());

    menu._BackFromGoldShopButton();
    EXPECT_FALSE(menu.goldShopPanel->ActiveSelf());
    EXPECT_TRUE((menu.*c.panel)->ActiveSelf());
    if (c.list) {
      EXPECT_TRUE((menu.*c.list)->ActiveSelf());
    }
    if (controller) {
      EXPECT_TRUE(controller->enabled());
    }
    if (controller && controller != world.spinWheel) {
      EXPECT_EQ(controller->enabledCount, shown + 1) << "its on-show step runs again";
    }
    EXPECT_FALSE(menu.character->ActiveSelf()) << "a panel other than the main menu is open";
  }
}

TEST_F(CurrencyShopTest, AWatchedVideoGrantsEachFreeOfferThroughTheDialog) {
  // Gives the first video time to load; without a loaded one the press would have nothing to play.
  world.Run(1.2);
  menu._FreeCashButton();
  EXPECT_EQ(Archive().GetPlayerMoney(), 0) << "not before the video ends";
  world.Run(0.1);
  EXPECT_EQ(Archive().GetPlayerMoney(), MainMenuManager::kFreeCash);
  EXPECT_TRUE(menu.receiveRewardPlane->ActiveSelf());

  world.Run(1.2);  // the next video loads
  menu._FreeEnergyButton();
  world.Run(0.1);
  EXPECT_EQ(Archive().GetEngeryNum(), MainMenuManager::kFreeEnergy);

  world.Run(1.2);
  menu._FreeGoldButton();
  world.Run(0.1);
  // The gold amount is drawn at random, so only its bounds can be checked here.
  EXPECT_GE(Archive().GetPlayerGold(), MainMenuManager::kFreeGoldMin);
  EXPECT_LE(Archive().GetPlayerGold(), MainMenuManager::kFreeGoldMax);
  EXPECT_EQ(Archive().GetPlayerMoney(), MainMenuManager::kFreeCash) << "each credited once";
}

// No time is run between a press and its check, so the panel to return to is written by the press
// itself, not by the reward. It changes only when the manager's object carries the expected name.
TEST_F(CurrencyShopTest, AFreeOfferFromTheMenuObjectSendsTheDialogBackToTheMainMenu) {
  Archive().SetGotoPanel(static_cast<int>(GameConfig::PanelName::WeaponShop));
  world.managerObject->SetName("ShopCopy");
  menu._FreeCashButton();
  EXPECT_EQ(Archive().GetGotoPanel(), static_cast<int>(GameConfig::PanelName::WeaponShop));
  world.managerObject->SetName(std::string(MainMenuManager::kManagerObjectName));
  menu._FreeCashButton();
  EXPECT_EQ(Archive().GetGotoPanel(), static_cast<int>(GameConfig::PanelName::MainMenu));
}

TEST(FreeOfferTest, NoVideoOrAnUnfinishedOneGrantsNothing) {
  struct Case {
    const char* name;
    AdFill first;
    AdFill second;
    RewardedOutcome outcome;
  };
  const Case cases[] = {
      {"no fill anywhere", AdFill::Never, AdFill::Never, RewardedOutcome::Watched},
      {"closed early", AdFill::Always, AdFill::Never, RewardedOutcome::ClosedEarly},
      {"failed to show, none on the second network", AdFill::Always, AdFill::Never,
       RewardedOutcome::FailedToShow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopWorld t;
    t.StartWith(c.first, c.second, c.outcome);
    t.world.Run(1.2);
    t.menu._FreeCashButton();
    t.menu._FreeGoldButton();
    t.menu._FreeEnergyButton();
    // Far longer than the 0.1 seconds after which the other tests already see a reward, so a late
    // grant would show up.
    t.world.Run(1.0);
    ArchiveData& archive = ArchiveData::GetInstance();
    EXPECT_EQ(archive.GetPlayerMoney(), 0);
    EXPECT_EQ(archive.GetPlayerGold(), 0);
    EXPECT_EQ(archive.GetEngeryNum(), 0);
    EXPECT_FALSE(t.menu.receiveRewardPlane->ActiveSelf());
    // One request for each of the three buttons, counted even when no network has a video.
    EXPECT_EQ(t.world.Requests("ShowRewardBasedVideo"), 3u);
  }
}

// The gold is drawn when the video ends, from 10 to 49: over many seeds every value comes up
// and 50 never does.
TEST(FreeGoldTest, TheDrawCoversTenToFortyNineAndNeverFifty) {
  // An even draw misses a given value in 400 tries with a chance of (39/40)^400, about 0.00004, so
  // 400 seeds are ample.
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    MenuWorld world(seed);
    // No ad policy is set, so this relies on the networks' defaults to deliver a watched video.
    world.StartReturningPlayer();
    world.Run(1.2);
    world.menu->_FreeGoldButton();
    world.Run(0.1);
    // The balance equals a single draw only because each new world begins with no gold, although
    // the archive is a shared instance.
    seen.insert(ArchiveData::GetInstance().GetPlayerGold());
  }
  EXPECT_EQ(*seen.begin(), MainMenuManager::kFreeGoldMin);
  EXPECT_EQ(*seen.rbegin(), MainMenuManager::kFreeGoldMax);
  // From 10 to 49 inclusive is 49 - 10 + 1 = 40 values; with both ends checked above, this count
  // leaves no gap between them.
  EXPECT_EQ(seen.size(), 40u);
}

// The dialog does the crediting, so with it destroyed the reward is dropped and logged instead of
// being added directly.
TEST_F(CurrencyShopTest, WithoutADialogAWatchedVideoCreditsNothing) {
  world.Run(1.2);
  world.engine.Destroy(*menu.receiveRewardPlane);
  menu._FreeCashButton();
  world.Run(0.1);
  EXPECT_EQ(Archive().GetPlayerMoney(), 0);
  EXPECT_TRUE(world.engine.GetLog().Contains("no reward dialog"));
}

}  // namespace
