/*
 * Checks the arithmetic of transforms on objects made by a real engine: reparenting must leave the
 * world pose alone, and the matrix must match the product of its three parts. Positions and scales
 * after reparenting are compared with a tolerance, matrix entries exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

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
  // With true the local values are recomputed. The world offset (0, 0, 4) becomes (-2, 0, 0) under
  // the parent's yaw and scale of 2, and the local scale becomes 0.5, which gives a world scale of
  // 1.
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

// The local matrix is written out rather than multiplied from three: every entry must be the
// product's, exactly, and a part that is not finite must still poison it as the product does.
TEST_F(EngineFixture, LocalMatrixIsTheProductOfTranslationRotationAndScale) {
  struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 scale;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{10, -3.5f, 0.25f}, {0, 90, 0}, {2, 2, 2}},
      {{-7.125f, 1e6f, 3}, {33, -71, 12.5f}, {0.5f, -1, 3}},
      {{1, 2, 3}, {180, 45, -90}, {0, 1, 1e-7f}},
      {{inf, 0, 0}, {10, 20, 30}, {1, 1, 1}},
      {{0, 0, 0}, {10, 20, 30}, {1, inf, 1}},
  };
  for (const Pose& pose : poses) {
    GameObject& o = engine.CreateGameObject("o");
    o.transform.SetLocalPosition(pose.position);
    o.transform.SetLocalEulerAngles(pose.euler);
    o.transform.SetLocalScale(pose.scale);
    // Uses the rotation the transform itself holds, so a rounding difference in converting Euler
    // angles cannot fail the exact comparison.
    const glm::mat4 product = glm::translate(glm::mat4(1.0f), pose.position) *
                              glm::mat4_cast(o.transform.LocalRotation()) *
                              glm::scale(glm::mat4(1.0f), pose.scale);
    const glm::mat4& matrix = o.transform.LocalToWorldMatrix();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        // NaN never equals itself, so these entries need their own test. An infinite scale yields
        // them, because infinity times a zero entry is NaN.
        if (std::isnan(product[c][r])) {
          EXPECT_TRUE(std::isnan(matrix[c][r])) << c << "," << r;
        } else {
          EXPECT_EQ(matrix[c][r], product[c][r]) << c << "," << r;
        }
      }
    }
  }
}
