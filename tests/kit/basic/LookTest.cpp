/*
 * Drives the look controller through real engine frames and checks both the angles it stores and
 * the direction the player and camera end up facing. Look feeds one frame of input; the controller
 * on the player turns that into yaw on the player and pitch on the camera child. Recoil is added
 * to the view without touching the stored aim, and the field of view eases by real time. Angles a
 * test writes straight into the controller show in the view after the next frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "kit/Input.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

using kit::basic::BasicLookController;
using kit::basic::LookValues;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

LookValues TestValues() {
  LookValues values;
  values.minimumPitch = -80.0f;
  values.maximumPitch = 80.0f;
  values.defaultFieldOfView = 60.0f;
  values.fieldOfViewSeconds = 0.2f;
  values.recoilKickSeconds = 0.05f;
  values.recoilRecoverySeconds = 0.3f;
  values.scaleLookWithFieldOfView = true;
  return values;
}

// A player object with its input, a camera child, and the look controller on it.
struct LookFixture : ::testing::Test {
  platform::Engine engine;
  platform::GameObject& player = engine.CreateGameObject("Player");
  kit::Input& input = player.AddComponent<kit::Input>();
  platform::GameObject& cameraObject = engine.CreateGameObject("Camera", &player);
  platform::Camera& camera = cameraObject.AddComponent<platform::Camera>();
  BasicLookController& look = player.AddComponent<BasicLookController>(TestValues());

  LookFixture() {
    // Set away from the default of 60 so that the start's write can be seen; the Tick at the end
    // runs that start, after the camera links are in place.
    camera.fieldOfView = 75.0f;
    look.cameraTransform = cameraObject.transform;
    look.camera = camera;
    engine.Tick(kFrame);
  }

  void Look(float x, float y) {
    input.lookX = x;
    input.lookY = y;
    engine.Tick(kFrame);
    // Cleared after the one frame, or the later ticks of a test would keep turning.
    input.lookX = input.lookY = 0.0f;
  }
  void Run(double realSeconds) {
    // Counted in real seconds, so a changed time scale does not stretch it; it may run over by up
    // to a frame.
    const double end = engine.GetTime().realtimeSinceStartup + realSeconds;
    while (engine.GetTime().realtimeSinceStartup < end) {
      engine.Tick(kFrame);
    }
  }
  // Degrees above the horizon the camera looks, and right of +z the player faces.
  [[nodiscard]] float ViewPitch() const {
    return glm::degrees(std::asin(cameraObject.transform.Forward().y));
  }
  [[nodiscard]] float ViewYaw() const {
    // atan2 of x over z gives 0 along +z, 90 along +x, and the same half turn either way as
    // yawAngle.
    const glm::vec3 f = player.transform.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

}  // namespace

TEST_F(LookFixture, StartSetsTheDefaultFieldOfView) {
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
  // The fixture did not assign it: the controller found the input on its own object.
  EXPECT_EQ(look.input.Get(), &input);
}

TEST_F(LookFixture, PitchStaysWithinItsLimits) {
  struct Case {
    const char* name;
    std::vector<float> looks;
    float pitch;
  };
  const Case cases[] = {
      {"within", {30.0f}, 30.0f},
      {"past the top", {100.0f}, 80.0f},
      {"past the bottom", {-100.0f}, -80.0f},
      {"up in steps", {50.0f, 50.0f}, 80.0f},
      // Held at the limit, not wound up beyond it: coming back answers at once.
      {"back from the limit", {100.0f, -10.0f}, 70.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one controller, so each starts from level.
    look.pitchAngle = 0.0f;
    for (float y : c.looks) {
      Look(0.0f, y);
    }
    EXPECT_FLOAT_EQ(look.pitchAngle, c.pitch);
    EXPECT_NEAR(ViewPitch(), c.pitch, 1e-3f);
  }
}

TEST_F(LookFixture, YawWrapsToAHalfTurnEitherWay) {
  struct Case {
    const char* name;
    std::vector<float> looks;
    float yaw;
  };
  // 170 + 20 = 190 wraps to -170; 765 less two turns of 360 is 45.
  const Case cases[] = {
      {"right", {90.0f}, 90.0f},
      {"over the back to the right", {170.0f, 20.0f}, -170.0f},
      {"over the back to the left", {-170.0f, -20.0f}, 170.0f},
      {"two whole turns and a bit", {720.0f + 45.0f}, 45.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    look.yawAngle = 0.0f;
    for (float x : c.looks) {
      Look(x, 0.0f);
    }
    EXPECT_NEAR(look.yawAngle, c.yaw, 1e-3f);
    EXPECT_NEAR(ViewYaw(), c.yaw, 1e-3f);
  }
}

TEST_F(LookFixture, YawTurnsFromTheBaseRotation) {
  look.baseRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  look.yawAngle = 0.0f;
  Look(0.0f, 0.0f);
  EXPECT_NEAR(ViewYaw(), 90.0f, 1e-3f);
  Look(30.0f, 0.0f);
  EXPECT_NEAR(ViewYaw(), 120.0f, 1e-3f);
  // The turn is about world up, not the base's own up: a tilted base stays tilted the same way.
  look.baseRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
  // The base's forward is about (0, -0.34, 0.94) and must become (0.94, -0.34, 0). A turn about
  // the base's own up would give (1, 0, 0) and lose the tilt.
  look.yawAngle = 90.0f;
  Look(0.0f, 0.0f);
  const glm::vec3 tilted = look.baseRotation * glm::vec3(0, 0, 1);
  const glm::vec3 expected(tilted.z, tilted.y, -tilted.x);  // a quarter turn right about +y
  EXPECT_NEAR(glm::length(player.transform.Forward() - expected), 0.0f, 1e-4f);
  // An aim writer's yaw in 0..360 lands on the same view.
  look.baseRotation = glm::quat(1, 0, 0, 0);
  look.yawAngle = 300.0f;
  Look(0.0f, 0.0f);
  EXPECT_NEAR(look.yawAngle, -60.0f, 1e-3f);
  EXPECT_NEAR(ViewYaw(), -60.0f, 1e-3f);
}

TEST_F(LookFixture, SensitivityAndZoomScaleTheTurn) {
  look.sensitivity = 0.5f;
  Look(10.0f, 4.0f);
  EXPECT_FLOAT_EQ(look.yawAngle, 5.0f);
  EXPECT_FLOAT_EQ(look.pitchAngle, 2.0f);

  look.sensitivity = 1.0f;
  look.SetFieldOfView(15.0f, 0.0f);
  look.yawAngle = 0.0f;
  Look(10.0f, 0.0f);
  // The scale is the ratio of the tangents of half the fields of view: about 0.132 / 0.577 =
  // 0.228, so 10 degrees of look turn the view by about 2.28.
  const float zoomed = std::tan(glm::radians(7.5f)) / std::tan(glm::radians(30.0f));
  EXPECT_NEAR(look.yawAngle, 10.0f * zoomed, 1e-4f);

  look.values.scaleLookWithFieldOfView = false;
  look.yawAngle = 0.0f;
  Look(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.yawAngle, 10.0f);
}

TEST_F(LookFixture, AViewWithoutALivePlayerDoesNotFollowTheInput) {
  auto& owner = player.AddComponent<kit::basic::BasicPlayer>();
  look.player = owner;
  // Restarting and having no hit points are tried one at a time; either must stop the look, and it
  // works again once both are gone.
  owner.restarting = true;
  Look(20.0f, 20.0f);
  EXPECT_EQ(look.yawAngle, 0.0f);
  owner.restarting = false;
  owner.hitPoints = 0.0f;
  Look(20.0f, 20.0f);
  EXPECT_EQ(look.pitchAngle, 0.0f);
  owner.hitPoints = 50.0f;
  Look(20.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.yawAngle, 20.0f);
}

TEST_F(LookFixture, RecoilKicksOverFramesAndSettlesBack) {
  look.pitchAngle = 10.0f;
  look.AddRecoil(3.0f, 1.0f);
  Look(0.0f, 0.0f);
  const float first = look.RecoilOffset().x;
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 3.0f);  // not all in one frame
  float peak = first;
  // The kick takes 0.05 s, three frames, so ten more are enough to pass its peak.
  for (int i = 0; i < 10; ++i) {
    Look(0.0f, 0.0f);
    peak = std::max(peak, look.RecoilOffset().x);
  }
  EXPECT_GT(peak, first);
  EXPECT_NEAR(ViewPitch(), 10.0f + look.RecoilOffset().x, 1e-3f);
  EXPECT_GT(look.RecoilOffset().y, 0.0f);
  EXPECT_GT(ViewYaw(), 0.0f);
  // The aim itself never moved.
  EXPECT_EQ(look.pitchAngle, 10.0f);
  EXPECT_EQ(look.yawAngle, 0.0f);

  Run(3.0);
  // Exactly zero: the recovery ends rather than fading for ever.
  EXPECT_EQ(look.RecoilOffset(), glm::vec2(0.0f));
  EXPECT_NEAR(ViewPitch(), 10.0f, 1e-3f);
  EXPECT_NEAR(ViewYaw(), 0.0f, 1e-3f);
}

TEST_F(LookFixture, RecoilDoesNotLiftTheViewPastTheLimit) {
  look.pitchAngle = 80.0f;
  look.AddRecoil(5.0f, 0.0f);
  for (int i = 0; i < 5; ++i) {
    Look(0.0f, 0.0f);
  }
  // The offset itself is not cut; the limit applies to the sum of aim and offset, here 80 plus up
  // to 5.
  EXPECT_GT(look.RecoilOffset().x, 0.0f);
  EXPECT_NEAR(ViewPitch(), 80.0f, 1e-3f);
}

TEST_F(LookFixture, FieldOfViewEasesToItsTarget) {
  look.SetFieldOfView(20.0f);
  EXPECT_EQ(look.TargetFieldOfView(), 20.0f);
  float last = camera.fieldOfView;
  EXPECT_EQ(last, 60.0f);      // nothing before the next frame
  // At a quarter speed, scaled time would need 48 frames for the 0.2 s; in real time 12 do, so the
  // check after the next 0.05 s fails if the ease slows with the game.
  engine.SetTimeScale(0.25f);  // the ease keeps to real time
  for (int frame = 0; frame < 11; ++frame) {
    engine.Tick(kFrame);
    EXPECT_LT(camera.fieldOfView, last);
    EXPECT_GE(camera.fieldOfView, 20.0f);
    last = camera.fieldOfView;
  }
  EXPECT_GT(last, 20.0f);  // 11 frames are short of the 0.2 s it takes
  Run(0.05);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 20.0f);

  look.ResetFieldOfView();
  Run(0.25);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
}

TEST_F(LookFixture, FieldOfViewRefusesWhatNoCameraCanShow) {
  look.SetFieldOfView(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 1.0f);
  // NaN fails every ordered comparison, so a plain range check can miss it; the last good value,
  // 1, has to stay.
  look.SetFieldOfView(NAN, 0.0f);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 1.0f);
  EXPECT_TRUE(engine.GetLog().Contains("field of view refused"));
}
