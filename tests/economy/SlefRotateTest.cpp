#include "economy/SlefRotate.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float YawDegrees(const platform::GameObject& object) {
  const glm::quat q = object.transform.LocalRotation();
  return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

TEST(SlefRotateTest, SpinsATenthOfADegreeEachFrameWithoutLimit) {
  platform::Engine engine;
  platform::GameObject& model = engine.CreateGameObject("Model");
  model.AddComponent<SlefRotate>();
  for (int i = 0; i < 900; ++i) {
    engine.Tick(kFrame);
  }
  // 900 frames of 0.1 degree: 90 degrees, past the swing limit of about 23.
  EXPECT_NEAR(YawDegrees(model), 90.0f, 0.5f);
}

TEST(SlefRotateTest, WithRangeSwingsBetweenTheLimitsAndTurnsBack) {
  platform::Engine engine;
  platform::GameObject& model = engine.CreateGameObject("Model");
  SlefRotate& rotate = model.AddComponent<SlefRotate>();
  rotate.range = true;
  float lowest = 0.0f;
  float highest = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    engine.Tick(kFrame);
    lowest = std::min(lowest, model.transform.LocalRotation().y);
    highest = std::max(highest, model.transform.LocalRotation().y);
  }
  EXPECT_LT(highest, 0.2f + 0.002f);
  EXPECT_GT(highest, 0.2f);
  EXPECT_GT(lowest, -0.2f - 0.002f);
  EXPECT_LT(lowest, -0.2f);
}

}  // namespace
