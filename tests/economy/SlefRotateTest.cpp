#include "economy/SlefRotate.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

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

namespace {

// A canvas with a model area (its rectangle takes the pointer) holding a model on show and a
// hidden one.
class ModelDragTest : public ::testing::Test {
 protected:
  ModelDragTest() {
    platform::GameObject& canvas = engine.CreateGameObject("Canvas");
    platform::RectTransform::Ensure(canvas);
    canvas.AddComponent<platform::Canvas>();
    area = &engine.CreateGameObject("Area", &canvas);
    platform::RectTransform::Ensure(*area).SetSize({400.0f, 200.0f});
    area->AddComponent<platform::Image>().color = platform::Color::clear;
    area->AddComponent<ModelDragArea>();
    shown = &engine.CreateGameObject("Shown", area);
    shown->AddComponent<SlefRotate>();
    hidden = &engine.CreateGameObject("Hidden", area);
    hidden->AddComponent<SlefRotate>();
    hidden->SetActive(false);
  }

  platform::UiInput& input() { return engine.Get<platform::UiInput>(); }
  [[nodiscard]] glm::vec2 Centre() const {
    return area->GetComponent<platform::RectTransform>()->CanvasCenter();
  }

  platform::Engine engine;
  platform::GameObject* area = nullptr;
  platform::GameObject* shown = nullptr;
  platform::GameObject* hidden = nullptr;
};

// Half a degree per unit, leftward moves turning positively; only x counts.
TEST_F(ModelDragTest, AConsoleDragTurnsTheModelOnShowByHalfADegreePerUnitLeft) {
  struct Case {
    glm::vec2 offset;
    float yaw;
  };
  const Case cases[] = {{{-40.0f, 0.0f}, 20.0f},
                        {{30.0f, 0.0f}, -15.0f},
                        {{0.0f, 60.0f}, 0.0f},
                        {{-20.0f, -90.0f}, 10.0f}};
  for (const Case& c : cases) {
    shown->transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_EQ(input().Drag(*area, c.offset), platform::UiInputResult::Done);
    EXPECT_NEAR(YawDegrees(*shown), c.yaw, 1e-3f) << c.offset.x << "," << c.offset.y;
    EXPECT_FALSE(shown->GetComponent<SlefRotate>()->IsDragging());
  }
  EXPECT_NEAR(YawDegrees(*hidden), 0.0f, 1e-6f);
}

// With the pointer: the move that starts the drag turns from the press point; after the
// release moves turn nothing, and a move without a press turns nothing.
TEST_F(ModelDragTest, APointerDragTurnsFromThePressUntilTheRelease) {
  const glm::vec2 at = Centre();
  input().PointerMove(at + glm::vec2(-30.0f, 0.0f));
  EXPECT_NEAR(YawDegrees(*shown), 0.0f, 1e-6f);
  input().PointerDown(at);
  input().PointerMove(at + glm::vec2(-4.0f, 0.0f));
  EXPECT_NEAR(YawDegrees(*shown), 0.0f, 1e-6f) << "under the drag threshold";
  input().PointerMove(at + glm::vec2(-20.0f, 3.0f));
  EXPECT_NEAR(YawDegrees(*shown), 10.0f, 1e-3f);
  input().PointerMove(at + glm::vec2(10.0f, 3.0f));
  EXPECT_NEAR(YawDegrees(*shown), -5.0f, 1e-3f);
  input().PointerUp(at + glm::vec2(10.0f, 3.0f));
  input().PointerMove(at + glm::vec2(-100.0f, 0.0f));
  EXPECT_NEAR(YawDegrees(*shown), -5.0f, 1e-3f);
}

// The idle spin goes on during a drag and adds to it.
TEST_F(ModelDragTest, TheIdleSpinGoesOnWhileDragging) {
  SlefRotate& rotate = *shown->GetComponent<SlefRotate>();
  rotate.OnMouseDown({100.0f, 0.0f});
  for (int i = 0; i < 10; ++i) {
    engine.Tick(kFrame);
  }
  rotate.OnMouseDrag({90.0f, 0.0f});
  EXPECT_NEAR(YawDegrees(*shown), 10 * rotate.direction + 5.0f, 1e-3f);
  // Hiding the area lets every model go.
  area->SetActive(false);
  EXPECT_FALSE(rotate.IsDragging());
}

}  // namespace
