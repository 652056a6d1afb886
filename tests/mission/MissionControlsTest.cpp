/*
 * Plays missions in a MissionWorld and works the in-game controls: pause, resume, restart, health
 * kit, scope, weapon switch and auto attack. A test writes the saved values it needs to the
 * archive, starts a mission with Begin(level), then clicks buttons by their scene path or calls
 * MissionKitGame as the kit would. It then checks the GameManager, the archive, the engine's time
 * scale and the ads asked for. Saved values that shape the start of a mission have to be written
 * before Begin.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "core/weapons/WeaponManager.h"
#include "mission/GameManager.h"
#include "mission/MissionKitGame.h"
#include "mission/MissionWorld.h"

namespace {

using missiontest::kFrame;
using missiontest::MissionWorld;

constexpr const char* kPauseButton = "Canvas/HUD/GamePlayPanel/PauseButton";
constexpr const char* kPausePanel = "Canvas/PausePanel";

// Ids start at 1, so id 3 reads entry 2. Never pass 0, the number used below for empty hands: 0 -
// 1 turned into a size_t lies far past the end.
std::string IconOf(int weaponId) {
  return WeaponManager::Instance->weapons[static_cast<std::size_t>(weaponId - 1)].whiteGunSprite;
}

TEST(MissionControls, PauseStopsTimeInGameAndResumeRestoresItBeforeTheAd) {
  MissionWorld world;
  GameManager& manager = world.Begin(1);
  world.Run(1.0f);
  ASSERT_TRUE(world.Click(kPauseButton));
  // A pause is not a state of its own: the mission stays INGAME, and the flag and the time scale
  // of 0 mark it.
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);
  EXPECT_TRUE(manager.isLevelPause);
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 0.0f);
  EXPECT_TRUE(world.Active(kPausePanel));
  EXPECT_FALSE(world.Active("Canvas/HUD"));
  const float left = manager.remainingTime;
  // Two seconds of frames at time scale 0 must take nothing off the mission clock.
  world.Run(2.0f);
  EXPECT_FLOAT_EQ(manager.remainingTime, left);
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);

  // Counted after the pause click, so that the difference below is the resume click alone.
  const std::size_t clicks = world.Clicks();
  ASSERT_TRUE(world.Click("Canvas/PausePanel/ResumeButton"));
  // An entry is the time scale at the moment an interstitial was asked for. A single 1 means one
  // request, made after the game was running again; a request made too early would show as 0.
  EXPECT_EQ(world.InterstitialRequests(), std::vector<float>{1.0f});
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 1.0f);
  EXPECT_EQ(world.Clicks(), clicks + 1);
  EXPECT_FALSE(manager.isLevelPause);
  EXPECT_FALSE(world.Active(kPausePanel));
  EXPECT_TRUE(world.Active("Canvas/HUD/GamePlayPanel"));
  world.Run(1.0f);
  EXPECT_LT(manager.remainingTime, left);
}

TEST(MissionControls, RestartReloadsTheMissionAndAsksForAnAd) {
  MissionWorld world;
  world.engine.Get<platform::FirstAdNetworkSdk>().SetPolicy(platform::AdPolicy{});
  world.Begin(3);
  world.Run(1.5f);
  // A Ref turns false once its object is destroyed. It is needed here because level and scene name
  // are the same before and after a restart and could not show that a reload took place.
  const platform::Ref<GameManager> before = &world.Manager();
  ASSERT_TRUE(world.Click(kPauseButton));
  ASSERT_TRUE(world.Click("Canvas/PausePanel/RestartButton"));
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 1.0f);
  EXPECT_EQ(world.InterstitialRequests(), std::vector<float>{1.0f});
  // Time scale and ad request are expected from the click itself; the checks on the new scene wait
  // for this frame.
  world.engine.Tick(kFrame);
  EXPECT_EQ(world.engine.GetScenes().ActiveSceneName(), "Game");
  EXPECT_FALSE(before);  // a new controller runs the new mission
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_EQ(world.Manager().level, 3);
}

TEST(MissionControls, HealthKitRefillsAndIsSpentEvenAtFullHealth) {
  struct Case {
    const char* name;
    int kits;
    float hitPoints;
    int kitsAfter;
    float hitPointsAfter;
  };
  // Without a kit the click still counts but heals nothing. With one, health goes to 100 and a kit
  // is taken off, even when there was nothing to heal.
  const Case cases[] = {
      {"none owned", 0, 40, 0, 40},
      {"hurt", 2, 40, 1, 100},
      {"full health", 1, 100, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionWorld world;
    ArchiveData::GetInstance().SetHealthNum(c.kits);
    GameManager& manager = world.Begin(1);
    world.player->hitPoints = c.hitPoints;
    const std::size_t clicks = world.Clicks();
    ASSERT_TRUE(world.Click("Canvas/HUD/GamePlayPanel/HealthKitButton"));
    EXPECT_EQ(world.Clicks(), clicks + 1);
    EXPECT_EQ(ArchiveData::GetInstance().GetHealthNum(), c.kitsAfter);
    EXPECT_FLOAT_EQ(world.player->hitPoints, c.hitPointsAfter);
    EXPECT_EQ(manager.healthKitAmountText->text, std::to_string(c.kitsAfter));
    // With no kit the player stays at 40 hit points, so a full bar is not expected there.
    if (c.kits > 0) {
      EXPECT_FLOAT_EQ(manager.healthFillImage->fillAmount(), 1.0f);
    }
  }
}

TEST(MissionControls, TheReticleIsChosenOncePerMission) {
  std::set<std::string> chosen;
  // The seed goes to the world, so a run is repeatable while different missions can draw different
  // reticles.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    MissionWorld world(seed);
    GameManager& manager = world.Begin(12);
    MissionKitGame kit;
    std::set<std::string> shown;
    // Ten zooms with time passing between them would show a second name if the reticle were drawn
    // again on zooming.
    for (int zoom = 0; zoom < 10; ++zoom) {
      kit.EnableScopeImage();
      EXPECT_TRUE(manager.scopeImage->gameObject().ActiveSelf());
      // The objects in scopes and the scope image take turns: zooming in hides all of them, and
      // zooming out must bring all of them back.
      for (const auto& hidden : manager.scopes) {
        EXPECT_FALSE(hidden->ActiveSelf());
      }
      shown.insert(manager.scopeSprite->sprite.name);
      world.Run(0.2f);
      kit.DiableScopeImage();
      EXPECT_FALSE(manager.scopeImage->gameObject().ActiveSelf());
      for (const auto& back : manager.scopes) {
        EXPECT_TRUE(back->ActiveSelf());
      }
      world.Run(0.2f);
    }
    // Stops the test unless exactly one name was seen, which also makes the dereference of begin()
    // below valid.
    ASSERT_EQ(shown.size(), 1u);
    chosen.insert(*shown.begin());
  }
  // Missions do not all get the same one.
  EXPECT_GT(chosen.size(), 1u);
}

TEST(MissionControls, WeaponIconStartsOnTheFirstWeaponWhateverTheKitHolds) {
  struct Case {
    const char* name;
    int startingWeapon;
  };
  // The first weapon is 3 and the second 12. Whether the kit starts with 12, with nothing or with
  // 3, the icon must begin on 3.
  const Case cases[] = {
      {"kit on the second weapon", 12}, {"kit on nothing", 0}, {"kit on first", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionWorld world;
    ArchiveData::GetInstance().SetFirstWeaponIndex(3);
    ArchiveData::GetInstance().SetSecondWeaponIndex(12);
    world.startingWeapon = c.startingWeapon;
    GameManager& manager = world.Begin(1);
    EXPECT_EQ(manager.weaponImg->sprite.name, IconOf(3));
    EXPECT_FALSE(manager.initweaponIMG);
  }
}

TEST(MissionControls, WeaponIconShowsTheWeaponNotInHandAfterEachSwitch) {
  MissionWorld world;
  ArchiveData::GetInstance().SetFirstWeaponIndex(2);
  ArchiveData::GetInstance().SetSecondWeaponIndex(11);
  GameManager& manager = world.Begin(1);
  struct Step {
    int inHand;
    int icon;
  };
  // With the second weapon (11) in hand the icon shows the first (2), and the other way round.
  // Empty hands, 0, count like the second weapon and show the first.
  const Step steps[] = {{11, 2}, {2, 11}, {0, 2}, {2, 11}};
  MissionKitGame kit;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.inHand);
    // The weapon in hand is written before the switch is reported, because the icon is chosen from
    // it.
    world.weaponSet->currentWeaponNumber = step.inHand;
    kit.OnClickSwitchWeaponInGame();
    EXPECT_EQ(manager.weaponImg->sprite.name, IconOf(step.icon));
  }
  // Once the controller is disabled the switch no longer reaches it.
  manager.gameObject().SetActive(false);
  // The last step left icon 11 on screen. A switch to weapon 11 that still got through would
  // change it to 2, so an unchanged icon proves the report was not heard.
  world.weaponSet->currentWeaponNumber = 11;
  kit.OnClickSwitchWeaponInGame();
  EXPECT_EQ(manager.weaponImg->sprite.name, IconOf(11));
}

TEST(MissionControls, TheSavedSensitivityIsSentWhenTheControllerIsEnabled) {
  MissionWorld world;
  ArchiveData::GetInstance().SetSensivityValue(0.3f);
  std::vector<float> heard;
  EventManager& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
  // Listening has to start before Begin, or the first send would be missed.
  bus.AddEventListener(EventStringEnum::OnSensitivityValueChanged,
                       Callback<float>([&heard](float value) { heard.push_back(value); }, &heard));
  GameManager& manager = world.Begin(1);
  EXPECT_EQ(heard, std::vector<float>{0.3f});
  manager.gameObject().SetActive(false);
  // Switching off sends nothing and switching on sends again, so the list grows by exactly one
  // entry.
  manager.gameObject().SetActive(true);
  EXPECT_EQ(heard, (std::vector<float>{0.3f, 0.3f}));
}

TEST(MissionControls, AutoAttackButtonFlipsTheSavedSettingAndTheFireButtons) {
  MissionWorld world;
  GameManager& manager = world.Begin(1);
  const char* button = "Canvas/HUD/GamePlayPanel/AutoAttackButton";
  // The setting starts off, so the first click turns it on. The auto-shoot image and the two fire
  // buttons are always opposite: one side shows while the other is hidden.
  ASSERT_TRUE(world.Click(button));
  EXPECT_TRUE(manager.IsAutoAttack());
  EXPECT_TRUE(ArchiveData::GetInstance().GetAutoShootIsOn());
  EXPECT_TRUE(manager.autoshoot_Img->gameObject().ActiveSelf());
  EXPECT_FALSE(manager.fireButton->ActiveSelf());
  EXPECT_FALSE(manager.fireButton1->ActiveSelf());
  ASSERT_TRUE(world.Click(button));
  EXPECT_FALSE(ArchiveData::GetInstance().GetAutoShootIsOn());
  EXPECT_FALSE(manager.autoshoot_Img->gameObject().ActiveSelf());
  EXPECT_TRUE(manager.fireButton->ActiveSelf());
  EXPECT_TRUE(manager.fireButton1->ActiveSelf());
}

TEST(MissionControls, CloseButtonOnlyClicks) {
  MissionWorld world;
  GameManager& manager = world.Begin(1);
  ASSERT_TRUE(world.Click(kPauseButton));
  const std::size_t clicks = world.Clicks();
  // The panel stays up and the game stays stopped: unlike Resume, this button does not end the
  // pause.
  ASSERT_TRUE(world.Click("Canvas/PausePanel/CloseButton"));
  EXPECT_EQ(world.Clicks(), clicks + 1);
  EXPECT_TRUE(manager.isLevelPause);
  EXPECT_TRUE(world.Active(kPausePanel));
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 0.0f);
}

}  // namespace
