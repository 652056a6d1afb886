/*
 * Builds prefabs through BuildScenery and checks the colliders that come out, in two ways. The
 * wall tests cast physics rays at a turned wall and compare hits and distances with its drawn
 * parts; the shape test builds one prefab with a part for each case and inspects the child
 * objects. Both rely on an object's prefab field being an index into the content's prefab list,
 * and on the parts becoming children in the order they were listed.
 */
#include "scenes/Scenery.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::PrimitiveType;
using Content = MissionContent;

// Shape and solidity stay at the part's defaults; the rays below only work out if those defaults
// give a solid box.
Content::Part Box(glm::vec3 position, glm::vec3 size) {
  Content::Part part;
  part.position = position;
  part.size = size;
  return part;
}

// A wall 6 m long along its x, 3 m high, 0.3 m thick, with a window 1.2 m wide from 1 m to
// 2.2 m over the ground at its middle: two piers, a sill and a lintel, as the generator
// builds walls. It stands at (10, 0, 20), turned a quarter, so the rays test the turn too.
class WallWithWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Part positions are centres, so the first pier spans x from -1.95 - 1.2 = -3.15 to -0.75 and
    // the second mirrors it. The sill fills y from 0 to 1 and the lintel from 2.2 to 3.0, which
    // leaves the opening between them. With a thickness of 0.3 the faces lie at z = -0.15 and
    // 0.15.
    content_.prefabs.push_back(
        {"wall",
         {Box({-1.95f, 1.5f, 0.0f}, {2.4f, 3.0f, 0.3f}),
          Box({1.95f, 1.5f, 0.0f}, {2.4f, 3.0f, 0.3f}), Box({0.0f, 0.5f, 0.0f}, {1.5f, 1.0f, 0.3f}),
          Box({0.0f, 2.6f, 0.0f}, {1.5f, 0.8f, 0.3f})}});
    Content::SceneryObject object;
    object.kind = Content::ObjectKind::Building;
    object.position = {10.0f, 0.0f, 20.0f};
    object.size = {6.0f, 3.0f, 0.3f};
    object.yaw = 90.0f;
    object.prefab = 0;
    wall_ = &BuildScenery(engine_, engine_.CreateGameObject("Place"), content_, object, 0);
  }

  // The hit of a ray between two points in the wall's own frame, within their distance.
  std::optional<platform::RaycastHit> Ray(glm::vec3 from, glm::vec3 to) {
    // Both ends go through the wall's transform, so the cases can be written as if it stood
    // unturned at the origin. The direction b - a is not of unit length; the reach is passed
    // separately, and the expected hits are in metres, not in fractions of the ray.
    const glm::vec3 a = wall_->transform.TransformPoint(from);
    const glm::vec3 b = wall_->transform.TransformPoint(to);
    return engine_.Get<platform::Physics>().Raycast(a, b - a, glm::distance(a, b));
  }

  platform::Engine engine_;
  Content content_;
  // Points at the object BuildScenery returned; the fixture does not own it.
  platform::GameObject* wall_ = nullptr;
};

TEST_F(WallWithWindow, ARayMeetsTheWallWhereItIsDrawnAndPassesItsWindow) {
  struct Case {
    const char* name;
    glm::vec3 from, to;
    bool hits;
    float distance;  // when it hits
  };
  // Crossing rays start at z = -3 and meet the near face at -0.15, hence 2.85. The ray inside the
  // wall starts at x = -5 and meets the pier's end at -3.15, hence 1.85. The last one runs from
  // -0.7 to 0.7, just short of the piers at -0.75 and 0.75, so a single box over the whole wall
  // would fail it.
  const Case cases[] = {
      {"through the window", {0.0f, 1.6f, -3.0f}, {0.0f, 1.6f, 3.0f}, false, 0.0f},
      {"through the window, slanting", {-0.4f, 1.2f, -3.0f}, {0.4f, 2.0f, 3.0f}, false, 0.0f},
      {"through the pier beside it", {-2.0f, 1.6f, -3.0f}, {-2.0f, 1.6f, 3.0f}, true, 2.85f},
      {"through the sill", {0.0f, 0.5f, -3.0f}, {0.0f, 0.5f, 3.0f}, true, 2.85f},
      {"through the lintel", {0.0f, 2.5f, -3.0f}, {0.0f, 2.5f, 3.0f}, true, 2.85f},
      {"along the wall, 5 cm off its face", {-5.0f, 1.6f, -0.2f}, {5.0f, 1.6f, -0.2f}, false, 0.0f},
      {"along the wall, inside it", {-5.0f, 1.6f, -0.1f}, {5.0f, 1.6f, -0.1f}, true, 1.85f},
      {"along the wall's top, 5 cm over it",
       {-5.0f, 3.05f, 0.0f},
       {5.0f, 3.05f, 0.0f},
       false,
       0.0f},
      {"along the wall through the window's gap",
       {-0.7f, 1.6f, -0.1f},
       {0.7f, 1.6f, -0.1f},
       false,
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = Ray(c.from, c.to);
    // This has to stop the test on a mismatch, since the distance check below dereferences the
    // hit.
    ASSERT_EQ(hit.has_value(), c.hits);
    if (c.hits) {
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
  }
}

// Each solid part collides as the shape it is drawn as; a part that is not solid only shows.
TEST(SceneryTest, EachPartHasTheColliderOfItsShape) {
  struct Case {
    const char* name;
    PrimitiveType shape;
    glm::vec3 size;
    bool solid;
  };
  const Case cases[] = {
      {"box", PrimitiveType::Box, {2.0f, 1.0f, 0.5f}, true},
      {"sphere", PrimitiveType::Sphere, {1.4f, 1.4f, 1.4f}, true},
      {"tall cylinder", PrimitiveType::Cylinder, {0.4f, 6.0f, 0.4f}, true},
      {"squat cylinder", PrimitiveType::Cylinder, {5.0f, 0.2f, 5.0f}, true},
      {"cone", PrimitiveType::Cone, {3.2f, 3.6f, 3.2f}, true},
      {"capsule", PrimitiveType::Capsule, {0.6f, 1.8f, 0.6f}, true},
      {"a box that only shows", PrimitiveType::Box, {1.0f, 1.0f, 1.0f}, false},
  };
  platform::Engine engine;
  Content content;
  Content::Prefab prefab{"all", {}};
  for (const Case& c : cases) {
    Content::Part part;
    part.shape = c.shape;
    part.size = c.size;
    part.solid = c.solid;
    prefab.parts.push_back(part);
  }
  content.prefabs.push_back(prefab);
  Content::SceneryObject object;
  object.kind = Content::ObjectKind::Prop;
  object.prefab = 0;
  platform::GameObject& built =
      BuildScenery(engine, engine.CreateGameObject("Place"), content, object, 0);
  // The loop below pairs children with cases by index, so the counts must agree first.
  ASSERT_EQ(built.Children().size(), std::size(cases));
  EXPECT_EQ(built.GetComponent<platform::Collider>(), nullptr) << "the object's own box";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const platform::GameObject& part = *built.Children()[i];
    // A lookup gives null when the part lacks that collider, so the cases below check the expected
    // one before reading it.
    const auto* box = part.GetComponent<platform::BoxCollider>();
    const auto* sphere = part.GetComponent<platform::SphereCollider>();
    const auto* capsule = part.GetComponent<platform::CapsuleCollider>();
    EXPECT_NE(part.GetComponent<platform::Shape>(), nullptr);
    if (!c.solid) {
      EXPECT_EQ(part.GetComponent<platform::Collider>(), nullptr);
      continue;
    }
    switch (c.shape) {
      case PrimitiveType::Box:
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), c.size);
        break;
      case PrimitiveType::Sphere:
        ASSERT_NE(sphere, nullptr);
        EXPECT_FLOAT_EQ(sphere->radius(), c.size.x / 2.0f);
        break;
      case PrimitiveType::Cylinder:
        // A tall one as its capsule, a squat one as its box: each the nearer of the two.
        if (c.size.y >= c.size.x) {
          // For example, 0.4 wide and 6 high gives a capsule of radius 0.2 and height 6, while 5
          // wide and 0.2 high falls to the box branch.
          ASSERT_NE(capsule, nullptr);
          EXPECT_FLOAT_EQ(capsule->radius(), c.size.x / 2.0f);
          EXPECT_FLOAT_EQ(capsule->height(), c.size.y);
        } else {
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(box->size(), c.size);
        }
        break;
      case PrimitiveType::Cone:
        ASSERT_NE(capsule, nullptr);
        // A quarter of the width is the cone's radius at half its height: 3.2 wide gives 1.6 at
        // the base and 0.8 halfway up, so the capsule sticks out near the tip and falls short near
        // the base.
        EXPECT_FLOAT_EQ(capsule->radius(), c.size.x / 4.0f);
        EXPECT_FLOAT_EQ(capsule->height(), c.size.y);
        break;
      case PrimitiveType::Capsule:
        ASSERT_NE(capsule, nullptr);
        EXPECT_FLOAT_EQ(capsule->radius(), c.size.x / 2.0f);
        break;
      // No case in the table uses a plane; the label only keeps the switch complete over the
      // shapes.
      case PrimitiveType::Plane:
        break;
    }
  }
}

}  // namespace
