/*
 * Sets off blasts in a small scene of fake enemies, barrels, walls and players, and checks who was
 * hurt, by how much and in what order. Each test builds its objects in the fixture's engine, calls
 * Explode, then reads what the fakes recorded. Explode has finished the whole chain by the time it
 * returns, so results are read without ticking the engine. The chain tests also read the Blasts
 * object held by the engine, whose count keeps growing from one Explode to the next.
 */
#include "kit/basic/Blast.h"

#include <gtest/gtest.h>

#include "kit/support/WeaponFakes.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {
namespace {

using weaponrange::FakeBarrel;
using weaponrange::FakeEnemy;
using weaponrange::FakeZone;

class BlastTest : public ::testing::Test {
 protected:
  static constexpr float kRadius = 8.0f;
  static constexpr float kDamage = 200.0f;

  // Declared before the engine so that it is destroyed after it: the barrels living in the engine
  // keep a pointer to this journal.
  weaponrange::Journal journal;
  platform::Engine engine;

  FakeEnemy& Enemy(const std::string& name, glm::vec3 position) {
    return weaponrange::MakeEnemy(engine, name, position);
  }
  void Wall(glm::vec3 position, glm::vec3 size) { weaponrange::MakeWall(engine, position, size); }

  FakeBarrel& Barrel(const std::string& name, glm::vec3 position) {
    platform::GameObject& object = engine.CreateGameObject(name);
    object.transform.SetPosition(position);
    // The 0.5 radius matters to the chain test, since reach is measured to the surface: a barrel
    // centred at 5 begins at 4.5.
    object.AddComponent<platform::SphereCollider>().SetRadius(0.5f);
    FakeBarrel& barrel = object.AddComponent<FakeBarrel>();
    // All barrels of a test write to one journal, which is what makes the order between different
    // barrels visible.
    barrel.journal = &journal;
    return barrel;
  }
};

TEST_F(BlastTest, DamageFallsOffWithDistanceToTheNearestSurface) {
  struct Case {
    const char* name;
    float centre;  // distance of the enemy's centre; its body reaches 0.5 nearer
    float damage;
  };
  // Damage falls linearly from the full 200 at the surface to nothing at the radius. With the
  // centre at 2.5 the surface is 2 away, so 200 * (1 - 2 / 8) = 150 is due; at 8.5 the surface is
  // exactly 8 away and nothing is left.
  const Case cases[] = {
      {"touching", 0.5f, kDamage},        {"a quarter out", 2.5f, kDamage * 0.75f},
      {"half way", 4.5f, kDamage * 0.5f}, {"at the edge", kRadius + 0.5f, 0.0f},
      {"beyond", kRadius + 2.0f, 0.0f},
  };
  std::vector<FakeEnemy*> enemies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each on its own bearing, so none shelters another.
    const float angle = static_cast<float>(i) * 1.2f;
    enemies.push_back(
        &Enemy(cases[i].name, cases[i].centre * glm::vec3(std::cos(angle), 0.0f, std::sin(angle))));
  }
  Explode(engine, glm::vec3(0.0f), kRadius, kDamage, 0.0f, nullptr, true);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(enemies[i]->Taken(), cases[i].damage, 0.01f);
    // Allows no hit as well as one, because an enemy at the edge or beyond may either be skipped
    // or be given a hit of zero.
    EXPECT_LE(enemies[i]->hits.size(), 1u);
  }
}

TEST_F(BlastTest, TheHitNamesAnExplosionFromThePoint) {
  platform::GameObject& thrower = engine.CreateGameObject("Thrower");
  FakeEnemy& enemy = Enemy("Enemy", {3.0f, 0.0f, 0.0f});
  // The blast is away from both the origin and the thrower, so a hit that reported either of those
  // as its source position would fail. The enemy lies further along x than the blast, hence the
  // direction of +1.
  Explode(engine, {1.0f, 0.0f, 0.0f}, kRadius, kDamage, 5.0f, &thrower.transform, true);
  ASSERT_EQ(enemy.hits.size(), 1u);
  const DamageInfo& hit = enemy.hits[0];
  EXPECT_TRUE(hit.explosion);
  EXPECT_TRUE(hit.byPlayer);
  EXPECT_FALSE(hit.sniper);
  EXPECT_EQ(hit.attacker.Get(), &thrower.transform);
  EXPECT_EQ(hit.attackerPosition, glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(hit.attackDirection.x, 1.0f, 1e-5f);
}

TEST_F(BlastTest, AWallShelters) {
  FakeEnemy& open = Enemy("Open", {-4.0f, 0.0f, 0.0f});
  FakeEnemy& behind = Enemy("Behind", {4.0f, 0.0f, 0.0f});
  // The wall fills x from 1.9 to 2.1, between the blast and the enemy whose body starts at 3.5.
  // The open enemy stands equally far on the other side, which shows that distance alone does not
  // spare the other.
  Wall({2.0f, 0.0f, 0.0f}, {0.2f, 4.0f, 4.0f});
  Explode(engine, glm::vec3(0.0f), kRadius, kDamage, 0.0f, nullptr, true);
  EXPECT_GT(open.Taken(), 0.0f);
  EXPECT_TRUE(behind.hits.empty());
}

// The ground under a blast (its top face at y = 0) shelters nothing; a wall the blast goes off
// against still shelters what stands behind it.
TEST_F(BlastTest, TheSurfaceABlastSitsOnSheltersNothingButAWallItTouchesDoes) {
  Wall({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
  struct Case {
    const char* name;
    glm::vec3 blast;
  };
  const Case cases[] = {
      {"on the ground", {0.0f, 0.0f, 0.0f}},
      {"a hair under", {0.0f, -0.01f, 0.0f}},
      {"a hair over", {0.0f, 0.01f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both enemies are placed relative to the blast, so the three cases differ only in how the
    // blast lies to the ground's top face: on it, 0.01 inside it or 0.01 above it.
    FakeEnemy& near = Enemy("Near", c.blast + glm::vec3(1.5f, 1.0f, 0.0f));
    FakeEnemy& far = Enemy("Far", c.blast + glm::vec3(0.0f, 1.0f, -2.7f));
    Explode(engine, c.blast, kRadius, kDamage, 0.0f, nullptr, true);
    EXPECT_GT(near.Taken(), 0.0f);
    EXPECT_GT(far.Taken(), 0.0f);
    // Switched off so that the enemies of one case cannot be hit by, or stand in the way of, the
    // blasts that follow.
    near.gameObject().SetActive(false);
    far.gameObject().SetActive(false);
  }
  Wall({2.1f, 1.0f, 0.0f}, {0.2f, 4.0f, 4.0f});
  FakeEnemy& behind = Enemy("Behind", {4.0f, 1.0f, 0.0f});
  // The wall's near face is at x = 2.0, only 0.02 from the blast. That is about as close as the
  // ground was in the cases above, yet this surface lies between the blast and the enemy and has
  // to block it.
  Explode(engine, {1.98f, 1.0f, 0.0f}, kRadius, kDamage, 0.0f, nullptr, true);
  EXPECT_TRUE(behind.hits.empty());
}

TEST_F(BlastTest, AnEnemyTakesItOnceAndWholeWhateverItsHitZones) {
  FakeEnemy& enemy = Enemy("Enemy", {2.0f, 0.0f, 0.0f});
  std::vector<FakeZone*> zones;
  for (float y : {0.0f, 0.8f, 1.6f}) {
    platform::GameObject& zone = engine.CreateGameObject("Zone", &enemy.gameObject());
    zone.SetLayer(kLayerEnemy);
    zone.transform.SetLocalPosition({0.0f, y, 0.0f});
    zone.AddComponent<platform::SphereCollider>().SetRadius(0.3f);
    zones.push_back(&zone.AddComponent<FakeZone>());
    // A multiplier of 4 makes a mistake plain: damage passed through a zone would come out four
    // times too large.
    zones.back()->multiplier = 4.0f;
  }
  Explode(engine, glm::vec3(0.0f), kRadius, kDamage, 0.0f, nullptr, true);
  // One hit is expected although four colliders are in reach. The nearest zone surface is 1.7 away
  // (2 - 0.3), the body's is 1.5, so the amount is 200 * (1 - 1.5 / 8) = 162.5.
  ASSERT_EQ(enemy.hits.size(), 1u);
  // Nearest of its colliders: the body at 1.5 from the point.
  EXPECT_NEAR(enemy.hits[0].amount, kDamage * (1.0f - 1.5f / kRadius), 0.01f);
  for (const FakeZone* zone : zones) {
    EXPECT_EQ(zone->taken, 0);
  }
}

TEST_F(BlastTest, ThePlayerTakesItOnceThroughBodyOrLean) {
  platform::GameObject& root = engine.CreateGameObject("Player");
  root.SetLayer(kLayerPlayer);
  root.transform.SetPosition({3.0f, 0.0f, 0.0f});
  root.AddComponent<platform::CapsuleCollider>();
  auto& player = root.AddComponent<weaponrange::FakePlayer>();
  platform::GameObject& lean = engine.CreateGameObject("Lean", &root);
  lean.SetLayer(kLayerPlayer);
  lean.AddComponent<platform::SphereCollider>().SetRadius(0.4f);
  lean.AddComponent<weaponrange::FakeLean>();
  // Two colliders on the player layer, the capsule and the lean's sphere, are in reach, but they
  // belong to one player and must add up to a single entry.
  Explode(engine, glm::vec3(0.0f), kRadius, kDamage, 0.0f, nullptr, false);
  EXPECT_EQ(player.damage.size(), 1u);
}

TEST_F(BlastTest, LooseBodiesArePushedAway) {
  platform::GameObject& crate = engine.CreateGameObject("Crate");
  crate.transform.SetPosition({0.0f, 0.0f, 3.0f});
  crate.AddComponent<platform::BoxCollider>();
  auto& body = crate.AddComponent<platform::Rigidbody>();
  // Zero damage with a force of 10 shows that the push does not depend on damage. The crate is
  // straight along z, so no sideways speed may appear.
  Explode(engine, glm::vec3(0.0f), kRadius, 0.0f, 10.0f, nullptr, true);
  EXPECT_GT(body.velocity.z, 0.0f);
  EXPECT_NEAR(body.velocity.x, 0.0f, 1e-5f);
}

// Barrels in a row, each within reach of the next: one blast sets off the first, whose blast
// sets off the second, and so on. Each blast finishes before the one it set off starts.
TEST_F(BlastTest, AChainRunsOneBlastAfterAnotherEachBarrelOnce) {
  FakeBarrel& a = Barrel("A", {2.0f, 0.0f, 0.0f});
  FakeBarrel& b = Barrel("B", {5.0f, 0.0f, 0.0f});
  FakeBarrel& c = Barrel("C", {8.0f, 0.0f, 0.0f});
  // With a radius of 4 this blast reaches A, whose surface is 1.5 away, but not B at 4.5. B and C
  // can therefore only go off through the chain.
  Explode(engine, glm::vec3(0.0f), 4.0f, kDamage, 0.0f, nullptr, true);
  EXPECT_EQ(a.detonations, 1);
  EXPECT_EQ(b.detonations, 1);
  EXPECT_EQ(c.detonations, 1);
  // Four blasts: the one started here and one for each barrel. A barrel already spent is still hit
  // by its neighbours' blasts, but does not detonate again.
  EXPECT_EQ(engine.Get<Blasts>().Count(), 4u);
  // Each blast reaches the barrel it comes from and its neighbours, in the order they were
  // made; none starts inside another.
  EXPECT_EQ(journal, (weaponrange::Journal{
                         "A hit", "A detonates", "A detonated",                    // first
                         "A hit", "B hit", "B detonates", "B detonated",           // A's
                         "A hit", "B hit", "C hit", "C detonates", "C detonated",  // B's
                         "B hit", "C hit",                                         // C's
                     }));
}

TEST_F(BlastTest, ARunawayChainStops) {
  auto& first = engine.CreateGameObject("Mine A");
  first.AddComponent<platform::SphereCollider>();
  auto& a = first.AddComponent<weaponrange::RunawayMine>();
  auto& second = engine.CreateGameObject("Mine B");
  second.transform.SetPosition({1.0f, 0.0f, 0.0f});
  second.AddComponent<platform::SphereCollider>();
  auto& b = second.AddComponent<weaponrange::RunawayMine>();
  Explode(engine, glm::vec3(0.0f), 3.0f, 10.0f, 0.0f, nullptr, true);
  // The two mines would keep setting each other off, so the chain ends at the limit and not by
  // running out of barrels. The count includes the first blast.
  EXPECT_EQ(engine.Get<Blasts>().Count(), Blasts::kMaxChain);
  EXPECT_TRUE(engine.GetLog().Contains("a chain stopped"));
  // The queue is ready again: the next blast runs.
  const int before = a.detonations + b.detonations;
  // Placed 50 away with a radius of 1, so it reaches neither mine. The count rises by exactly one,
  // which also shows that no blasts left over from the stopped chain run now.
  Explode(engine, {50.0f, 0.0f, 0.0f}, 1.0f, 10.0f, 0.0f, nullptr, true);
  EXPECT_EQ(engine.Get<Blasts>().Count(), Blasts::kMaxChain + 1);
  EXPECT_EQ(a.detonations + b.detonations, before);
}

}  // namespace
}  // namespace kit::basic
