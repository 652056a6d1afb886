/*
 * Checks that calls on the basic kit's components which find their wiring incomplete log one exact
 * warning and change nothing. Each table entry holds a name, a function that builds a scene in the
 * engine it is given and makes the call, and the warnings expected from it. An empty list of
 * warnings marks a control case, where the same call is properly wired and must stay silent.
 */
#include <gtest/gtest.h>

#include "kit/Damage.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicFallingObject.h"
#include "kit/basic/BasicHitZone.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "support/DroppedCalls.h"

namespace {

// Adds nothing to the base; its presence on an object is what makes that object an enemy to a hit
// zone.
class StubAI : public kit::EnemyAI {};

// Counts the hits passed on to it, so a case can tell a delivered hit from a dropped one.
class StubHealth : public kit::EnemyHealth {
 public:
  void ApplyDamage(const kit::DamageInfo& /*hit*/) override { ++hits; }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
  int hits = 0;
};

// Gives an area whose valid point indexes are 0 and 1; the cases below pick 5 and 7 to fall
// outside.
kit::basic::BasicEnemyArea& AreaOfTwo(platform::Engine& engine) {
  auto& area = engine.CreateGameObject("Area").AddComponent<kit::basic::BasicEnemyArea>();
  area.AddPoint({});
  area.AddPoint({});
  return area;
}

// A call the scene's wiring leaves nothing to act on says so, once, and does nothing; the
// same call with its wiring in place says nothing.
TEST(KitDroppedCallsTest, ACallWithoutWhatItNeedsLogsWhy) {
  testsupport::ExpectDroppedCallWarnings({
      {"hit zone on no enemy",
       [](platform::Engine& e) {
         auto& zone = e.CreateGameObject("Crate").AddComponent<kit::basic::BasicHitZone>();
         zone.ApplyDamage({});
       },
       {"BasicHitZone.ApplyDamage on 'Crate': no enemy AI on it or above it"}},
      {"hit zone of an enemy without health",
       [](platform::Engine& e) {
         // The AI sits on the parent and the zone on the child, so the zone has to look upwards.
         // It finds the enemy here but no health, which gives a different warning from the case
         // above.
         platform::GameObject& enemy = e.CreateGameObject("Enemy");
         enemy.AddComponent<StubAI>();
         e.CreateGameObject("Head", &enemy)
             .AddComponent<kit::basic::BasicHitZone>()
             .ApplyDamage({});
       },
       {"BasicHitZone.ApplyDamage on 'Enemy/Head': its enemy has no health"}},
      {"hit zone of a whole enemy",
       [](platform::Engine& e) {
         platform::GameObject& enemy = e.CreateGameObject("Enemy");
         enemy.AddComponent<StubAI>();
         auto& health = enemy.AddComponent<StubHealth>();
         e.CreateGameObject("Head", &enemy)
             .AddComponent<kit::basic::BasicHitZone>()
             .ApplyDamage({});
         // Silence alone would not prove the hit arrived, so the count is checked too.
         EXPECT_EQ(health.hits, 1);
       },
       {}},
      {"falling prop without its body",
       [](platform::Engine& e) {
         platform::GameObject& lamp = e.CreateGameObject("Lamp");
         auto& falling = lamp.AddComponent<kit::basic::BasicFallingObject>();
         // The lamp was given no Rigidbody by hand; adding the falling component brought one, and
         // it is taken away here to break the wiring.
         e.Destroy(*lamp.GetComponent<platform::Rigidbody>());
         falling.ApplyDamage(1.0f);
         EXPECT_FALSE(falling.HasFallen());
       },
       {"BasicFallingObject.ApplyDamage on 'Lamp': no Rigidbody"}},
      {"link to a point the area lacks",
       [](platform::Engine& e) {
         kit::basic::BasicEnemyArea& area = AreaOfTwo(e);
         // Point 0 exists and 5 does not: one bad end is enough to refuse the link, and no
         // half-made link may stay in the list.
         area.Link(0, 5);
         EXPECT_TRUE(area.links.empty());
       },
       {"BasicEnemyArea.Link on 'Area': points 0 and 5 are not two points of the area"}},
      {"link of two points", [](platform::Engine& e) { AreaOfTwo(e).Link(0, 1); }, {}},
      {"claim of a point the area lacks",
       [](platform::Engine& e) {
         kit::basic::BasicEnemyArea& area = AreaOfTwo(e);
         StubAI& by = e.CreateGameObject("Enemy").AddComponent<StubAI>();
         // The claimant is a real enemy AI, so the missing point is the only reason for the
         // warning.
         area.Claim(7, by);
       },
       {"BasicEnemyArea.Claim on 'Area': no point 7"}},
  });
}

}  // namespace
