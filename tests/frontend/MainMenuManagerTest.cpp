/*
 * Starts a main menu controller in a simulated scene, calls its button handlers and checks what
 * they leave behind: active panels, stored values, clicks played and requests made. Values that
 * the start reads go into the archive or the key store first; then StartMenu plays a first launch
 * or StartReturningPlayer a later visit. After that a test calls handlers and runs the world in
 * small slices, so a delayed effect is checked both before and after it falls due. Counts are
 * mostly compared with a baseline taken just before the action, because earlier steps can add to
 * them.
 */
#include "frontend/MainMenuManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ArchiveData.h"
#include "frontend/support/MenuWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/standins/AndroidBridge.h"

namespace {

using frontendtest::MenuWorld;
using Panel = GameConfig::PanelName;

// The members are public because the lambdas of the sign-in table reach them through a
// MainMenuManagerTest&. Protected members would not be reachable that way from the class TEST_F
// derives.
class MainMenuManagerTest : public ::testing::Test {
 public:
  ArchiveData& Archive() { return ArchiveData::GetInstance(); }
  // A sign-in date that many hours before the clock.
  void StorePlayDate(std::int64_t hoursAgo) {
    // A negative argument gives a date in the future: -24 becomes AddHours(24), a day ahead of the
    // clock.
    world.engine.GetStore().SetString(MainMenuManager::kPlayDateKey,
                                      world.engine.GetClock().Now().AddHours(-hoursAgo).ToString());
  }

  MenuWorld world;
  // Must stay declared after world: members are initialised in declaration order, and this one
  // dereferences world.menu.
  MainMenuManager& menu = *world.menu;
};

TEST_F(MainMenuManagerTest, FirstLaunchShowsTheFirstRunPanelAndStoresMusicAndSoundOn) {
  // Both settings start as off, so finding them on afterwards shows that the first launch wrote
  // them.
  Archive().SetMusicIsOn(false);
  Archive().SetSoundIsOn(false);
  world.StartMenu();
  EXPECT_EQ(MainMenuManager::Instance.Get(), &menu);
  // The fallback of 0 differs from the expected 1, so a missing key fails here.
  EXPECT_EQ(world.engine.GetStore().GetInt(MainMenuManager::kFirstTimeKey, 0), 1);
  EXPECT_TRUE(Archive().GetMusicIsOn());
  EXPECT_TRUE(Archive().GetSoundIsOn());
  EXPECT_TRUE(menu.firstTimePanel->ActiveSelf());
  EXPECT_TRUE(menu.mainMenuPanel->ActiveSelf()) << "stays beneath every panel";
  EXPECT_FALSE(menu.character->ActiveSelf());
  // The stored settings reach the music and the markers.
  EXPECT_FALSE(menu.musicOFFButton->ActiveSelf());
  EXPECT_FALSE(menu.soundOFFButton->ActiveSelf());
  EXPECT_FALSE(menu.backgroundMusic->mute);
  // A second is well past the moment, about half a second after the start, when a due daily panel
  // opens.
  world.Run(1.0);
  EXPECT_FALSE(menu.dailyRewardPanel->ActiveSelf()) << "no sign-in date yet: none is due";
}

// Music is stored as off and sound is left alone, so the two markers must differ: each follows its
// own setting.
TEST_F(MainMenuManagerTest, ALaterVisitOpensOnTheMainMenuWithCountersAndStoredAudio) {
  Archive().SetPlayerMoney(1200);
  Archive().SetPlayerGold(35);
  Archive().SetEngeryNum(7);
  Archive().SetMusicIsOn(false);
  // The counters and the audio setting are stored before this call, because the start is what
  // copies them to the texts, the markers and the music source.
  world.StartReturningPlayer();
  EXPECT_FALSE(menu.firstTimePanel->ActiveSelf());
  EXPECT_TRUE(menu.character->ActiveSelf());
  EXPECT_EQ(menu.cashText->text, "1200");
  EXPECT_EQ(menu.goldText->text, "35");
  EXPECT_EQ(menu.energyText->text, "7");
  EXPECT_TRUE(menu.musicOFFButton->ActiveSelf());
  EXPECT_TRUE(menu.backgroundMusic->mute);
  EXPECT_FALSE(menu.soundOFFButton->ActiveSelf());
  // PanelSet gives pointers to the menu's panel references, hence the double step to reach the
  // object. The main menu panel is not among them, as it stays active throughout.
  for (const auto* panel : menu.PanelSet()) {
    EXPECT_FALSE((*panel)->ActiveSelf()) << (*panel)->Name();
  }
}

TEST_F(MainMenuManagerTest, NextFromAMissionOpensLevelSelectionThenTheDueDailyPanel) {
  // The flag works once: the start reads 1, opens level selection and writes 0 back, so the next
  // visit opens normally.
  world.engine.GetStore().SetInt(MainMenuManager::kNextButtonPressedKey, 1);
  // Thirty hours contain one whole day, which is enough to make the daily panel due.
  StorePlayDate(30);
  world.StartReturningPlayer();
  // A fallback of -1 tells a stored 0 from a key that was deleted.
  EXPECT_EQ(world.engine.GetStore().GetInt(MainMenuManager::kNextButtonPressedKey, -1), 0);
  EXPECT_TRUE(menu.levelSelectionPanel->ActiveSelf());
  EXPECT_FALSE(menu.character->ActiveSelf());
  // The two runs enclose the delay of the daily panel: still closed at 0.45 seconds, open by 0.55.
  world.Run(0.45);
  EXPECT_FALSE(menu.dailyRewardPanel->ActiveSelf());
  world.Run(0.1);
  EXPECT_TRUE(menu.dailyRewardPanel->ActiveSelf());
  EXPECT_FALSE(menu.levelSelectionPanel->ActiveSelf()) << "closed by ShowPanel";
}

TEST_F(MainMenuManagerTest, ASignInIsDueAfterWholeDaysUnlessTheCalendarIsOver) {
  struct Case {
    const char* name;
    // Puts the case's keys in the store. It takes the fixture as an argument, so the lambdas in
    // the table need no capture.
    std::function<void(MainMenuManagerTest&)> arrange;
    bool due;
  };
  const Case cases[] = {
      {"no date", [](MainMenuManagerTest&) {}, false},
      {"23 hours", [](MainMenuManagerTest& t) { t.StorePlayDate(23); }, false},
      {"23:59:59",
       [](MainMenuManagerTest& t) {
         // One second short of the 86400 in a day, so no whole day has passed. Rounding instead of
         // cutting off would make this case due.
         t.world.engine.GetStore().SetString(
             MainMenuManager::kPlayDateKey,
             t.world.engine.GetClock().Now().AddSeconds(-86399).ToString());
       },
       false},
      {"24 hours", [](MainMenuManagerTest& t) { t.StorePlayDate(24); }, true},
      {"47 hours", [](MainMenuManagerTest& t) { t.StorePlayDate(47); }, true},
      {"a day ahead", [](MainMenuManagerTest& t) { t.StorePlayDate(-24); }, false},
      {"24 hours, calendar over",
       [](MainMenuManagerTest& t) {
         t.StorePlayDate(24);
         // The value 1 ends the calendar and outweighs a date that would be due by itself.
         t.world.engine.GetStore().SetInt(MainMenuManager::kSignInOverKey, 1);
       },
       false},
      {"24 hours, SignInOver 2 is not over",
       [](MainMenuManagerTest& t) {
         t.StorePlayDate(24);
         // Only the value 1 counts as over, so 2 leaves the sign-in due; a plain test for non-zero
         // would fail here.
         t.world.engine.GetStore().SetInt(MainMenuManager::kSignInOverKey, 2);
       },
       true},
      {"not a date",
       [](MainMenuManagerTest& t) {
         // Text that cannot be read as a date means not due, and leaves the log entry checked
         // after the loop.
         t.world.engine.GetStore().SetString(MainMenuManager::kPlayDateKey, "yesterday");
       },
       false},
  };
  // One start serves the whole table, since IsShowDailyPanel reads the store anew on each call.
  world.StartReturningPlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are removed before each case. Otherwise the 1 left by the calendar-over case would
    // decide the cases after it.
    world.engine.GetStore().DeleteKey(MainMenuManager::kPlayDateKey);
    world.engine.GetStore().DeleteKey(MainMenuManager::kSignInOverKey);
    c.arrange(*this);
    EXPECT_EQ(menu.IsShowDailyPanel(), c.due);
  }
  EXPECT_TRUE(world.engine.GetLog().Contains("'yesterday' is not a date"));
}

// Here the stored date stays put and the clock moves: 0 and 23 hours are not due, 23 + 1 = 24
// hours are. The answer is therefore worked out at the call and not kept from the start.
TEST_F(MainMenuManagerTest, TheClockMovingOnMakesTheSameDateDue) {
  StorePlayDate(0);
  world.StartReturningPlayer();
  EXPECT_FALSE(menu.IsShowDailyPanel());
  world.engine.GetClock().AdvanceHours(23);
  EXPECT_FALSE(menu.IsShowDailyPanel());
  world.engine.GetClock().AdvanceHours(1);
  EXPECT_TRUE(menu.IsShowDailyPanel());
}

TEST_F(MainMenuManagerTest, ShowPanelClosesTheSetAndShowsTheCharacterOnlyOnTheMainMenu) {
  world.StartReturningPlayer();
  // Opened beforehand to show at the end that ShowPanel leaves a panel outside the set as it was.
  menu.MoreGamePanel->SetActive(true);
  for (const auto* panel : menu.PanelSet()) {
    SCOPED_TRACE((*panel)->Name());
    menu.ShowPanel(*panel);
    for (const auto* other : menu.PanelSet()) {
      // Entries are compared by address, so exactly the requested panel may be active. From the
      // second round on this also proves that the panel of the round before was closed.
      EXPECT_EQ((*other)->ActiveSelf(), other == panel);
    }
    EXPECT_FALSE(menu.character->ActiveSelf());
    EXPECT_TRUE(menu.mainMenuPanel->ActiveSelf());
  }
  // Switched off by hand, so ShowPanel has to activate it again and cannot pass just because it
  // was already on.
  menu.mainMenuPanel->SetActive(false);
  menu.ShowPanel(menu.mainMenuPanel);
  EXPECT_TRUE(menu.mainMenuPanel->ActiveSelf());
  EXPECT_TRUE(menu.character->ActiveSelf());
  for (const auto* other : menu.PanelSet()) {
    EXPECT_FALSE((*other)->ActiveSelf());
  }
  EXPECT_TRUE(menu.MoreGamePanel->ActiveSelf()) << "not in the set";
}

TEST_F(MainMenuManagerTest, TheCharacterComesBackWheneverTheControllerIsEnabled) {
  world.StartReturningPlayer();
  // With the character hidden by hand, only the disable and enable that follow can bring it back.
  menu.character->SetActive(false);
  menu.SetEnabled(false);
  menu.SetEnabled(true);
  EXPECT_TRUE(menu.character->ActiveSelf());
}

TEST_F(MainMenuManagerTest, EachNavigationHandlerShowsItsPanelWithItsValueAndCount) {
  struct Case {
    const char* name;
    void (*handler)(MainMenuManager&);
    // A pointer to member lets a row name its panel before any menu is involved, and lets the loop
    // recognise the rows that lead to the main menu.
    platform::Ref<platform::GameObject> MainMenuManager::*panel;
    int gotoPanel;  // -1: unchanged
    // How much playtimes must grow; the three handlers that go back to the main menu each add one.
    int returns;
    bool click;
  };
  using M = MainMenuManager;
  const Case cases[] = {
      {"_PlayButton", [](M& m) { m._PlayButton(); }, &M::levelSelectionPanel, -1, 0, true},
      {"_SettingButton", [](M& m) { m._SettingButton(); }, &M::settingPanel, -1, 0, true},
      {"_QuitButton", [](M& m) { m._QuitButton(); }, &M::quitPanel, -1, 0, true},
      {"_WeaponShopButton", [](M& m) { m._WeaponShopButton(); }, &M::weaponShopPanel,
       static_cast<int>(Panel::WeaponShop), 0, true},
      {"_DailyBonusButton", [](M& m) { m._DailyBonusButton(); }, &M::dailyRewardPanel,
       static_cast<int>(Panel::DailyRewared), 0, true},
      {"_SpinWheelButton", [](M& m) { m._SpinWheelButton(); }, &M::spinWheelPanel,
       static_cast<int>(Panel::SpinWheel), 0, true},
      {"_BackFromSettingPanel", [](M& m) { m._BackFromSettingPanel(); }, &M::mainMenuPanel, -1, 1,
       false},
      {"_BackFromLevelPanel", [](M& m) { m._BackFromLevelPanel(); }, &M::mainMenuPanel, -1, 1,
       false},
      {"_BackToMainMenu", [](M& m) { m._BackToMainMenu(); }, &M::mainMenuPanel, -1, 1, true},
      {"_MoreButton", [](M& m) { m._MoreButton(); }, &M::MoreGamePanel, -1, 0, false},
  };
  world.StartReturningPlayer();
  constexpr int kUntouched = 3;  // LevelSelected: written by nobody here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for every row, since the shop, bonus and wheel handlers overwrite it and the next
    // row would see their value.
    Archive().SetGotoPanel(kUntouched);
    // Opening the settings first hides the character, so the back handlers have something to
    // restore.
    menu.ShowPanel(menu.settingPanel);
    // Both counters add up over the table, so each row is judged by the difference.
    const int returns = menu.playtimes;
    const int clicks = world.Clicks(false);
    c.handler(menu);
    EXPECT_TRUE((menu.*c.panel)->ActiveSelf());
    EXPECT_EQ(Archive().GetGotoPanel(), c.gotoPanel < 0 ? kUntouched : c.gotoPanel);
    EXPECT_EQ(menu.playtimes - returns, c.returns);
    EXPECT_EQ(world.Clicks(false) - clicks, c.click ? 1 : 0);
    EXPECT_EQ(menu.character->ActiveSelf(), c.panel == &M::mainMenuPanel);
  }
}

TEST_F(MainMenuManagerTest, TheSettingsPanelShowsTheVersion) {
  world.StartReturningPlayer();
  // Changed after the start, so the text must be made when the panel opens.
  world.engine.GetApplication().version = "1.2.3";
  menu._SettingButton();
  EXPECT_EQ(menu.setting_verison->text, "v 1.2.3");
}

// Returns are counted by playtimes, whichever back handler is used, and the count is checked as
// frames pass. At the fifth return one request goes out and isShowAds is set, which stops the
// following frames from asking again. The sixth clears it, so the tenth can ask once more.
TEST_F(MainMenuManagerTest, EveryFifthReturnAsksForOneInterstitial) {
  world.StartReturningPlayer();
  const std::size_t before = world.Requests("ShowInterstitial");
  auto returnsAsked = [&] { return world.Requests("ShowInterstitial") - before; };
  for (int returns = 1; returns <= 4; ++returns) {
    menu._BackToMainMenu();
    world.Run(0.1);
  }
  EXPECT_EQ(returnsAsked(), 0u) << "1 to 4 returns";
  menu._BackFromSettingPanel();
  world.Run(1.0);
  EXPECT_EQ(returnsAsked(), 1u) << "the fifth, however many frames follow";
  EXPECT_TRUE(menu.isShowAds);
  menu._BackFromLevelPanel();
  world.engine.Tick(frontendtest::kFrame);
  EXPECT_FALSE(menu.isShowAds) << "the sixth clears the latch";
  for (int returns = 7; returns <= 9; ++returns) {
    menu._BackToMainMenu();
    world.Run(0.1);
  }
  EXPECT_EQ(returnsAsked(), 1u);
  menu._BackToMainMenu();
  world.Run(0.5);
  EXPECT_EQ(returnsAsked(), 2u) << "the tenth";
}

TEST_F(MainMenuManagerTest, QuitConfirmedAsksForAnInterstitialAndQuitsWithoutWaitingForIt) {
  world.StartReturningPlayer();
  menu._QuitButton();
  EXPECT_TRUE(menu.quitPanel->ActiveSelf());
  // Taken after _QuitButton, which clicks by itself, so the comparison covers _YesButton alone.
  const int clicks = world.Clicks(false);
  const std::size_t asked = world.Requests("ShowInterstitial");
  menu._YesButton();
  EXPECT_EQ(world.Requests("ShowInterstitial"), asked + 1);
  EXPECT_EQ(world.Clicks(false), clicks) << "no click";
  // The quit is delayed: not yet requested after 0.25 seconds, requested by 0.35.
  world.Run(0.25);
  EXPECT_FALSE(world.engine.GetApplication().IsQuitRequested());
  world.Run(0.1);
  EXPECT_TRUE(world.engine.GetApplication().IsQuitRequested());
}

// Clicks(true) counts just the clicks that could be heard, Clicks(false) also the muted ones. An
// active marker means that its setting is off.
TEST_F(MainMenuManagerTest, SoundIsHeardOnlyWhenTurnedOnAndMusicClicksBeforeMuting) {
  world.StartReturningPlayer();
  platform::GameObject* sound = menu.soundOFFButton.Get();
  int audible = world.Clicks(true);
  menu._SoundButton(sound);  // on -> off
  EXPECT_FALSE(Archive().GetSoundIsOn());
  EXPECT_TRUE(sound->ActiveSelf());
  EXPECT_EQ(world.Clicks(true), audible) << "the click comes after the change: silent";
  EXPECT_EQ(world.Clicks(false), 1);
  menu._SoundButton(sound);  // off -> on
  EXPECT_TRUE(Archive().GetSoundIsOn());
  EXPECT_FALSE(sound->ActiveSelf());
  EXPECT_EQ(world.Clicks(true), audible + 1);

  platform::GameObject* music = menu.musicOFFButton.Get();
  // A fresh baseline, because turning the sound back on has added an audible click.
  audible = world.Clicks(true);
  menu._MusicButton(music);  // on -> off
  EXPECT_FALSE(Archive().GetMusicIsOn());
  EXPECT_TRUE(music->ActiveSelf());
  EXPECT_TRUE(menu.backgroundMusic->mute);
  EXPECT_EQ(world.Clicks(true), audible + 1);
  menu._MusicButton(music);  // off -> on
  EXPECT_TRUE(Archive().GetMusicIsOn());
  EXPECT_FALSE(menu.backgroundMusic->mute);

  // With sound off, the music toggle's click is played (muted) before anything changes.
  menu._SoundButton(sound);
  // Counts muted clicks too, since sound is off here and the audible count would not move.
  const int all = world.Clicks(false);
  menu._MusicButton(music);
  EXPECT_EQ(world.Clicks(false), all + 1);
}

// The handler takes its state from the marker it is given: an active marker means off, so the
// first press turns auto-shoot on and hides it, and the second reverses both.
TEST_F(MainMenuManagerTest, AutoShootFollowsItsMarkerFromTheScene) {
  world.StartReturningPlayer();
  platform::GameObject* marker = world.autoShootMarker;
  EXPECT_TRUE(marker->ActiveSelf()) << "set by the scene, not by the store";
  menu._AutoShootButton(marker);
  EXPECT_TRUE(Archive().GetAutoShootIsOn());
  EXPECT_FALSE(marker->ActiveSelf());
  menu._AutoShootButton(marker);
  EXPECT_FALSE(Archive().GetAutoShootIsOn());
  EXPECT_EQ(world.Clicks(true), 2) << "sound on: each heard";
}

TEST_F(MainMenuManagerTest, TheStarterPackGrantsBothWeaponsAndSetsTheStock) {
  // Starting at 100 tells setting from adding: adding would end at 105, 105 and 120 and not at 5,
  // 5 and 20.
  Archive().SetHealthNum(100);
  Archive().SetGrenadeNum(100);
  Archive().SetEngeryNum(100);
  // Uses StartMenu because the panel under test opens on a first launch and not for a returning
  // player.
  world.StartMenu();
  WeaponItem& assault = world.Weapon(2);
  WeaponItem& sniper = world.Weapon(11);
  // Fatal, because a weapon owned from the start would make the grant below prove nothing.
  ASSERT_FALSE(assault.owned);
  menu._CollectFirstTimeRewardButton(&assault);
  EXPECT_TRUE(assault.owned);
  EXPECT_EQ(Archive().GetFirstWeaponIndex(), 2);
  // The ownership text holds one character per weapon, with weapon n at position n - 1. Weapon 2
  // is thus the second character, and weapon 11 is read further down at position 10.
  EXPECT_EQ(world.engine.GetStore().GetString(WeaponManager::kOwnershipKey, "").substr(0, 2), "11");
  EXPECT_TRUE(menu.firstTimePanel->ActiveSelf()) << "the first handler changes no panel";

  // The second handler finishes the offer: besides its weapon it sets the stock, refreshes the
  // energy text and closes the panel.
  menu._CollectFirstTimeRewardButton2(&sniper);
  EXPECT_TRUE(world.Played(MusicController::kBonusClipName));
  EXPECT_TRUE(sniper.owned);
  EXPECT_EQ(Archive().GetSecondWeaponIndex(), 11);
  EXPECT_EQ(world.engine.GetStore().GetString(WeaponManager::kOwnershipKey, "").substr(10, 1), "1");
  EXPECT_EQ(Archive().GetHealthNum(), 5) << "set, not added";
  EXPECT_EQ(Archive().GetGrenadeNum(), 5);
  EXPECT_EQ(Archive().GetEngeryNum(), 20);
  EXPECT_EQ(menu.energyText->text, "20");
  EXPECT_FALSE(menu.firstTimePanel->ActiveSelf());
  EXPECT_TRUE(menu.character->ActiveSelf());
}

TEST_F(MainMenuManagerTest, RateOpensTheStorePageWithoutAClick) {
  world.StartReturningPlayer();
  auto& bridge = world.engine.Get<platform::AndroidBridge>();
  menu._RateButton();
  const auto opened = bridge.CallsOf(platform::AndroidBridge::CallKind::OpenURL);
  // Fatal, because opened[0] must not be read from an empty list.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(opened[0].refused);
  EXPECT_EQ(opened[0].text,
            "https://play.google.com/store/apps/details?id=com.tallowfen.quietridge");
  EXPECT_EQ(world.Clicks(false), 0);
}

TEST_F(MainMenuManagerTest, RateOpensNothingForABadAddressOrIdentifier) {
  world.StartReturningPlayer();
  auto& bridge = world.engine.Get<platform::AndroidBridge>();
  menu.storeDetailsAddress = "javascript:alert(1)";
  menu._RateButton();
  // The address is put right before the second press, so the identifier alone can be what stops
  // it.
  menu.storeDetailsAddress = "https://play.google.com/store/apps/details";
  world.engine.GetApplication().identifier = "not a package";
  menu._RateButton();
  EXPECT_TRUE(bridge.CallsOf(platform::AndroidBridge::CallKind::OpenURL).empty());
  // Both presses got as far as asking for a link, and both were stopped there, before anything was
  // opened.
  EXPECT_EQ(bridge.CallsOf(platform::AndroidBridge::CallKind::StorePageLink).size(), 2u);
}

TEST_F(MainMenuManagerTest, ASecondControllerRemovesItsOwnObject) {
  world.StartReturningPlayer();
  platform::GameObject& other = world.engine.CreateGameObject("OtherMenu");
  other.AddComponent<MainMenuManager>();
  // One frame is enough for the second controller to find Instance taken and remove its whole
  // object, not just itself. The reference other is not used after this.
  world.engine.Tick(frontendtest::kFrame);
  EXPECT_EQ(world.engine.Find("OtherMenu"), nullptr);
  EXPECT_EQ(MainMenuManager::Instance.Get(), &menu);
}

}  // namespace
