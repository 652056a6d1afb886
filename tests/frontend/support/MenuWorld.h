/*
 * Builds the complete scene in the constructor but leaves the menu object inactive, so a test can
 * still change references, settings or saved values. StartMenu() or StartReturningPlayer() then
 * activates it and runs one frame, and Run() carries time forward. Afterwards tests read the
 * results from the public pointers, the first ad controller's journal and the list of played
 * sounds. Construction order matters: sounds and weapons are loaded before they are used, and the
 * reward dialog comes last because it borrows the character, menu and weapon shop.
 */
#pragma once

// A menu of bare panels around a MainMenuManager, with the process objects a menu finds (the
// weapon catalogue, the sound-effects player, both ad controllers) and a reward dialog: every
// reference the controller names, laid out as plain objects. The controller starts on the
// first Tick.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/MusicController.h"
#include "core/weapons/WeaponCatalogue.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/WeaponModelDisplay.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/SecondAdNetworkSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

namespace frontendtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// A panel's controller that counts how often it was shown and keeps a model list.
class CountingController : public WeaponModelDisplay {
 public:
  int enabledCount = 0;
  int disabledCount = 0;
  // Set only for the weapon shop here. For the other controllers it stays empty, and hiding or
  // showing their models does nothing.
  platform::Ref<platform::GameObject> models;

  void OnEnable() override { ++enabledCount; }
  void OnDisable() override { ++disabledCount; }
  void hideWeaponMode() override {
    if (models && models->ActiveSelf()) {
      models->SetActive(false);
    }
  }
  void showWeaponMode() override {
    if (models && !models->ActiveSelf()) {
      models->SetActive(true);
    }
  }
};

// A fixed seed makes the engine's random choices repeat from run to run; a test that wants others
// passes its own seed.
inline platform::EngineConfig SeededConfig(std::uint64_t seed = 1) {
  platform::EngineConfig config;
  config.seed = seed;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  return config;
}

class MenuWorld {
 public:
  explicit MenuWorld(std::uint64_t seed = 1) : engine(SeededConfig(seed)) {
    // Load and LoadCatalogue return something that converts to true on failure, so EXPECT_FALSE
    // means the files were read. An ASSERT cannot be used in a constructor, so a failure is
    // recorded and building goes on.
    EXPECT_FALSE(engine.Get<platform::Audio>().Load(SNIPER_ASSETS_DIR));
    platform::GameObject& services = engine.CreateGameObject("GameServices");
    // Keeps the service objects when a scene is loaded, so the catalogue and ad controllers
    // outlive the menu's own scene.
    engine.DontDestroyOnLoad(services);
    catalogue = &services.AddComponent<WeaponManager>();
    EXPECT_FALSE(catalogue->LoadCatalogue(std::string(SNIPER_ASSETS_DIR) + "/" +
                                          std::string(WeaponCatalogue::kFile)));
    services.AddComponent<MusicController>();
    first = &services.AddComponent<FirstAdNetworkController>();
    second = &services.AddComponent<SecondAdNetworkManager>();

    platform::GameObject& music = engine.CreateGameObject("BackgroundMusic");
    platform::AudioSource& source = music.AddComponent<platform::AudioSource>();
    // The clip is looked up by name, so the sounds must have been loaded above.
    source.clip = engine.Get<platform::Audio>().Clip("menu_music");
    source.loop = true;

    managerObject = &engine.CreateGameObject("_MainMenuManager");
    // Switched off before the component is added; otherwise the controller could be enabled with
    // none of its references set.
    managerObject->SetActive(false);
    menu = &managerObject->AddComponent<MainMenuManager>();
    MainMenuManager& m = *menu;
    m.character = &engine.CreateGameObject("Character");
    platform::GameObject& canvas = engine.CreateGameObject("Canvas");
    m.mainMenuPanel = &Panel(canvas, "MainMenuPanel");
    m.cashText = &Text(*m.mainMenuPanel, "CashText");
    m.goldText = &Text(*m.mainMenuPanel, "GoldText");
    m.energyText = &Text(*m.mainMenuPanel, "EnergyText");
    m.firstTimePanel = &Panel(canvas, "FirstTimePanel");
    m.settingPanel = &Panel(canvas, "SettingPanel");
    m.musicOFFButton = &engine.CreateGameObject("MusicOff", m.settingPanel.Get());
    m.soundOFFButton = &engine.CreateGameObject("SoundOff", m.settingPanel.Get());
    autoShootMarker = &engine.CreateGameObject("AutoShootOff", m.settingPanel.Get());
    m.setting_verison = &Text(*m.settingPanel, "VersionText");
    m.quitPanel = &Panel(canvas, "QuitPanel");
    m.weaponShopPanel = &Panel(canvas, "WeaponShopPanel");
    m.weaponShopPanelWeaponList = &engine.CreateGameObject("WeaponList", m.weaponShopPanel.Get());
    weaponShop = &m.weaponShopPanel->AddComponent<CountingController>();
    // The shop's controller is given the same list object the menu holds, so hiding the models
    // through either one is seen by both.
    weaponShop->models = m.weaponShopPanelWeaponList;
    m.weaponShopController = weaponShop;
    m.weaponUpgradePanel = &Panel(canvas, "WeaponUpgradePanel");
    m.weaponUpgradePanelWeaponList =
        &engine.CreateGameObject("WeaponList", m.weaponUpgradePanel.Get());
    upgrade = &m.weaponUpgradePanel->AddComponent<CountingController>();
    m.weaponUpgradeController = upgrade;
    m.dailyRewardPanel = &Panel(canvas, "DailyRewardPanel");
    m.spinWheelPanel = &Panel(canvas, "SpinWheelPanel");
    spinWheel = &m.spinWheelPanel->AddComponent<CountingController>();
    m.spinWheelController = spinWheel;
    m.levelSelectionPanel = &Panel(canvas, "LevelSelectionPanel");
    briefing = &m.levelSelectionPanel->AddComponent<CountingController>();
    m.briefingController = briefing;
    m.MoreGamePanel = &Panel(canvas, "MoreGamePanel");
    // Starts closed, so a test can add the panel's controller here and have it first enabled by
    // the menu's button.
    m.MoreGamePanel->SetActive(false);
    m.cashShopPanel = &Panel(canvas, "CashShopPanel");
    m.goldShopPanel = &Panel(canvas, "GoldShopPanel");
    m.energyShopPanel = &Panel(canvas, "EnergyShopPanel");
    m.storeDetailsAddress = "https://play.google.com/store/apps/details";

    platform::GameObject& plane = Panel(canvas, "ReceiveRewardPlane");
    m.receiveRewardPlane = &plane;
    dialog = &plane.AddComponent<ReceiveRewardPlane>();
    // Shared with the menu, not a second character: a change the dialog makes to it is seen by the
    // menu as well.
    dialog->character = m.character;
    dialog->menu = &m;
    platform::GameObject& card = engine.CreateGameObject("Card", &plane);
    dialog->_doAnimationTrans = &card.transform;
    dialog->_recieveNumTxt = &Text(card, "NumText");
    dialog->_recieveNameTxt = &Text(card, "NameText");
    dialog->_recieveCashImg = &Icon(card, "CashImg");
    dialog->_recieveGunImg = &Icon(card, "GunImg");
    dialog->_recieveGoldImg = &Icon(card, "GoldImg");
    dialog->_recieveEngryImg = &Icon(card, "EnergyImg");
    dialog->_recieveGrenadeImg = &Icon(card, "GrenadeImg");
    dialog->_recieveHealthImg = &Icon(card, "HealthImg");
    dialog->weaponShop = weaponShop;
    // Hidden only after all its parts are set, so the dialog is complete by the time it is shown.
    plane.SetActive(false);
  }

  // Starts the controller: the first frame runs its first-frame steps.
  void StartMenu() {
    managerObject->SetActive(true);
    engine.Tick(kFrame);
  }
  // Starts it as on a later visit: the first-run steps already done.
  void StartReturningPlayer() {
    // Must be saved before the menu is activated, since the first frame decides whether the
    // first-run steps are needed.
    engine.GetStore().SetInt(MainMenuManager::kFirstTimeKey, 1);
    StartMenu();
  }

  void Run(double seconds) {
    // Rounds to the nearest frame. As a float, kFrame is slightly more than a sixtieth, so 0.1 s
    // gives 5.9999997; cutting it off would run five frames instead of six.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }

  // Placement calls made of the first network's controller, which takes every request.
  [[nodiscard]] std::size_t Requests(const char* call) const {
    return first->Journal().Count(AdJournal::Kind::Request, call);
  }
  // How many clicks were played, and how many of them could be heard.
  [[nodiscard]] int Clicks(bool audibleOnly) const {
    // Comparing both forms finds the silent clicks: three clicks with one muted give 3 with
    // audibleOnly false and 2 with it true.
    int clicks = 0;
    for (const platform::AudioPlay& play : engine.Find<platform::Audio>()->Played()) {
      if (play.clip == MusicController::kButtonClipName && (!audibleOnly || play.Audible())) {
        ++clicks;
      }
    }
    return clicks;
  }
  [[nodiscard]] bool Played(std::string_view clip) const {
    return engine.Find<platform::Audio>()->WasPlayed(clip, false);
  }

  [[nodiscard]] WeaponItem& Weapon(int id) {
    // Ids count from one, so id 1 is weapons[0]. Id 0 would become a huge index after the cast, so
    // pass ids from 1 up to the number of weapons.
    return catalogue->weapons[static_cast<std::size_t>(id - 1)];
  }

  // Owns every object and component that the pointers below refer to. They are plain pointers and
  // are not cleared, so do not use one after its object has been destroyed.
  platform::Engine engine;
  WeaponManager* catalogue = nullptr;
  FirstAdNetworkController* first = nullptr;
  SecondAdNetworkManager* second = nullptr;
  platform::GameObject* managerObject = nullptr;
  MainMenuManager* menu = nullptr;
  ReceiveRewardPlane* dialog = nullptr;
  platform::GameObject* autoShootMarker = nullptr;
  CountingController* weaponShop = nullptr;
  CountingController* upgrade = nullptr;
  CountingController* spinWheel = nullptr;
  CountingController* briefing = nullptr;

 private:
  platform::GameObject& Panel(platform::GameObject& parent, const char* name) {
    return engine.CreateGameObject(name, &parent);
  }
  platform::Text& Text(platform::GameObject& parent, const char* name) {
    return engine.CreateGameObject(name, &parent).AddComponent<platform::Text>();
  }
  platform::Image& Icon(platform::GameObject& parent, const char* name) {
    return engine.CreateGameObject(name, &parent).AddComponent<platform::Image>();
  }
};

}  // namespace frontendtest
