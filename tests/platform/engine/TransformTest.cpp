/*
 * Checks that reparenting which keeps the world pose does so under a moved, turned and scaled
 * parent.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace platform;
using testsupport::EngineFixture;

TEST_F(EngineFixture, SetParentKeepsWorldPose) {
  GameObject& parent = engine.CreateGameObject("P");
  parent.transform.SetPosition({10, 0, 0});
  parent.transform.SetEulerAngles({0, 90, 0});
  parent.transform.SetLocalScale({2, 2, 2});
  GameObject& child = engine.CreateGameObject("C");
  child.transform.SetPosition({10, 0, 4});
  // The child's world offset of +4 in z becomes -2 in local x, turned by the yaw and halved by the
  // scale. Its local scale becomes 0.5, and 2 * 0.5 keeps the lossy scale at 1.
  child.SetParent(&parent, true);
  const glm::vec3 p = child.transform.Position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 4, 1e-4);
  EXPECT_NEAR(child.transform.LossyScale().x, 1, 1e-4);
  // A 90 degree yaw turns forward (+z) into +x.
  const glm::vec3 f = parent.transform.Forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
}
