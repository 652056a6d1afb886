/*
 * Runs a BasicPlayer inside an engine and checks its damage, death, restart, last hit, hit marker
 * and slow motion. The fixture installs a game that writes the player's reports into a shared
 * Calls record, which tests read and reset to separate one phase from the next. Tests move time by
 * ticking: RunGame waits on the game clock, which follows the time scale, and RunReal on the real
 * clock. The waits are picked to fall just before or just after the durations in TestValues, so
 * changing those values means changing the waits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/Game.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicPlayer.h"
#include "platform/engine/Engine.h"

using kit::basic::BasicPlayer;
using kit::basic::PlayerValues;

namespace {

// Waits advance in whole frames, so one can overshoot by up to a frame, about 0.017 s. The margins
// around the tested durations are larger than that.
constexpr float kFrame = 1.0f / 60.0f;

// What the player told the game, in order.
struct Calls {
  std::vector<float> health;
  int levelFails = 0;
  // Both kinds of report in one list, since the separate records cannot show whether the health
  // report or the level failure came first.
  std::vector<std::string> order;
  bool failStopsTime = false;  // behave as the game's fail sequence, which stops game time
};

// Keeps references to the record and the engine, so both must outlive it.
class RecordingGame : public kit::Game {
 public:
  RecordingGame(Calls& calls, platform::Engine& engine) : calls_(calls), engine_(engine) {}
  void UpdatePlayerHealth(float hitPoints) override {
    calls_.health.push_back(hitPoints);
    // The cast drops the fraction, so 0.5 hit points are listed as "health 0"; the exact value is
    // in the health list.
    calls_.order.push_back("health " + std::to_string(static_cast<int>(hitPoints)));
  }
  void ShowLevelFail() override {
    ++calls_.levelFails;
    calls_.order.push_back("fail");
    if (calls_.failStopsTime) {
      // Runs inside the player's own ApplyDamage call, so anything the player does to the time
      // scale afterwards would overwrite this stop.
      engine_.SetTimeScale(0.0f);
    }
  }

 private:
  Calls& calls_;
  platform::Engine& engine_;
};

PlayerValues TestValues() {
  PlayerValues values;
  values.maximumHitPoints = 100.0f;
  values.restartSeconds = 0.5f;
  values.invulnerableSeconds = 2.0f;
  values.slowMotionScale = 0.25f;
  values.hitMarkerSeconds = 0.3f;
  values.damageIndicatorSeconds = 1.0f;
  return values;
}

struct PlayerFixture : ::testing::Test {
  // The order of these members matters. The record is declared before the engine so that it is
  // destroyed after it, because the game handed to the engine's KitWorld refers to it. The object
  // and the player are created from the engine and must follow it.
  Calls calls;
  platform::Engine engine;
  platform::GameObject& object = engine.CreateGameObject("Player");
  BasicPlayer& player = object.AddComponent<BasicPlayer>(TestValues());

  PlayerFixture() {
    // The player already exists when the game is set, so its reports have to reach a game that was
    // installed after it.
    engine.Get<kit::KitWorld>().SetGame(std::make_unique<RecordingGame>(calls, engine));
    engine.Tick(kFrame);
  }

  // Ticks frames of kFrame real seconds until seconds have passed.
  void RunReal(double seconds) {
    const double end = engine.GetTime().realtimeSinceStartup + seconds;
    while (engine.GetTime().realtimeSinceStartup < end) {
      engine.Tick(kFrame);
    }
  }
  // The same on the game clock.
  void RunGame(double seconds) {
    // The game clock stands still at a time scale of 0, so this loop would never end during a
    // pause; RunReal is the one to use there. At a scale of 0.25 it takes four times as many
    // frames.
    const double end = engine.GetTime().time + seconds;
    while (engine.GetTime().time < end) {
      engine.Tick(kFrame);
    }
  }
  [[nodiscard]] float Scale() const { return engine.GetTime().timeScale; }
};

}  // namespace

TEST_F(PlayerFixture, StartsFullFromItsValues) {
  platform::GameObject& other = engine.CreateGameObject("Other");
  PlayerValues values = TestValues();
  values.maximumHitPoints = 80.0f;
  const BasicPlayer& weaker = other.AddComponent<BasicPlayer>(values);
  EXPECT_EQ(weaker.maximumHitPoints, 80.0f);
  // No frame has run since the component was added, so the full hit points must be there as soon
  // as AddComponent returns.
  EXPECT_EQ(weaker.hitPoints, 80.0f);
  EXPECT_TRUE(player.AcceptsInput());
}

TEST_F(PlayerFixture, EachDropIsReportedAndDeathFailsTheLevelOnce) {
  player.ApplyDamage(30.0f, nullptr, false);
  player.ApplyDamage(25.0f, nullptr, true);
  EXPECT_FLOAT_EQ(player.hitPoints, 45.0f);
  // 45 - 60 would be -15; the result is held at 0, and 0 is also what the game is told.
  player.ApplyDamage(60.0f, nullptr, false);
  EXPECT_EQ(player.hitPoints, 0.0f);
  EXPECT_TRUE(player.IsDead());
  EXPECT_FALSE(player.AcceptsInput());
  // Hits on a dead player change nothing and tell the game nothing.
  player.ApplyDamage(10.0f, nullptr, false);
  // Gives a report delayed to the next frame the chance to show up before the counts are checked.
  engine.Tick(kFrame);
  EXPECT_EQ(calls.health, (std::vector<float>{70.0f, 45.0f, 0.0f}));
  EXPECT_EQ(calls.levelFails, 1);
  EXPECT_EQ(calls.order.back(), "fail");
  // The empty health bar must be reported before the level fails.
  EXPECT_EQ(calls.order[calls.order.size() - 2], "health 0");
}

TEST_F(PlayerFixture, AmountsAtTheEdges) {
  struct Case {
    const char* name;
    float start;
    float amount;
    float left;
    bool reported;
    bool dead;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Death comes below one hit point, not at zero: 100 - 99 leaves 1 and lives, while 100 - 99.5
  // leaves 0.5, which stays in hitPoints but counts as dead. NaN needs its own case because every
  // ordered comparison with it is false, so a check such as amount <= 0 lets it through.
  const Case cases[] = {
      {"one hit point left lives", 100.0f, 99.0f, 1.0f, true, false},
      {"below one dies", 100.0f, 99.5f, 0.5f, true, true},
      {"overkill stops at zero", 40.0f, 150.0f, 0.0f, true, true},
      {"zero is no hit", 100.0f, 0.0f, 100.0f, false, false},
      {"negative does not heal", 50.0f, -10.0f, 50.0f, false, false},
      {"not a number is no hit", 100.0f, nan, 100.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new player, since a dead one ignores further hits. They all report to the
    // same record.
    platform::GameObject& other = engine.CreateGameObject(c.name);
    BasicPlayer& p = other.AddComponent<BasicPlayer>(TestValues());
    p.hitPoints = c.start;
    // Reset just before the hit, so the counts below belong to this one call.
    calls = {};
    p.ApplyDamage(c.amount, nullptr, false);
    EXPECT_FLOAT_EQ(p.hitPoints, c.left);
    EXPECT_EQ(calls.health.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(calls.levelFails, c.dead ? 1 : 0);
    EXPECT_EQ(p.IsDead(), c.dead);
  }
}

TEST_F(PlayerFixture, RestartHoldsThenShieldsThenTakesDamageAgain) {
  player.ApplyDamage(100.0f, nullptr, false);
  ASSERT_EQ(calls.levelFails, 1);
  // Clears the reports of the first death; from here on levelFails counts the new life.
  calls = {};
  player.Restart();
  EXPECT_TRUE(player.restarting);
  EXPECT_EQ(player.hitPoints, 100.0f);
  EXPECT_FALSE(player.AcceptsInput());
  // This hit lands during the hold. Its lack of effect is checked further down, together with that
  // of the hit during the shield.
  player.ApplyDamage(20.0f, nullptr, false);

  // 0.6 s passes the 0.5 s hold and is well inside the 2 s shield.
  RunGame(0.6);  // past restartSeconds
  EXPECT_FALSE(player.restarting);
  EXPECT_TRUE(player.AcceptsInput());
  EXPECT_TRUE(player.IsInvulnerable());
  player.ApplyDamage(20.0f, nullptr, false);
  EXPECT_EQ(player.hitPoints, 100.0f);
  // Also shows that Restart fills the hit points without reporting them to the game.
  EXPECT_TRUE(calls.health.empty());

  // With the 0.6 s before it this makes 2.7 s, which is past the shield whether its 2 s count from
  // the restart or from the end of the hold.
  RunGame(2.1);  // past invulnerableSeconds
  EXPECT_FALSE(player.IsInvulnerable());
  player.ApplyDamage(20.0f, nullptr, false);
  EXPECT_EQ(calls.health, (std::vector<float>{80.0f}));
  // A new life fails the level again when it ends.
  player.ApplyDamage(100.0f, nullptr, false);
  EXPECT_EQ(calls.levelFails, 1);
}

TEST_F(PlayerFixture, RestartOfAnInactivePlayerIsNotLeftHolding) {
  object.SetActive(false);
  player.Restart();
  // A flag left set here would block input for good, because AcceptsInput is false while
  // restarting.
  EXPECT_FALSE(player.restarting);
  object.SetActive(true);
  player.Restart();
  object.SetActive(false);  // mid-restart
  object.SetActive(true);
  EXPECT_FALSE(player.restarting);
  // Cutting the hold short does not cost the player the shield that follows it.
  EXPECT_TRUE(player.IsInvulnerable());
}

TEST_F(PlayerFixture, TheLastHitPointsAtItsAttackerForAWhile) {
  platform::GameObject& enemy = engine.CreateGameObject("Enemy");
  enemy.transform.SetPosition({0.0f, 0.0f, 10.0f});
  object.transform.SetPosition({0.0f, 0.0f, 2.0f});
  player.ApplyDamage(10.0f, &enemy.transform, true);
  ASSERT_TRUE(player.LastHit());
  const kit::basic::PlayerHit& hit = *player.LastHit();
  EXPECT_EQ(hit.attacker.Get(), &enemy.transform);
  // The direction runs from the player to the attacker: z 10 minus z 2 gives (0, 0, 8), scaled to
  // length 1.
  EXPECT_NEAR(hit.direction.z, 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(hit.direction), 1.0f, 1e-6f);
  EXPECT_TRUE(hit.melee);
  EXPECT_TRUE(player.DamageIndicatorVisible());

  engine.Destroy(enemy);
  // The reference to the attacker empties when the enemy is destroyed, while the position was
  // stored with the hit and stays usable.
  EXPECT_FALSE(player.LastHit()->attacker);
  EXPECT_EQ(player.LastHit()->attackerPosition.z, 10.0f);

  // 0.9 s and then 1.1 s in total lie on either side of the 1 s in TestValues.
  RunGame(0.9);
  EXPECT_TRUE(player.DamageIndicatorVisible());
  RunGame(0.2);
  EXPECT_FALSE(player.DamageIndicatorVisible());

  player.ApplyDamage(10.0f, nullptr, false);  // no attacker: no direction
  // The zero vector must replace the direction of the hit before it, not leave it standing.
  EXPECT_EQ(player.LastHit()->direction, glm::vec3(0.0f));
}

TEST_F(PlayerFixture, HitMarkerShowsForItsGameSeconds) {
  EXPECT_FALSE(player.HitMarkerVisible());
  player.UpdateHitTime();
  EXPECT_TRUE(player.HitMarkerVisible());
  // 0.25 s is 15 frames; even one frame more gives 0.267 s, still below the 0.3 s of the marker.
  RunGame(0.25);
  EXPECT_TRUE(player.HitMarkerVisible());
  RunGame(0.1);
  EXPECT_FALSE(player.HitMarkerVisible());
}

TEST_F(PlayerFixture, SlowMotionLastsRealSecondsThenRestoresTheScaleItFound) {
  // Starts from a scale other than 1, so restoring what was found can be told from resetting to
  // normal speed.
  engine.SetTimeScale(0.8f);
  player.StartSlowMotion(1.0f);
  EXPECT_TRUE(player.IsSlowMotion());
  // The configured scale is set as it is, not multiplied by the one found, which would give 0.2.
  EXPECT_EQ(Scale(), 0.25f);
  const double gameStart = engine.GetTime().time;
  RunReal(0.9);
  EXPECT_EQ(Scale(), 0.25f);
  // Only a quarter of the real time passed in the game: the wait is on the real clock.
  EXPECT_LT(engine.GetTime().time - gameStart, 0.3);
  RunReal(0.2);
  EXPECT_FALSE(player.IsSlowMotion());
  EXPECT_EQ(Scale(), 0.8f);
}

TEST_F(PlayerFixture, SlowMotionCalledAgainExtendsAndKeepsTheFirstScale) {
  player.StartSlowMotion(1.0f);
  RunReal(0.5);
  player.StartSlowMotion(1.0f);  // now ends 1.5 s after the first call
  player.StartSlowMotion(0.2f);  // ends sooner: changes nothing
  // Now 1.2 s after the first call: past its own end at 1.0 s, but before the extended end at 1.5
  // s. The next wait reaches 1.6 s.
  RunReal(0.7);
  EXPECT_EQ(Scale(), 0.25f);
  RunReal(0.4);
  // The second call came while the scale was 0.25. Had it stored that as the scale to restore,
  // time would stay slow.
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PlayerFixture, SlowMotionNeverLastsLongerThanItsBoundOfRealTime) {
  player.StartSlowMotion(1000.0f);
  // 1000 s were asked for, so ending near this bound shows that the request was cut down.
  RunReal(BasicPlayer::kMaxSlowMotionSeconds - 0.1);
  EXPECT_TRUE(player.IsSlowMotion());
  player.StartSlowMotion(1000.0f);  // extends to the bound from now, no further
  RunReal(BasicPlayer::kMaxSlowMotionSeconds + 0.1);
  EXPECT_FALSE(player.IsSlowMotion());
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(PlayerFixture, SlowMotionLeavesAPauseAlone) {
  engine.SetTimeScale(0.0f);
  // Starting the effect here would set the scale to 0.25 and so break the pause.
  player.StartSlowMotion(1.0f);
  EXPECT_FALSE(player.IsSlowMotion());
  EXPECT_EQ(Scale(), 0.0f);

  // A pause that comes during the effect stays when the effect ends.
  engine.SetTimeScale(1.0f);
  player.StartSlowMotion(1.0f);
  engine.SetTimeScale(0.0f);
  // Outlasts the 1 s effect on the real clock while the game clock stands still. Its end must not
  // write back the 1.0 it found at the start.
  RunReal(1.2);
  EXPECT_FALSE(player.IsSlowMotion());
  EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(PlayerFixture, DeathEndsSlowMotionBeforeTheFailSequenceStopsTime) {
  player.StartSlowMotion(2.0f);
  player.ApplyDamage(100.0f, nullptr, false);
  // No frame has run since the fatal hit, so the effect must end within ApplyDamage.
  EXPECT_FALSE(player.IsSlowMotion());
  EXPECT_EQ(Scale(), 1.0f);
  player.StartSlowMotion(1.0f);  // the dead get none
  EXPECT_EQ(Scale(), 1.0f);

  // The first player is dead and can start no slow motion, so a second one is needed.
  platform::GameObject& other = engine.CreateGameObject("Second");
  BasicPlayer& second = other.AddComponent<BasicPlayer>(TestValues());
  calls.failStopsTime = true;
  second.StartSlowMotion(2.0f);
  second.ApplyDamage(100.0f, nullptr, false);
  // Longer than the 2 s asked for, so a restore still pending from the effect would have come by
  // now.
  RunReal(2.5);
  EXPECT_EQ(Scale(), 0.0f);  // the fail sequence's stop stands
}

TEST_F(PlayerFixture, SlowMotionEndsWithThePlayer) {
  struct Case {
    const char* name;
    std::function<void(platform::Engine&, platform::GameObject&, BasicPlayer&)> end;
  };
  // Four ways for a player to stop running, each of which must give the time scale back.
  const Case cases[] = {
      {"object destroyed",
       [](platform::Engine& e, platform::GameObject& o, BasicPlayer&) { e.Destroy(o); }},
      {"component destroyed",
       [](platform::Engine& e, platform::GameObject&, BasicPlayer& p) { e.Destroy(p); }},
      {"object deactivated",
       [](platform::Engine&, platform::GameObject& o, BasicPlayer&) { o.SetActive(false); }},
      {"component disabled",
       [](platform::Engine&, platform::GameObject&, BasicPlayer& p) { p.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::GameObject& other = engine.CreateGameObject(c.name);
    BasicPlayer& p = other.AddComponent<BasicPlayer>(TestValues());
    p.StartSlowMotion(1.0f);
    ASSERT_EQ(Scale(), 0.25f);
    // Lets the effect run for a frame before it is cut off.
    engine.Tick(kFrame);
    c.end(engine, other, p);
    engine.Tick(kFrame);  // a destruction asked for in a frame lands at its end
    EXPECT_EQ(Scale(), 1.0f);
    // Nothing left running puts a scale back later.
    engine.SetTimeScale(0.5f);
    RunReal(1.2);
    EXPECT_EQ(Scale(), 0.5f);
    // The next case expects to find, and get back, a scale of 1.
    engine.SetTimeScale(1.0f);
  }
}

TEST_F(PlayerFixture, SlowMotionEndsWithTheScene) {
  engine.GetScenes().RegisterScene("Next", [](platform::Engine&) {});
  // Five seconds are far more than the single frame run below, so the end of the effect can come
  // only from the scene change.
  player.StartSlowMotion(5.0f);
  ASSERT_EQ(Scale(), 0.25f);
  ASSERT_TRUE(engine.GetScenes().LoadScene("Next"));
  engine.Tick(kFrame);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "Next");
  EXPECT_EQ(Scale(), 1.0f);
}
