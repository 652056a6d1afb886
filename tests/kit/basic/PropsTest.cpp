/*
 * Checks what damage does to props: a hanging object falls, a breakable one breaks, and barrels
 * and mines blow up and hurt what is in reach. PropRange adds prop builders to the EnemyRange
 * fixture, which brings the engine, physics, enemies and player. A test places its props, hits one
 * through ApplyDamage or through kit::Damage on a collider, then runs time and reads the results.
 * Explosions wait for a fuse, so time must run between the hit and the count. Probes make blasts
 * countable, as each blast that reaches one adds an entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "kit/Damage.h"
#include "kit/basic/BasicBreakableObject.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicExplosiveObject.h"
#include "kit/basic/BasicFallingObject.h"
#include "kit/basic/BasicMine.h"
#include "kit/support/EnemyRange.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

namespace {

using enemyrange::EnemyRange;
using enemyrange::FakePlayer;
using kit::basic::BasicEnemyAI;
using kit::basic::BasicExplosiveObject;

// Keeps every plain hit it takes.
class Probe : public kit::Damageable {
 public:
  // Has no hit points to lose, so it stays in place through several blasts and records each one's
  // amount in order.
  void ApplyDamage(float amount) override { hits.push_back(amount); }
  std::vector<float> hits;
};

struct PropRange : EnemyRange {
  // The default cube is 0.6 m high, so a prop centred at y 0.3 rests on ground at height 0. The
  // barrel positions and the landing height of the lamp rely on this.
  platform::Collider& Box(platform::GameObject& object, glm::vec3 size = glm::vec3(0.6f)) {
    auto& box = object.AddComponent<platform::BoxCollider>();
    box.SetSize(size);
    return box;
  }
  platform::GameObject& Prop(const char* name, glm::vec3 at) {
    platform::GameObject& object = engine.CreateGameObject(name);
    object.SetLayer(kLayerScenery);
    object.transform.SetPosition(at);
    return object;
  }
  // A barrel whose blast (radius 4) reaches the next one 3 m away, but not one 5 m away.
  BasicExplosiveObject& Barrel(glm::vec3 at) {
    platform::GameObject& object = Prop("Barrel", at);
    Box(object);
    auto& barrel = object.AddComponent<BasicExplosiveObject>();
    // The tests do sums with these 30 hit points, such as 20 and then 10 to set a barrel off.
    barrel.hitPoints = 30.0f;
    barrel.blastRadius = 4.0f;
    barrel.blastDamage = 100.0f;
    return barrel;
  }
  Probe& ProbeAt(glm::vec3 at) {
    platform::GameObject& object = Prop("Probe", at);
    Box(object, glm::vec3(0.2f));
    return object.AddComponent<Probe>();
  }
  // The component's object must already have a collider, since the result is dereferenced without
  // a check.
  static platform::Collider& ColliderOf(platform::Component& c) {
    return *c.gameObject().GetComponent<platform::Collider>();
  }
};

// --- Falling and breakable objects ---------------------------------------------------------

TEST_F(PropRange, AFallingObjectHangsUntilHitThenFalls) {
  platform::GameObject& lamp = Prop("Lamp", {0.0f, 5.0f, 0.0f});
  Box(lamp);
  auto& falling = lamp.AddComponent<kit::basic::BasicFallingObject>();
  // Time has to pass before the hit to show that gravity alone does not bring it down.
  Run(1.0f);
  EXPECT_FLOAT_EQ(lamp.transform.Position().y, 5.0f);

  kit::DamageInfo hit;
  hit.amount = 1.0f;
  EXPECT_GT(kit::Damage(ColliderOf(falling), hit).taken, 0);
  EXPECT_TRUE(falling.HasFallen());
  // Half a second of free fall at 9.81 m/s² covers about 1.2 m, which takes the lamp from 5 m to
  // below 4 m.
  Run(0.5f);
  EXPECT_LT(lamp.transform.Position().y, 4.0f);
  Run(2.0f);
  EXPECT_NEAR(lamp.transform.Position().y, 0.3f, 0.05f) << "landed on the ground";
}

TEST_F(PropRange, ABreakableObjectBreaksOnceItsHitPointsRunOut) {
  platform::GameObject& crate = Prop("Crate", {0.0f, 1.0f, 5.0f});
  Box(crate, glm::vec3(1.0f));
  platform::GameObject& visual = engine.CreateGameObject("Whole", &crate);
  platform::GameObject& debris = engine.CreateGameObject("Debris", &crate);
  debris.SetActive(false);
  auto& source = crate.AddComponent<platform::AudioSource>();
  // Keeps the source from playing by itself, which would add to the play count checked at the end.
  source.playOnAwake = false;
  auto& breakable = crate.AddComponent<kit::basic::BasicBreakableObject>();
  breakable.hitPoints = 20.0f;
  breakable.visual = &visual;
  breakable.brokenVisual = &debris;
  breakable.breakSound = &engine.Get<platform::Audio>().AddClip("crate_break", 0.5f);
  // The ray starts at the origin and meets the crate's front face at z 4.5, so it tells whether
  // the collider still blocks.
  const auto rayHitsCrate = [&] {
    return physics.Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f).has_value();
  };

  breakable.ApplyDamage(10.0f);
  EXPECT_FALSE(breakable.IsBroken());
  EXPECT_TRUE(rayHitsCrate());
  // Exactly uses up the 20 hit points: reaching 0 is enough to break. The effects are checked
  // without a frame in between.
  breakable.ApplyDamage(10.0f);
  EXPECT_TRUE(breakable.IsBroken());
  EXPECT_FALSE(rayHitsCrate()) << "its collider no longer blocks";
  EXPECT_FALSE(visual.ActiveSelf());
  EXPECT_TRUE(debris.ActiveSelf());
  breakable.ApplyDamage(10.0f);
  EXPECT_EQ(engine.Get<platform::Audio>().Played().size(), 1u) << "broke once";
}

// --- Explosive objects ---------------------------------------------------------------------

TEST_F(PropRange, BarrelsSetEachOtherOffInAChainEachOnce) {
  BasicExplosiveObject& first = Barrel({0.0f, 0.3f, 0.0f});
  // Held by Ref because the barrels disappear in their own blasts; a Ref then tests false, where a
  // plain reference would dangle.
  const platform::Ref<BasicExplosiveObject> second = &Barrel({3.0f, 0.3f, 0.0f});
  const platform::Ref<BasicExplosiveObject> third = &Barrel({6.0f, 0.3f, 0.0f});
  // 5 m from the third barrel, which is outside the 4 m radius.
  BasicExplosiveObject& apart = Barrel({11.0f, 0.3f, 0.0f});
  // Within reach of each of the three in the chain, out of reach of the fourth.
  Probe& probe = ProbeAt({3.0f, 0.3f, 2.0f});

  first.ApplyDamage(20.0f);
  EXPECT_FALSE(first.IsPrimed()) << "10 hit points left";
  first.ApplyDamage(10.0f);
  EXPECT_TRUE(first.IsPrimed());
  EXPECT_TRUE(probe.hits.empty()) << "a fuse, not a blast inside the hit";
  Run(2.0f);
  EXPECT_EQ(probe.hits.size(), 3u) << "three blasts, one each";
  EXPECT_FALSE(second);
  EXPECT_FALSE(third);
  EXPECT_FALSE(apart.IsPrimed());
  Run(2.0f);
  EXPECT_EQ(probe.hits.size(), 3u) << "the chain has ended";
}

TEST_F(PropRange, BarrelsThatAllReachEachOtherStillGoOffOnceEach) {
  BasicExplosiveObject& a = Barrel({0.0f, 0.3f, 0.0f});
  Barrel({2.0f, 0.3f, 0.0f});
  // Makes a triangle with sides of about 2 m, so each blast reaches both other barrels, including
  // one already primed or gone off. The count of three shows that none is triggered twice.
  Barrel({1.0f, 0.3f, 1.7f});
  Probe& probe = ProbeAt({1.0f, 0.3f, 0.6f});
  kit::DamageInfo hit;
  hit.amount = 100.0f;
  kit::Damage(ColliderOf(a), hit);
  Run(2.0f);
  EXPECT_EQ(probe.hits.size(), 3u);
}

TEST_F(PropRange, ABlastFallsOffWithDistanceAndStopsAtWalls) {
  BasicExplosiveObject& barrel = Barrel({0.0f, 0.3f, 0.0f});
  // Widened so that all three probes, at 2, 6 and 5 m, lie within reach. Distance then cannot be
  // why the shielded one is spared.
  barrel.blastRadius = 8.0f;
  barrel.blastDamage = 80.0f;
  Probe& near = ProbeAt({2.0f, 0.3f, 0.0f});
  // Placed on the opposite side from the near probe, so neither stands in the other's line to the
  // barrel.
  Probe& far = ProbeAt({-6.0f, 0.3f, 0.0f});
  Probe& shielded = ProbeAt({0.0f, 0.3f, 5.0f});
  // Stands halfway between the barrel and the shielded probe, and is wide and high enough to cover
  // the straight line between them.
  Wall({0.0f, 1.0f, 2.5f}, {3.0f, 2.0f, 0.3f});
  barrel.ApplyDamage(30.0f);
  Run(1.0f);
  ASSERT_EQ(near.hits.size(), 1u);
  ASSERT_EQ(far.hits.size(), 1u);
  EXPECT_GT(near.hits[0], far.hits[0]);
  EXPECT_LT(near.hits[0], 80.0f);
  EXPECT_TRUE(shielded.hits.empty()) << "behind the wall";
}

TEST_F(PropRange, ABlastHitsAnEnemyOnceAsAnExplosionAndThePlayerOnce) {
  BasicExplosiveObject& barrel = Barrel({0.0f, 0.3f, 0.0f});
  barrel.blastRadius = 6.0f;
  barrel.blastDamage = 60.0f;
  BasicEnemyAI& hurt = Enemy({3.0f, 0.0f, 0.0f});
  BasicEnemyAI& killed = Enemy({-1.0f, 0.0f, 0.0f});
  Health(killed).hitPoints = 10.0f;
  FakePlayer& player = Player({0.0f, 0.0f, -3.0f});  // behind them, unseen
  Run(kFrame);
  barrel.ApplyDamage(30.0f);
  Run(1.0f);
  // Four colliders in reach, one share of the blast: less than its full damage.
  EXPECT_LT(Health(hurt).hitPoints, 100.0f);
  EXPECT_GT(Health(hurt).hitPoints, 40.0f);
  // Comparing the whole list also shows that the enemy who was merely hurt caused no report.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowKillerInfoNormal Rebel Explosion"}));
  EXPECT_EQ(player.damage.size(), 1u);
  EXPECT_EQ(Count("OnHeadShotKill"), 0);
}

// A barrel and a mine blow up as a grenade does: the player's effects show the blast where
// the prop stood and sound it from there.
TEST_F(PropRange, BarrelsAndMinesAreSeenAndHeardBlowingUp) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  kit::basic::EffectsValues values;
  values.explosionClip = "test_boom";
  audio.AddClip(values.explosionClip, 1.0f);
  FakePlayer& player = Player({0.0f, 0.0f, -30.0f});
  auto& effects = player.gameObject().AddComponent<kit::basic::BasicEffects>(values);
  // The blasts are shown through the effects the player points to, so this link must be set before
  // a prop goes off.
  player.effects = &effects;
  BasicExplosiveObject& barrel = Barrel({-6.0f, 0.3f, 0.0f});
  platform::GameObject& mineObject = Prop("Mine", {6.0f, 0.05f, 0.0f});
  Box(mineObject, {0.3f, 0.1f, 0.3f});
  auto& mine = mineObject.AddComponent<kit::basic::BasicMine>();
  Run(kFrame);
  struct Case {
    const char* name;
    kit::Damageable* prop;
    glm::vec3 centre;
    float radius;
  };
  // The radii are copied now because each prop is gone after its blast. The two stand 12 m apart,
  // so the barrel's 4 m blast leaves the mine for its own case.
  const Case cases[] = {{"barrel", &barrel, {-6.0f, 0.3f, 0.0f}, barrel.blastRadius},
                        {"mine", &mine, {6.0f, 0.05f, 0.0f}, mine.blastRadius}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both logs are emptied for each case, so the single record and the last sound belong to this
    // prop.
    effects.ClearRecent();
    audio.ClearLog();
    c.prop->ApplyDamage(1000.0f);
    Run(2.0f);
    ASSERT_EQ(effects.Recent().size(), 1u);
    const kit::basic::EffectRecord& blast = effects.Recent().back();
    EXPECT_EQ(blast.kind, kit::basic::EffectKind::Explosion);
    EXPECT_NEAR(glm::length(blast.point - c.centre), 0.0f, 1e-4f);
    // For an explosion the record's distance carries the blast radius.
    EXPECT_FLOAT_EQ(blast.distance, c.radius);
    ASSERT_TRUE(audio.WasPlayed("test_boom"));
    EXPECT_NEAR(glm::length(audio.Played().back().placement.position - c.centre), 0.0f, 1e-4f);
  }
}

// --- Mines ---------------------------------------------------------------------------------

class MineAmount : public PropRange, public ::testing::WithParamInterface<float> {};

TEST_P(MineAmount, DetonatesOnAnyDamageOnce) {
  platform::GameObject& object = Prop("Mine", {0.0f, 0.05f, 0.0f});
  const platform::Ref<platform::GameObject> alive = &object;
  Box(object, {0.3f, 0.1f, 0.3f});
  auto& mine = object.AddComponent<kit::basic::BasicMine>();
  FakePlayer& player = Player({1.0f, 0.0f, 0.0f});
  Run(kFrame);

  kit::DamageInfo hit;
  hit.amount = GetParam();
  kit::Damage(ColliderOf(mine), hit);
  EXPECT_TRUE(mine.IsPrimed());
  // A second hit on a primed mine must not add a second blast, which the damage count below would
  // show.
  mine.ApplyDamage(GetParam());
  Run(0.5f);
  EXPECT_EQ(player.damage.size(), 1u);
  EXPECT_FALSE(alive) << "gone with its blast";
  Run(1.0f);
  EXPECT_EQ(player.damage.size(), 1u);
}

// Zero is included because a mine goes off on any hit, even one that carries no damage.
INSTANTIATE_TEST_SUITE_P(Amounts, MineAmount, ::testing::Values(0.0f, 0.5f, 1000.0f));

}  // namespace
