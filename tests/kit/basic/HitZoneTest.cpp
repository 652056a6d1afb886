/*
 * Checks how a hit on one zone of an enemy turns into damage on the enemy itself: the amount is
 * scaled by the zone's multiplier, the body and force are replaced, and a player's killing head
 * shot is counted once. The first tests wire a zone by hand to a health component that records
 * what it receives, so the passed DamageInfo can be read field by field. The later ones take a
 * built enemy from the EnemyRange fixture, send hits through kit::Damage and read hit points and
 * counted calls. A group of ray casts checks which zone a level shot meets first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "kit/Damage.h"
#include "kit/support/EnemyRange.h"
#include "platform/physics/SphereCollider.h"

namespace {

using enemyrange::EnemyRange;
using enemyrange::FakePlayer;
using kit::DamageInfo;
using kit::basic::BasicEnemyAI;
using kit::basic::BasicHitZone;

// --- What a zone passes on -----------------------------------------------------------------

class StubAI : public kit::EnemyAI {};

class RecordingHealth : public kit::EnemyHealth {
 public:
  // Subtracts without a floor at zero and keeps a copy of the hit in order of arrival, so a test
  // sees both how many hits came through and what each one held.
  void ApplyDamage(const DamageInfo& hit) override {
    hitPoints -= hit.amount;
    hits.push_back(hit);
  }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
  std::vector<DamageInfo> hits;
};

// The zone sits on a child of the object that holds the AI, the health and the body, so what it
// needs from the enemy has to be found above it. Members are built in the order they are written:
// engine must stay first and root must come before piece.
struct ZoneFixture : ::testing::Test {
  platform::Engine engine;
  platform::GameObject& root = engine.CreateGameObject("Enemy");
  StubAI& ai = root.AddComponent<StubAI>();
  RecordingHealth& health = root.AddComponent<RecordingHealth>();
  platform::Rigidbody& body = root.AddComponent<platform::Rigidbody>();
  platform::GameObject& piece = engine.CreateGameObject("Head", &root);
  BasicHitZone& zone = piece.AddComponent<BasicHitZone>();
  platform::GameObject& elsewhere = engine.CreateGameObject("Elsewhere");
  platform::Rigidbody& otherBody = elsewhere.AddComponent<platform::Rigidbody>();

  ZoneFixture() {
    body.isKinematic = true;
    zone.enemy = &ai;
    zone.multiplier = 4.0f;
    zone.bodyForce = 150.0f;
  }

  // A hit with every field set, the last two to values the zone must replace.
  DamageInfo FullHit() {
    DamageInfo hit;
    hit.amount = 10.0f;
    hit.attackDirection = {0.0f, 0.0f, 1.0f};
    hit.attackerPosition = {1.0f, 2.0f, 3.0f};
    hit.attacker = &elsewhere.transform;
    hit.byPlayer = true;
    hit.explosion = true;
    hit.sniper = true;
    hit.hitBody = &otherBody;
    hit.bodyForce = 999.0f;
    return hit;
  }
};

// 10 times the multiplier 4 gives 40. The body goes in as otherBody and comes out as the root's,
// and the force goes in as 999 and comes out as 150, so neither can have been copied through.
TEST_F(ZoneFixture, PassesTheFirstSevenFieldsScaledWithItsOwnBodyAndForce) {
  zone.ApplyDamage(FullHit());
  ASSERT_EQ(health.hits.size(), 1u);
  const DamageInfo& passed = health.hits[0];
  EXPECT_FLOAT_EQ(passed.amount, 40.0f);
  EXPECT_EQ(passed.attackDirection, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(passed.attackerPosition, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(passed.attacker, &elsewhere.transform);
  EXPECT_TRUE(passed.byPlayer);
  EXPECT_TRUE(passed.explosion);
  EXPECT_TRUE(passed.sniper);
  EXPECT_EQ(passed.hitBody, &body) << "the body the zone is attached to";
  EXPECT_FLOAT_EQ(passed.bodyForce, 150.0f);
}

// A body set on the zone wins over the one above it. FullHit names the same otherBody, so it takes
// the test before this one, where that incoming body is replaced, to tell the two sources apart.
TEST_F(ZoneFixture, AZoneWithABodyOfItsOwnPassesThatOne) {
  zone.body = &otherBody;
  zone.ApplyDamage(FullHit());
  ASSERT_EQ(health.hits.size(), 1u);
  EXPECT_EQ(health.hits[0].hitBody, &otherBody);
}

TEST_F(ZoneFixture, FindsItsEnemyAboveItWhenNoneIsSet) {
  zone.enemy = nullptr;
  zone.ApplyDamage(FullHit());
  EXPECT_EQ(health.hits.size(), 1u);
  // The enemy that was found is also stored in the zone's field, not just used for this one hit.
  EXPECT_EQ(zone.enemy, &ai);
}

// --- Head, chest and limbs on a built enemy ------------------------------------------------

struct ZoneCase {
  // Also becomes the suffix of the test's name, so it must be unique in the list and hold no
  // spaces or punctuation.
  const char* name;
  const char* zone;
  float amount;
  bool byPlayer;
  bool explosion;
  // What is left of 100 after scaling. It goes below zero when the hit is larger than needed,
  // because the health is not clamped.
  float hitPointsLeft;
  int headShots;
};

// GoogleTest finds this by the argument's type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.name; }

// EnemyRange is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class ZoneHit : public EnemyRange, public ::testing::WithParamInterface<ZoneCase> {};

// The test kind: 100 hit points; head x4, chest x1, limbs x0.5.
TEST_P(ZoneHit, ScalesDamageAndCountsOnlyAPlayersKillingHeadShot) {
  const ZoneCase& c = GetParam();
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(kFrame);
  DamageInfo hit = PlayerShot(c.amount, player, {0.0f, 0.0f, -1.0f});
  // Both flags are overwritten after the shot is built, so one shot can also stand for a hit by an
  // enemy or by an explosion.
  hit.byPlayer = c.byPlayer;
  hit.explosion = c.explosion;
  kit::Damage(Zone(enemy, c.zone).gameObject(), hit);
  EXPECT_FLOAT_EQ(Health(enemy).hitPoints, c.hitPointsLeft);
  EXPECT_EQ(Count("OnHeadShotKill"), c.headShots);
  if (c.headShots > 0) {
    // Compares the whole log, so a counted head shot must make exactly these two calls, with the
    // killer's info first.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ShowKillerInfoNormal Rebel Normal", "OnHeadShotKill"}));
  }
}

// A head hit of 10 costs 40 and leaves 60; a leg hit of 10 costs 5 and leaves 95. HeadKill is the
// edge: 25 times 4 is exactly 100, and 0 points left counts as a kill. LimbKill takes 125 and
// kills without a head shot. The last two kill through the head with 120, but each has one flag
// that rules the count out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneHit,
    ::testing::Values(ZoneCase{"Head", "Head", 10.0f, true, false, 60.0f, 0},
                      ZoneCase{"Chest", "Chest", 10.0f, true, false, 90.0f, 0},
                      ZoneCase{"Limb", "Legs", 10.0f, true, false, 95.0f, 0},
                      ZoneCase{"HeadKill", "Head", 25.0f, true, false, 0.0f, 1},
                      ZoneCase{"LimbKill", "Legs", 250.0f, true, false, -25.0f, 0},
                      ZoneCase{"HeadKillByAnEnemy", "Head", 30.0f, false, false, -20.0f, 0},
                      ZoneCase{"HeadKillByAnExplosion", "Head", 30.0f, true, true, -20.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The first head hit deals 200, kills and counts; the second lands on a dead enemy and adds
// nothing. The other enemy dies from 500 on the chest, so its later head hit strikes a corpse: the
// count stays at 1 and that head's flag stays false.
TEST_F(EnemyRange, AHeadShotKillCountsOnceAndACorpseNever) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& headShot = Enemy({0.0f, 0.0f, 0.0f});
  BasicEnemyAI& corpse = Enemy({3.0f, 0.0f, 0.0f});
  Run(kFrame);
  const DamageInfo hit = PlayerShot(50.0f, player, {0.0f, 0.0f, -1.0f});
  kit::Damage(Zone(headShot, "Head").gameObject(), hit);
  kit::Damage(Zone(headShot, "Head").gameObject(), hit);
  kit::Damage(Zone(corpse, "Chest").gameObject(), PlayerShot(500.0f, player, {0.0f, 0.0f, -1.0f}));
  kit::Damage(Zone(corpse, "Head").gameObject(), hit);
  EXPECT_EQ(Count("OnHeadShotKill"), 1);
  EXPECT_TRUE(Zone(headShot, "Head").HeadShotCounted());
  EXPECT_FALSE(Zone(corpse, "Head").HeadShotCounted());
}

// A head whose later rules (distance, slow motion) refuse every head shot.
class RefusingHead : public BasicHitZone {
 public:
  // Mutable because CountsAsHeadShot is const and still has to append to it.
  mutable std::vector<float> asked;  // the amounts of the hits it was asked about

 protected:
  [[nodiscard]] bool CountsAsHeadShot(const DamageInfo& hit) const override {
    asked.push_back(hit.amount);
    return false;
  }
};

// 30 times 4 is 120, so the enemy dies although the head refuses: the refusal touches the count,
// not the damage. The recorded amount is 30 and not 120, which shows that the question is put with
// the unscaled hit.
TEST_F(EnemyRange, AHeadMayRefuseToCountAKillingHit) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  platform::GameObject& helmet = engine.CreateGameObject("Helmet", &enemy.gameObject());
  auto& head = helmet.AddComponent<RefusingHead>();
  head.enemy = &enemy;
  head.multiplier = 4.0f;
  // Without a sound the zone would not be a head, as the next test shows, and the count would stay
  // at 0 for that reason rather than because of the refusal.
  head.headShotSound = &headShot;
  Run(kFrame);
  kit::Damage(head.gameObject(), PlayerShot(30.0f, player, {0.0f, 0.0f, -1.0f}));
  EXPECT_FALSE(Health(enemy).IsAlive());
  EXPECT_EQ(head.asked, (std::vector<float>{30.0f})) << "asked once, with the hit as it came";
  EXPECT_EQ(Count("OnHeadShotKill"), 0);
}

// The sound pointer is what makes a zone a head. With it cleared the multiplier still applies, so
// 30 becomes 120 and kills, but no head shot is counted.
TEST_F(EnemyRange, AZoneWithoutAHeadShotSoundIsNoHead) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Zone(enemy, "Head").headShotSound = nullptr;
  Run(kFrame);
  kit::Damage(Zone(enemy, "Head").gameObject(), PlayerShot(30.0f, player, {0.0f, 0.0f, -1.0f}));
  EXPECT_FALSE(Health(enemy).IsAlive());
  EXPECT_EQ(Count("OnHeadShotKill"), 0);
}

// --- Shots meet the zones, not the capsule inside them -------------------------------------

struct RayCase {
  const char* name;
  // Only x and z are used. The y comes from height, which keeps the ray level.
  glm::vec3 from;
  float height;
  const char* zone;
};

void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

class ZoneRay : public EnemyRange, public ::testing::WithParamInterface<RayCase> {};

TEST_P(ZoneRay, AShotAtAHeightMeetsItsZoneFirst) {
  const RayCase& c = GetParam();
  Enemy({0.0f, 0.0f, 0.0f});
  Run(kFrame);
  const glm::vec3 origin{c.from.x, c.height, c.from.z};
  const glm::vec3 at{0.0f, c.height, 0.0f};
  // The mask leaves only the enemy layer and triggers are ignored, so what comes back is the
  // nearest solid collider of the enemy along the ray.
  const std::optional<platform::RaycastHit> hit =
      physics.Raycast(origin, at - origin, 100.0f, platform::LayerBit(kLayerEnemy),
                      platform::QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->Name(), c.zone);
  // The object must also carry a hit zone, so a collider without one, such as the capsule, cannot
  // pass.
  EXPECT_NE(hit->gameObject()->GetComponent<BasicHitZone>(), nullptr);
}

// The heights also probe near the edges: 1.55 is still chest from the side while 1.7 is head from
// the front, and 0.05 just above the floor still meets the legs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneRay,
    ::testing::Values(RayCase{"HeadFromTheFront", {0.0f, 0.0f, 20.0f}, 1.7f, "Head"},
                      RayCase{"ChestFromTheFront", {0.0f, 0.0f, 20.0f}, 1.2f, "Chest"},
                      RayCase{"LegsFromTheFront", {0.0f, 0.0f, 20.0f}, 0.4f, "Legs"},
                      RayCase{"ChestFromTheSide", {20.0f, 0.0f, 0.0f}, 1.55f, "Chest"},
                      RayCase{"HeadFromBehind", {0.0f, 0.0f, -20.0f}, 1.75f, "Head"},
                      RayCase{"LegsFromBehind", {0.0f, 0.0f, -20.0f}, 0.05f, "Legs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyRange, ADamageOnAZoneReachesTheEnemyScaled) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(kFrame);
  // Takes the collider, as a ray hit would supply it, where the tests above hand kit::Damage a
  // game object. The scaling is the same: 10 times 4 leaves 60 of 100.
  auto& head = *enemy.gameObject().FindChild("Head")->GetComponent<platform::Collider>();
  EXPECT_GT(kit::Damage(head, PlayerShot(10.0f, player, {0.0f, 0.0f, -1.0f})).taken, 0);
  EXPECT_FLOAT_EQ(Health(enemy).hitPoints, 60.0f);
}

}  // namespace
