/*
 * Checks how a camera converts between world and screen space and how the main camera is chosen.
 * Each test gets a fresh engine holding one tagged camera, which starts at the origin looking
 * along +z. The projection tests compare against a 1280 x 720 screen with its origin at the bottom
 * left and depth in z, then move the camera, resize the screen or invert the mapping. The last
 * test changes tags, enabled state and object lifetime instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

// Tolerance in pixels, though ExpectNear also applies it to z, which is a depth in world units.
constexpr float kPixel = 0.01f;

struct CameraFixture : ::testing::Test {
  Engine engine;
  // Members initialise in declaration order, so engine must stay above eye, and eye above camera.
  GameObject& eye = engine.CreateGameObject("Main Camera");
  Camera& camera = eye.AddComponent<Camera>();

  CameraFixture() { eye.SetTag(Camera::kMainCameraTag); }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(CameraFixture, PointsAheadMapToTheScreen) {
  // 60 degrees vertical on 1280 x 720: at depth 10 the screen spans +-10 tan 30 vertically.
  const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
  const float halfWidth = halfHeight * 1280.0f / 720.0f;
  struct Case {
    glm::vec3 world;
    glm::vec3 screen;
  };
  // At depth 10, halfHeight is about 5.77 and halfWidth about 10.26. Half of halfHeight therefore
  // lands 180 pixels above the centre: 360 + 180 = 540.
  const Case cases[] = {
      {{0, 0, 10}, {640, 360, 10}},
      {{halfWidth, 0, 10}, {1280, 360, 10}},
      {{-halfWidth, -halfHeight, 10}, {0, 0, 10}},
      {{0, halfHeight / 2, 10}, {640, 540, 10}},
      {{0, 0, 0.5f}, {640, 360, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, kPixel);
  }
}

TEST_F(CameraFixture, PointBehindHasNegativeDepthAndIsMirrored) {
  // Dividing by the negative depth flips both offsets, giving roughly (515, 298).
  const glm::vec3 p = camera.WorldToScreenPoint({2, 1, -10});
  EXPECT_NEAR(p.z, -10.0f, 1e-4f);
  EXPECT_LT(p.x, 640.0f);  // right of the camera, behind it: left of the centre
  EXPECT_LT(p.y, 360.0f);
}

TEST_F(CameraFixture, PointBesideTheCameraStaysFinite) {
  // Depth is exactly zero here, so a plain perspective divide would give infinity.
  const glm::vec3 p = camera.WorldToScreenPoint({3, 0, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_GT(p.x, 1280.0f);
  EXPECT_EQ(p.z, 0.0f);
}

TEST_F(CameraFixture, FollowsTheCameraTransformAndTheScreen) {
  eye.transform.SetPosition({5, 2, 0});
  eye.transform.LookAt({6, 2, 0});  // looking along +x
  ExpectNear(camera.WorldToScreenPoint({25, 2, 0}), {640, 360, 20}, kPixel);
  // +z is now on the camera's left.
  EXPECT_LT(camera.WorldToScreenPoint({25, 2, 3}).x, 640.0f);

  engine.Get<Screen>().SetResolution(800, 600);
  ExpectNear(camera.WorldToScreenPoint({25, 2, 0}), {400, 300, 20}, kPixel);
  EXPECT_FLOAT_EQ(camera.Aspect(), 800.0f / 600.0f);
}

TEST_F(CameraFixture, ScreenRayGoesBackThroughTheSamePixel) {
  eye.transform.SetPosition({1, 2, 3});
  eye.transform.SetEulerAngles({10, 40, 0});
  const glm::vec3 pixels[] = {{640, 360, 0}, {100, 650, 0}, {1200, 20, 0}};
  for (const glm::vec3& pixel : pixels) {
    SCOPED_TRACE(testing::Message() << "pixel " << pixel.x << "," << pixel.y);
    const Ray ray = camera.ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The distance along the ray is arbitrary, since every point on it must project to the same
    // pixel.
    const glm::vec3 back = camera.WorldToScreenPoint(ray.GetPoint(50.0f));
    EXPECT_NEAR(back.x, pixel.x, 0.05f);
    EXPECT_NEAR(back.y, pixel.y, 0.05f);
    // Rays start on the near plane, not at the camera position.
    EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.nearClipPlane, 1e-4f);
  }
  const glm::vec3 world = camera.ScreenToWorldPoint({300, 200, 12});
  ExpectNear(camera.WorldToScreenPoint(world), {300, 200, 12}, 0.05f);
}

TEST_F(CameraFixture, MainIsTheEnabledCameraTaggedMainCamera) {
  GameObject& weapon = engine.CreateGameObject("WeaponCam");
  weapon.SetTag(Camera::kWeaponCamTag);
  weapon.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &camera);

  camera.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);  // the weapon camera is never the main one

  GameObject& spare = engine.CreateGameObject("Spare");
  spare.SetTag(Camera::kMainCameraTag);
  Camera& second = spare.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &second);
  spare.SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // The spare object is still inactive, so this camera is the only candidate.
  camera.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &camera);
  // The lookup must drop the camera as soon as Destroy returns, with no engine update in between.
  engine.Destroy(eye);
  EXPECT_EQ(Camera::main(), nullptr);
}
