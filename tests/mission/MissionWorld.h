/*
 * Gives a test one object to drive a whole mission with. The constructor sets up the long-lived
 * services and registers the two scenes, but nothing of the mission exists until Begin stores the
 * level and loads "Game", which runs BuildGame. After that a test steers through the public fields
 * of GameManager, Click and Win, lets time pass with Run, and reads results through Active, Clicks
 * and InterstitialRequests. Set startingWeapon before Begin, because BuildGame copies it into the
 * kit while the scene is being built.
 */
#pragma once

// A run with a small mission scene: the process-wide objects (weapon catalogue, sound-effects
// player, both ad controllers over their stand-ins) and a "Game" scene holding the mission
// controller with the panels, texts, images and buttons it names, each button bound to its
// handler as the scene builder binds them. A "MainMenu" scene holds one object. The kit is a
// fake player with a fake weapon set.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponManager.h"
#include "kit/Player.h"
#include "kit/WeaponSet.h"
#include "mission/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/SecondAdNetworkSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"
#include "support/ShippedLevels.h"

namespace missiontest {

constexpr float kFrame = 1.0f / 60.0f;

class FakeWeaponSet : public kit::WeaponSet {
 public:
  // No weapon object stands behind the set, just the inherited currentWeaponNumber, so code under
  // test has to cope with null here.
  [[nodiscard]] kit::Weapon* CurrentWeapon() const override { return nullptr; }
};

class FakePlayer : public kit::Player {
 public:
  // Hit points are not clamped and nothing dies here: 30 damage on 20 points leaves -10.
  void ApplyDamage(float amount, platform::Transform*, bool) override { hitPoints -= amount; }
  void UpdateHitTime() override {}
  void StartSlowMotion(float) override {}
};

class MissionWorld {
 public:
  // BuildGame copies these names in this order, so index i in the manager's scopeSprites is
  // kScopeSprites[i].
  static constexpr const char* kScopeSprites[] = {"scope_a", "scope_b", "scope_c", "scope_d"};

  explicit MissionWorld(std::uint64_t seed = 1) : engine(Config(seed)) {
    // Registered under the same name that Clicks filters the audio log by.
    engine.Get<platform::Audio>().AddClip(std::string(MusicController::kButtonClipName), 0.1f);
    // Every ad loads in a second of real time and a shown one closes on the next frame.
    platform::AdPolicy policy;
    policy.loadSeconds = 1.0;
    // Both networks get the policy before their controllers are added below, so even the first
    // load a controller asks for follows it.
    engine.Get<platform::FirstAdNetworkSdk>().SetPolicy(policy);
    engine.Get<platform::SecondAdNetworkSdk>().SetPolicy(policy);

    platform::GameObject& services = engine.CreateGameObject("GameServices");
    // Keeps the catalogue and the music controller alive when Begin loads "Game" and when a test
    // moves on to the menu.
    engine.DontDestroyOnLoad(services);
    WeaponManager& catalogue = services.AddComponent<WeaponManager>();
    // The path is joined by literal concatenation, so the build must define SNIPER_ASSETS_DIR as a
    // string literal.
    EXPECT_FALSE(catalogue.LoadCatalogue(SNIPER_ASSETS_DIR "/weapons.json"));
    services.AddComponent<MusicController>();
    platform::GameObject& ads = engine.CreateGameObject("AdServices");
    firstAds = &ads.AddComponent<FirstAdNetworkController>();
    secondAds = &ads.AddComponent<SecondAdNetworkManager>();

    // The builder keeps this pointer inside the engine, so a world must stay where it was
    // constructed and not be copied or moved.
    engine.GetScenes().RegisterScene("Game", [this](platform::Engine& e) { BuildGame(e); });
    engine.GetScenes().RegisterScene(GameManager::kMenuScene,
                                     [](platform::Engine& e) { e.CreateGameObject("MenuRoot"); });
  }

  // Loads the mission scene for level and runs its first frame.
  GameManager& Begin(int level) {
    // The level goes in before the load, so it is already in place for whatever the manager reads
    // as the scene comes up. ArchiveData is a singleton, so the value also outlives this world.
    ArchiveData::GetInstance().SetCurrentLevel(level);
    engine.GetScenes().LoadSceneNow("Game");
    engine.Tick(kFrame);
    return Manager();
  }

  // Needs a live mission scene: Instance is dereferenced unchecked, so call Begin first.
  [[nodiscard]] GameManager& Manager() const { return *GameManager::Instance; }

  // Runs frames for that many seconds of real time.
  void Run(float seconds) {
    // Rounding matters because the float division can land just under a whole number, and a plain
    // cast would then drop a frame. Run(1.0f) gives 60 frames, Run(0.01f) gives 0.6 and so one
    // frame, and Run(0.008f) gives 0.48 and so none.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }

  // Wins the mission in the next frame: every enemy made and killed, with these head shots.
  void Win(int kills, int headShots) {
    GameManager& m = Manager();
    // The counters are overwritten, not added to: Win(5, 2) leaves all three at 5 with 2 head
    // shots. The tick afterwards gives the manager a frame in which to see them equal.
    m.totalEnemies = m.enemyGenerated = m.enemyKilled = kills;
    m.headShots = headShots;
    engine.Tick(kFrame);
  }

  // A click as the player's pointer makes it; false when the button took none.
  bool Click(const char* path) {
    platform::GameObject* object = engine.Find(path);
    // EXPECT_NE records the failure but lets the function go on, so the null check on the return
    // line is still needed.
    EXPECT_NE(object, nullptr) << path;
    return object &&
           engine.Get<platform::UiInput>().Click(*object) == platform::UiInputResult::Done;
  }

  [[nodiscard]] bool Active(const char* path) const {
    platform::GameObject* object = engine.Find(path);
    EXPECT_NE(object, nullptr) << path;
    // Takes the parents into account: TipText has its own flag on, yet reads false while
    // LoadingPanel is hidden.
    return object && object->ActiveInHierarchy();
  }

  // Counts over the whole audio log, not since the last call, so a test about one click should
  // compare the count before and after it.
  [[nodiscard]] std::size_t Clicks() const {
    std::size_t clicks = 0;
    for (const platform::AudioPlay& play : engine.Get<platform::Audio>().Played()) {
      if (play.clip == MusicController::kButtonClipName) {
        ++clicks;
      }
    }
    return clicks;
  }

  // The interstitial requests made of the first network, with the time scale of each.
  [[nodiscard]] std::vector<float> InterstitialRequests() const {
    std::vector<float> scales;
    for (const AdJournal::Entry& e : firstAds->Journal().Of(AdJournal::Kind::Request)) {
      // The journal files other calls under Request too. Keeping the journal's order lets a test
      // match the nth scale to the nth interstitial.
      if (e.call == "ShowInterstitial") {
        scales.push_back(e.timeScale);
      }
    }
    return scales;
  }

  // Mutable lets the const readers call Find and Get on it. Being the first member, it is
  // destroyed after the Refs declared below.
  mutable platform::Engine engine;
  // Owned by the engine through the "AdServices" object; this class never deletes it.
  FirstAdNetworkController* firstAds = nullptr;
  SecondAdNetworkManager* secondAds = nullptr;
  // Empty until BuildGame runs, and set again on each load of "Game", so after a restart it refers
  // to the new player.
  platform::Ref<FakePlayer> player;
  platform::Ref<FakeWeaponSet> weaponSet;
  // The weapon number the kit holds when the mission starts.
  int startingWeapon = 0;

 private:
  // Static because it runs inside the initialiser of engine, before the other members exist.
  static platform::EngineConfig Config(std::uint64_t seed) {
    platform::EngineConfig config;
    config.seed = seed;
    return config;
  }

  platform::GameObject& Panel(platform::Engine& e, const char* name, platform::GameObject& parent,
                              bool active) {
    platform::GameObject& panel = e.CreateGameObject(name, &parent);
    panel.SetActive(active);
    return panel;
  }

  platform::Text& TextIn(platform::Engine& e, const char* name, platform::GameObject& parent) {
    return e.CreateGameObject(name, &parent).AddComponent<platform::Text>();
  }

  platform::Image& ImageIn(platform::Engine& e, const char* name, platform::GameObject& parent) {
    return e.CreateGameObject(name, &parent).AddComponent<platform::Image>();
  }

  platform::Button& ButtonIn(platform::Engine& e, const char* name, platform::GameObject& parent,
                             GameManager& m, void (GameManager::*handler)()) {
    platform::Button& button = e.CreateGameObject(name, &parent).AddComponent<platform::Button>();
    // Holds a Ref instead of a plain pointer, so a click that comes after the manager is destroyed
    // does nothing.
    button.onClick.AddListener([ref = platform::Ref<GameManager>(m), handler] {
      if (GameManager* manager = ref.Get()) {
        (manager->*handler)();
      }
    });
    return button;
  }

  void BuildGame(platform::Engine& e) {
    platform::GameObject& root = e.CreateGameObject("GameManager");
    // Kept inactive while the fields are filled, so the manager does not wake with null panels and
    // lists. SetActive(true) at the very end starts it, and new wiring must go before that line.
    root.SetActive(false);
    GameManager& m = root.AddComponent<GameManager>();
    // Must be set before the spawner loop below, which reads the level count from it.
    m.levels = ShippedLevels();
    m.loadingTips = ShippedLoadingTips();

    platform::GameObject& playerObject = e.CreateGameObject("Player");
    player = &playerObject.AddComponent<FakePlayer>();
    weaponSet = &playerObject.AddComponent<FakeWeaponSet>();
    weaponSet->currentWeaponNumber = startingWeapon;
    player->weaponSet = weaponSet.Get();
    m.player = player.Get();

    platform::GameObject& canvas = e.CreateGameObject("Canvas");
    // GamePlayPanel sits under HUD, so hiding uiCanvas hides all the play controls. The pause,
    // result and loading panels are children of Canvas instead and can show while the HUD is off.
    platform::GameObject& hud = Panel(e, "HUD", canvas, true);
    m.uiCanvas = &hud;
    platform::GameObject& play = Panel(e, "GamePlayPanel", hud, true);
    m.gamePlayPanel = &play;
    m.timeText = &TextIn(e, "TimeText", play);
    m.health_Text = &TextIn(e, "HealthText", play);
    m.enemyKilledText = &TextIn(e, "EnemyKilledText", play);
    m.healthKitAmountText = &TextIn(e, "HealthKitAmountText", play);
    m.grenadeAmountText = &TextIn(e, "GrenadeAmountText", play);
    m.bulletNumText = &TextIn(e, "BulletNumText", play);
    m.firstObjectiveText = &TextIn(e, "FirstObjectiveText", play);
    m.secondObjectiveText = &TextIn(e, "SecondObjectiveText", play);
    m.thirdObjectiveText = &TextIn(e, "ThirdObjectiveText", play);
    m.healthFillImage = &ImageIn(e, "HealthFill", play);
    m.weaponImg = &ImageIn(e, "WeaponImg", play);
    m.autoshoot_Img = &ImageIn(e, "AutoShootImg", play);
    m.fireButton = &e.CreateGameObject("FireButton", &play);
    m.fireButton1 = &e.CreateGameObject("FireButton1", &play);
    for (const char* name : {"Crosshair", "Joystick"}) {
      m.scopes.emplace_back(&e.CreateGameObject(name, &play));
    }
    ButtonIn(e, "PauseButton", play, m, &GameManager::_PauseButton);
    ButtonIn(e, "HealthKitButton", play, m, &GameManager::_HealthKitButton);
    ButtonIn(e, "AutoAttackButton", play, m, &GameManager::OnClikAutoAttackBtn);

    platform::Image& scope = ImageIn(e, "ScopeImage", canvas);
    m.scopeImage = &scope;
    // A child of the scope image, so switching the image off on the next line hides the reticle
    // with it.
    m.scopeSprite = &ImageIn(e, "Reticle", scope.gameObject());
    scope.gameObject().SetActive(false);
    m.scopeSprites.assign(std::begin(kScopeSprites), std::end(kScopeSprites));

    platform::GameObject& pause = Panel(e, "PausePanel", canvas, false);
    m.pausePanel = &pause;
    ButtonIn(e, "ResumeButton", pause, m, &GameManager::_ResumeButton);
    ButtonIn(e, "RestartButton", pause, m, &GameManager::_RestartButton);
    ButtonIn(e, "QuitButton", pause, m, &GameManager::_QuitButton);
    ButtonIn(e, "CloseButton", pause, m, &GameManager::_CloseButton);

    platform::GameObject& complete = Panel(e, "LevelCompletePanel", canvas, false);
    m.levelCompletePanel = &complete;
    m.killText = &TextIn(e, "KillText", complete);
    m.headShotText1 = &TextIn(e, "HeadShotText", complete);
    m.rewardText = &TextIn(e, "RewardText", complete);
    m.cashRewardText = &TextIn(e, "CashRewardText", complete);
    // The digit at index 4 picks the field: in "Star2" the letters fill 0 to 3, so name[4] is '2'
    // and star_2 is set. Any other digit than 1 or 2 would land in star_3.
    for (const char* name : {"Star1", "Star2", "Star3"}) {
      platform::GameObject& star = Panel(e, name, complete, false);
      (name[4] == '1' ? m.star_1 : name[4] == '2' ? m.star_2 : m.star_3) = &star;
    }
    m.doubleRewardBtn =
        &ButtonIn(e, "DoubleRewardButton", complete, m, &GameManager::OnDoubleClick);
    // Hidden by its own flag as well as by the panel, so showing the complete panel does not bring
    // it up; it has to be activated separately.
    m.doubleRewardBtn->gameObject().SetActive(false);
    ButtonIn(e, "NextButton", complete, m, &GameManager::_NextButton);

    platform::GameObject& fail = Panel(e, "LevelFailPanel", canvas, false);
    m.levelFailPanel = &fail;
    // The pause panel has a button of the same name, so the bare name does not tell the two apart.
    ButtonIn(e, "RestartButton", fail, m, &GameManager::_RestartButton);
    ButtonIn(e, "QuitButton", fail, m, &GameManager::_QuitButton);

    platform::GameObject& loading = Panel(e, "LoadingPanel", canvas, false);
    m.loadingPanel = &loading;
    m.loadingPanelText = &TextIn(e, "TipText", loading);

    for (int i = 0; i < 7; ++i) {
      m.environments.emplace_back(&e.CreateGameObject("Env" + std::to_string(i)));
    }
    // Levels count from 1 but the lists from 0: Start3 and Spawner3 for level 3 sit at index 2.
    // Each spawner group starts hidden with four points under it.
    for (int l = 1; l <= m.levels->Count(); ++l) {
      m.playerSpawnPoints.emplace_back(&e.CreateGameObject("Start" + std::to_string(l)));
      platform::GameObject& group = e.CreateGameObject("Spawner" + std::to_string(l));
      for (int p = 0; p < 4; ++p) {
        e.CreateGameObject("Point" + std::to_string(p), &group);
      }
      group.SetActive(false);
      m.enemySpawners.emplace_back(&group);
    }
    // A factory instead of a prefab: each call makes a new bare enemy at the given point, with no
    // health or brain. Win therefore sets the kill counters directly.
    m.enemiesObjects.push_back([](platform::Engine& en, glm::vec3 at) -> platform::GameObject& {
      platform::GameObject& enemy = en.CreateGameObject("Enemy");
      enemy.transform.SetPosition(at);
      return enemy;
    });
    root.SetActive(true);
  }
};

}  // namespace missiontest
