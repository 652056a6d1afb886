/*
 * Plays whole missions in the real scene with the shipped content and checks how they are won,
 * lost, paused and laid out on the screen. Start must come first in each test: it makes an engine,
 * picks the level in ArchiveData, loads the scene and runs one frame. The tests then push the
 * mission along by killing enemies, shortening the clock or hurting the player, let time pass with
 * Run, and read the outcome from GameManager and KitWorld.
 */
#include "scenes/MissionScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "mission/GameManager.h"
#include "mission/TouchControl.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/support/SceneFixture.h"
#include "support/ShippedLevels.h"

namespace {

using scenetests::kFrame;

const std::shared_ptr<const GameContent>& Content() { return scenetests::ShippedContent(); }

// A fixed seed makes a mission's random choices repeatable from run to run; the other settings
// keep their defaults.
platform::EngineConfig Seeded(std::uint64_t seed) {
  platform::EngineConfig config;
  config.seed = seed;
  return config;
}

// A mission of one level in the real scene, driven frame by frame.
class MissionSceneTest : public scenetests::MissionFixture {
 protected:
  // The level is chosen before the scene loads, because the mission is set up from it. One frame
  // has already run on return, so a mission that fails at once is already FAILD. The reference
  // belongs to the engine made here, so take a new one after each Start.
  GameManager& Start(int level, std::uint64_t seed = 1) {
    MakeMissionEngine(Seeded(seed));
    ArchiveData::GetInstance().SetCurrentLevel(level);
    RegisterMissionScene(engine->GetScenes(), Content());
    EXPECT_TRUE(engine->GetScenes().LoadSceneNow("Game"));
    engine->Tick(kFrame);
    EXPECT_TRUE(GameManager::Instance);
    return *GameManager::Instance;
  }

  // Keeps the player alive and out of the fight, for tests about the mission's own clock.
  void ShieldPlayer() {
    // The restarting flag is what shields the player. Tests in which the player must be hurt leave
    // this call out.
    kit::Player* player = engine->Get<kit::KitWorld>().FindPlayer();
    ASSERT_NE(player, nullptr);
    player->restarting = true;
  }

  // Returns a copy of the registry's list as it stands now. Fetch it again after time has passed,
  // since the dead leave the registry and new enemies join it.
  [[nodiscard]] std::vector<kit::EnemyAI*> Enemies() const {
    return engine->Get<kit::KitWorld>().Enemies();
  }

  // Deals one blow large enough to kill outright, marked as the player's, through the same health
  // component that ordinary hits use.
  void Kill(kit::EnemyAI& enemy) {
    kit::DamageInfo hit;
    hit.amount = 100000.0f;
    hit.byPlayer = true;
    enemy.gameObject().GetComponent<kit::EnemyHealth>()->ApplyDamage(hit);
  }
};

// The first wave comes 2 s into the mission: none are there after 1.9 s, three after 2.1 s. Each
// kill then brings in one more until all five have appeared.
TEST_F(MissionSceneTest, LevelOneIsWonByKillingItsFiveEnemiesInWaves) {
  GameManager& mission = Start(1);
  ShieldPlayer();
  EXPECT_EQ(mission.totalEnemies, 5);
  Run(1.9f);
  EXPECT_TRUE(Enemies().empty());
  Run(0.2f);
  ASSERT_EQ(Enemies().size(), 3u);
  int killed = 0;
  // The count of kills bounds the loop, so a mission that never reports its win ends in a failed
  // check and not in an endless loop.
  while (mission.CurState() == GameStatu::INGAME && killed < 5) {
    const auto live = Enemies();
    ASSERT_FALSE(live.empty()) << "after " << killed << " kills";
    Kill(*live.front());
    ++killed;
    Run(5.0f);  // the body lies, leaves the registry, and the wave is topped up
    EXPECT_EQ(mission.enemyKilled, killed);
    // After one kill 4 enemies have been generated, after two 5, and the total of 5 caps it from
    // then on.
    EXPECT_EQ(mission.enemyGenerated, std::min(3 + killed, 5));
  }
  EXPECT_EQ(killed, 5);
  EXPECT_EQ(mission.CurState(), GameStatu::SUCCESS);
  Run(2.1f);  // the panel shows once the rewards are saved and the short wait is over
  EXPECT_TRUE(mission.levelCompletePanel->ActiveSelf());
}

TEST_F(MissionSceneTest, TheTimeRunningOutLosesTheMission) {
  GameManager& mission = Start(1);
  ShieldPlayer();
  // Shortens the clock so that it runs out within the 1.1 s below, without playing the whole
  // mission.
  mission.remainingTime = 1.0f;
  Run(1.1f);
  EXPECT_EQ(mission.CurState(), GameStatu::FAILD);
  // The panel follows the loss after a short wait, so the state is checked first and the panel 0.6
  // s later.
  Run(0.6f);
  EXPECT_TRUE(mission.levelFailPanel->ActiveSelf());
}

TEST_F(MissionSceneTest, ThePlayersDeathLosesTheMission) {
  GameManager& mission = Start(1);
  kit::Player* player = engine->Get<kit::KitWorld>().FindPlayer();
  ASSERT_NE(player, nullptr);
  player->ApplyDamage(1000.0f, nullptr, false);
  Run(0.1f);
  EXPECT_EQ(mission.CurState(), GameStatu::FAILD);
  // The damage goes far beyond the player's health, yet the reported health stops at 0 and does
  // not go negative.
  EXPECT_EQ(mission.GetPlayerHealth(), 0);
}

// The player is neither shielded nor moved for 40 s. Whether they survive is left open, so the
// last check accepts either state as long as it agrees with the health left.
TEST_F(MissionSceneTest, EnemiesShootBackAtAStandingPlayer) {
  GameManager& mission = Start(3, 11);
  Run(40.0f);
  kit::Player* player = engine->Get<kit::KitWorld>().FindPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_LT(player->hitPoints, player->maximumHitPoints);
  EXPECT_EQ(mission.CurState(),
            mission.GetPlayerHealth() > 0 ? GameStatu::INGAME : GameStatu::FAILD);
}

TEST_F(MissionSceneTest, PauseFreezesTheClock) {
  GameManager& mission = Start(1);
  ShieldPlayer();
  Run(1.0f);
  // Both parts of a pause are set by hand here: the mission's own flag and the engine's time
  // scale.
  mission.isLevelPause = true;
  engine->SetTimeScale(0.0f);
  const float left = mission.remainingTime;
  // With the second before the pause this makes 4 s of frames, well past the 2 s at which the
  // first wave would otherwise appear.
  Run(3.0f);
  EXPECT_FLOAT_EQ(mission.remainingTime, left);
  EXPECT_EQ(mission.CurState(), GameStatu::INGAME);
  EXPECT_TRUE(Enemies().empty());  // the first wave's timer waits in game time too
}

// Campaign levels count from 1, so 0 is the nearest number outside them.
TEST_F(MissionSceneTest, ALevelOutsideTheCampaignFailsInItsFirstFrame) {
  GameManager& mission = Start(0);
  EXPECT_EQ(mission.CurState(), GameStatu::FAILD);
}

TEST_F(MissionSceneTest, EveryLevelSetsUp) {
  const LevelCatalogue& levels = *ShippedLevels();
  for (int level = 1; level <= levels.Count(); ++level) {
    SCOPED_TRACE(level);
    // Each level gets a fresh engine and its own number as the seed, so a failure on one level can
    // be repeated.
    GameManager& mission = Start(level, static_cast<std::uint64_t>(level));
    const GameManager::LevelLayout& layout = levels.LayoutOf(level);
    EXPECT_EQ(mission.CurState(), GameStatu::INGAME);
    EXPECT_EQ(engine->Get<platform::RenderSettings>().fog, layout.fog);
    EXPECT_EQ(mission.current_Scene, layout.environment);
    EXPECT_TRUE(mission.environments[static_cast<std::size_t>(layout.environment)]->ActiveSelf());
    EXPECT_EQ(mission.totalTime, static_cast<float>(levels.MissionOf(level).totalTime));
    EXPECT_EQ(mission.secondObjectiveText->text, levels.MissionOf(level).secondObjective);
    EXPECT_GE(mission.enemiesSpwanPosition.size(), 4u);
    const kit::Player* player = engine->Get<kit::KitWorld>().FindPlayer();
    ASSERT_NE(player, nullptr);
    // The comparison is exact: the first frame must not have moved the player from the level's
    // starting place.
    EXPECT_EQ(player->transform().Position(), Content()->mission.LevelOf(level).playerStart);
    // Just past the first wave's 2 s timer. The wave is capped by the mission's total: level 1 has
    // waves of 3 and 5 enemies in all, so 3 stand there.
    Run(2.1f);
    EXPECT_EQ(static_cast<int>(Enemies().size()),
              std::min(mission.eachPerEnemy, mission.totalEnemies));
  }
}

}  // namespace

namespace {

// What a thumb can press in a mission: the display's buttons and the touch layout's.
std::vector<platform::GameObject*> Pressable(platform::GameObject& play) {
  std::vector<platform::GameObject*> found;
  // Walks the rectangles and not the buttons, so an object that has both kinds of button is listed
  // once.
  for (platform::RectTransform* rect : play.GetComponentsInChildren<platform::RectTransform>()) {
    platform::GameObject& object = rect->gameObject();
    if (object.GetComponent<platform::Button>() || object.GetComponent<TouchButton>()) {
      found.push_back(&object);
    }
  }
  return found;
}

// At every landscape shape the mission's controls lie whole on the screen and apart; a
// portrait screen is covered by the card that asks to turn the device.
TEST_F(MissionSceneTest, TheControlsLieOnTheScreenAndApartAtEveryShape) {
  GameManager& m = Start(3);
  Run(4.0f);
  const glm::ivec2 shapes[] = {{1280, 720}, {2340, 1080}, {800, 600}, {1080, 1920}};
  for (glm::ivec2 shape : shapes) {
    SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
    engine->Get<platform::Screen>().SetResolution(shape.x, shape.y);
    engine->Tick(kFrame);
    const glm::vec2 canvas = platform::CanvasSize(*engine);
    if (canvas.y > canvas.x) {
      EXPECT_TRUE(engine->Find("Canvas/TurnDevicePanel")->ActiveSelf());
      continue;
    }
    const std::vector<platform::GameObject*> controls = Pressable(*m.gamePlayPanel);
    // Keeps the loops below from passing with few or no controls to compare.
    ASSERT_GT(controls.size(), 8u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const platform::Rect a = controls[i]->GetComponent<platform::RectTransform>()->CanvasBounds();
      EXPECT_GE(a.xMin(), 0.0f) << controls[i]->Path();
      EXPECT_GE(a.yMin(), 0.0f) << controls[i]->Path();
      EXPECT_LE(a.xMax(), canvas.x) << controls[i]->Path();
      EXPECT_LE(a.yMax(), canvas.y) << controls[i]->Path();
      // Starting at i + 1 compares each pair once and no control with itself.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const platform::Rect b =
            controls[j]->GetComponent<platform::RectTransform>()->CanvasBounds();
        // Two rectangles are apart if a gap separates them along either axis. Touching edges are
        // allowed: one ending at x = 100 and another starting at 100 count as apart.
        const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
                           b.yMax() <= a.yMin();
        EXPECT_TRUE(apart) << controls[i]->Path() << " and " << controls[j]->Path();
      }
    }
  }
}

}  // namespace
