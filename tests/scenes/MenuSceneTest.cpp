/*
 * Drives the menu and start-up scenes through a shared fixture: a test opens a scene, clicks
 * widgets by their hierarchy path or sets values directly, runs frames where a result needs time,
 * then reads back the effects. Those effects show up in the player archive, in label texts, in
 * which panels are active, and in the calls recorded by the ad controllers and the Android bridge.
 * Within a test, state carries from one click to the next, so the order of steps and of table rows
 * matters. The layout tests share a helper that switches on the canvas's panels and measures their
 * widgets against the canvas size.
 */
#include "scenes/MenuScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MissionSelectionManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/SocialNetworks.h"
#include "frontend/Tips.h"
#include "frontend/WeaponModelDisplay.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"
#include "support/SceneFixture.h"

namespace {

using scenetests::kFrame;

using MenuSceneTest = scenetests::MenuFixture;

// Mostly uses EXPECT, so one run reports several unset references. ASSERT appears only where the
// next statement dereferences what was checked.
TEST_F(MenuSceneTest, EveryReferenceTheControllerAndDialogNameIsSet) {
  MainMenuManager& m = OpenMenu();
  for (const platform::Ref<platform::GameObject>* panel : m.PanelSet()) {
    EXPECT_TRUE(*panel) << "a panel of the set";
  }
  for (const auto* object :
       {&m.mainMenuPanel, &m.weaponShopPanelWeaponList, &m.weaponUpgradePanelWeaponList,
        &m.character, &m.MoreGamePanel, &m.musicOFFButton, &m.soundOFFButton}) {
    EXPECT_TRUE(*object);
  }
  for (const auto* text : {&m.cashText, &m.goldText, &m.energyText, &m.setting_verison}) {
    EXPECT_TRUE(*text);
  }
  for (const auto* controller : {&m.weaponShopController, &m.weaponUpgradeController,
                                 &m.spinWheelController, &m.briefingController}) {
    EXPECT_TRUE(*controller);
  }
  // Ends the test here when the source is unset, because the next line calls through it.
  ASSERT_TRUE(m.backgroundMusic);
  EXPECT_TRUE(m.backgroundMusic->isPlaying());
  EXPECT_EQ(m.storeDetailsAddress, "https://apps.example.com/store/apps/details");
  EXPECT_EQ(m.gameObject().Name(), MainMenuManager::kManagerObjectName);

  const ReceiveRewardPlane& d = *ReceiveRewardPlane::Instance;
  EXPECT_EQ(d.gameObject().Path(), "Canvas/ReceiveRewardPlane");
  // The references differ in type, so each is cast to bool to fit in one initializer list.
  for (bool set : {static_cast<bool>(d.character), static_cast<bool>(d._doAnimationTrans),
                   static_cast<bool>(d._recieveNumTxt), static_cast<bool>(d._recieveNameTxt),
                   static_cast<bool>(d._recieveCashImg), static_cast<bool>(d._recieveGunImg),
                   static_cast<bool>(d._recieveGoldImg), static_cast<bool>(d._recieveEngryImg),
                   static_cast<bool>(d._recieveGrenadeImg), static_cast<bool>(d._recieveHealthImg),
                   static_cast<bool>(d.weaponShop)}) {
    EXPECT_TRUE(set);
  }
  EXPECT_EQ(d.menu.Get(), &m) << "the dialog refreshes and returns to this menu";
  ASSERT_TRUE(Tips::instance);
  EXPECT_FALSE(Tips::instance->IsShowing());
}

TEST_F(MenuSceneTest, AReturningPlayerSeesTheMainMenuTheHeaderAndTheSoldier) {
  // Stored before the menu opens, so the header must pick the balance up as it appears; the test
  // runs no frame of its own before reading the label.
  Archive().SetPlayerMoney(1500);
  MainMenuManager& m = OpenMenu();
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
  EXPECT_TRUE(Active("Canvas/Header"));
  EXPECT_TRUE(m.character->ActiveSelf());
  EXPECT_EQ(At("Canvas/Header/CashText").GetComponent<platform::Text>()->text, "1500");
  for (const char* hidden :
       {"Canvas/FirstTimePanel", "Canvas/SettingPanel", "Canvas/QuitPanel", "Canvas/CashShopPanel",
        "Canvas/GoldShopPanel", "Canvas/EnergyShopPanel", "Canvas/ReceiveRewardPlane",
        "Canvas/SharePanel", "Canvas/LoadingPanel", "Canvas/MoreGamePanel",
        "Canvas/LevelSelectionPanel", "Canvas/Tips/BG"}) {
    EXPECT_FALSE(Active(hidden)) << hidden;
  }
}

TEST_F(MenuSceneTest, TheFirstVisitOffersTheStarterPackOfTheScene) {
  // The argument selects a first visit. Tests that leave it out start as a returning player, for
  // whom FirstTimePanel stays hidden.
  OpenMenu(true);
  EXPECT_TRUE(Active("Canvas/FirstTimePanel"));
  EXPECT_EQ(At("Canvas/FirstTimePanel/FirstWeapon/Name").GetComponent<platform::Text>()->text,
            "Falcon AR");
  EXPECT_EQ(At("Canvas/FirstTimePanel/SecondWeapon/Name").GetComponent<platform::Text>()->text,
            "Hunter SR");
  EXPECT_EQ(Click("Canvas/FirstTimePanel/CollectButton"), platform::UiInputResult::Done);
  EXPECT_EQ(Archive().GetFirstWeaponIndex(), kStarterAssaultId);
  EXPECT_EQ(Archive().GetSecondWeaponIndex(), kStarterSniperId);
  EXPECT_EQ(Archive().GetEngeryNum(), 20);
  // Compares just the first 11 characters, with ones at indexes 0, 1 and 10, so anything stored
  // after them does not affect the result.
  EXPECT_EQ(engine->GetStore().GetString("weapon").substr(0, 11), "11000000001");
  EXPECT_FALSE(Active("Canvas/FirstTimePanel"));
  EXPECT_EQ(At("Canvas/Header/EnergyText").GetComponent<platform::Text>()->text, "20");
}

// Walks one menu session from button to button. Each predicate looks for an effect that its own
// click should leave behind, either in the scene, the archive, the manager or a recorded platform
// call.
TEST_F(MenuSceneTest, EachButtonRunsItsHandler) {
  MainMenuManager& m = OpenMenu();
  struct Case {
    const char* path;
    std::function<bool(MenuSceneTest&, MainMenuManager&)> done;
  };
  // Rows run in order and each starts from the state the previous one left: a panel's close button
  // can be clicked because an earlier row opened the panel. The playtimes values also depend on
  // position, reaching 1 on leaving level selection, 2 after settings, 3 after the weapon shop and
  // 4 after the spin wheel. Inserting, removing or moving a row that returns to the menu means
  // renumbering the later ones.
  const Case cases[] = {
      {"Canvas/MainMenuPanel/PlayButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/LevelSelectionPanel"); }},
      {"Canvas/LevelSelectionPanel/BackButton",
       [](MenuSceneTest&, MainMenuManager& m) { return m.playtimes == 1; }},
      {"Canvas/Header/SettingButton",
       [](MenuSceneTest& t, MainMenuManager&) {
         return t.At("Canvas/SettingPanel/VersionText").GetComponent<platform::Text>()->text ==
                "v 0.1.0";
       }},
      {"Canvas/SettingPanel/MusicButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Archive().GetMusicIsOn(); }},
      {"Canvas/SettingPanel/SoundButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Archive().GetSoundIsOn(); }},
      {"Canvas/SettingPanel/AutoShootButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Archive().GetAutoShootIsOn(); }},
      {"Canvas/SettingPanel/BackButton",
       [](MenuSceneTest&, MainMenuManager& m) { return m.playtimes == 2; }},
      {"Canvas/MainMenuPanel/WeaponShopButton",
       [](MenuSceneTest& t, MainMenuManager&) {
         return t.Active("Canvas/WeaponShopPanel") && t.Archive().GetGotoPanel() == 2;
       }},
      {"Canvas/WeaponShopPanel/CloseButton",
       [](MenuSceneTest&, MainMenuManager& m) { return m.playtimes == 3; }},
      {"Canvas/MainMenuPanel/SpinWheelButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Archive().GetGotoPanel() == 1; }},
      {"Canvas/SpinWheelPanel/CloseButton",
       [](MenuSceneTest&, MainMenuManager& m) { return m.playtimes == 4; }},
      {"Canvas/MainMenuPanel/DailyBonusButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Archive().GetGotoPanel() == 6; }},
      {"Canvas/DailyRewardPanel/CloseButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/MainMenuPanel"); }},
      {"Canvas/MainMenuPanel/MoreButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/MoreGamePanel"); }},
      {"Canvas/MoreGamePanel/CloseButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Active("Canvas/MoreGamePanel"); }},
      {"Canvas/Header/CashShopButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/CashShopPanel"); }},
      {"Canvas/CashShopPanel/BackButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Active("Canvas/CashShopPanel"); }},
      {"Canvas/Header/GoldShopButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/GoldShopPanel"); }},
      {"Canvas/GoldShopPanel/BackButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Active("Canvas/GoldShopPanel"); }},
      {"Canvas/Header/EnergyShopButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/EnergyShopPanel"); }},
      {"Canvas/EnergyShopPanel/BuyEnergyButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/GoldShopPanel"); }},
      {"Canvas/GoldShopPanel/FreeGoldButton",
       [](MenuSceneTest& t, MainMenuManager&) {
         // GoldShopPanel is open at this point because the previous row's BuyEnergyButton click
         // led to it. With 30 gold in hand the same button buys energy instead, as
         // TheOfferTilesSpendTheirPrices shows. The journal records the request for a video, so no
         // reward has to arrive for this row to pass.
         return FirstAdNetworkController::instance->Journal().Count(AdJournal::Kind::Request,
                                                                    "ShowRewardBasedVideo") == 1 &&
                t.Archive().GetGotoPanel() == 0;
       }},
      {"Canvas/GoldShopPanel/BackButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Active("Canvas/GoldShopPanel"); }},
      {"Canvas/MainMenuPanel/RateButton",
       [](MenuSceneTest& t, MainMenuManager&) {
         // An exact count also fails when a single click opens the address twice.
         return t.engine->Get<platform::AndroidBridge>()
                    .CallsOf(platform::AndroidBridge::CallKind::OpenURL)
                    .size() == 1;
       }},
      {"Canvas/MainMenuPanel/QuitButton",
       [](MenuSceneTest& t, MainMenuManager&) { return t.Active("Canvas/QuitPanel"); }},
      {"Canvas/QuitPanel/NoButton",
       [](MenuSceneTest& t, MainMenuManager&) { return !t.Active("Canvas/QuitPanel"); }},
  };
  for (const Case& c : cases) {
    // Adds the button's path to failures from both checks, which would otherwise all point at the
    // same two lines.
    SCOPED_TRACE(c.path);
    // Done shows that the click reached a usable button; the predicate after it shows that the
    // handler had its effect. A button wired to nothing could pass the first and fail the second.
    EXPECT_EQ(Click(c.path), platform::UiInputResult::Done);
    EXPECT_TRUE(c.done(*this, m));
  }
}

// Each row gives the player exactly the price in gold, so a remaining balance of 0 proves the
// amount charged. The cash bundles pay 100 cash per gold, for example 200 gold for 20000, and the
// energy tile turns 30 gold into 30 energy.
TEST_F(MenuSceneTest, TheOfferTilesSpendTheirPrices) {
  OpenMenu();
  struct Case {
    const char* path;
    int price;
    int cash;
    int energy;
  };
  const Case cases[] = {
      {"Canvas/CashShopPanel/CashBundle01", 100, 10000, 0},
      {"Canvas/CashShopPanel/CashBundle02", 200, 20000, 0},
      {"Canvas/CashShopPanel/CashBundle03", 500, 50000, 0},
      {"Canvas/EnergyShopPanel/BuyEnergyButton", 30, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // All three balances are reset for each row. Without this the second bundle would end on 10000
    // + 20000 = 30000 cash and miss its expected 20000.
    Archive().SetPlayerGold(c.price);
    Archive().SetPlayerMoney(0);
    Archive().SetEngeryNum(0);
    // Opens the shop panel that holds the tile directly, so the test does not depend on the header
    // buttons.
    At(c.path).Parent()->SetActive(true);
    EXPECT_EQ(Click(c.path), platform::UiInputResult::Done);
    EXPECT_EQ(Archive().GetPlayerGold(), 0);
    EXPECT_EQ(Archive().GetPlayerMoney(), c.cash);
    EXPECT_EQ(Archive().GetEngeryNum(), c.energy);
    EXPECT_TRUE(Active("Canvas/ReceiveRewardPlane"));
    // Closes the reward dialog before the next row, so that seeing it active there proves that
    // row's own purchase opened it.
    EXPECT_EQ(Click("Canvas/ReceiveRewardPlane/Card/CloseButton"), platform::UiInputResult::Done);
    EXPECT_FALSE(Active("Canvas/ReceiveRewardPlane"));
  }
}

// Stacks the gold shop on the weapon shop. While it is up the weapon list is hidden and the weapon
// shop's close button refuses clicks; going back restores both.
TEST_F(MenuSceneTest, APanelBeneathAShopTakesNoInputUntilTheShopCloses) {
  OpenMenu();
  Click("Canvas/MainMenuPanel/WeaponShopButton");
  Click("Canvas/Header/GoldShopButton");
  EXPECT_FALSE(Active("Canvas/WeaponShopPanel/WeaponList"));
  // NotInteractable means the button was found but refused the click, so the weapon shop is still
  // there to return to.
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/CloseButton"), platform::UiInputResult::NotInteractable);
  Click("Canvas/GoldShopPanel/BackButton");
  EXPECT_TRUE(Active("Canvas/WeaponShopPanel/WeaponList"));
  // Leaving the gold shop returns to the weapon shop and not to the main menu, so the soldier must
  // stay hidden.
  EXPECT_FALSE(MainMenuManager::Instance->character->ActiveSelf());
  EXPECT_EQ(Click("Canvas/WeaponShopPanel/CloseButton"), platform::UiInputResult::Done);
}

// The dialog is not closed between kinds, so each call has to hide the icon of the one before as
// well as show its own. GunImg belongs to none of the listed kinds and must stay hidden
// throughout.
TEST_F(MenuSceneTest, TheRewardDialogShowsOneIconPerKind) {
  OpenMenu();
  struct Case {
    SignInGiftType kind;
    const char* icon;
  };
  const Case cases[] = {{SignInGiftType::Gold, "GoldImg"},
                        {SignInGiftType::Grenade, "GrenadeImg"},
                        {SignInGiftType::MedicalBag, "HealthImg"},
                        {SignInGiftType::Energy, "EnergyImg"},
                        {SignInGiftType::Cash, "CashImg"}};
  // The icons lie beneath this object, so it is switched on before their state is read.
  At("Canvas/ReceiveRewardPlane").SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    ReceiveRewardPlane::Instance->ShowRecievedPlane(c.kind, 3);
    for (const char* icon :
         {"CashImg", "GunImg", "GoldImg", "EnergyImg", "GrenadeImg", "HealthImg"}) {
      // Expects active for the matching name and inactive for the other five. Wrapping one side in
      // std::string compares the characters; two const char pointers would compare addresses.
      EXPECT_EQ(Active(std::string("Canvas/ReceiveRewardPlane/Card/") + icon),
                std::string(icon) == c.icon);
    }
  }
}

TEST_F(MenuSceneTest, ShareShowsThePanelWhoseCopyButtonFillsTheClipboard) {
  OpenMenu();
  EXPECT_EQ(Click("Canvas/MainMenuPanel/ShareButton"), platform::UiInputResult::Done);
  // Gives the share handler one frame before the panel is expected.
  engine->Tick(kFrame);
  EXPECT_TRUE(Active("Canvas/SharePanel"));
  const std::string link =
      "https://apps.example.com/store/apps/details?id=com.tallowfen.quietridge";
  EXPECT_EQ(At("Canvas/SharePanel/LinkText").GetComponent<platform::Text>()->text, link);
  // Checked before copying, so that the notice found afterwards can only come from the copy
  // button.
  EXPECT_FALSE(Tips::instance->IsShowing());
  EXPECT_EQ(Click("Canvas/SharePanel/CopyButton"), platform::UiInputResult::Done);
  EXPECT_EQ(engine->GetApplication().ClipboardText(), link);
  EXPECT_TRUE(Tips::instance->IsShowing()) << "the copy is confirmed";
  EXPECT_EQ(Tips::instance->Content(), "Link copied");
  EXPECT_EQ(Click("Canvas/SharePanel/CloseButton"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active("Canvas/SharePanel"));
  // Sharing also starts one Android activity besides showing the panel. Reading the count after
  // the copy and close clicks makes the test fail if either of those starts another.
  EXPECT_EQ(engine->Get<platform::AndroidBridge>()
                .CallsOf(platform::AndroidBridge::CallKind::StartActivity)
                .size(),
            1u);
}

TEST_F(MenuSceneTest, TheSensitivitySliderShowsAndStoresTheSetting) {
  OpenMenu();
  // Set before the settings panel opens, since the slider is expected to take its position from
  // the archive at that moment.
  Archive().SetSensivityValue(0.3f);
  Click("Canvas/Header/SettingButton");
  platform::Slider& slider =
      *At("Canvas/SettingPanel/SensivitySlider/Slider").GetComponent<platform::Slider>();
  EXPECT_FLOAT_EQ(slider.value(), 0.3f);
  // The opposite direction: moving the slider writes to the archive at once, with no confirm step
  // and no frame in between.
  slider.SetValue(0.8f);
  EXPECT_FLOAT_EQ(Archive().GetSensivityValue(), 0.8f);
}

TEST_F(MenuSceneTest, StartFromLevelSelectionLoadsTheMissionWithTheBannersUp) {
  OpenMenu();
  // Exactly one mission's cost, so the 0 read after the click proves that the full cost was taken,
  // and taken before loading begins.
  Archive().SetEngeryNum(MissionSelectionManager::kEnergyCost);
  Click("Canvas/MainMenuPanel/PlayButton");
  Click("Canvas/LevelSelectionPanel/Briefing/StartButton");
  EXPECT_EQ(Archive().GetEngeryNum(), 0);
  EXPECT_FALSE(Active("Canvas/LoadingPanel")) << "the energy is spent first";
  // The loading panel waits for the energy animation to end; the extra 0.05 s carries the run just
  // past that moment.
  Run(MissionSelectionManager::kEnergyAnimSeconds + 0.05);
  EXPECT_TRUE(Active("Canvas/LoadingPanel"));
  EXPECT_EQ(
      FirstAdNetworkController::instance->Journal().Count(AdJournal::Kind::Request, "ShowBanner"),
      1u);
  // The loading bar fills in about one second, so 1.05 s is enough for the switch to Game. The
  // banner requested while loading must be hidden by then.
  Run(1.05);
  EXPECT_EQ(engine->GetScenes().ActiveSceneName(), "Game");
  EXPECT_EQ(
      FirstAdNetworkController::instance->Journal().Count(AdJournal::Kind::Request, "HideBanner"),
      1u);
}

TEST_F(MenuSceneTest, TheStartUpSceneShowsItsSplashWithBothBannersAndLoadsTheMenu) {
  // Without the scene the lookups below have nothing to find, so a failed load ends the test. No
  // frame has run yet, which is why the splash is still expected to be hidden on the next line.
  ASSERT_TRUE(engine->GetScenes().LoadSceneNow("Start"));
  EXPECT_FALSE(Active("Canvas/SplashPanel")) << "not before the ad controllers start";
  engine->Tick(kFrame);
  EXPECT_TRUE(Active("Canvas/SplashPanel"));
  EXPECT_TRUE(At("Canvas/SplashPanel").CompareTag("loading"));
  EXPECT_EQ(
      FirstAdNetworkController::instance->Journal().Count(AdJournal::Kind::Request, "ShowBanner"),
      1u);
  EXPECT_EQ(
      SecondAdNetworkManager::instance->Journal().Count(AdJournal::Kind::Request, "ShowBanner"),
      1u);
  // Long enough for the splash to hand over to the menu, where the second network's banner is
  // expected to be hidden again.
  Run(0.25);
  EXPECT_EQ(engine->GetScenes().ActiveSceneName(), "MainMenu");
  EXPECT_TRUE(MainMenuManager::Instance);
  EXPECT_EQ(
      SecondAdNetworkManager::instance->Journal().Count(AdJournal::Kind::Request, "HideBanner"),
      1u);
  EXPECT_LT(SecondAdNetworkManager::instance->_bannerLastFailed, 0.0f)
      << "the splash asked for a banner only once the network was up";
}

// The soldier stands in the right half of the screen, whole, beside the menu's buttons on the
// left, and is shown only over the main menu.
TEST_F(MenuSceneTest, TheSoldierStandsWholeInTheRightHalfOfTheScreen) {
  MainMenuManager& m = OpenMenu();
  const platform::Camera* camera = platform::Camera::main();
  ASSERT_NE(camera, nullptr);
  const float width = static_cast<float>(camera->PixelWidth());
  const float height = static_cast<float>(camera->PixelHeight());
  for (const char* piece : {"Character/Head", "Character/Helmet", "Character/LegLeft",
                            "Character/LegRight", "Character/Rifle"}) {
    SCOPED_TRACE(piece);
    // Projects the origin of the piece, not its outline. A positive z means it is in front of the
    // camera; without that check a point behind the camera could still land inside the x and y
    // limits. On a 1280 by 720 screen the limits are x from 704 to 1216 and y from 108 to 612.
    const glm::vec3 at = camera->WorldToScreenPoint(At(piece).transform.Position());
    EXPECT_GT(at.z, 0.0f);
    EXPECT_GT(at.x, width * 0.55f);
    EXPECT_LT(at.x, width * 0.95f);
    EXPECT_GT(at.y, height * 0.15f);
    EXPECT_LT(at.y, height * 0.85f);
  }
  for (const char* button :
       {"Canvas/MainMenuPanel/PlayButton", "Canvas/MainMenuPanel/DailyBonusButton"}) {
    // Buttons are measured in canvas units and the soldier in screen pixels, so each is compared
    // with the half of its own space.
    EXPECT_LT(At(button).GetComponent<platform::RectTransform>()->CanvasBounds().xMax(),
              platform::Canvas::kWidth * 0.5f)
        << button;
  }
  Click("Canvas/Header/SettingButton");
  EXPECT_FALSE(m.character->ActiveSelf());
}

// Whether object is a scroll view's content or lies beneath it.
bool InScrollContent(const platform::GameObject& object) {
  // Starts at the parent, so a scroll view does not count as being inside itself and its own frame
  // still gets checked.
  for (const platform::GameObject* up = object.Parent(); up; up = up->Parent()) {
    if (const auto* scroll = up->GetComponent<platform::ScrollRect>()) {
      // The nearest scroll view above decides, and the search stops there. The content reference
      // is only tested for being set, so once it is, everything beneath the view counts as
      // scrolling.
      return static_cast<bool>(scroll->content);
    }
  }
  return false;
}

// Every shown widget of the menu lies on a canvas of that size, every picture is one the
// sprite catalogue has, and no two controls of one panel overlap.
void ExpectALayoutThatKeepsToTheCanvas(platform::GameObject& root, glm::vec2 size) {
  // The canvas starts at 0, 0, the same space CanvasBounds is compared in below.
  const platform::Rect canvas{0.0f, 0.0f, size.x, size.y};
  // Shows the panels together so that a single pass covers them. They are left on afterwards, so a
  // caller that needs the normal menu has to open it again.
  for (platform::GameObject* panel : root.Children()) {
    panel->SetActive(true);
  }
  for (platform::Image* image : root.GetComponentsInChildren<platform::Image>(true)) {
    SCOPED_TRACE(image->gameObject().Path());
    // Images that name no sprite are skipped. For the others a width of 0 means the name was not
    // found in the catalogue.
    if (!image->sprite.empty()) {
      EXPECT_GT(image->sprite.width, 0.0f) << image->sprite.name;
    }
  }
  for (platform::RectTransform* rect :
       root.GetComponentsInChildren<platform::RectTransform>(true)) {
    // The root is the canvas being measured against, so only what lies beneath it is checked.
    if (&rect->gameObject() == &root) {
      continue;
    }
    // The pages of a scroll view slide under it; the view itself is checked.
    if (InScrollContent(rect->gameObject())) {
      continue;
    }
    SCOPED_TRACE(rect->gameObject().Path());
    const platform::Rect r = rect->CanvasBounds();
    // The 0.01 margin absorbs floating-point rounding: on a canvas 1280 wide a right edge at
    // 1280.005 passes and one at 1280.02 fails.
    EXPECT_GE(r.xMin(), canvas.xMin() - 0.01f);
    EXPECT_LE(r.xMax(), canvas.xMax() + 0.01f);
    EXPECT_GE(r.yMin(), canvas.yMin() - 0.01f);
    EXPECT_LE(r.yMax(), canvas.yMax() + 0.01f);
  }
  // Overlap is judged within one panel at a time, because full-screen panels, all switched on
  // here, naturally cover each other. Only buttons that are direct children of the panel are
  // compared.
  for (platform::GameObject* panel : root.Children()) {
    std::vector<platform::GameObject*> controls;
    for (platform::GameObject* child : panel->Children()) {
      if (child->GetComponent<platform::Button>()) {
        controls.push_back(child);
      }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      // Starting at i + 1 visits each pair once and never compares a control with itself.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const platform::Rect a =
            controls[i]->GetComponent<platform::RectTransform>()->CanvasBounds();
        const platform::Rect b =
            controls[j]->GetComponent<platform::RectTransform>()->CanvasBounds();
        // Two rectangles are apart when a gap separates them along at least one axis. Touching
        // edges count as apart: a button ending at x = 100 and one starting at x = 100 pass.
        const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
                           b.yMax() <= a.yMin();
        EXPECT_TRUE(apart) << controls[i]->Path() << " and " << controls[j]->Path();
      }
    }
  }
}

// What a person sees at the reference shape.
TEST_F(MenuSceneTest, TheLayoutKeepsToTheCanvasWithKnownPicturesAndNoOverlappingControls) {
  OpenMenu();
  // Passes the fixed reference size, whereas the window-shape test asks the engine for the size in
  // effect.
  ExpectALayoutThatKeepsToTheCanvas(At("Canvas"),
                                    {platform::Canvas::kWidth, platform::Canvas::kHeight});
}

// The same at every window shape a phone or a desktop gives, the menu built at the shape or
// laid out again when the window changes to it; full-screen panels cover the screen, the
// header runs edge to edge and the foot's row keeps to the bottom corners.
TEST_F(MenuSceneTest, EveryWindowShapeGetsALayoutThatFillsItWithoutOverlaps) {
  const glm::ivec2 shapes[] = {{1280, 720}, {2340, 1080}, {1080, 1920}, {800, 600}};
  // Two ways of arriving at four shapes give eight passes, which catches a layout that is right
  // when built but is not redone on a resize, or the reverse.
  for (bool builtAtTheShape : {true, false}) {
    for (glm::ivec2 shape : shapes) {
      SCOPED_TRACE(testing::Message()
                   << shape.x << "x" << shape.y << (builtAtTheShape ? " built" : " resized"));
      // The window the menu is built in: the shape itself in the first round, 1280 by 720 in the
      // second. For 2340 by 1080 the second round therefore builds at 1280 by 720 and resizes
      // below.
      engine->Get<platform::Screen>().SetResolution(builtAtTheShape ? shape.x : 1280,
                                                    builtAtTheShape ? shape.y : 720);
      // No frame runs between the resolution change and OpenMenu, so the canvas is told to follow
      // the new size here, before anything is laid out on it.
      engine->Get<platform::CanvasScreen>().Follow();
      OpenMenu();
      // Changes nothing in the built round; in the other it is the resize under test, and the
      // frame after it lets the layout respond.
      engine->Get<platform::Screen>().SetResolution(shape.x, shape.y);
      engine->Tick(kFrame);
      // Read after the resize and in canvas units, which need not equal the window's pixels.
      const glm::vec2 size = platform::CanvasSize(*engine);
      ExpectALayoutThatKeepsToTheCanvas(At("Canvas"), size);
      const auto bounds = [&](const char* path) {
        return At(path).GetComponent<platform::RectTransform>()->CanvasBounds();
      };
      for (const char* full :
           {"Canvas/MainMenuPanel", "Canvas/SettingPanel", "Canvas/LoadingPanel"}) {
        EXPECT_NEAR(bounds(full).width, size.x, 0.5f) << full;
        EXPECT_NEAR(bounds(full).height, size.y, 0.5f) << full;
      }
      EXPECT_NEAR(bounds("Canvas/Header").width, size.x, 0.5f);
      // Canvas y grows upwards, so the header's yMax meeting the canvas height puts it at the top
      // edge.
      EXPECT_NEAR(bounds("Canvas/Header").yMax(), size.y, 0.5f);
      // Corner widgets are held near their edge by a fixed distance, whatever the shape. On a
      // canvas 1280 wide, QuitButton's right edge must lie beyond 1220 and SettingButton's between
      // 1200 and 1280.
      EXPECT_LT(bounds("Canvas/MainMenuPanel/MoreButton").xMin(), 60.0f);
      EXPECT_GT(bounds("Canvas/MainMenuPanel/QuitButton").xMax(), size.x - 60.0f);
      EXPECT_LT(bounds("Canvas/Header/SettingButton").xMax(), size.x);
      EXPECT_GT(bounds("Canvas/Header/SettingButton").xMax(), size.x - 80.0f);
    }
  }
}

}  // namespace

namespace {

// The loading panel shows one of the shipped tips and fills its bar over its wait.
TEST_F(MenuSceneTest, LoadingShowsATipAndFillsItsBarOverTheWait) {
  OpenMenu();
  platform::GameObject& panel = At("Canvas/LoadingPanel");
  panel.SetActive(true);
  // Read straight after activation with no frame run, so the panel has to choose its tip as it is
  // switched on. Any tip may come up, hence the search through the whole shipped list.
  const std::string tip = At("Canvas/LoadingPanel/TipText").GetComponent<platform::Text>()->text;
  const std::vector<std::string>& tips = scenetests::ShippedContent()->loadingTips.tips;
  EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip;
  const platform::Image& bar =
      *At("Canvas/LoadingPanel/LoadingBarFill").GetComponent<platform::Image>();
  EXPECT_LT(bar.fillAmount(), 0.05f);
  Run(0.5);
  // Half full after half a second shows that the bar follows elapsed time evenly.
  EXPECT_NEAR(bar.fillAmount(), 0.5f, 0.05f);
  // Brings the total to 0.95 s, just short of the full wait, so the bar is read while it is still
  // filling.
  Run(0.45);
  EXPECT_GT(bar.fillAmount(), 0.9f);
}

}  // namespace

namespace {

// The header shows a balance the frame it changes, whoever changed it.
TEST_F(MenuSceneTest, TheHeaderFollowsEveryBalanceChangeTheSameFrame) {
  MainMenuManager& m = OpenMenu();
  // Written straight to the archive without going through the menu, so the labels can only change
  // if the header looks at the balances itself. Three different numbers also expose labels that
  // are swapped.
  Archive().SetPlayerMoney(777);
  Archive().SetPlayerGold(55);
  Archive().SetEngeryNum(9);
  engine->Tick(kFrame);
  EXPECT_EQ(m.cashText->text, "777");
  EXPECT_EQ(m.goldText->text, "55");
  EXPECT_EQ(m.energyText->text, "9");
}

// Each settings switch shows its state: lit with a tick and "ON", or greyed with its marker.
TEST_F(MenuSceneTest, TheSettingsSwitchesShowTheirOnState) {
  OpenMenu();
  Click("Canvas/Header/SettingButton");
  // The switch labels are read after a frame, here and again after the click below.
  engine->Tick(kFrame);
  const auto state = [&](const std::string& name) {
    return At("Canvas/SettingPanel/" + name + "/State").GetComponent<platform::Text>()->text;
  };
  // Takes the starting state from the archive instead of assuming it, so the test holds whichever
  // way music is set at first: one click must invert both the text and the tick.
  const bool musicOn = Archive().GetMusicIsOn();
  EXPECT_EQ(state("MusicButton"), musicOn ? "ON" : "OFF");
  EXPECT_EQ(At("Canvas/SettingPanel/MusicButton/OnMark").ActiveSelf(), musicOn);
  Click("Canvas/SettingPanel/MusicButton");
  engine->Tick(kFrame);
  EXPECT_EQ(state("MusicButton"), musicOn ? "OFF" : "ON");
  EXPECT_EQ(At("Canvas/SettingPanel/MusicButton/OnMark").ActiveSelf(), !musicOn);
  EXPECT_EQ(state("AutoShootButton"), Archive().GetAutoShootIsOn() ? "ON" : "OFF");
}

// A notice still up gives way to the reward card when it opens.
TEST_F(MenuSceneTest, ANoticeGivesWayToTheRewardCard) {
  OpenMenu();
  // No frame runs after this, so the two seconds cannot run out; if the notice is gone at the end,
  // opening the card removed it.
  Tips::instance->ShowTips("Not Enough Money/Gold", 2.0f);
  ASSERT_TRUE(Tips::instance->IsShowing());
  At("Canvas/ReceiveRewardPlane").SetActive(true);
  EXPECT_FALSE(Tips::instance->IsShowing());
}

}  // namespace
