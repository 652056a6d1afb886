/*
 * Checks when a kill through the head zone counts as a head shot and when it starts the player's
 * slow motion. A replacement game and a recording player log what they are told, in order, while
 * HeadShotRule spawns the enemy and builds the killing hit. Tests set the bullet-time flag and the
 * zone's chance and then deal the damage through the zone, so the zone's own rule decides. The
 * last test kills by ragdoll instead and uses the plain EnemyRange with its usual game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "kit/Damage.h"
#include "kit/basic/BasicWeaponRules.h"
#include "kit/support/EnemyRange.h"

namespace {

using enemyrange::EnemyRange;
using kit::DamageInfo;
using kit::basic::BasicEnemyAI;
using kit::basic::BasicHitZone;

// The game as the head-shot rule meets it: whether it asks for bullet time, and what it heard.
class HeadShotGame : public kit::Game {
 public:
  // Keeps references, not copies: entries land in the fixture's own list, and a test can change
  // the flag after the game has been installed.
  HeadShotGame(std::vector<std::string>& calls, const bool& bulletTime)
      : calls_(calls), bulletTime_(bulletTime) {}
  void ShowKillerInfoNormal(std::string_view, kit::KillKind kind) override {
    // Indexed by the value of the kill kind, so the names must stay in the order of that enum.
    static constexpr const char* kKinds[] = {"Normal", "Explosion", "Sniper"};
    calls_.push_back(std::string("kill ") + kKinds[static_cast<int>(kind)]);
  }
  void OnHeadShotKill() override { calls_.push_back("head shot"); }
  [[nodiscard]] bool activateBulletTime() const override { return bulletTime_; }

 private:
  std::vector<std::string>& calls_;
  const bool& bulletTime_;
};

class SlowMotionPlayer : public kit::Player {
 public:
  std::vector<float> slowMotions;
  void ApplyDamage(float, platform::Transform*, bool) override {}
  void UpdateHitTime() override {}
  void StartSlowMotion(float realSeconds) override { slowMotions.push_back(realSeconds); }
};

class HeadShotRule : public EnemyRange {
 protected:
  HeadShotRule() {
    // Takes the place of the game the base fixture works with, so calls reads "kill Normal" here
    // and not "ShowKillerInfoNormal Rebel Normal". The world owns the new game.
    world.SetGame(std::make_unique<HeadShotGame>(calls, bulletTime));
    platform::GameObject& object = engine.CreateGameObject("Shooter");
    object.SetLayer(kLayerPlayer);
    shooter = &object.AddComponent<SlowMotionPlayer>();
  }

  // A killing hit on the head of an enemy standing at the origin, from distance away.
  DamageInfo KillingHit(float distance, bool explosion = false) const {
    DamageInfo hit;
    hit.amount = 1000.0f;
    hit.byPlayer = true;
    hit.explosion = explosion;
    hit.attackerPosition =
        Zone(*enemy, "Head").transform().Position() + glm::vec3(0.0f, 0.0f, distance);
    hit.attackDirection = {0.0f, 0.0f, -1.0f};
    return hit;
  }
  // Kept out of the constructor so that a test can set bulletTime before the enemy exists. The
  // single frame lets the enemy start.
  void Spawn() {
    enemy = &Enemy({0.0f, 0.0f, 0.0f});
    Run(kFrame);
  }

  bool bulletTime = false;
  SlowMotionPlayer* shooter = nullptr;
  BasicEnemyAI* enemy = nullptr;
};

struct RangeCase {
  const char* name;
  float distance;
  bool explosion;
  bool headShot;
};
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class HeadShotRange : public HeadShotRule, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(HeadShotRange, OnlyAKillFromCloserThanFifteenUnitsAndNoBlastCounts) {
  const RangeCase& c = GetParam();
  Spawn();
  kit::Damage(Zone(*enemy, "Head").gameObject(), KillingHit(c.distance, c.explosion));
  EXPECT_FALSE(Health(*enemy).IsAlive());
  // The kill is reported in all cases, and before any head shot, since the lists are compared in
  // order.
  std::vector<std::string> expected = {c.explosion ? "kill Explosion" : "kill Normal"};
  if (c.headShot) {
    expected.push_back("head shot");
  }
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Zone(*enemy, "Head").HeadShotCounted(), c.headShot);
}

// The limit itself is outside: 0.01 short of kHeadShotRange counts and exactly that distance does
// not. The grenade is near enough, so the explosion flag alone rules it out.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadShotRange,
    ::testing::Values(RangeCase{"Close", 3.0f, false, true},
                      RangeCase{"JustInside", kit::basic::kHeadShotRange - 0.01f, false, true},
                      RangeCase{"AtFifteen", kit::basic::kHeadShotRange, false, false},
                      RangeCase{"Far", 80.0f, false, false},
                      RangeCase{"Grenade", 3.0f, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SlowMotionCase {
  const char* name;
  float chance;
  bool bulletTime;
  bool slowMotion;
};
void PrintTo(const SlowMotionCase& c, std::ostream* out) { *out << c.name; }

class HeadShotSlowMotion : public HeadShotRule,
                           public ::testing::WithParamInterface<SlowMotionCase> {};

TEST_P(HeadShotSlowMotion, StartsThePlayersSlowMotionByChanceOrAlwaysInBulletTime) {
  const SlowMotionCase& c = GetParam();
  // Set before the enemy's first frame, so both possible moments of reading the flag, at the start
  // or at the hit, see the same value.
  bulletTime = c.bulletTime;
  Spawn();
  BasicHitZone& head = Zone(*enemy, "Head");
  head.slowMotionChance = c.chance;
  head.slowMotionTime = 2.5f;
  kit::Damage(head.gameObject(), KillingHit(5.0f));
  EXPECT_EQ(shooter->slowMotions, c.slowMotion ? std::vector<float>{2.5f} : std::vector<float>{});
  // Bullet time overrides the configured chance in the zone itself: -1 has become 1 after the hit.
  if (c.bulletTime) {
    EXPECT_FLOAT_EQ(head.slowMotionChance, 1.0f);
  }
  EXPECT_EQ(calls.back(), "head shot") << "counted after the slow motion";
}

// Chances of -1 and 1 leave nothing to luck, so the outcome is the same on each run.
INSTANTIATE_TEST_SUITE_P(Cases, HeadShotSlowMotion,
                         ::testing::Values(SlowMotionCase{"Never", -1.0f, false, false},
                                           SlowMotionCase{"Always", 1.0f, false, true},
                                           SlowMotionCase{"BulletTime", -1.0f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second hit is just as strong and as near as the first but meets a dead enemy. Neither the
// count nor the slow motion may repeat.
TEST_F(HeadShotRule, AZoneCountsItsHeadShotOnce) {
  Spawn();
  BasicHitZone& head = Zone(*enemy, "Head");
  head.slowMotionChance = 1.0f;
  kit::Damage(head.gameObject(), KillingHit(5.0f));
  kit::Damage(head.gameObject(), KillingHit(5.0f));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "head shot"), 1);
  EXPECT_EQ(shooter->slowMotions.size(), 1u);
}

// The bullet camera kills by a ragdoll death: the game hears of it as of any kill, once.
TEST_F(EnemyRange, ARagdollDeathKillsALivingEnemyOnce) {
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(kFrame);
  Health(enemy).RagdollDeath(nullptr, {0.0f, 0.0f, 30.0f});
  EXPECT_FALSE(Health(enemy).IsAlive());
  EXPECT_TRUE(Health(enemy).IsDead());
  // A second call on the dead enemy must leave the log with its one entry.
  Health(enemy).RagdollDeath(nullptr, {0.0f, 0.0f, 30.0f});
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowKillerInfoNormal Rebel Normal"}));
  // Longer than the enemy's removal delay of 2 s, so from here on the test reads the log and no
  // longer touches the enemy.
  Run(3.0f);
  EXPECT_EQ(Count("OnEnemyDeath"), 1);
}

}  // namespace
