/*
 * Drives the reward dialog inside a complete MenuWorld and checks three things: what its card
 * shows, what the player is credited, and which menu objects are visible after it closes. A test
 * that shows a reward first switches the dialog's panel on with Open, then calls
 * ShowRecievedPlane, which credits at once, and may end with OnClickedCloseRecievedBtn. Closing
 * takes its route from the panel number stored in the archive by SetGotoPanel, so tests set that
 * before opening. Balances are read through the ArchiveData singleton, and weapon ownership
 * through the catalogue or the engine's store.
 */
#include "frontend/ReceiveRewardPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "core/ArchiveData.h"
#include "frontend/support/MenuWorld.h"
#include "platform/tween/Tweener.h"

namespace {

using frontendtest::MenuWorld;
using Gift = SignInGiftType;
using Panel = GameConfig::PanelName;

class ReceiveRewardPlaneTest : public ::testing::Test {
 public:
  // The member initialisers below run before this body, so the references are already bound when
  // the controller starts and runs its first frame.
  ReceiveRewardPlaneTest() { world.StartReturningPlayer(); }

  ArchiveData& Archive() { return ArchiveData::GetInstance(); }
  void Open() { menu.receiveRewardPlane->SetActive(true); }
  // Names come back in the order of the list below, so comparing with a one-element vector proves
  // both that the right icon is on and that the other five are off.
  [[nodiscard]] std::vector<std::string> ShownIcons() const {
    std::vector<std::string> shown;
    for (const platform::Ref<platform::Image>* icon :
         {&dialog._recieveCashImg, &dialog._recieveGunImg, &dialog._recieveGoldImg,
          &dialog._recieveEngryImg, &dialog._recieveGrenadeImg, &dialog._recieveHealthImg}) {
      if ((*icon)->gameObject().ActiveSelf()) {
        shown.push_back((*icon)->gameObject().Name());
      }
    }
    return shown;
  }

  // Must stay the first member: menu and dialog are initialised by dereferencing its pointers, and
  // members are built in declaration order.
  MenuWorld world;
  MainMenuManager& menu = *world.menu;
  ReceiveRewardPlane& dialog = *world.dialog;
};

TEST_F(ReceiveRewardPlaneTest, EachKindShowsItsTextsAndIconAndIsCreditedOnce) {
  struct Case {
    Gift kind;
    const char* name;
    const char* icon;
    std::function<int()> balance;
  };
  // Pairing a kind with its own getter catches a credit that lands in the wrong counter.
  const Case cases[] = {
      {Gift::Gold, "GOLD", "GoldImg", [] { return ArchiveData::GetInstance().GetPlayerGold(); }},
      {Gift::Grenade, "GRENADE", "GrenadeImg",
       [] { return ArchiveData::GetInstance().GetGrenadeNum(); }},
      {Gift::MedicalBag, "MEDICAL PACKAGE", "HealthImg",
       [] { return ArchiveData::GetInstance().GetHealthNum(); }},
      {Gift::Energy, "ENERGY", "EnergyImg",
       [] { return ArchiveData::GetInstance().GetEngeryNum(); }},
      {Gift::Cash, "CASH", "CashImg", [] { return ArchiveData::GetInstance().GetPlayerMoney(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again in each round, so the check is on the difference made by this one reward and not
    // on an absolute balance.
    const int before = c.balance();
    Open();
    dialog.ShowRecievedPlane(c.kind, 10000);
    EXPECT_EQ(dialog._recieveNumTxt->text, "x10000");
    EXPECT_TRUE(dialog._recieveNumTxt->gameObject().ActiveSelf());
    EXPECT_EQ(dialog._recieveNameTxt->text, c.name);
    EXPECT_EQ(ShownIcons(), std::vector<std::string>{c.icon});
    EXPECT_EQ(c.balance(), before + 10000) << "credited at once, before the dialog closes";
    // 0.7 s is 42 frames, longer than the 0.6 s card animation (0.5 s up, 0.1 s back), so the
    // dialog is closed at rest.
    world.Run(0.7);
    dialog.OnClickedCloseRecievedBtn();
    EXPECT_EQ(c.balance(), before + 10000) << "closing credits nothing more";
  }
  // Cash and gold both started at 0 and were credited by one round each, so the header reads one
  // reward and not a sum.
  EXPECT_EQ(menu.cashText->text, "10000") << "the header follows";
  EXPECT_EQ(menu.goldText->text, "10000");
}

// A plain int addition would overflow here: INT_MAX - 5 plus 100 is 95 past the largest int. The
// credit has to stop at the bound instead of wrapping to a negative balance.
TEST_F(ReceiveRewardPlaneTest, CreditsSaturateAtTheStoresBounds) {
  Archive().SetPlayerMoney(INT_MAX - 5);
  Archive().SetGrenadeNum(INT_MAX - 5);
  Archive().SetPlayerGold(7);
  Open();
  dialog.ShowRecievedPlane(Gift::Cash, 100);
  dialog.ShowRecievedPlane(Gift::Grenade, 100);
  // Checks the lower bound: 7 plus INT_MIN is far below zero, and the expected balance is 0.
  dialog.ShowRecievedPlane(Gift::Gold, INT_MIN);
  EXPECT_EQ(Archive().GetPlayerMoney(), INT_MAX);
  EXPECT_EQ(Archive().GetGrenadeNum(), INT_MAX);
  EXPECT_EQ(Archive().GetPlayerGold(), 0);
}

TEST_F(ReceiveRewardPlaneTest, AWeaponShowsItsIconAndNameAndIsSaved) {
  WeaponItem& hunter = world.Weapon(11);
  Open();
  // A cash reward comes first so that the amount text and the cash icon are on. The checks after
  // the gun reward then prove that it switches them off.
  dialog.ShowRecievedPlane(Gift::Cash, 5);
  dialog.ShowRecievedPlane(Gift::Gun, 0, &hunter);
  EXPECT_EQ(dialog._recieveNameTxt->text, hunter.displayName);
  EXPECT_FALSE(dialog._recieveNumTxt->gameObject().ActiveSelf());
  EXPECT_EQ(ShownIcons(), std::vector<std::string>{"GunImg"});
  EXPECT_EQ(dialog._recieveGunImg->sprite.name, hunter.whiteGunSprite);
  EXPECT_TRUE(hunter.owned);
  // The saved string has one character per weapon in id order, and ids start at 1, so weapon 11 is
  // the character at index 10.
  EXPECT_EQ(world.engine.GetStore().GetString(WeaponManager::kOwnershipKey).substr(10, 1), "1");

  dialog.ShowRecievedPlane(Gift::Cash, 5);
  EXPECT_TRUE(dialog._recieveNumTxt->gameObject().ActiveSelf()) << "the amount comes back";
}

TEST_F(ReceiveRewardPlaneTest, AWeaponRewardWithoutAWeaponIsAnErrorThatCreditsNothing) {
  // Taken before the call and compared afterwards, so a change to the ownership of whichever
  // weapon would show up.
  const std::string owned = world.catalogue->WeaponString();
  Open();
  // The count of 3 must have no effect either: without a weapon the amount stays hidden and the
  // name text carries the error.
  dialog.ShowRecievedPlane(Gift::Gun, 3, nullptr);
  EXPECT_EQ(dialog._recieveNameTxt->text, "UnKnow Error");
  EXPECT_FALSE(dialog._recieveNumTxt->gameObject().ActiveSelf());
  EXPECT_TRUE(ShownIcons().empty());
  EXPECT_EQ(world.catalogue->WeaponString(), owned);
}

// Leaves a known energy reward on the card, then shows kinds that the dialog has no display for.
// The old texts and icon have to survive, and only the gun icon is switched off.
TEST_F(ReceiveRewardPlaneTest, ACharacterOrUnknownKindChangesOnlyTheGunIcon) {
  Open();
  dialog.ShowRecievedPlane(Gift::Gun, 0, &world.Weapon(2));
  dialog.ShowRecievedPlane(Gift::Energy, 4);
  // Read after weapon 2 was granted, so the final comparison covers just the two calls in the
  // loop.
  const std::string before = world.engine.GetStore().GetString(WeaponManager::kOwnershipKey);
  for (Gift kind : {Gift::Character, static_cast<Gift>(42)}) {
    // The energy reward has already hidden this icon. Forcing it on is what lets the check below
    // prove that the call hides it.
    dialog._recieveGunImg->gameObject().SetActive(true);
    dialog.ShowRecievedPlane(kind, 1000);
    EXPECT_EQ(dialog._recieveNumTxt->text, "x4");
    EXPECT_EQ(dialog._recieveNameTxt->text, "ENERGY");
    EXPECT_EQ(ShownIcons(), std::vector<std::string>{"EnergyImg"});
  }
  // Only the earlier reward of 4 counts. Had the two calls in the loop credited their 1000 as
  // energy, this would be 2004.
  EXPECT_EQ(Archive().GetEngeryNum(), 4);
  EXPECT_EQ(Archive().GetPlayerMoney(), 0);
  EXPECT_EQ(world.engine.GetStore().GetString(WeaponManager::kOwnershipKey), before);
}

TEST_F(ReceiveRewardPlaneTest, TheCardPopsInFromNothingPastFullSizeAndSettles) {
  platform::Transform& card = *dialog._doAnimationTrans;
  Open();
  dialog.ShowRecievedPlane(Gift::Cash, 1);
  EXPECT_EQ(card.LocalScale().x, 0.0f);
  // 15 frames, half of the 0.5 s rise from 0 to 1.5, which gives 0.75. The card grows by 0.05 a
  // frame, so the tolerance of 0.1 allows for two frames.
  world.Run(0.25);
  EXPECT_NEAR(card.LocalScale().x, 0.75f, 0.1f) << "linear";
  float largest = 0.0f;
  // These 30 frames cover the remaining 15 of the rise and the 6 of the settling, with 9 to spare.
  for (int frame = 0; frame < 30; ++frame) {
    world.engine.Tick(frontendtest::kFrame);
    largest = std::max(largest, card.LocalScale().x);
  }
  // A frame need not land exactly on the peak, so the largest sample may be slightly under 1.5.
  // The next check allows nothing above it.
  EXPECT_NEAR(largest, 1.5f, 0.03f);
  EXPECT_LE(largest, 1.5f);
  EXPECT_FLOAT_EQ(card.LocalScale().x, 1.0f) << "settled 0.1 s after the peak";

  dialog.ShowRecievedPlane(Gift::Cash, 1);
  EXPECT_EQ(card.LocalScale().x, 0.0f) << "showing again restarts it";
  EXPECT_EQ(Archive().GetPlayerMoney(), 2) << "and credits again";
}

// MenuWorld gives the dialog and the menu the same character object, so hiding it through the
// dialog can be seen through the menu.
TEST_F(ReceiveRewardPlaneTest, ShowingHidesTheCharacter) {
  ASSERT_TRUE(menu.character->ActiveSelf());
  Open();
  dialog.ShowRecievedPlane(Gift::Gold, 1);
  EXPECT_FALSE(menu.character->ActiveSelf());
}

TEST_F(ReceiveRewardPlaneTest, ClosingReturnsToTheMainMenuWhenOpenedFromIt) {
  for (Panel from : {Panel::MainMenu, Panel::DailyRewared}) {
    SCOPED_TRACE(static_cast<int>(from));
    Archive().SetGotoPanel(static_cast<int>(from));
    // Puts a shop under the dialog, so that closing has something to clear away on the way back to
    // the main menu.
    menu._CashShopButton();
    Open();
    dialog.ShowRecievedPlane(Gift::Cash, 1000);
    // The menu is shared by both rounds, so its counter is compared with the value just before
    // closing.
    const int returns = menu.playtimes;
    dialog.OnClickedCloseRecievedBtn();
    EXPECT_FALSE(menu.receiveRewardPlane->ActiveSelf());
    EXPECT_FALSE(menu.cashShopPanel->ActiveSelf()) << "the shop it came from is closed";
    EXPECT_TRUE(menu.character->ActiveSelf());
    EXPECT_EQ(menu.playtimes, returns + 1);
  }
}

TEST_F(ReceiveRewardPlaneTest, ClosingOverAShopOpenedFromTheBriefingShowsItsModelsAgain) {
  // With this value closing must not go back to the main menu: it removes the dialog and shows the
  // models again.
  Archive().SetGotoPanel(static_cast<int>(Panel::LevelSelected));
  menu.ShowPanel(menu.weaponShopPanel);
  Open();
  dialog.ShowRecievedPlane(Gift::Gun, 0, &world.Weapon(3));
  // The dialog's weaponShop is the CountingController whose models field refers to this list,
  // which is how hiding and showing become visible here.
  EXPECT_FALSE(menu.weaponShopPanelWeaponList->ActiveSelf()) << "models hidden under the dialog";
  dialog.OnClickedCloseRecievedBtn();
  EXPECT_TRUE(menu.weaponShopPanelWeaponList->ActiveSelf());
  EXPECT_TRUE(menu.weaponShopPanel->ActiveSelf()) << "the shop stays open";
  EXPECT_FALSE(menu.receiveRewardPlane->ActiveSelf());
}

TEST_F(ReceiveRewardPlaneTest, ClosingFromTheShopOrWheelOnlyRemovesTheDialog) {
  for (Panel from : {Panel::WeaponShop, Panel::SpinWheel}) {
    SCOPED_TRACE(static_cast<int>(from));
    Archive().SetGotoPanel(static_cast<int>(from));
    // The wheel is the panel underneath in both rounds, so the stored number alone accounts for
    // the route taken on closing.
    menu.ShowPanel(menu.spinWheelPanel);
    Open();
    dialog.ShowRecievedPlane(Gift::Grenade, 2);
    const int returns = menu.playtimes;
    dialog.OnClickedCloseRecievedBtn();
    EXPECT_FALSE(menu.receiveRewardPlane->ActiveSelf());
    EXPECT_TRUE(menu.spinWheelPanel->ActiveSelf());
    EXPECT_TRUE(menu.weaponShopPanelWeaponList->ActiveSelf()) << "models untouched";
    // Together with the unchanged playtimes this shows that the main menu was not entered: that
    // route would bring the character back.
    EXPECT_FALSE(menu.character->ActiveSelf()) << "until the main menu shows again";
    EXPECT_EQ(menu.playtimes, returns);
  }
}

TEST_F(ReceiveRewardPlaneTest, TheDialogCreatedLastIsTheInstance) {
  EXPECT_EQ(ReceiveRewardPlane::Instance.Get(), &dialog);
  platform::GameObject& other = world.engine.CreateGameObject("OwnDialog");
  // A bare component with none of its fields set is enough, since creation alone takes over
  // Instance.
  ReceiveRewardPlane& own = other.AddComponent<ReceiveRewardPlane>();
  EXPECT_EQ(ReceiveRewardPlane::Instance.Get(), &own);
  world.engine.Destroy(other);
  // Destroying the newest dialog empties Instance. It does not fall back to the fixture's dialog,
  // which still exists.
  EXPECT_FALSE(ReceiveRewardPlane::Instance);
}

}  // namespace
