/*
 * Checks the physics module through a real Engine: ray, sphere and capsule casts, overlaps,
 * rigid-body steps, contact and trigger callbacks, and collider bookkeeping as objects move or go
 * away. Small helpers on the fixture build one object with one collider, and queries are asked
 * straight after, without a tick; the simulation tests advance time first and then read positions
 * or the callback log. Table-driven tests put one shape at a time into the world and remove it
 * before the next row. The randomised tests at the end of a topic have no expected numbers of
 * their own: they compare two ways to reach the same answer, such as a cast and a march of
 * overlaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// Layer numbers as a game would give them meaning.
constexpr int kLayerScenery = 0;
// The default mask of the queries leaves this layer out while kAllLayers includes it, so an object
// here is struck only by a caller that asks for it.
constexpr int kLayerNeverBlocks = kIgnoreRaycastLayer;
constexpr int kLayerPlayer = 11;
constexpr int kLayerEnemy = 13;
constexpr int kLayerAutoShootTarget = 25;

// Used both as the engine's fixed step and as the frame time given to Tick, so that one tick
// carries one physics step. Expected values that count steps rely on this: one second is 50 steps.
constexpr float kStep = 0.02f;
// Default tolerance, in world units, for values that come straight out of a closed formula. Sweeps
// and simulated bodies state their own, wider ones.
constexpr float kNear = 1e-4f;

// Compares component by component, so a failure names the axis that is off. The tolerance bounds
// each axis, not the length of the difference.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kNear) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Counts the physics callbacks its object receives and keeps the last of each.
class ContactLog : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    // Counting apart from the stays is what lets a test tell one long contact from several short
    // ones.
    ++enters;
    lastEnter = c;
  }
  void OnCollisionStay(const Collision&) override { ++stays; }
  // Keeps one entry per call without removing duplicates, so the size of the list is the number of
  // entries reported.
  void OnTriggerEnter(Collider& other) override { triggeredBy.emplace_back(&other); }

  int enters = 0;
  int stays = 0;
  Collision lastEnter;
  std::vector<Ref<Collider>> triggeredBy;
};

// GoogleTest constructs the fixture anew for each test, so every test begins with an empty world
// and its own registration order. The references the helpers return belong to objects owned by the
// engine and are good until that object is destroyed.
struct PhysicsFixture : ::testing::Test {
  Engine engine;
  // Must stay declared after engine: members are initialised in declaration order and this one is
  // bound from it.
  Physics& physics = engine.Get<Physics>();

  PhysicsFixture() { engine.SetFixedDeltaTime(kStep); }

  // Place and layer are set before the collider is added, the radius after it, so the size reaches
  // physics through the setter. The same order is used for the other two shapes.
  SphereCollider& Sphere(glm::vec3 at, float radius, int layer = kLayerScenery) {
    GameObject& o = engine.CreateGameObject("sphere");
    o.transform.SetPosition(at);
    o.SetLayer(layer);
    auto& c = o.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    return c;
  }
  // The size is the full edge length and the angles are in degrees: a size of 2 at z = 5 puts the
  // front face at z = 4, and a y angle of 90 is a quarter turn.
  BoxCollider& Box(glm::vec3 at, glm::vec3 size, glm::vec3 euler = glm::vec3(0.0f)) {
    GameObject& o = engine.CreateGameObject("box");
    o.transform.SetPosition(at);
    o.transform.SetEulerAngles(euler);
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    return c;
  }
  // The height includes both caps, so radius 0.5 and height 3 give a core reaching 1 either side
  // of the centre and tips at 1.5. Direction picks the long axis: 0 is x, 1 is y, 2 is z.
  CapsuleCollider& Capsule(glm::vec3 at, float radius, float height, int direction = 1) {
    GameObject& o = engine.CreateGameObject("capsule");
    o.transform.SetPosition(at);
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetDirection(direction);
    return c;
  }
  void Run(float seconds) {
    // Rounds instead of truncating because 0.02 has no exact float form: a quotient that came out
    // as 49.99999 would otherwise lose a step, and with it the counts the free-fall test depends
    // on.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
      engine.Tick(kStep);
    }
  }
};

// Says which shape a table row is to be tested against; the test that walks the table builds it at
// a fixed place.
enum class Kind { Sphere, Box, Capsule };

// One ray and its expected answer. Point, normal and distance are read only for rows that hit, so
// rows that miss leave them blank. The direction need not have unit length: distance is in world
// units, so a ray from y = 9 along (0, -3, 0) to a surface at y = 1 reports 8.
struct RayCase {
  const char* name;
  Kind kind;
  glm::vec3 origin;
  glm::vec3 direction;
  bool hits;
  glm::vec3 point;
  glm::vec3 normal;
  float distance;
};

// Each shape sits at (0, 0, 5): sphere radius 1, box 2 x 2 x 2, capsule radius 0.5 height 3
// standing on y.
const RayCase kRayCases[] = {
    {"sphere front", Kind::Sphere, {0, 0, 0}, {0, 0, 1}, true, {0, 0, 4}, {0, 0, -1}, 4.0f},
    {"sphere from above, long direction",
     Kind::Sphere,
     {0, 9, 5},
     {0, -3, 0},
     true,
     {0, 1, 5},
     {0, 1, 0},
     8.0f},
    {"sphere grazed beside", Kind::Sphere, {1.01f, 0, 0}, {0, 0, 1}, false, {}, {}, 0},
    {"sphere behind the ray", Kind::Sphere, {0, 0, 0}, {0, 0, -1}, false, {}, {}, 0},
    {"box front face",
     Kind::Box,
     {0.5f, 0.5f, 0},
     {0, 0, 1},
     true,
     {0.5f, 0.5f, 4},
     {0, 0, -1},
     4.0f},
    {"box side face", Kind::Box, {-6, 0, 5}, {1, 0, 0}, true, {-1, 0, 5}, {-1, 0, 0}, 5.0f},
    {"box top, slanted",
     Kind::Box,
     {0, 4, 2},
     {0, -1, 1},
     true,
     {0, 1, 5},
     {0, 1, 0},
     3.0f * std::sqrt(2.0f)},
    {"box missed", Kind::Box, {1.5f, 0, 0}, {0, 0, 1}, false, {}, {}, 0},
    {"capsule side",
     Kind::Capsule,
     {0, 0.9f, 0},
     {0, 0, 1},
     true,
     {0, 0.9f, 4.5f},
     {0, 0, -1},
     4.5f},
    {"capsule top cap", Kind::Capsule, {0, 10, 5}, {0, -1, 0}, true, {0, 1.5f, 5}, {0, 1, 0}, 8.5f},
    {"capsule bottom cap",
     Kind::Capsule,
     {0, -10, 5},
     {0, 1, 0},
     true,
     {0, -1.5f, 5},
     {0, -1, 0},
     8.5f},
    {"capsule along its axis beside", Kind::Capsule, {0.6f, -10, 5}, {0, 1, 0}, false, {}, {}, 0},
    {"capsule past the cap corner", Kind::Capsule, {0.45f, 1.45f, 0}, {0, 0, 1}, false, {}, {}, 0},
};

}  // namespace

// Two rows worth tracing: from (0, 4, 2) along (0, -1, 1) the ray drops 3 to the box top at y = 1
// while moving 3 in z, hence 3 * sqrt(2). The ray at x = 0.45, y = 1.45 lies inside the capsule's
// bounding box, but is 0.64 from the cap centre at y = 1, more than the radius 0.5, and so misses.
TEST_F(PhysicsFixture, RayHitsEachShapeAtItsSurface) {
  for (const RayCase& row : kRayCases) {
    SCOPED_TRACE(row.name);
    Collider* made = nullptr;
    if (row.kind == Kind::Sphere) {
      made = &Sphere({0, 0, 5}, 1.0f);
    }
    if (row.kind == Kind::Box) {
      made = &Box({0, 0, 5}, glm::vec3(2.0f));
    }
    if (row.kind == Kind::Capsule) {
      made = &Capsule({0, 0, 5}, 0.5f, 3.0f);
    }
    const auto hit = physics.Raycast(row.origin, row.direction);
    // Stops at a mismatch, because the remaining fields of a row that expects a miss hold no
    // meaningful values to compare with.
    ASSERT_EQ(hit.has_value(), row.hits);
    if (hit) {
      ExpectNear(hit->point, row.point);
      ExpectNear(hit->normal, row.normal);
      EXPECT_NEAR(hit->distance, row.distance, kNear);
      EXPECT_EQ(hit->collider.Get(), made);
      EXPECT_EQ(hit->gameObject(), &made->gameObject());
    }
    // Destroying outside a frame takes effect at once, so the next row's ray meets only its own
    // shape.
    engine.Destroy(made->gameObject());
  }
}

TEST_F(PhysicsFixture, RayFromInsideAShapeLeavesItAndHitsTheNext) {
  // The ray starts inside each of the three; only the far wall is reported.
  Sphere({0, 0, 0}, 1.0f);
  // Each of the three contains the origin. The capsule is given direction 2 so that its long axis
  // runs along the ray.
  Box({0, 0, 0}, glm::vec3(1.0f));
  Capsule({0, 0, 0}, 0.5f, 2.0f, 2);
  BoxCollider& wall = Box({0, 0, 10}, {4, 4, 1});
  const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &wall);
  // The wall is 1 thick and centred at z = 10, so its near face stands at 9.5.
  EXPECT_NEAR(hit->distance, 9.5f, kNear);
  // The list query follows the same rule: shapes the ray starts in are left out, not listed at
  // distance 0 or at their exit.
  EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 1u);
}

TEST_F(PhysicsFixture, RotatedAndScaledShapesFollowTheirTransforms) {
  // A box under a parent turned a quarter about y and stretched 3x along its own x: its long
  // side lies along world z.
  GameObject& parent = engine.CreateGameObject("parent");
  // The order of turn and stretch is what is being tested. The unit box becomes 3 long on the
  // child's own x, which the parent's turn lays along world z, so it spans z from -1.5 to 1.5 and
  // a ray from -5 travels 3.5.
  parent.transform.SetEulerAngles({0, 90, 0});
  GameObject& child = engine.CreateGameObject("child", &parent);
  child.transform.SetLocalScale({3, 1, 1});
  child.AddComponent<BoxCollider>();
  auto along = physics.Raycast({0, 0, -5}, {0, 0, 1});
  ASSERT_TRUE(along);
  EXPECT_NEAR(along->distance, 3.5f, kNear);
  ExpectNear(along->normal, {0, 0, -1});
  // Across the ray the box is still only 0.5 to each side. Had the stretch been applied along
  // world x, this ray at 0.6 would hit.
  EXPECT_TRUE(physics.Raycast({0.6f, 0, -5}, {0, 0, 1}) == std::nullopt);

  // A box turned 45 degrees: its corner comes sqrt(2) towards the ray.
  Box({10, 0, 5}, glm::vec3(2.0f), {0, 45, 0});
  // Aimed a millimetre beside the corner so that it strikes one definite face and not the edge
  // itself. That moves the hit about a millimetre further away, which is why the distance gets a
  // tolerance of 2e-3.
  auto corner = physics.Raycast({10.001f, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(corner);
  EXPECT_NEAR(corner->distance, 5.0f - std::sqrt(2.0f), 2e-3f);
  EXPECT_NEAR(glm::length(corner->normal), 1.0f, kNear);
  // The face struck has a normal at 45 degrees to the ray, so its x part is sqrt(0.5) in size; the
  // sign depends on the side of the corner and is left free.
  EXPECT_NEAR(std::abs(corner->normal.x), std::sqrt(0.5f), kNear);

  // A capsule lying on x (radius 0.5, height 2), scaled 2x along its axis: ends at x = +-2.
  CapsuleCollider& lying = Capsule({20, 0, 0}, 0.5f, 2.0f, 0);
  lying.transform().SetLocalScale({2, 1, 1});
  // The stretched height is 4, so the near tip is at x = 20 + 2 and a ray from 30 travels 8.
  auto end = physics.Raycast({30, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->distance, 8.0f, kNear);
  // Scaling across the axis widens it: radius 0.5 * 3.
  lying.transform().SetLocalScale({2, 3, 1});
  // The two scales across the axis are 3 and 1, and the larger one sets the radius: 1.5, so the
  // top is at y = 1.5 and the ray from y = 10 travels 8.5.
  auto side = physics.Raycast({20, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->distance, 8.5f, kNear);
}

// The three spheres line up on the ray with near surfaces at 1.5 for the screen, 4 for the enemy
// and 8 for the wall. A mask that wrongly let a nearer one through would therefore change the
// answer.
TEST_F(PhysicsFixture, LayerMasksChooseWhatIsHit) {
  SphereCollider& enemy = Sphere({0, 0, 5}, 1.0f, kLayerEnemy);
  SphereCollider& screen = Sphere({0, 0, 2}, 0.5f, kLayerNeverBlocks);
  SphereCollider& wall = Sphere({0, 0, 9}, 1.0f, kLayerScenery);
  struct Row {
    LayerMask mask;
    Collider* expected;
  };
  const Row rows[] = {
      {kDefaultRaycastLayers, &enemy},
      {kAllLayers, &screen},
      {LayerBit(kLayerEnemy), &enemy},
      {LayerBit(kLayerScenery), &wall},
      {~LayerBit(kLayerEnemy) & ~LayerBit(kLayerNeverBlocks), &wall},
      {LayerBit(kLayerPlayer), nullptr},
      {0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, row.mask);
    EXPECT_EQ(hit ? hit->collider.Get() : nullptr, row.expected);
  }
  // A layer changed after registration is seen by the next query.
  enemy.gameObject().SetLayer(kLayerAutoShootTarget);
  // The default layer is no longer in question here: the enemy sphere has left the only layer in
  // the mask, so nothing else on the ray can stand in for it.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, LayerBit(kLayerEnemy)));
}

// The trigger's surface is at 2 and the solid's at 7, so whichever is returned tells whether the
// trigger was considered.
TEST_F(PhysicsFixture, TriggersAreSeenOnlyWhenAsked) {
  SphereCollider& trigger = Sphere({0, 0, 3}, 1.0f);
  trigger.SetIsTrigger(true);
  SphereCollider& solid = Sphere({0, 0, 8}, 1.0f);
  auto first = [&](QueryTriggerInteraction q) {
    const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, q);
    return hit ? hit->collider.Get() : nullptr;
  };
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), &trigger);
  EXPECT_EQ(first(QueryTriggerInteraction::Ignore), &solid);
  EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), &trigger);
  // The global switch starts out on, as the UseGlobal answer above shows. Turning it off changes
  // only queries that defer to it; an explicit Collide or Ignore overrides it.
  physics.queriesHitTriggers = false;
  EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), &solid);
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), &trigger);
  const auto swept = physics.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, kInfinity, kAllLayers,
                                        QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->collider.Get(), &solid);
}

TEST_F(PhysicsFixture, RaycastAllReturnsEveryHitInRegistrationOrder) {
  // The far sphere is made first on purpose: registration order then differs from order by
  // distance, and a list sorted by distance would fail.
  SphereCollider& far = Sphere({0, 0, 20}, 1.0f);
  BoxCollider& near = Box({0, 0, 5}, glm::vec3(1.0f));
  CapsuleCollider& mid = Capsule({0, 0, 10}, 0.5f, 2.0f);
  Sphere({5, 0, 10}, 1.0f);  // off the ray
  auto hits = physics.RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider.Get(), &far);
  EXPECT_EQ(hits[1].collider.Get(), &near);
  EXPECT_EQ(hits[2].collider.Get(), &mid);
  EXPECT_NEAR(hits[0].distance, 19.0f, kNear);
  EXPECT_NEAR(hits[1].distance, 4.5f, kNear);
  EXPECT_NEAR(hits[2].distance, 9.5f, kNear);

  // Re-enabling registers again, at the end; a limit drops what lies beyond it.
  far.SetEnabled(false);
  // Disabling takes the collider out of the registration list, so enabling it again cannot give
  // back its old first place.
  far.SetEnabled(true);
  hits = physics.RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2].collider.Get(), &far);
  // The limit keeps a hit that lies exactly on it: the box at 4.5 and the capsule at 9.5 stay, the
  // sphere at 19 goes.
  EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 9.5f).size(), 2u);
}

// The predicate filters colliders before the nearest one is chosen, so refusing the nearest yields
// the next one behind it and not an empty result.
TEST_F(PhysicsFixture, RaycastNearestAcceptedLooksPastWhatItRefuses) {
  BoxCollider& near = Box({0, 0, 5}, glm::vec3(1.0f));
  SphereCollider& far = Sphere({0, 0, 20}, 1.0f);
  // Two faces at the same distance: the one registered first, as RaycastAll lists them.
  BoxCollider& tieA = Box({0.2f, 0, 10}, glm::vec3(1.0f));
  // The two boxes are shifted 0.2 to either side and are 1 wide, so both still cover x = 0 and
  // show the ray a face at 9.5.
  BoxCollider& tieB = Box({-0.2f, 0, 10}, glm::vec3(1.0f));
  // Asks with a list of refused colliders, compared by identity. Growing the list one collider at
  // a time peels the scene from front to back.
  const auto nearestBut = [&](std::vector<const Collider*> refused, float limit = kInfinity) {
    const auto hit = physics.RaycastNearestAccepted(
        {0, 0, 0}, {0, 0, 1}, limit, kAllLayers, QueryTriggerInteraction::Ignore,
        [&](const Collider& c) {
          return std::find(refused.begin(), refused.end(), &c) == refused.end();
        });
    return hit ? hit->collider.Get() : nullptr;
  };
  EXPECT_EQ(nearestBut({}), &near);
  EXPECT_EQ(nearestBut({&near}), &tieA);
  EXPECT_EQ(nearestBut({&near, &tieA}), &tieB);
  EXPECT_EQ(nearestBut({&near, &tieA, &tieB}), &far);
  EXPECT_EQ(nearestBut({&near, &tieA, &tieB, &far}), nullptr);
  // With the nearest box refused the next candidates are at 9.5, past the limit of 9, and the
  // sphere is further still.
  EXPECT_EQ(nearestBut({&near}, 9.0f), nullptr) << "beyond the limit";
  // Accepting only the furthest collider checks that refused ones in front neither block the ray
  // nor shorten its reach.
  const auto hit = physics.RaycastNearestAccepted({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers,
                                                  QueryTriggerInteraction::Ignore,
                                                  [&](const Collider& c) { return &c == &far; });
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.0f, kNear);
}

// One sweep and its expected answer. The distance is how far the sphere's centre travels, while
// the point lies on the shape that is struck, so head on against a sphere of radius 1 at z = 10
// the point is at z = 9 but the distance is 8.5. Rows that miss leave the last three fields blank.
struct SweepCase {
  const char* name;
  Kind kind;
  glm::vec3 origin;
  bool hits;
  glm::vec3 point;
  glm::vec3 normal;
  float distance;
};

// A sphere of radius 0.5 swept along +z at shapes placed at (0, 0, 10): sphere radius 1,
// box 2 x 2 x 2, capsule radius 0.5 height 3 standing on y.
const SweepCase kSweepCases[] = {
    {"sphere head on", Kind::Sphere, {0, 0, 0}, true, {0, 0, 9}, {0, 0, -1}, 8.5f},
    {"sphere grazed",
     Kind::Sphere,
     {1.2f, 0, 0},
     true,
     glm::vec3(0, 0, 10) + glm::vec3(0.8f, 0, -0.6f),
     {0.8f, 0, -0.6f},
     10.0f - 0.9f},
    {"sphere passed", Kind::Sphere, {1.51f, 0, 0}, false, {}, {}, 0},
    {"box face", Kind::Box, {0.5f, 0, 0}, true, {0.5f, 0, 9}, {0, 0, -1}, 8.5f},
    {"box rounded edge", Kind::Box, {1.3f, 0, 0}, true, {1, 0, 9}, {0.6f, 0, -0.8f}, 8.6f},
    {"box rounded corner",
     Kind::Box,
     {1.3f, 1.3f, 0},
     true,
     {1, 1, 9},
     glm::vec3(0.3f, 0.3f, -std::sqrt(0.07f)) / 0.5f,
     9.0f - std::sqrt(0.07f)},
    {"box corner passed", Kind::Box, {1.4f, 1.4f, 0}, false, {}, {}, 0},
    {"box passed", Kind::Box, {1.51f, 0, 0}, false, {}, {}, 0},
    {"capsule side", Kind::Capsule, {0, 1, 0}, true, {0, 1, 9.5f}, {0, 0, -1}, 9.0f},
    {"capsule above its cap",
     Kind::Capsule,
     {0, 1.8f, 0},
     true,
     glm::vec3(0, 1, 10) + glm::vec3(0, 0.8f, -0.6f) * 0.5f,
     {0, 0.8f, -0.6f},
     10.0f - 0.6f},
};

// The rounded edge row, traced: the centre runs at x = 1.3, 0.3 beside the box edge at x = 1, z =
// 9. Contact comes when it is 0.5 from the edge, so sqrt(0.25 - 0.09) = 0.4 before it, at 8.6,
// with normal (0.3, 0, -0.4) / 0.5. At x = y = 1.4 the corner is 0.57 away from the path and is
// passed, though either offset alone would touch.
TEST_F(PhysicsFixture, SphereCastTouchesEachShape) {
  for (const SweepCase& row : kSweepCases) {
    SCOPED_TRACE(row.name);
    Collider* made = nullptr;
    if (row.kind == Kind::Sphere) {
      made = &Sphere({0, 0, 10}, 1.0f);
    }
    if (row.kind == Kind::Box) {
      made = &Box({0, 0, 10}, glm::vec3(2.0f));
    }
    if (row.kind == Kind::Capsule) {
      made = &Capsule({0, 0, 10}, 0.5f, 3.0f);
    }
    // The radius has to match the one the table's distances were worked out with.
    const auto hit = physics.SphereCast(row.origin, 0.5f, {0, 0, 1});
    ASSERT_EQ(hit.has_value(), row.hits);
    if (hit) {
      ExpectNear(hit->point, row.point, 1e-3f);
      ExpectNear(hit->normal, row.normal, 1e-3f);
      EXPECT_NEAR(hit->distance, row.distance, 1e-3f);
    }
    engine.Destroy(made->gameObject());
  }
}

TEST_F(PhysicsFixture, SphereCastSkipsWhatItStartsIn) {
  // Its near surface is at z = 0.1, inside the start sphere's radius of 0.2. The sweep passes over
  // it completely. CapsuleCast differs here: when it moves into something it already overlaps, it
  // reports that at distance 0.
  Sphere({0, 0, 0.6f}, 0.5f);  // overlaps the start sphere
  SphereCollider& ahead = Sphere({0, 0, 10}, 1.0f);
  const auto hit = physics.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &ahead);
  // The sphere ahead is touched after 10 - 1 - 0.2 = 8.8, so a limit of 8.7 ends the sweep just
  // short of it.
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 8.7f));
}

TEST_F(PhysicsFixture, LinecastStopsAtItsEnd) {
  SphereCollider& target = Sphere({0, 0, 10}, 1.0f, kLayerAutoShootTarget);
  // The target's near surface is at z = 9 and this line ends at 8.9. The end point itself is the
  // limit, not just a direction to look in.
  EXPECT_FALSE(physics.Linecast({0, 0, 0}, {0, 0, 8.9f}));
  const auto reached = physics.Linecast({0, 0, 0}, {0, 0, 10});
  ASSERT_TRUE(reached);
  EXPECT_EQ(reached->collider.Get(), &target);
  // A wall between blocks the line unless its layer is left out.
  BoxCollider& wall = Box({0, 0, 5}, {4, 4, 0.2f});
  EXPECT_EQ(physics.Linecast({0, 0, 0}, {0, 0, 10})->collider.Get(), &wall);
  const LayerMask sight = ~LayerBit(kLayerNeverBlocks) & ~LayerBit(kLayerAutoShootTarget);
  wall.gameObject().SetLayer(kLayerNeverBlocks);
  // Both things on the line are now masked out: the wall by its new layer, the target by its own.
  // This is how a sight check asks whether anything stands between, without the target counting as
  // an obstacle.
  EXPECT_FALSE(physics.Linecast({0, 0, 0}, {0, 0, 10}, sight));
  // A line of no length has no direction to cast along and reports nothing.
  EXPECT_FALSE(physics.Linecast({0, 0, 0}, {0, 0, 0}));
}

// A sphere stands straight ahead of the rays, so a query that let a bad value through or replaced
// it with a usable one would have something to hit. The expected answer is an empty result, with
// no error raised.
TEST_F(PhysicsFixture, BadQueryInputsHitNothing) {
  Sphere({0, 0, 5}, 1.0f);
  const float nan = std::nanf("");
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, nan));
  EXPECT_FALSE(physics.Raycast({nan, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {nan, 0, 1}));
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, -0.1f, {0, 0, 1}));
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, nan, {0, 0, 1}));
  EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, nan).empty());
  // The surface is at exactly 4, the same as the limit.
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));  // the limit is inclusive
}

TEST_F(PhysicsFixture, OverlapSphereFindsTouchingShapes) {
  SphereCollider& sphere = Sphere({2, 0, 0}, 0.5f);
  // Turned by 30 degrees, the box's nearest corner reaches about 2.2 - 0.68 = 1.52 from the centre
  // along z, well within the query radius of 2.
  BoxCollider& box = Box({0, 0, 2.2f}, glm::vec3(1.0f), {0, 30, 0});
  CapsuleCollider& capsule = Capsule({0, 0, 0}, 0.5f, 2.0f);  // contains the centre
  Sphere({5, 0, 0}, 0.5f);
  const auto found = physics.OverlapSphere({0, 0, 0}, 2.0f);
  // The result comes in registration order. Unlike a ray, an overlap also counts a shape that
  // contains the query's centre. The sphere at x = 5 comes no nearer than 4.5 and is missing.
  EXPECT_EQ(found, (std::vector<Collider*>{&sphere, &box, &capsule}));
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 2.0f, LayerBit(kLayerEnemy)).size(), 0u);
}

// No tick happens between the changes and the queries. The distances are 7 - 1 after the move, 7 -
// 2 after the new radius and 8 - 2 once the shape's centre is offset by 1 within its object.
TEST_F(PhysicsFixture, ShapesFollowTransformAndSizeChangesAtOnce) {
  SphereCollider& s = Sphere({0, 0, 5}, 1.0f);
  s.transform().SetPosition({0, 0, 7});
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 6.0f, kNear);
  s.SetRadius(2.0f);
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 5.0f, kNear);
  s.SetCenter({0, 0, 1});
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 6.0f, kNear);
}

TEST_F(PhysicsFixture, BoundsAreTheWorldBoxOfTheShape) {
  const Bounds sphere = Sphere({1, 2, 3}, 0.5f).bounds();
  ExpectNear(sphere.center, {1, 2, 3});
  ExpectNear(sphere.size(), {1, 1, 1});
  // Extents are half sizes. With half edges of 1 turned by 45 degrees, the x and z extents become
  // cos 45 + sin 45 = sqrt(2), while y keeps 1.
  const Bounds turned = Box({0, 0, 0}, {2, 2, 2}, {0, 45, 0}).bounds();
  ExpectNear(turned.extents, {std::sqrt(2.0f), 1, std::sqrt(2.0f)});
  CapsuleCollider& capsule = Capsule({0, 5, 0}, 0.5f, 3.0f);
  capsule.SetCenter({0, 1, 0});
  const Bounds c = capsule.bounds();
  // The object's height and the shape's own offset add up to a centre at y = 6, and half the
  // height of 3 gives 4.5 to 7.5.
  ExpectNear(c.min(), {-0.5f, 4.5f, -0.5f});
  ExpectNear(c.max(), {0.5f, 7.5f, 0.5f});
}

// Goes through each way a collider can leave the world. The first two are undone before the next,
// so each check starts from a collider that can be hit.
TEST_F(PhysicsFixture, DisabledInactiveOrDestroyedCollidersAreNeverHit) {
  SphereCollider& s = Sphere({0, 0, 5}, 1.0f);
  auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  s.SetEnabled(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  s.SetEnabled(true);
  s.gameObject().SetActive(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  s.gameObject().SetActive(true);
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  engine.Destroy(s.gameObject());
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  // Destroying the object also unregisters its collider, so the count is back to none and not
  // merely a hidden entry.
  EXPECT_EQ(physics.ColliderCount(), 0u);
  EXPECT_FALSE(hit->collider);  // a kept hit reads as empty, not dangling
  EXPECT_EQ(hit->gameObject(), nullptr);
}

namespace {
// Destroys its target in Update and casts at it in the same frame.
class DestroyThenCast : public Component {
 public:
  GameObject* target = nullptr;
  // Starts out true so that the test fails if Update never ran.
  bool hitAfterDestroy = true;
  void Update() override {
    // Acts once: the target is cleared below, so that later frames do not touch an object that has
    // been destroyed.
    if (!target) {
      return;
    }
    // Inside a frame destruction is only marked here and carried out later, so the cast below runs
    // while the object still exists. Queries have to leave it out by its mark.
    GetEngine().Destroy(*target);
    target = nullptr;
    hitAfterDestroy = GetEngine().Get<Physics>().Raycast({0, 0, 0}, {0, 0, 1}).has_value();
  }
};
}  // namespace

TEST_F(PhysicsFixture, ObjectMarkedForDestructionIsSkippedAtOnce) {
  SphereCollider& s = Sphere({0, 0, 5}, 1.0f);
  auto& prober = engine.CreateGameObject("prober").AddComponent<DestroyThenCast>();
  prober.target = &s.gameObject();
  engine.Tick(kStep);
  EXPECT_FALSE(prober.hitAfterDestroy);
}

// Follows one ball through fall, landing, sliding and rest, with a log on each side. The floor has
// no Rigidbody, which shows that a static collider's object receives the callbacks as well.
TEST_F(PhysicsFixture, FallingBodyLandsOnceThenStaysAndComesToRest) {
  BoxCollider& floor = Box({0, -0.5f, 0}, {20, 1, 20});
  auto& floorLog = floor.gameObject().AddComponent<ContactLog>();
  SphereCollider& ball = Sphere({0, 2, 0}, 0.25f);
  auto& body = ball.gameObject().AddComponent<Rigidbody>();
  auto& ballLog = ball.gameObject().AddComponent<ContactLog>();
  body.velocity = {1.5f, 0, 0};  // lands moving: friction must stop it

  Run(3.0f);
  // One landing must count as one contact: a ball that bounced off or jittered on the floor would
  // enter again and raise the count.
  EXPECT_EQ(ballLog.enters, 1);
  EXPECT_GT(ballLog.stays, 10);
  EXPECT_EQ(floorLog.enters, 1);
  EXPECT_EQ(ballLog.lastEnter.collider.Get(), &floor);
  // A Collision describes the other party. Seen from the ball that is the floor, which has no
  // body; seen from the floor it is the ball with its body.
  EXPECT_EQ(ballLog.lastEnter.rigidbody.Get(), nullptr);
  EXPECT_EQ(floorLog.lastEnter.collider.Get(), &ball);
  EXPECT_EQ(floorLog.lastEnter.rigidbody.Get(), &body);
  ASSERT_EQ(ballLog.lastEnter.contacts.size(), 1u);
  // The normal given to the ball points from the floor towards the ball.
  ExpectNear(ballLog.lastEnter.contacts[0].normal, {0, 1, 0});
  // A fall of 1.75 gives sqrt(2 * 9.81 * 1.75), about 5.9, so the value must be the speed before
  // the impact was resolved; after it, hardly any is left.
  EXPECT_GT(glm::length(ballLog.lastEnter.relativeVelocity), 5.0f);  // fell about 1.75 m

  EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.01f);
  EXPECT_LT(body.speed(), 1e-3f);
  // Low speed alone could hide a slow creep, so the position is compared again after another
  // second.
  const float restX = ball.transform().Position().x;
  Run(1.0f);
  EXPECT_NEAR(ball.transform().Position().x, restX, 1e-3f);
  EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.01f);
}

TEST_F(PhysicsFixture, BodyOnFloorLosesContactWhenLiftedAndEntersAgain) {
  Box({0, -0.5f, 0}, {20, 1, 20});
  // Starts 0.01 deep in the floor, so the contact begins without a fall.
  SphereCollider& ball = Sphere({0, 0.24f, 0}, 0.25f);
  ball.gameObject().AddComponent<Rigidbody>();
  auto& log = ball.gameObject().AddComponent<ContactLog>();
  Run(0.2f);
  EXPECT_EQ(log.enters, 1);
  // Setting the position breaks the contact without any callback being asked for. From y = 3 the
  // fall of 2.75 takes about 0.75 seconds, so 1.5 is enough for the second landing.
  ball.transform().SetPosition({0, 3, 0});
  Run(1.5f);
  EXPECT_EQ(log.enters, 2);
}

// The order of integration is pinned down here: with velocity updated before position, one second
// gives about -5.003, where the continuous formula would give -4.905. Changing the order or the
// step size breaks the expected value.
TEST_F(PhysicsFixture, FreeFallFollowsGravity) {
  auto& body = Sphere({0, 0, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  Run(1.0f);
  EXPECT_NEAR(body.velocity.y, -9.81f, 1e-3f);
  // Velocity first, then position, each step: y = -g dt^2 (1 + 2 + ... + 50).
  EXPECT_NEAR(body.transform().Position().y, -9.81f * kStep * kStep * 1275.0f, 1e-3f);

  auto& still = Sphere({5, 0, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  still.isKinematic = true;
  auto& floating = Sphere({10, 0, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  floating.useGravity = false;
  Run(0.5f);
  // Compared exactly, because nothing is meant to write to these positions at all; a tolerance
  // would let a tiny drift through.
  EXPECT_EQ(still.transform().Position(), glm::vec3(5, 0, 0));
  EXPECT_EQ(floating.transform().Position(), glm::vec3(10, 0, 0));
}

TEST_F(PhysicsFixture, PushAtAPointMovesAndTurnsTheBody) {
  SphereCollider& ball = Sphere({0, 0, 0}, 0.5f);
  auto& body = ball.gameObject().AddComponent<Rigidbody>();
  body.useGravity = false;
  // A mass other than 1 makes the division visible: an impulse of 4 on mass 2 gives a velocity of
  // 2.
  body.mass = 2.0f;
  // A shot from -z striking the top: moves it along +z and spins it forward about +x.
  body.AddForceAtPosition({0, 0, 4}, {0, 0.5f, 0}, ForceMode::Impulse);
  // An impulse changes the velocity at once, before any tick.
  ExpectNear(body.velocity, {0, 0, 2});
  // The lever arm (0, 0.5, 0) crossed with (0, 0, 4) is (2, 0, 0), hence a spin about +x and
  // nothing about the other axes.
  EXPECT_GT(body.angularVelocity.x, 0.0f);
  EXPECT_NEAR(body.angularVelocity.y, 0.0f, kNear);
  EXPECT_NEAR(body.angularVelocity.z, 0.0f, kNear);

  // Through the centre: no spin. Force mode spreads over one step.
  auto& other = Sphere({10, 0, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  other.useGravity = false;
  other.AddForceAtPosition({0, 0, 50}, {10, 0, 0});
  // A force is only gathered until the next step, so the velocity is still zero here. The step
  // then applies 50 * 0.02 = 1 to a body of the default mass.
  EXPECT_EQ(other.velocity, glm::vec3(0.0f));
  engine.Tick(kStep);
  ExpectNear(other.velocity, {0, 0, 1});
  EXPECT_EQ(other.angularVelocity, glm::vec3(0.0f));

  auto& pinned = Sphere({20, 0, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  pinned.isKinematic = true;
  pinned.AddForce({0, 0, 100}, ForceMode::VelocityChange);
  // A kinematic body takes no velocity from forces, not even in the mode that bypasses mass.
  EXPECT_EQ(pinned.velocity, glm::vec3(0.0f));
}

// The zone spans z from 4 to 6 and has no body; the mover is kinematic. That pair would not
// collide, yet a trigger still reports it.
TEST_F(PhysicsFixture, TriggerEntryIsReportedOnceToBothSides) {
  BoxCollider& zone = Box({0, 0, 5}, glm::vec3(2.0f));
  zone.SetIsTrigger(true);
  auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
  SphereCollider& mover = Sphere({0, 0, 0}, 0.5f, kLayerPlayer);
  auto& body = mover.gameObject().AddComponent<Rigidbody>();
  body.isKinematic = true;
  auto& moverLog = mover.gameObject().AddComponent<ContactLog>();

  Run(0.1f);
  EXPECT_TRUE(zoneLog.triggeredBy.empty());
  mover.transform().SetPosition({0, 0, 4});
  // Twenty-five steps inside the zone must give one entry on each side, so the pair has to be
  // remembered from step to step.
  Run(0.5f);
  ASSERT_EQ(zoneLog.triggeredBy.size(), 1u);
  EXPECT_EQ(zoneLog.triggeredBy[0].Get(), &mover);
  ASSERT_EQ(moverLog.triggeredBy.size(), 1u);
  EXPECT_EQ(moverLog.triggeredBy[0].Get(), &zone);
  EXPECT_EQ(zoneLog.enters, 0);  // a trigger never collides

  mover.transform().SetPosition({0, 0, 0});
  // Steps have to run while the two are apart. Without them the physics would go from one
  // overlapping position to another and see no second entry.
  Run(0.1f);
  mover.transform().SetPosition({0, 0, 5});
  Run(0.1f);
  EXPECT_EQ(zoneLog.triggeredBy.size(), 2u);
}

TEST_F(PhysicsFixture, KinematicAgainstStaticReportsNoCollision) {
  Box({0, 0, 0}, glm::vec3(2.0f));
  // The sphere starts deep inside the box, so an overlap surely exists. The pair is left alone
  // because neither side can be moved by a contact: no callback, and the position stays exactly as
  // it was.
  SphereCollider& s = Sphere({0, 0, 0.5f}, 0.5f);
  s.gameObject().AddComponent<Rigidbody>().isKinematic = true;
  auto& log = s.gameObject().AddComponent<ContactLog>();
  Run(0.2f);
  EXPECT_EQ(log.enters, 0);
  EXPECT_EQ(s.transform().Position(), glm::vec3(0, 0, 0.5f));
}

TEST_F(PhysicsFixture, BodyCollidersOfEveryShapeComeToRestOnTheFloor) {
  Box({0, -0.5f, 0}, {40, 1, 40});
  struct Row {
    const char* name;
    float restHeight;
  };
  // Sphere radius 0.25; box 0.5 cube; capsule radius 0.2 height 1 lying on x.
  auto& sphere = Sphere({-5, 1, 0}, 0.25f);
  auto& box = Box({0, 1, 0}, glm::vec3(0.5f));
  auto& capsule = Capsule({5, 1, 0}, 0.2f, 1.0f, 0);
  // The three stand 5 apart on the same floor, far enough not to meet. Each is dropped without
  // spin and comes to rest at half its own thickness: 0.25, 0.25, and 0.2 for the lying capsule.
  for (Collider* c : std::vector<Collider*>{&sphere, &box, &capsule}) {
    c->gameObject().AddComponent<Rigidbody>();
  }
  Run(2.0f);
  EXPECT_NEAR(sphere.transform().Position().y, 0.25f, 0.01f);
  EXPECT_NEAR(box.transform().Position().y, 0.25f, 0.01f);
  EXPECT_NEAR(capsule.transform().Position().y, 0.2f, 0.01f);
}

// The collider's object is never moved directly, only its ancestors are. The distances are the
// child's world z less the radius of 1: 5 - 1, then 2 + 5 - 1, then 4 + 5 - 1.
TEST_F(PhysicsFixture, MovingAnAncestorOrReparentingMovesTheShape) {
  GameObject& parent = engine.CreateGameObject("parent");
  GameObject& holder = engine.CreateGameObject("holder");
  holder.transform.SetPosition({0, 0, 20});
  GameObject& child = engine.CreateGameObject("child", &parent);
  child.transform.SetLocalPosition({0, 0, 5});
  child.AddComponent<SphereCollider>().SetRadius(1.0f);
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 4.0f, kNear);
  parent.transform.SetPosition({0, 0, 2});
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 6.0f, kNear);
  parent.transform.SetPosition({0, 0, 3});  // a second move before any read
  parent.transform.SetPosition({0, 0, 4});
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 8.0f, kNear);
  // Passing false keeps the local position, so the child jumps to 20 + 5 and the ray travels 24.
  // No setter of its transform is called, yet the shape has to follow.
  child.SetParent(&holder, false);
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 24.0f, kNear);
}

// The body a collider answers to is kept between asks: each change that could alter it (a body
// added, destroyed or removed, a new parent, a parent gone) must be seen at the next ask.
TEST_F(PhysicsFixture, AttachedBodyFollowsBodiesAndParentsAsTheyChange) {
  GameObject& root = engine.CreateGameObject("root");
  GameObject& middle = engine.CreateGameObject("middle", &root);
  GameObject& other = engine.CreateGameObject("other");
  GameObject& zone = engine.CreateGameObject("zone", &middle);
  auto& collider = zone.AddComponent<SphereCollider>();
  EXPECT_EQ(collider.attachedRigidbody(), nullptr);

  auto& rootBody = root.AddComponent<Rigidbody>();
  // The answer is the nearest body found going up from the collider's own object. One added two
  // levels above after the first ask must replace the remembered null.
  EXPECT_EQ(collider.attachedRigidbody(), &rootBody);
  auto& middleBody = middle.AddComponent<Rigidbody>();
  EXPECT_EQ(collider.attachedRigidbody(), &middleBody);

  engine.Destroy(middleBody);  // outside a frame: gone at once
  // With the nearer body gone, the search falls back to the one further up.
  EXPECT_EQ(collider.attachedRigidbody(), &rootBody);

  auto& otherBody = other.AddComponent<Rigidbody>();
  zone.SetParent(&other);
  EXPECT_EQ(collider.attachedRigidbody(), &otherBody);
  zone.SetParent(&middle);
  EXPECT_EQ(collider.attachedRigidbody(), &rootBody);

  // Marked for destruction inside a frame, the body is no longer found though still there.
  struct DestroyInUpdate : Component {
    Component* victim = nullptr;
    const Collider* asker = nullptr;
    Rigidbody* seen = nullptr;
    // Asks in the same Update that marks the body, because after the frame the body would be gone
    // anyway and the mark itself would not be tested.
    void Update() override {
      if (victim) {
        GetEngine().Destroy(*victim);
        victim = nullptr;
        seen = asker->attachedRigidbody();
      }
    }
  };
  auto& destroyer = other.AddComponent<DestroyInUpdate>();
  auto& zoneBody = zone.AddComponent<Rigidbody>();
  // A body on the collider's own object comes before those of its parents.
  EXPECT_EQ(collider.attachedRigidbody(), &zoneBody);
  destroyer.victim = &zoneBody;
  destroyer.asker = &collider;
  engine.Tick(kStep);
  EXPECT_EQ(destroyer.seen, &rootBody);
  EXPECT_EQ(collider.attachedRigidbody(), &rootBody);

  zone.SetParent(nullptr);
  // The zone's own body is destroyed and it has no parent any more, so nothing is left to answer
  // to.
  EXPECT_EQ(collider.attachedRigidbody(), nullptr);
}

// The nearest-hit queries prune the tree with the hit found so far; ray-all gathers every
// collider the ray crosses. On a crowded scene, through moves, removals and additions, the
// nearest of ray-all is what the ray query answers.
TEST_F(PhysicsFixture, NearestHitAgreesWithAFullScanThroughMovesAndRemovals) {
  // The seed is fixed, so a ray number in a failure message leads to the same ray on the next run.
  Random random(7);
  auto point = [&random] {
    return glm::vec3(random.Range(-20.0f, 20.0f), random.Range(-5.0f, 5.0f),
                     random.Range(-20.0f, 20.0f));
  };
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < 150; ++i) {
    Collider* c = nullptr;
    switch (i % 3) {
      case 0:
        c = &Sphere(point(), random.Range(0.2f, 1.5f));
        break;
      case 1:
        c = &Box(point(), glm::vec3(random.Range(0.3f, 3.0f)), point() * 9.0f);
        break;
      default:
        // In this branch i % 3 is 2, so these capsules lie along z.
        c = &Capsule(point(), random.Range(0.2f, 0.8f), random.Range(1.0f, 3.0f), i % 3);
        break;
    }
    objects.emplace_back(c->gameObject());
  }
  // Compares the two queries over random rays through the scene as it stands. The limit of 80
  // exceeds the longest way from an origin to the point aimed at, about 72, so the limit never
  // cuts off the crowded part.
  auto check = [&](const char* stage) {
    for (int r = 0; r < 200; ++r) {
      const glm::vec3 origin = point() * 1.5f;
      const glm::vec3 direction = glm::normalize(point() - origin);
      const auto all = physics.RaycastAll(origin, direction, 80.0f);
      const RaycastHit* nearest = nullptr;
      for (const RaycastHit& h : all) {
        // The strict comparison keeps the first of equal distances, which in a
        // registration-ordered list is the earlier collider.
        if (!nearest || h.distance < nearest->distance) {
          nearest = &h;
        }
      }
      const auto hit = physics.Raycast(origin, direction, 80.0f);
      // An ASSERT inside a lambda ends only that lambda, so a failure here still lets the later
      // stages run; the stage name tells them apart.
      ASSERT_EQ(hit.has_value(), nearest != nullptr) << stage << " ray " << r;
      if (hit) {
        EXPECT_NEAR(hit->distance, nearest->distance, 1e-4f) << stage << " ray " << r;
      }
    }
  };
  check("built");
  // Moves every second object and leaves the rest, so entries that are up to date and entries that
  // are stale stand side by side in the tree.
  for (int i = 0; i < 150; i += 2) {
    objects[static_cast<std::size_t>(i)]->transform.Translate(point());
  }
  check("moved");
  // Removes some that were just moved and some that were not, before new spheres take up the room.
  for (int i = 0; i < 150; i += 5) {
    engine.Destroy(*objects[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < 10; ++i) {
    Sphere(point(), 1.0f);
  }
  check("rebuilt");
}

TEST_F(PhysicsFixture, MovesWithinTheTreesMarginAreStillExact) {
  // The tree lets a shape drift a little inside its fat box unseen; queries must not.
  SphereCollider& s = Sphere({0, 0, 5}, 1.0f);
  for (int step = 1; step <= 5; ++step) {
    const float z = 5.0f + 0.01f * static_cast<float>(step);
    s.transform().SetPosition({0, 0, z});
    EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, z - 1.0f, kNear) << step;
  }
  // Two centimetres aside: a ray beside the old place now hits, one just inside it misses.
  s.transform().SetPosition({0.02f, 0, 5});
  // The sphere now spans x from -0.98 to 1.02, so the ray at 1.01 hits and the one at -0.99
  // misses. Testing against the old place would give the opposite answer in both cases.
  EXPECT_TRUE(physics.Raycast({1.01f, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(physics.Raycast({-0.99f, 0, 0}, {0, 0, 1}));
  s.SetRadius(0.5f);  // shrinks well inside its old box
  EXPECT_FALSE(physics.Raycast({0.8f, 0, 0}, {0, 0, 1}));
  // The query reaches down to x = 0.7 and the shrunk sphere only up to 0.52.
  EXPECT_EQ(physics.OverlapSphere({0.8f, 0, 5}, 0.1f).size(), 0u);
}

// Two colliders share one transform, so watching for its moves must last until the last of them is
// unregistered, and begin again with the first to return.
TEST_F(PhysicsFixture, ShapesFollowMovesWhileAnyColliderOfTheirObjectIsRegistered) {
  GameObject& o = engine.CreateGameObject("two shapes");
  auto& sphere = o.AddComponent<SphereCollider>();
  auto& box = o.AddComponent<BoxCollider>();
  // Puts the box 3 in front of the sphere. At z = 10 its face is at 6.5 against the sphere's 9.5,
  // so the box is the one struck while both are on.
  box.SetCenter({0, 0, -3});
  o.transform.SetPosition({0, 0, 10});
  EXPECT_EQ(physics.Raycast({0, 0, 0}, {0, 0, 1})->collider.Get(), &box);
  sphere.SetEnabled(false);
  o.transform.SetPosition({0, 0, 20});
  // The box alone must still follow: 20 - 3 - 0.5 = 16.5.
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 16.5f, kNear);
  // With none registered its moves go unseen, and re-registering reads the place anew.
  box.SetEnabled(false);
  o.transform.SetPosition({0, 0, 30});
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
  o.transform.SetPosition({0, 0, 40});
  sphere.SetEnabled(true);
  // The sphere returns with the place of the last move, 40 - 0.5, not the one it was disabled at.
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 39.5f, kNear);
  box.SetEnabled(true);
  o.transform.SetPosition({0, 0, 50});
  // Both are registered again and follow a fresh move: the box's face is at 50 - 3 - 0.5.
  EXPECT_NEAR(physics.Raycast({0, 0, 0}, {0, 0, 1})->distance, 46.5f, kNear);
}

TEST_F(PhysicsFixture, MoveIsSeenThoughAnEarlierColliderLeavesBeforeTheNextQuery) {
  SphereCollider& first = Sphere({0, 0, 50}, 1.0f);
  Sphere({0, 0, 60}, 1.0f);
  SphereCollider& moved = Sphere({0, 0, 70}, 1.0f);
  Sphere({0, 0, 80}, 1.0f);
  // This move is still waiting to be taken in when the collider registered first is destroyed. If
  // the removal shifted places in the list and the move were noted by place, it would be applied
  // to a neighbour and the ray would stop at 59, on the sphere at 60.
  moved.transform().SetPosition({0, 0, 10});
  engine.Destroy(first.gameObject());
  const auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), &moved);
  EXPECT_NEAR(hit->distance, 9.0f, kNear);
}

namespace {
// A fresh world holding copies of colliders where they stand now, all registered at once.
struct FreshCopy {
  // An engine of its own brings a Physics of its own, so queries on the copy cannot touch the
  // world under test.
  Engine engine;
  // Runs parallel to copies: the same index names an original and its copy.
  std::vector<const Collider*> originals;
  std::vector<Collider*> copies;

  explicit FreshCopy(const std::vector<Collider*>& live) {
    for (const Collider* c : live) {
      GameObject& o = engine.CreateGameObject("copy");
      // Takes world position and rotation, and gives the copy no parent. Scale is not carried
      // over, so this suits only originals whose objects and parents are unscaled.
      o.transform.SetPosition(c->transform().Position());
      o.transform.SetRotation(c->transform().Rotation());
      o.SetLayer(c->gameObject().Layer());
      Collider* copy = nullptr;
      // Size setters differ by shape, so the concrete type has to be found out; what the shapes
      // share is copied after the branches. A new kind of collider needs its own branch here, or
      // there is no copy to set up.
      if (auto* s = dynamic_cast<const SphereCollider*>(c)) {
        auto& made = o.AddComponent<SphereCollider>();
        made.SetRadius(s->radius());
        copy = &made;
      } else if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
        auto& made = o.AddComponent<BoxCollider>();
        made.SetSize(b->size());
        copy = &made;
      } else if (auto* k = dynamic_cast<const CapsuleCollider*>(c)) {
        auto& made = o.AddComponent<CapsuleCollider>();
        made.SetRadius(k->radius());
        made.SetHeight(k->height());
        made.SetDirection(k->direction());
        copy = &made;
      }
      copy->SetCenter(c->center());
      copy->SetIsTrigger(c->isTrigger());
      originals.push_back(c);
      copies.push_back(copy);
    }
  }
  // Gives null for a collider that was not live when the copy was made. Compared with a real
  // result, that shows up as a mismatch.
  const Collider* CopyOf(const Collider* original) const {
    const auto at = std::find(originals.begin(), originals.end(), original);
    return at == originals.end() ? nullptr
                                 : copies[static_cast<std::size_t>(at - originals.begin())];
  }
  std::vector<const Collider*> CopiesOf(const std::vector<Collider*>& found) const {
    std::vector<const Collider*> mapped;
    mapped.reserve(found.size());
    for (const Collider* c : found) {
      mapped.push_back(CopyOf(c));
    }
    // Sorted by address so that two lists can be compared as sets: the kept world and the fresh
    // one may well have registered their colliders in a different order.
    std::sort(mapped.begin(), mapped.end());
    return mapped;
  }
};
}  // namespace

// The tree is kept up to date piece by piece; a world registered all at once builds its own
// from scratch. Through small and large moves, moves of collider-less parents, re-parenting,
// resizing, disabling, destruction and additions, the two must answer every query alike.
TEST_F(PhysicsFixture, WorldKeptUpToDateAnswersAsOneBuiltAfresh) {
  Random random(5);
  // The height range is a quarter of the width, which keeps the scene flat and crowded, so that
  // rays aimed into it mostly have something to meet.
  auto point = [&random](float half) {
    return glm::vec3(random.Range(-half, half), random.Range(-half / 4, half / 4),
                     random.Range(-half, half));
  };
  // Plain pointers are enough, since no holder is destroyed during the test.
  std::vector<GameObject*> holders;
  for (int i = 0; i < 5; ++i) {
    holders.push_back(&engine.CreateGameObject("holder"));
    holders.back()->transform.SetPosition(point(15.0f));
    holders.back()->transform.SetEulerAngles(point(90.0f));
  }
  // Keeps references that read as empty once their collider is destroyed, so the later loops can
  // skip those entries.
  std::vector<Ref<Collider>> made;
  // The index decides the shape, and later steps rely on that: entry 0 is a sphere and entry 1 a
  // box.
  auto add = [&](int i) {
    Collider* c = nullptr;
    if (i % 3 == 0) {
      c = &Sphere(point(20.0f), random.Range(0.2f, 1.5f));
    }
    if (i % 3 == 1) {
      c = &Box(point(20.0f), glm::vec3(random.Range(0.3f, 3.0f)), point(180.0f));
    }
    if (i % 3 == 2) {
      c = &Capsule(point(20.0f), random.Range(0.2f, 0.8f), 2.5f, i % 3);
    }
    // Every fourth object goes under a holder and keeps its world place. Indices 0, 4, 8, 12 and
    // 16 go to holders 0, 4, 3, 2 and 1, so all five get children.
    if (i % 4 == 0) {
      c->gameObject().SetParent(holders[static_cast<std::size_t>(i) % 5], true);
    }
    made.emplace_back(*c);
  };
  for (int i = 0; i < 150; ++i) {
    add(i);
  }
  auto live = [&] {
    std::vector<Collider*> found;
    for (const Ref<Collider>& ref : made) {
      // Picks what a query may answer with. A collider can still exist and yet be switched off, by
      // itself or through its object's hierarchy.
      if (Collider* c = ref.Get(); c && c->enabled() && c->gameObject().ActiveInHierarchy()) {
        found.push_back(c);
      }
    }
    return found;
  };
  // Builds the fresh world anew at each call, then puts the same random queries to both. Hits are
  // matched by translating the kept world's collider to its copy.
  auto check = [&](const char* stage) {
    SCOPED_TRACE(stage);
    FreshCopy fresh(live());
    Physics& other = fresh.engine.Get<Physics>();
    for (int r = 0; r < 150; ++r) {
      const glm::vec3 origin = point(30.0f);
      const glm::vec3 direction = glm::normalize(point(20.0f) - origin);
      const auto ray = physics.Raycast(origin, direction, 60.0f);
      const auto freshRay = other.Raycast(origin, direction, 60.0f);
      ASSERT_EQ(ray.has_value(), freshRay.has_value()) << "ray " << r;
      if (ray) {
        EXPECT_NEAR(ray->distance, freshRay->distance, 1e-3f) << "ray " << r;
        EXPECT_EQ(fresh.CopyOf(ray->collider.Get()), freshRay->collider.Get()) << "ray " << r;
      }
      const auto sweep = physics.SphereCast(origin, 0.4f, direction, 60.0f);
      const auto freshSweep = other.SphereCast(origin, 0.4f, direction, 60.0f);
      ASSERT_EQ(sweep.has_value(), freshSweep.has_value()) << "sphere " << r;
      if (sweep) {
        // Copies stand where the originals do to within rounding, which a grazing sweep
        // magnifies.
        EXPECT_NEAR(sweep->distance, freshSweep->distance, 1e-2f) << "sphere " << r;
        EXPECT_EQ(fresh.CopyOf(sweep->collider.Get()), freshSweep->collider.Get()) << r;
      }
      std::vector<Collider*> crossed;
      for (const RaycastHit& h : physics.RaycastAll(origin, direction, 60.0f)) {
        crossed.push_back(h.collider.Get());
      }
      std::vector<const Collider*> freshCrossed;
      for (const RaycastHit& h : other.RaycastAll(origin, direction, 60.0f)) {
        freshCrossed.push_back(h.collider.Get());
      }
      std::sort(freshCrossed.begin(), freshCrossed.end());
      // Only which colliders were crossed is compared, not the order.
      EXPECT_EQ(fresh.CopiesOf(crossed), freshCrossed) << "ray-all " << r;
      const auto near = physics.OverlapSphere(origin, 4.0f);
      std::vector<const Collider*> freshNear;
      for (const Collider* c : other.OverlapSphere(origin, 4.0f)) {
        freshNear.push_back(c);
      }
      std::sort(freshNear.begin(), freshNear.end());
      EXPECT_EQ(fresh.CopiesOf(near), freshNear) << "overlap " << r;
    }
  };
  check("registered");
  // Shifts of at most 0.05 on an axis: small enough that the tree may leave its boxes alone, so
  // the exact shape test has to use the new place.
  for (std::size_t i = 0; i < made.size(); i += 3) {
    made[i]->transform().Translate(point(0.05f));
  }
  check("nudged within the margin");
  for (std::size_t i = 1; i < made.size(); i += 3) {
    made[i]->transform().Translate(point(10.0f));
  }
  // The holders have no collider, so their children's shapes move without any call on the children
  // themselves.
  for (GameObject* holder : holders) {
    holder->transform.Translate(point(5.0f));
  }
  holders[0]->transform.SetEulerAngles({0, 45, 0});
  check("moved, and parents moved");
  for (std::size_t i = 2; i < made.size(); i += 9) {
    made[i]->gameObject().SetParent(holders[1]);
  }
  // The casts hold because of the index rule in add. One shape grows and the other shrinks, since
  // an outdated box does harm in different ways: too small it loses hits, too large it only costs
  // time.
  static_cast<SphereCollider*>(made[0].Get())->SetRadius(2.5f);
  static_cast<BoxCollider*>(made[1].Get())->SetSize({0.1f, 0.1f, 0.1f});
  check("re-parented and resized");
  for (std::size_t i = 0; i < made.size(); i += 7) {
    made[i]->SetEnabled(false);
  }
  // Some of these were disabled just before, as entry 28 is, so destroying a collider that is
  // already unregistered is covered too.
  for (std::size_t i = 3; i < made.size(); i += 5) {
    engine.Destroy(made[i]->gameObject());
  }
  for (int i = 0; i < 20; ++i) {
    add(i);
  }
  check("disabled, destroyed and added");
  for (std::size_t i = 0; i < made.size(); i += 7) {
    // Part of the disabled ones have since been destroyed, and their references read as empty.
    if (made[i]) {
      made[i]->SetEnabled(true);
    }
  }
  // No query is made between the rounds, so thirty small moves pile up for each object before the
  // world has to answer.
  for (int step = 0; step < 30; ++step) {
    for (Collider* c : live()) {
      c->transform().Translate(point(0.4f));
    }
  }
  check("wandered");
}

namespace {

constexpr float kFree = std::numeric_limits<float>::quiet_NaN();  // a point not checked
constexpr float kCastRadius = 0.5f;

// Here length holds the squared length, which makes the quotient a fraction along the segment. For
// a core from y = -0.5 to 0.5 and a point at y = 2 the fraction is 2.5, clamped to 1, which gives
// the upper end. A segment of no length yields its one point.
glm::vec3 NearestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec3 ab = b - a;
  const float length = glm::dot(ab, ab);
  return length > 0.0f ? a + ab * std::clamp(glm::dot(p - a, ab) / length, 0.0f, 1.0f) : a;
}

// What a capsule case sweeps into, centred on (0, 0, 10).
enum class Target {
  Sphere,          // radius 1
  Wall,            // 10 x 10 x 1, its face at z = 9.5
  TurnedWall,      // the wall turned 30 degrees about y
  EdgeOnBox,       // a 2 m cube turned 45 degrees about y: an upright edge faces -z
  EdgeAcrossBox,   // the cube turned 45 degrees about x: a level edge faces -z
  CornerOnBox,     // the cube turned so that a corner faces -z
  UprightCapsule,  // radius 0.5, height 3, along y
  LyingCapsule,    // the same along x
};

// One sweep of a capsule and its expected answer. The touch is measured along the direction as a
// world distance: along (0.5, 0, 1) a gap of 9 in z makes a travel of 9 * sqrt(1.25) and a drift
// of 4.5 in x. Rows that miss leave what follows hits blank.
struct CapsuleCase {
  const char* name;
  Target target;
  glm::vec3 point1;  // the swept capsule's core at the start; its radius is kCastRadius
  glm::vec3 point2;
  glm::vec3 direction;
  float maxDistance;
  bool hits;
  float touch;  // travel to the first touch: the distance reported plus the skin
  glm::vec3 normal;
  glm::vec3 point;  // kFree where the two touch along a line
};

constexpr glm::vec3 kUpLow{0, -0.5f, 0};  // an upright capsule 2 m tall standing at the origin
constexpr glm::vec3 kUpHigh{0, 0.5f, 0};
const float kEdgeGap = 10.0f - std::sqrt(2.0f);    // where a turned cube's edge stands
const float kCornerGap = 10.0f - std::sqrt(3.0f);  // and its corner
// How far short of the sphere's centre the axis stops when it grazes: the radii add up to 1.5 and
// the path runs 1.45 aside, which leaves about 0.38.
const float kGrazeDepth = std::sqrt(1.5f * 1.5f - 1.45f * 1.45f);
// The lying capsule's core ends at x = 1 and the path runs at 1.3, so the sideways gap is 0.3;
// with radii adding up to 1, the remaining depth is about 0.95.
const float kPastEndDepth = std::sqrt(1.0f - 0.3f * 0.3f);
// The axis stops 1 from the wall's middle plane, half the thickness plus the radius. Measured
// along z that is 1 / cos 30, about 1.155, so the travel is about 8.845. The two terms subtracted
// from 10 add up to just that.
const float kTurnedTouch =
    10.0f - 0.5f * std::cos(glm::radians(30.0f)) -
    (0.5f + 0.25f * std::sin(glm::radians(30.0f))) / std::cos(glm::radians(30.0f));

const CapsuleCase kCapsuleCases[] = {
    {"wall head on",
     Target::Wall,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     9.0f,
     {0, 0, -1},
     {0, kFree, 9.5f}},
    {"wall at a slant",
     Target::Wall,
     kUpLow,
     kUpHigh,
     {0.5f, 0, 1},
     kInfinity,
     true,
     9.0f * std::sqrt(1.25f),
     {0, 0, -1},
     {4.5f, kFree, 9.5f}},
    {"wall out of reach", Target::Wall, kUpLow, kUpHigh, {0, 0, 1}, 8.9f, false, 0, {}, {}},
    {"wall just in reach",
     Target::Wall,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     9.0f,
     true,
     9.0f,
     {0, 0, -1},
     {0, kFree, 9.5f}},
    {"wall behind", Target::Wall, kUpLow, kUpHigh, {0, 0, -1}, kInfinity, false, 0, {}, {}},
    {"turned wall's face",
     Target::TurnedWall,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     kTurnedTouch,
     {-0.5f, 0, -std::cos(glm::radians(30.0f))},
     {0.25f, kFree, kTurnedTouch + 0.4330127f}},
    {"sphere grazed",
     Target::Sphere,
     kUpLow + glm::vec3(1.45f, 0, 0),
     kUpHigh + glm::vec3(1.45f, 0, 0),
     {0, 0, 1},
     kInfinity,
     true,
     10.0f - kGrazeDepth,
     glm::vec3(1.45f, 0, -kGrazeDepth) / 1.5f,
     glm::vec3(0, 0, 10) + glm::vec3(1.45f, 0, -kGrazeDepth) / 1.5f},
    {"sphere passed",
     Target::Sphere,
     kUpLow + glm::vec3(1.51f, 0, 0),
     kUpHigh + glm::vec3(1.51f, 0, 0),
     {0, 0, 1},
     kInfinity,
     false,
     0,
     {},
     {}},
    {"sphere met by the leading cap",
     Target::Sphere,
     {0, 0, -0.5f},
     {0, 0, 0.5f},
     {0, 0, 1},
     kInfinity,
     true,
     8.0f,
     {0, 0, -1},
     {0, 0, 9}},
    {"capsule side by side",
     Target::UprightCapsule,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     9.0f,
     {0, 0, -1},
     {0, kFree, 9.5f}},
    {"capsule crossed",
     Target::LyingCapsule,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     9.0f,
     {0, 0, -1},
     {0, 0, 9.5f}},
    {"capsule crossed off centre",
     Target::LyingCapsule,
     kUpLow + glm::vec3(0.7f, 0, 0),
     kUpHigh + glm::vec3(0.7f, 0, 0),
     {0, 0, 1},
     kInfinity,
     true,
     9.0f,
     {0, 0, -1},
     {0.7f, 0, 9.5f}},
    {"capsule's end passed close",
     Target::LyingCapsule,
     kUpLow + glm::vec3(1.3f, 0, 0),
     kUpHigh + glm::vec3(1.3f, 0, 0),
     {0, 0, 1},
     kInfinity,
     true,
     10.0f - kPastEndDepth,
     {0.3f, 0, -kPastEndDepth},
     glm::vec3(1, 0, 10) + glm::vec3(0.3f, 0, -kPastEndDepth) * 0.5f},
    {"box edge along the core",
     Target::EdgeOnBox,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     kEdgeGap - 0.5f,
     {0, 0, -1},
     {0, kFree, kEdgeGap}},
    {"box edge across the core",
     Target::EdgeAcrossBox,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     kEdgeGap - 0.5f,
     {0, 0, -1},
     {0, 0, kEdgeGap}},
    {"box corner on the core",
     Target::CornerOnBox,
     kUpLow,
     kUpHigh,
     {0, 0, 1},
     kInfinity,
     true,
     kCornerGap - 0.5f,
     {0, 0, -1},
     {0, 0, kCornerGap}},
    {"start overlapping, moving in",
     Target::Wall,
     kUpLow + glm::vec3(0, 0, 9.2f),
     kUpHigh + glm::vec3(0, 0, 9.2f),
     {0, 0, 1},
     kInfinity,
     true,
     0.0f,
     {0, 0, -1},
     {0, kFree, 9.5f}},
    {"start overlapping, moving out",
     Target::Wall,
     kUpLow + glm::vec3(0, 0, 9.2f),
     kUpHigh + glm::vec3(0, 0, 9.2f),
     {0, 0, -1},
     kInfinity,
     false,
     0,
     {},
     {}},
    {"start touching, pressing in",
     Target::Wall,
     kUpLow + glm::vec3(0, 0, 9),
     kUpHigh + glm::vec3(0, 0, 9),
     {0, 0.3f, 1},
     kInfinity,
     true,
     0.0f,
     {0, 0, -1},
     {0, kFree, 9.5f}},
    {"start touching, sliding along",
     Target::Wall,
     kUpLow + glm::vec3(0, 0, 9),
     kUpHigh + glm::vec3(0, 0, 9),
     {1, 0.2f, 0},
     kInfinity,
     false,
     0,
     {},
     {}},
    {"start inside a sphere, core clear",
     Target::Sphere,
     {-0.5f, 0.4f, 10},
     {0.5f, 0.4f, 10},
     {0, -1, 0},
     kInfinity,
     true,
     0.0f,
     {0, 1, 0},
     {0, 1, 10}},
};

}  // namespace

// Start positions that already touch are part of the contract. Moving in is a hit at distance 0,
// while moving out or sliding along is no hit, because otherwise a body resting against a wall
// could never leave it.
TEST_F(PhysicsFixture, CapsuleCastMeetsEachShapeAtItsFirstTouch) {
  for (const CapsuleCase& row : kCapsuleCases) {
    SCOPED_TRACE(row.name);
    Collider* made = nullptr;
    switch (row.target) {
      case Target::Sphere:
        made = &Sphere({0, 0, 10}, 1.0f);
        break;
      case Target::Wall:
        made = &Box({0, 0, 10}, {10, 10, 1});
        break;
      case Target::TurnedWall:
        made = &Box({0, 0, 10}, {10, 10, 1}, {0, 30, 0});
        break;
      case Target::EdgeOnBox:
        made = &Box({0, 0, 10}, glm::vec3(2.0f), {0, 45, 0});
        break;
      case Target::EdgeAcrossBox:
        made = &Box({0, 0, 10}, glm::vec3(2.0f), {45, 0, 0});
        break;
      case Target::CornerOnBox:
        made = &Box({0, 0, 10}, glm::vec3(2.0f));
        // Turns the cube's diagonal onto -z, so that a corner lies sqrt(3) in front of the centre,
        // on the line of the sweep.
        made->transform().SetRotation(
            glm::quat(glm::normalize(glm::vec3(1, 1, 1)), glm::vec3(0, 0, -1)));
        break;
      case Target::UprightCapsule:
        made = &Capsule({0, 0, 10}, 0.5f, 3.0f);
        break;
      case Target::LyingCapsule:
        made = &Capsule({0, 0, 10}, 0.5f, 3.0f, 0);
        break;
    }
    const auto hit =
        physics.CapsuleCast(row.point1, row.point2, kCastRadius, row.direction, row.maxDistance);
    ASSERT_EQ(hit.has_value(), row.hits);
    if (hit) {
      EXPECT_EQ(hit->collider.Get(), made);
      // The cast stops short of the touch by the skin, and never reports less than 0 when the
      // touch is nearer than that.
      EXPECT_NEAR(hit->distance, std::max(row.touch - kCapsuleCastSkin, 0.0f), 1e-4f);
      ExpectNear(hit->normal, glm::normalize(row.normal), 1e-4f);
      for (int i = 0; i < 3; ++i) {
        // NaN compares unequal to everything, itself included, so an unchecked component has to be
        // recognised this way.
        if (!std::isnan(row.point[i])) {
          EXPECT_NEAR(hit->point[i], row.point[i], 1e-4f) << i;
        }
      }
      // Left out for touches at 0: there the shapes may already overlap, and the reported point
      // lies inside the capsule, 0.3 from the core in the wall rows, not on its surface.
      if (row.touch > 0.0f) {
        // The point is where the capsule's surface stands at the touch.
        const glm::vec3 along = glm::normalize(row.direction) * row.touch;
        const glm::vec3 core = NearestOnSegment(row.point1 + along, row.point2 + along, hit->point);
        EXPECT_NEAR(glm::length(hit->point - core), kCastRadius, 1e-4f);
      }
    }
    engine.Destroy(made->gameObject());
  }
}

// The faces stand at 4.5, 7.5 and 10.5, so each filter that drops one shape reveals the next
// behind it.
TEST_F(PhysicsFixture, CapsuleQueriesFilterByLayerAndTriggerLikeTheOthers) {
  BoxCollider& enemyWall = Box({0, 0, 5}, {10, 10, 1});
  enemyWall.gameObject().SetLayer(kLayerEnemy);
  BoxCollider& zone = Box({0, 0, 8}, {10, 10, 1});
  zone.SetIsTrigger(true);
  BoxCollider& wall = Box({0, 0, 11}, {10, 10, 1});
  auto struck = [&](LayerMask mask, QueryTriggerInteraction triggers) -> const Collider* {
    const auto hit =
        physics.CapsuleCast(kUpLow, kUpHigh, kCastRadius, {0, 0, 1}, kInfinity, mask, triggers);
    return hit ? hit->collider.Get() : nullptr;
  };
  EXPECT_EQ(struck(kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal), &enemyWall);
  // Starts from kAllLayers, so that the layer of the enemy wall is the only thing the mask takes
  // away.
  const LayerMask noEnemies = kAllLayers & ~LayerBit(kLayerEnemy);
  EXPECT_EQ(struck(noEnemies, QueryTriggerInteraction::UseGlobal), &zone);
  EXPECT_EQ(struck(noEnemies, QueryTriggerInteraction::Ignore), &wall);
  physics.queriesHitTriggers = false;
  EXPECT_EQ(struck(noEnemies, QueryTriggerInteraction::UseGlobal), &wall);
  EXPECT_EQ(struck(noEnemies, QueryTriggerInteraction::Collide), &zone);
  EXPECT_EQ(struck(LayerBit(kLayerPlayer), QueryTriggerInteraction::Collide), nullptr);

  // A capsule lying across all three, 20 m long.
  const glm::vec3 a{0, 0, -2};
  const glm::vec3 b{0, 0, 18};
  EXPECT_EQ(physics.OverlapCapsule(a, b, 0.1f, noEnemies, QueryTriggerInteraction::Collide),
            (std::vector<Collider*>{&zone, &wall}));
  // The global switch was turned off above, so deferring to it drops the zone while the full mask
  // brings the enemy wall back.
  EXPECT_EQ(physics.OverlapCapsule(a, b, 0.1f, kAllLayers, QueryTriggerInteraction::UseGlobal),
            (std::vector<Collider*>{&enemyWall, &wall}));
}

// Near pairs are set on either side of the limit. The spheres at 1.0 and 1.01 show that exact
// contact counts and a gap of a centimetre does not. The crossing capsules need a gap between
// cores of at most 0.7 and have 0.4 and 0.8.
TEST_F(PhysicsFixture, OverlapCapsuleFindsWhatTouchesIt) {
  // Against an upright capsule at the origin: core from y = -1 to 1, radius 0.5.
  SphereCollider& touching = Sphere({1.0f, 0.5f, 0}, 0.5f);
  Sphere({1.01f, 0, 0}, 0.5f);
  // Turned 45 degrees, its edge reaches 1.2 - 0.71 = 0.49 from the axis, just inside the radius.
  BoxCollider& edgeIn = Box({0, 0, 1.2f}, glm::vec3(1.0f), {0, 45, 0});
  Box({0.9f, 0, 0.9f}, glm::vec3(1.0f), {0, 45, 0});  // its box overlaps, its face stays clear
  CapsuleCollider& above = Capsule({0, 1.4f, 0}, 0.2f, 2.0f, 0);
  Capsule({0, 1.8f, 0}, 0.2f, 2.0f, 0);
  CapsuleCollider& around = Capsule({0, 0, 0}, 2.0f, 5.0f, 2);  // holds the whole query
  EXPECT_EQ(physics.OverlapCapsule({0, -1, 0}, {0, 1, 0}, 0.5f),
            (std::vector<Collider*>{&touching, &edgeIn, &above, &around}));
  EXPECT_TRUE(physics.OverlapCapsule({0, 20, 0}, {0, 21, 0}, 0.5f).empty());
  const float nan = std::nanf("");
  EXPECT_TRUE(physics.OverlapCapsule({0, -1, 0}, {0, 1, 0}, -0.5f).empty());
  EXPECT_TRUE(physics.OverlapCapsule({0, nan, 0}, {0, 1, 0}, 0.5f).empty());
  EXPECT_FALSE(physics.CapsuleCast({0, -1, 0}, {0, 1, 0}, nan, {1, 0, 0}));
  EXPECT_FALSE(physics.CapsuleCast({0, -1, 0}, {0, 1, 0}, 0.5f, {0, 0, 0}));
  EXPECT_FALSE(physics.CapsuleCast({0, -1, 0}, {nan, 1, 0}, 0.5f, {1, 0, 0}));
}

TEST_F(PhysicsFixture, CapsuleQueriesOfACollidersShapeUseThePoseGivenAndSkipTheCollider) {
  GameObject& body = engine.CreateGameObject("body");
  auto& capsule = body.AddComponent<CapsuleCollider>();  // radius 0.5, height 2, along y
  Box({0, 0, -10}, {10, 10, 1});                         // its face at z = -9.5
  // The gap decides this test: a sphere of radius 0.3 at x = 1.2 stays clear of an upright capsule
  // of radius 0.5, as 0.8 is less than 1.2.
  SphereCollider& aside = Sphere({1.2f, 0, -5}, 0.3f);
  // Upright, the capsule passes beside the sphere and stops at the wall; its own collider,
  // which the start overlaps, is no obstacle.
  const glm::quat upright{1, 0, 0, 0};
  const auto straight = physics.CapsuleCast(capsule, {0, 0, 0.2f}, upright, {0, 0, -1});
  ASSERT_TRUE(straight);
  EXPECT_NE(straight->collider.Get(), &aside);
  // From z = 0.2 to the face at -9.5 is 9.7, less the radius.
  EXPECT_NEAR(straight->distance, 9.2f - kCapsuleCastSkin, 1e-4f);
  // Laid along x, its end reaches the sphere.
  const glm::quat lying = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  // The body itself is not turned; only the pose handed in is. Its core then ends at x = 0.5, 0.7
  // beside the sphere's centre, which is within the combined radius of 0.8.
  const auto turned = physics.CapsuleCast(capsule, {0, 0, 0.2f}, lying, {0, 0, -1});
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->collider.Get(), &aside);
  EXPECT_NEAR(turned->distance, 5.2f - std::sqrt(0.8f * 0.8f - 0.7f * 0.7f) - kCapsuleCastSkin,
              1e-4f);
  // Scaled with its object: twice as large, the upright capsule reaches the sphere too.
  body.transform.SetLocalScale(glm::vec3(2.0f));
  // The pose given carries no scale, so that comes from the object: the radius is now 1, and 1 +
  // 0.3 exceeds the 1.2 between them.
  EXPECT_EQ(physics.CapsuleCast(capsule, {0, 0, 0.2f}, upright, {0, 0, -1})->collider.Get(),
            &aside);
  // At this place the collider's own shape is certainly overlapped, so an empty answer shows that
  // it is left out.
  EXPECT_TRUE(physics.OverlapCapsule(capsule, {0, 0, 0.2f}, upright).empty());
  EXPECT_EQ(physics.OverlapCapsule(capsule, {0.5f, 0, -5}, upright),
            (std::vector<Collider*>{&aside}));
}

// A body moved as far as each cast allows and slid along what it meets, as a character
// controller will move it: it never ends up inside anything, and sliding along the ground and
// a wall never stalls it.
TEST_F(PhysicsFixture, CapsuleCastsMoveAndSlideWithoutSinkingOrStalling) {
  Box({0, -0.5f, 0}, {60, 1, 60});         // ground, its top at y = 0
  Box({0, 1, 5}, {60, 2, 1});              // a wall along x, its face at z = 4.5
  Box({12, 1, 4}, {1, 2, 1}, {0, 45, 0});  // a post turned against the wall
  const glm::vec3 low{0, 0.5f, 0};         // the body's core above its feet
  const glm::vec3 high{0, 1.5f, 0};
  glm::vec3 feet{0, 0.01f, 0};
  auto moveAndSlide = [&](glm::vec3 motion) {
    // A few rounds per step are needed because each surface met turns the rest of the motion:
    // ground first, then the wall, then possibly the post.
    for (int i = 0; i < 4; ++i) {
      const float length = glm::length(motion);
      // Ends the slide when nothing is left, which also keeps the division below away from zero.
      if (length < 1e-6f) {
        return;
      }
      const glm::vec3 direction = motion / length;
      // The remaining length is the limit, so a surface further off than this step can reach is
      // not reported.
      const auto hit = physics.CapsuleCast(feet + low, feet + high, kCastRadius, direction, length);
      if (!hit) {
        feet += motion;
        return;
      }
      EXPECT_GE(hit->distance, 0.0f);
      feet += direction * hit->distance;
      motion -= direction * hit->distance;
      // Removes the part of the remaining motion that points into the surface. From (0.25, -0.05,
      // 0.4) the ground's normal takes away the fall, and the wall's normal then takes away z,
      // leaving a slide along x.
      motion -= hit->normal * glm::dot(motion, hit->normal);
    }
  };
  const glm::vec3 walk{0.25f, -0.05f, 0.4f};  // along and into the wall, with a fall
  for (int step = 1; step <= 60; ++step) {
    SCOPED_TRACE(step);
    const float xBefore = feet.x;
    moveAndSlide(walk);
    // Tested with a radius a hair smaller, since rounding could make a capsule that merely stands
    // against a surface count as touching it.
    EXPECT_TRUE(physics.OverlapCapsule(feet + low, feet + high, kCastRadius - 1e-5f).empty());
    EXPECT_GE(feet.y, 0.0f);
    EXPECT_LT(feet.y, 0.01f);
    EXPECT_LE(feet.z, 4.0f);
    // Until the post, every step goes its full way along x.
    if (feet.x < 10.0f) {
      // Losing even part of the x motion would mean that the ground or the wall held the body
      // back, such as by a hit reported while merely sliding.
      EXPECT_NEAR(feet.x - xBefore, walk.x, 1e-3f);
    }
    // Four metres at 0.4 a step take ten steps; by now the body has reached the wall and must stay
    // pressed to it within the skin.
    if (step > 12) {
      EXPECT_NEAR(feet.z, 4.0f, 2e-3f);
    }
  }
  // Held in the corner of the post and the wall.
  EXPECT_GT(feet.x, 10.0f);
  EXPECT_LT(feet.x, 12.0f);
}

// The first touch found by a bisection on OverlapCapsule along the sweep, which tests the
// shapes' overlap, not their sweeps: each cast must stop there, short by the skin, and leave
// the capsule clear at the distance it reports.
TEST_F(PhysicsFixture, CapsuleCastAgreesWithOverlapsAlongItsSweep) {
  Random random(3);
  auto unit = [&random] {
    // The small offset keeps a draw of all zeros from being normalised.
    return glm::normalize(
        glm::vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)) +
        glm::vec3(1e-3f));
  };
  constexpr float kReach = 15.0f;
  constexpr float kStepLength = 0.01f;
  int hits = 0;
  for (int round = 0; round < 45; ++round) {
    Collider* target = nullptr;
    const glm::vec3 euler = unit() * 180.0f;
    if (round % 3 == 0) {
      target = &Sphere({0, 0, 0}, random.Range(0.3f, 1.5f));
    }
    if (round % 3 == 1) {
      target = &Box({0, 0, 0},
                    {random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f)},
                    euler);
    }
    if (round % 3 == 2) {
      target = &Capsule({0, 0, 0}, random.Range(0.2f, 0.8f), random.Range(0.5f, 4.0f));
      target->transform().SetEulerAngles(euler);
    }
    for (int c = 0; c < 20; ++c) {
      const glm::vec3 centre = unit() * 6.0f;
      const glm::vec3 half = unit() * random.Range(0.0f, 1.0f);
      const float radius = random.Range(0.1f, 0.8f);
      // Aims at a point 1.5 from the target's centre, not at the centre itself, so that many casts
      // graze or miss and the hits are not all head on.
      const glm::vec3 direction = glm::normalize(unit() * 1.5f - centre);
      const glm::vec3 a = centre - half;
      const glm::vec3 b = centre + half;
      // Tells whether the capsule, moved t along its path and given radius r, overlaps the target.
      // It is the yardstick for the cast and shares no sweep with it.
      auto touches = [&](float t, float r) {
        return !physics.OverlapCapsule(a + direction * t, b + direction * t, r).empty();
      };
      // A start that already overlaps has no first touch to search for, and the cast's answer
      // would then depend on the direction.
      if (touches(0.0f, radius)) {
        continue;
      }
      std::optional<float> first;
      for (float t = kStepLength; t <= kReach; t += kStepLength) {
        if (touches(t, radius)) {
          // The step before was clear and this one touches, so the first touch lies in between.
          // Thirty halvings of a centimetre go below what a float can resolve.
          float lo = t - kStepLength;
          float hi = t;
          for (int i = 0; i < 30; ++i) {
            (touches((lo + hi) * 0.5f, radius) ? hi : lo) = (lo + hi) * 0.5f;
          }
          first = hi;
          break;
        }
      }
      const auto hit = physics.CapsuleCast(a, b, radius, direction, kReach);
      SCOPED_TRACE(testing::Message() << "round " << round << " cast " << c);
      if (first) {
        ASSERT_TRUE(hit);
        // The search ends at the touch itself, while the cast reports a point short of it by the
        // skin.
        EXPECT_NEAR(hit->distance, std::max(*first - kCapsuleCastSkin, 0.0f), 2e-4f);
        ++hits;
      } else if (hit) {
        // A graze the march stepped over: touching there, all the same.
        EXPECT_TRUE(touches(hit->distance + kCapsuleCastSkin, radius + 1e-4f));
      }
      if (hit) {
        EXPECT_EQ(hit->collider.Get(), target);
        // Moving the capsule by the reported distance must leave it clear; this is what a caller
        // that moves bodies by casts relies on.
        EXPECT_FALSE(touches(hit->distance, radius - 1e-5f));
      }
    }
    engine.Destroy(target->gameObject());
  }
  // Guards against a run in which hardly any cast hit and the comparisons above were skipped: up
  // to 900 casts are made.
  EXPECT_GT(hits, 200);  // the casts aimed near the shapes mostly meet them
}

// Casts from far off: what the solvers lose to large numbers shows as a touch found early.
TEST_F(PhysicsFixture, CastsFromAfarStillStopAtTheTouch) {
  BoxCollider& box = Box({0, 0, 0}, glm::vec3(2.0f), {0, 20, 0});
  SphereCollider& ball = Sphere({0, 0, 40}, 1.0f);
  const glm::vec3 side = glm::normalize(glm::vec3(1, 0.2f, -1));
  // Each round starts further back on the same line, so the contact stays the same and only the
  // size of the numbers grows.
  for (float far : {10.0f, 100.0f, 400.0f}) {
    SCOPED_TRACE(far);
    // Grazing a turned box's edge with a sphere, and a sphere with a ray.
    const glm::vec3 toEdge = glm::normalize(glm::vec3(-1, 0.1f, -1.2f));
    const glm::vec3 start = glm::vec3(1.3f, 0.1f, 1.1f) - toEdge * far;
    const auto swept = physics.SphereCast(start, 0.3f, toEdge, kInfinity, kAllLayers);
    ASSERT_TRUE(swept);
    ASSERT_EQ(swept->collider.Get(), &box);
    const glm::vec3 centre = start + toEdge * swept->distance;
    // The place of the touch is bracketed instead of worked out: a sphere slightly smaller is
    // clear there and one slightly larger is not, so the stop is right to within 1e-4.
    EXPECT_TRUE(physics.OverlapSphere(centre, 0.3f - 1e-4f).empty());
    EXPECT_FALSE(physics.OverlapSphere(centre, 0.3f + 1e-4f).empty());

    const glm::vec3 toBall = glm::normalize(glm::vec3(0.1f, 0.05f, 1));
    const glm::vec3 from = glm::vec3(0.9f, 0.2f, 40) - toBall * far + side * 0.01f;
    const auto ray = physics.Raycast(from, toBall, kInfinity, kAllLayers);
    ASSERT_TRUE(ray);
    ASSERT_EQ(ray->collider.Get(), &ball);
    // Measured from the hit back to the ball's centre, which must give its radius however far away
    // the ray began.
    EXPECT_NEAR(glm::length(from + toBall * ray->distance - glm::vec3(0, 0, 40)), 1.0f, 1e-4f);
  }
}
