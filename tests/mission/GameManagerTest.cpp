/*
 * Checks the mission controller from the start of a level to its win or loss: waves, clock, pause,
 * objectives, stars, kill notices, auto fire and the single-instance rule. Begin fills in an
 * inactive controller and then activates it; after that the tests advance frames through the
 * engine and report deaths by hand with KillOne. Other tests use a bare controller, or one in an
 * engine of its own, and call single steps. The current level and the saved stars live in the
 * ArchiveData singleton, which outlasts an engine, so they must be set before the controller reads
 * them.
 */
#include "mission/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "mission/KillInfoTips.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/ShippedLevels.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FakePlayer : public kit::Player {
 public:
  void ApplyDamage(float amount, platform::Transform*, bool) override { hitPoints -= amount; }
  void UpdateHitTime() override {}
  void StartSlowMotion(float) override {}
};

// Damage here only lowers the number. Reaching zero reports no death, which is why the tests
// report kills through KillOne.
class FakeEnemyHealth : public kit::EnemyHealth {
 public:
  void ApplyDamage(const kit::DamageInfo& hit) override { hitPoints -= hit.amount; }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
};

// A mission scene with only what the controller reads: the texts, the panels, the player,
// spawn points and a template that records the enemies it makes.
class MissionFixture : public ::testing::Test {
 protected:
  // Returns a controller that is active but not yet ticked. The level is stored first and the root
  // stays inactive until the last reference is in place, so that whatever the controller does on
  // activation finds a complete scene. Callers tick once before they read the mission's state.
  GameManager& Begin(int level, int spawnPoints = 4) {
    ArchiveData::GetInstance().SetCurrentLevel(level);
    platform::GameObject& root = engine.CreateGameObject("GameManager");
    root.SetActive(false);
    GameManager& manager = root.AddComponent<GameManager>();
    manager.levels = ShippedLevels();
    manager.player = &engine.CreateGameObject("Player").AddComponent<FakePlayer>();
    manager.timeText = &engine.CreateGameObject("Time").AddComponent<platform::Text>();
    manager.health_Text = &engine.CreateGameObject("Health").AddComponent<platform::Text>();
    manager.enemyKilledText = &engine.CreateGameObject("Kills").AddComponent<platform::Text>();
    manager.secondObjectiveText = &engine.CreateGameObject("Obj2").AddComponent<platform::Text>();
    manager.thirdObjectiveText = &engine.CreateGameObject("Obj3").AddComponent<platform::Text>();
    manager.firstObjectiveText = &engine.CreateGameObject("Obj1").AddComponent<platform::Text>();
    manager.levelCompletePanel = &engine.CreateGameObject("LevelComplete");
    manager.levelFailPanel = &engine.CreateGameObject("LevelFail");
    // The character at index 4 of the name, its digit, picks the member that receives the star:
    // Star2 goes to star_2.
    for (const char* name : {"Star1", "Star2", "Star3"}) {
      platform::GameObject& star = engine.CreateGameObject(name);
      star.SetActive(false);
      (name[4] == '1' ? manager.star_1 : name[4] == '2' ? manager.star_2 : manager.star_3) = &star;
    }
    manager.skyboxMaterials = {"Sky0", "Sky1", "Sky2"};
    for (int i = 0; i < 7; ++i) {
      manager.environments.emplace_back(&engine.CreateGameObject("Env" + std::to_string(i)));
    }
    // Starts and spawner groups are added in level order, so entry 0 belongs to level 1. With four
    // points, a group's children stand at z = 10, 11, 12 and 13.
    for (int l = 1; l <= manager.levels->Count(); ++l) {
      platform::GameObject& start = engine.CreateGameObject("Start" + std::to_string(l));
      start.transform.SetPosition({static_cast<float>(l), 0.0f, 0.0f});
      manager.playerSpawnPoints.emplace_back(&start);
      platform::GameObject& group = engine.CreateGameObject("Spawner" + std::to_string(l));
      for (int p = 0; p < spawnPoints; ++p) {
        engine.CreateGameObject("Point" + std::to_string(p), &group)
            .transform.SetPosition({0.0f, 0.0f, static_cast<float>(10 + p)});
      }
      group.SetActive(false);
      manager.enemySpawners.emplace_back(&group);
    }
    // The template notes its enemies in spawned in the order they are made, so the vector's size
    // tells how many have come out so far. It captures the fixture, so it must not be called after
    // the fixture is gone.
    manager.enemiesObjects.push_back(
        [this](platform::Engine& e, glm::vec3 at) -> platform::GameObject& {
          platform::GameObject& enemy = e.CreateGameObject("Enemy");
          enemy.transform.SetPosition(at);
          spawned.emplace_back(&enemy.AddComponent<FakeEnemyHealth>());
          return enemy;
        });
    root.SetActive(true);
    return manager;
  }

  void Run(float seconds) {
    // The small margin absorbs rounding in the summed steps. For 0.2 seconds 12 frames are due,
    // but a sum that ended just below 0.2 would let a thirteenth through.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      engine.Tick(kFrame);
    }
  }

  // Kills one enemy the way the kit does: its registry removal reports the death.
  void KillOne(GameManager& manager) {
    ++killed;
    manager.OnEnemyDeath();
  }

  platform::Engine engine;
  std::vector<platform::Ref<FakeEnemyHealth>> spawned;
  int killed = 0;
};

TEST(GameManagerText, SecondToMinute) {
  // The cases sit on both sides of a carry: 59 still fits the seconds, 60 turns into 01:00, and
  // 330 is 5 times 60 plus 30. Both fields are padded to two digits.
  const std::pair<int, const char*> cases[] = {{0, "00:00"},   {9, "00:09"},   {59, "00:59"},
                                               {60, "01:00"},  {330, "05:30"}, {600, "10:00"},
                                               {3599, "59:59"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(GameManager::SecondToMinute(seconds), text);
  }
}

TEST_F(MissionFixture, EnemyForceFollowsTheLevel) {
  struct Case {
    int level;
    float health;
    float damage;
    int total;
    int atOnce;
  };
  // The rows sit at the edges of the steps: the number at once rises at levels 10, 20 and 30, and
  // the total jumps from 32 to 40 between 24 and 25. Damage in the rows is 0.02 times the level up
  // to 5 and 0.15 times the level from 6 on, so level 6 gives 0.90 and level 30 gives 4.50.
  const Case cases[] = {
      {1, 20, 0.02f, 5, 3},    {5, 60, 0.10f, 10, 3},   {6, 160, 0.90f, 11, 3},
      {9, 235, 1.35f, 14, 3},  {10, 260, 1.50f, 15, 4}, {19, 585, 2.85f, 19, 4},
      {20, 610, 3.00f, 30, 5}, {24, 710, 3.60f, 32, 5}, {25, 735, 3.75f, 40, 5},
      {29, 835, 4.35f, 40, 5}, {30, 860, 4.50f, 40, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A plain local outside any engine is enough here, because the force is worked out from the
    // level without a scene.
    GameManager manager;
    manager.level = c.level;
    manager.InitEnemyParameters();
    EXPECT_FLOAT_EQ(manager.enemyHealth, c.health);
    EXPECT_NEAR(manager.enemydamage, c.damage, 1e-5f);
    EXPECT_EQ(manager.totalEnemies, c.total);
    EXPECT_EQ(manager.eachPerEnemy, c.atOnce);
  }
}

TEST_F(MissionFixture, LevelOneWavesAndTheWin) {
  GameManager& manager = Begin(1);
  engine.Tick(kFrame);
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);
  EXPECT_EQ(manager.totalEnemies, 5);
  Run(1.9f);
  EXPECT_TRUE(spawned.empty());
  // One frame and 1.9 seconds have passed without an enemy; 0.2 seconds more carry the clock past
  // the two-second mark, where the first wave comes out. Its size is the level's limit of three at
  // once.
  Run(0.2f);
  ASSERT_EQ(spawned.size(), 3u);
  // Each spawned enemy got the level's health bonus.
  EXPECT_FLOAT_EQ(spawned.front()->hitPoints, 120.0f);
  // Replacements arrive inside the death report, with no tick between. The first two deaths bring
  // the count to 4 and 5; the third adds nobody because the level's total of five is reached.
  KillOne(manager);
  EXPECT_EQ(spawned.size(), 4u);
  KillOne(manager);
  EXPECT_EQ(spawned.size(), 5u);
  KillOne(manager);
  EXPECT_EQ(spawned.size(), 5u);  // all five are out
  // The fourth death leaves one enemy of five, and that is what switches bullet time on. The
  // mission itself goes on until the fifth.
  KillOne(manager);
  EXPECT_TRUE(manager.activateBulletTime);
  engine.Tick(kFrame);
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);
  KillOne(manager);
  engine.Tick(kFrame);
  EXPECT_EQ(manager.CurState(), GameStatu::SUCCESS);
  EXPECT_TRUE(manager.levelCompletePanel->ActiveSelf());
  EXPECT_EQ(manager.enemyKilledText->text, "5/5");
}

TEST_F(MissionFixture, SpawnPointsAreUsedEvenly) {
  GameManager& manager = Begin(1, 4);
  Run(2.1f);
  KillOne(manager);
  KillOne(manager);
  // In spite of its name, unusedT counts how often each point was used. Three enemies of the first
  // wave and two replacements make five over four points, so one point serves twice. Sorting
  // leaves open which one it is.
  std::vector<int> uses = manager.unusedT;
  std::sort(uses.begin(), uses.end());
  EXPECT_EQ(uses, (std::vector<int>{1, 1, 1, 2}));
}

TEST_F(MissionFixture, TimeRunsOutAfterTheLastWholeSecondShows) {
  GameManager& manager = Begin(1);
  engine.Tick(kFrame);
  // The clock text drops the fraction: 0.9 less one frame is about 0.88 and shows as 00:00,
  // although the mission still has time to run.
  manager.remainingTime = 0.9f;
  engine.Tick(kFrame);
  EXPECT_EQ(manager.timeText->text, "00:00");
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);
  // The loop ends with the tick that takes the time to zero or below. The loss is declared one
  // tick later, which leaves the player that last frame.
  while (manager.remainingTime > 0.0f) {
    engine.Tick(kFrame);
  }
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);  // the frame that used up the time
  engine.Tick(kFrame);
  EXPECT_EQ(manager.CurState(), GameStatu::FAILD);
  EXPECT_TRUE(manager.levelFailPanel->ActiveSelf());
}

TEST_F(MissionFixture, AWinInTheFrameTheTimeRunsOutIsAWin) {
  GameManager& manager = Begin(1);
  engine.Tick(kFrame);
  // Both endings are due in the same tick: all enemies are out and dead, and no time is left. The
  // test fixes the order of the checks, with the win ahead of the loss.
  manager.enemyGenerated = manager.enemyKilled = manager.totalEnemies;
  manager.remainingTime = 0.0f;
  engine.Tick(kFrame);
  EXPECT_EQ(manager.CurState(), GameStatu::SUCCESS);
  EXPECT_FALSE(manager.isLevelFail);
}

TEST_F(MissionFixture, PauseFreezesTheClockAndTheFailCheck) {
  GameManager& manager = Begin(1);
  engine.Tick(kFrame);
  manager.isLevelPause = true;
  engine.SetTimeScale(0.0f);
  const float left = manager.remainingTime;
  manager.remainingTime = 0.0f;  // even with no time left, a paused mission does not fail
  Run(1.0f);
  EXPECT_EQ(manager.CurState(), GameStatu::INGAME);
  // The time is put back so that the second run can test the clock itself: a second's worth of
  // frames at time scale zero must take nothing off it.
  manager.remainingTime = left;
  Run(1.0f);
  EXPECT_FLOAT_EQ(manager.remainingTime, left);
}

TEST_F(MissionFixture, ALevelOutsideTheCampaignFailsInItsFirstFrame) {
  // Begin places starts and spawners for the catalogue's levels, and 31 lies outside them. The
  // controller must still get through its set-up, falling back to the first environment and the
  // closing text.
  GameManager& manager = Begin(31);
  engine.Tick(kFrame);
  EXPECT_EQ(manager.firstObjectiveText->text, "Mission Complete");
  EXPECT_EQ(manager.secondObjectiveText->text, "");
  EXPECT_EQ(manager.CurState(), GameStatu::FAILD);
  EXPECT_TRUE(manager.environments[0]->ActiveSelf());
}

TEST_F(MissionFixture, EveryLevelSetsUpItsLookObjectivesAndForce) {
  const LevelCatalogue& levels = *ShippedLevels();
  for (int level = 1; level <= levels.Count(); ++level) {
    SCOPED_TRACE(level);
    // Each level gets an engine of its own, which ends with the loop pass. Two controllers alive
    // together would clash with the single-instance rule, and the later one would remove itself.
    platform::Engine run;
    ArchiveData::GetInstance().SetCurrentLevel(level);
    // Unlike in Begin, the object is already active when the controller is added, and the
    // catalogue follows afterwards. The test therefore relies on the level being set up in the
    // first tick and not on activation. Texts, panels and player are left unset, so set-up has to
    // work without them.
    GameManager& manager = run.CreateGameObject("GameManager").AddComponent<GameManager>();
    manager.levels = ShippedLevels();
    manager.skyboxMaterials = {"Sky0", "Sky1", "Sky2"};
    for (int i = 0; i < 7; ++i) {
      manager.environments.emplace_back(&run.CreateGameObject("Env" + std::to_string(i)));
    }
    run.Tick(kFrame);
    const GameManager::LevelLayout& layout = levels.LayoutOf(level);
    const GameManager::LevelMission& mission = levels.MissionOf(level);
    const platform::RenderSettings& render = run.Get<platform::RenderSettings>();
    EXPECT_EQ(render.fog, layout.fog);
    // The layout's sky is an index into the three materials given above, so their order matters.
    EXPECT_EQ(render.skybox, manager.skyboxMaterials[static_cast<std::size_t>(layout.sky)]);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(manager.environments[static_cast<std::size_t>(i)]->ActiveSelf(),
                i == layout.environment);
    }
    EXPECT_FLOAT_EQ(manager.totalTime, static_cast<float>(mission.totalTime));
    EXPECT_GT(manager.remainingTime, 0.0f);
    EXPECT_GT(manager.totalEnemies, 0);
    EXPECT_EQ(manager.CurState(), GameStatu::INGAME);
  }
  // Spot checks against the layout table.
  EXPECT_EQ(levels.LayoutOf(3).fogColor, "#FFFFFFFF");
  EXPECT_FLOAT_EQ(levels.LayoutOf(17).fogDensity, 0.02f);
  EXPECT_FALSE(levels.LayoutOf(30).fog);
  EXPECT_EQ(levels.LayoutOf(29).environment, 5);
  EXPECT_EQ(levels.MissionOf(11).secondObjective, "Target Time->2:00");
}

TEST_F(MissionFixture, StarsKeepTheBestRating) {
  struct Case {
    const char* name;
    int level;
    float seconds;  // the time the mission took
    float hitPoints;
    int headShots;
    int stored;
    int expected;
  };
  // A finished mission earns one star and one more for each of its two further objectives, and a
  // saved rating is never lowered. Level 1 in 61 seconds at full health misses the time and earns
  // 2; 60 seconds with 60 hit points meets both limits exactly and earns 3. The 59.5 rows show
  // that hit points are not rounded up to 60. With 3 already saved, a run that meets nothing still
  // leaves 3.
  const Case cases[] = {
      {"level 1, 61 s, full health", 1, 61, 100, 0, 0, 2},
      {"level 1, 61 s, three saved", 1, 61, 100, 0, 3, 3},
      {"level 1, both met", 1, 60, 60, 0, 0, 3},
      {"level 2, 1 head shot, 59.5 HP", 2, 100, 59.5f, 1, 0, 1},
      {"level 2, 1 head shot, 59.5 HP, two saved", 2, 100, 59.5f, 1, 2, 2},
      {"level 6, exactly 60 HP and 5 head shots", 6, 300, 60, 5, 0, 3},
      {"level 3, 80 s, 2 head shots", 3, 80, 100, 2, 0, 1},
      {"level 3, 80 s, 2 head shots, two saved", 3, 80, 100, 2, 2, 2},
      {"three saved, nothing met", 9, 300, 1, 0, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine run;
    ArchiveData::GetInstance().SetLevleStarsNum(c.level, c.stored);
    GameManager manager;
    manager.levels = ShippedLevels();
    FakePlayer& player = run.CreateGameObject("Player").AddComponent<FakePlayer>();
    player.hitPoints = c.hitPoints;
    manager.player = &player;
    manager.level = c.level;
    manager.InitMissions();
    // InitMissions has to come first because it sets totalTime. The time spent is expressed
    // through what is left, so that total less remaining gives back the seconds of the case.
    manager.remainingTime = manager.totalTime - c.seconds;
    manager.headShots = c.headShots;
    manager.EvaluateStars();
    EXPECT_EQ(ArchiveData::GetInstance().GetLevleStarsNum(c.level), c.expected);
  }
}

TEST_F(MissionFixture, KillNoticesAreReusedOldestFirst) {
  GameManager& manager = Begin(1);
  std::vector<KillInfoTips*> tips;
  for (int i = 0; i < 2; ++i) {
    platform::GameObject& object = engine.CreateGameObject("Tip" + std::to_string(i));
    KillInfoTips& tip = object.AddComponent<KillInfoTips>();
    tip.dieName = &engine.CreateGameObject("Die", &object).AddComponent<platform::Text>();
    object.SetActive(false);
    // The list holds the notices that are free. Showing one takes it off the front, so with two in
    // the list a third kill finds it empty and is dropped.
    manager.killInfoList.emplace_back(&tip);
    tips.push_back(&tip);
  }
  engine.Tick(kFrame);
  manager.ShowKillerInfoNormal("Rebel", KillType::Sniper);
  manager.ShowKillerInfoNormal("Heavy", KillType::Grenda);
  manager.ShowKillerInfoNormal("Ignored", KillType::ShotGun);  // every notice is showing
  EXPECT_EQ(tips[0]->dieName->text, "Rebel");
  EXPECT_EQ(tips[1]->dieName->text, "Heavy");
  EXPECT_TRUE(manager.killInfoList.empty());
  // Once their time is up, the notices hide and go back on the list in the order they were shown,
  // so the first one is again next in line.
  Run(KillInfoTips::kShowSeconds + 0.1f);
  EXPECT_FALSE(tips[0]->gameObject().ActiveSelf());
  ASSERT_EQ(manager.killInfoList.size(), 2u);
  EXPECT_EQ(manager.killInfoList.front().Get(), tips[0]);
  EXPECT_EQ(KillInfoTips::GotTypeNum(KillType::Sniper), 2);
  EXPECT_EQ(KillInfoTips::GotTypeNum(KillType::Grenda), 1);
  EXPECT_EQ(KillInfoTips::GotTypeNum(KillType::ShotGun), 0);
}

TEST_F(MissionFixture, AutoFireSavedOnHidesTheFireButtonsFromTheStart) {
  ArchiveData::GetInstance().SetAutoShootIsOn(true);
  platform::GameObject& root = engine.CreateGameObject("GameManager");
  // The root stays inactive until the buttons are assigned, since activation alone, without a
  // tick, must read the saved setting and hide them.
  root.SetActive(false);
  GameManager& manager = root.AddComponent<GameManager>();
  manager.fireButton = &engine.CreateGameObject("Fire");
  manager.fireButton1 = &engine.CreateGameObject("Fire1");
  root.SetActive(true);
  EXPECT_TRUE(manager.IsAutoAttack());
  EXPECT_FALSE(manager.fireButton->ActiveSelf());
  EXPECT_FALSE(manager.fireButton1->ActiveSelf());
}

TEST_F(MissionFixture, ASecondControllerRemovesItself) {
  GameManager& first = Begin(1);
  platform::GameObject& other = engine.CreateGameObject("Other");
  other.AddComponent<GameManager>();
  // After one tick the whole object of the second controller is gone, not just its component, and
  // Instance still refers to the first.
  engine.Tick(kFrame);
  EXPECT_EQ(GameManager::Instance.Get(), &first);
  EXPECT_EQ(engine.Find("Other"), nullptr);
}

}  // namespace
