/*
 * Feeds buttons, stick and trigger values into a simulated touch layer, advances the engine by one
 * frame and reads the public fields that InputControl has filled. A value set between two frames
 * shows only after the next Frame(), so the order is set, tick, check. The input and a stub player
 * share one game object, and the restarting flag set on that player changes what the input
 * reports. Sensitivity takes another way, through the event bus or the settings slider, and is
 * checked without a frame in between.
 */
#include "mission/InputControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ArchiveData.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/Player.h"
#include "mission/SensivitySlider.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Slider.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Empty overrides leave out damage, hit timing and slow motion, so a test only sets the player
// state it needs, such as restarting.
class StandInPlayer : public kit::Player {
 public:
  void ApplyDamage(float, platform::Transform*, bool) override {}
  void UpdateHitTime() override {}
  void StartSlowMotion(float) override {}
};

class InputControlTest : public ::testing::Test {
 protected:
  InputControlTest() {
    platform::GameObject& object = engine.CreateGameObject("Player");
    input = &object.AddComponent<InputControl>();
    player = &object.AddComponent<StandInPlayer>();
    // The d-pad's axes keep the smoothing every axis has in the game.
    for (const char* axis :
         {"Joystick Move X", "Joystick Move Y", "Joystick Look X", "Joystick Look Y"}) {
      // Without smoothing, a stick value set before a frame arrives in full in that frame, so the
      // tests can compare exact results.
      touch.DefineAxis(
          axis, {platform::TouchControls::kInstant, platform::TouchControls::kInstant, false});
    }
    engine.Tick(kFrame);
  }

  void Frame() { engine.Tick(kFrame); }

  platform::Engine engine;
  // Members are initialized in declaration order, so engine has to stay above this reference into
  // it.
  platform::TouchControls& touch = engine.Get<platform::TouchControls>();
  InputControl* input = nullptr;
  StandInPlayer* player = nullptr;
};

TEST_F(InputControlTest, DirectionButtonsAndStickCombine) {
  struct Case {
    const char* name;
    bool left, right, forward, back;
    float stickX;
    float moveX, moveY;
  };
  const Case cases[] = {
      {"left and right cancel", true, true, false, false, 0.0f, 0.0f, 0.0f},
      {"left only", true, false, false, false, 0.0f, -1.0f, 0.0f},
      {"forward only", false, false, true, false, 0.0f, 0.0f, 1.0f},
      {"back and forward cancel", false, false, true, true, 0.0f, 0.0f, 0.0f},
      {"a stick on a held button is clamped", false, true, false, false, 1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the row with no button held, or the Left of one row would carry over into the next.
    touch.ReleaseAll();
    Frame();  // a release and a press fed in one frame are seen one frame apart
    if (c.left) {
      touch.Press("Left");
    }
    if (c.right) {
      touch.Press("Right");
    }
    if (c.forward) {
      touch.Press("Forward");
    }
    if (c.back) {
      touch.Press("Back");
    }
    // In the last row Right gives 1 and the stick another 1; the sum of 2 has to come out as 1.
    touch.SetAxis("Joystick Move X", c.stickX);
    Frame();
    EXPECT_FLOAT_EQ(input->moveX, c.moveX);
    EXPECT_FLOAT_EQ(input->moveY, c.moveY);
  }
}

TEST_F(InputControlTest, DeadZoneRunsFromZeroAtItsEdgeToOneAtFullDeflection) {
  EXPECT_EQ(input->DeadZone({0.2f, 0.0f}), glm::vec2(0.0f));
  EXPECT_EQ(input->DeadZone({0.1f, 0.1f}), glm::vec2(0.0f));
  // Deflection is the length of the vector: (0.6, 0.8) has length 1 and keeps it, whereas
  // rescaling each axis by itself would give (0.5, 0.75), about 0.9 long.
  EXPECT_NEAR(glm::length(input->DeadZone({0.6f, 0.8f})), 1.0f, 1e-6f);
  // The range past the edge is stretched to start at 0: (0.6 - 0.2) / (1 - 0.2) = 0.5.
  EXPECT_NEAR(input->DeadZone({0.6f, 0.0f}).x, 0.5f, 1e-6f);
}

TEST_F(InputControlTest, LookIsAcceleratedAndScaledBySensitivity) {
  input->OnSensitivityValueChanged(0.65f);
  touch.SetAxis("Joystick Look X", 1.0f);
  Frame();
  Frame();  // the smoothed frame time settles at the frame step
  // Past the dead zone, x|x| at 60 frames per second, then the sensitivity + 0.5.
  const float accelerated = 1.0f * engine.GetTime().smoothDeltaTime * 60.0f;
  EXPECT_NEAR(input->lookX, accelerated * 1.15f, 1e-4f);
  touch.SetAxis("Joystick Look X", 0.6f);
  Frame();
  // A stick at 0.6 leaves the dead zone as 0.5 and is squared to 0.25, so the result is near 0.25
  // * 1.15 = 0.2875. The factor computed earlier still holds because the smoothed frame time has
  // settled.
  EXPECT_NEAR(input->lookX, 0.5f * 0.5f * accelerated * 1.15f, 1e-4f);
  // The constants multiply to 0.25, the square of 0.5, so the direct call follows the same curve
  // without dead zone or sensitivity.
  EXPECT_FLOAT_EQ(input->AccelerateInput(0.5f),
                  0.5f * 0.125f * 0.5f * 8.0f * engine.GetTime().smoothDeltaTime * 60.0f);
}

TEST_F(InputControlTest, RestartingFreezesEverythingButFire) {
  touch.Press("Fire");
  touch.Press("Crouch");
  Frame();
  ASSERT_TRUE(input->fireHold);
  ASSERT_TRUE(input->crouchHold);
  player->restarting = true;
  // Fire stays down and Crouch is let go, so both fields end up opposite to their buttons.
  touch.Release("Crouch");
  Frame();
  EXPECT_FALSE(input->fireHold);
  EXPECT_TRUE(input->crouchHold);  // frozen at its last value
}

TEST_F(InputControlTest, DpadPressesOnlyOnTheEdge) {
  touch.SetAxis("Xbox Dpad X", 1.0f);
  Frame();
  EXPECT_TRUE(input->xboxDpadRightHold);
  EXPECT_TRUE(input->xboxDpadRightPress);
  Frame();
  EXPECT_TRUE(input->xboxDpadRightHold);
  EXPECT_FALSE(input->xboxDpadRightPress);
  // Going from 1 to -1 without a frame at 0 still counts as a new press on the other side.
  touch.SetAxis("Xbox Dpad X", -1.0f);
  Frame();
  EXPECT_TRUE(input->xboxDpadLeftPress);
  EXPECT_FALSE(input->xboxDpadRightHold);
  touch.SetAxis("Xbox Dpad X", 0.0f);
  Frame();
  EXPECT_FALSE(input->xboxDpadLeftHold);
  touch.SetAxis("Xbox Dpad X", -1.0f);
  Frame();
  EXPECT_TRUE(input->xboxDpadLeftPress);  // the edge memory was cleared at 0
}

TEST_F(InputControlTest, TheDpadLetsGoInTheFrameAfterARelease) {
  struct Case {
    const char* axis;
    float value;
    bool InputControl::*hold;
    bool InputControl::*press;
  };
  const Case cases[] = {
      {"Xbox Dpad X", 1.0f, &InputControl::xboxDpadRightHold, &InputControl::xboxDpadRightPress},
      {"Xbox Dpad X", -1.0f, &InputControl::xboxDpadLeftHold, &InputControl::xboxDpadLeftPress},
      {"Xbox Dpad Y", 1.0f, &InputControl::xboxDpadUpHold, &InputControl::xboxDpadUpPress},
      {"Xbox Dpad Y", -1.0f, &InputControl::xboxDpadDownHold, &InputControl::xboxDpadDownPress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis << " " << c.value);
    touch.SetAxis(c.axis, c.value);
    // One second at full value lets a smoothed axis reach its end, the hardest start for a release
    // that must show in the very next frame.
    for (int i = 0; i < 60; ++i) {
      Frame();
    }
    EXPECT_TRUE(input->*c.hold);
    touch.SetAxis(c.axis, 0.0f);
    Frame();
    EXPECT_FALSE(input->*c.hold);
    // Pressed again at once: a new press.
    touch.SetAxis(c.axis, c.value);
    Frame();
    EXPECT_TRUE(input->*c.hold);
    EXPECT_TRUE(input->*c.press);
    touch.SetAxis(c.axis, 0.0f);
    Frame();
  }
}

TEST_F(InputControlTest, TriggersAndButtonsHoldFireAndZoom) {
  touch.SetAxis("Xbox R Trigger", 0.2f);
  Frame();
  EXPECT_TRUE(input->fireHold);
  // 0.2 fires and 0.05 does not, so the trigger's threshold lies between the two.
  touch.SetAxis("Xbox R Trigger", 0.05f);
  touch.Press("Zoom");
  Frame();
  EXPECT_FALSE(input->fireHold);
  EXPECT_TRUE(input->zoomHold);
  EXPECT_TRUE(input->zoomPress);
  Frame();
  EXPECT_FALSE(input->zoomPress);
}

TEST_F(InputControlTest, SensitivityReachesTheInputOnlyWhileEnabled) {
  EventManager& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
  bus.TriggerEvent(EventStringEnum::OnSensitivityValueChanged, 0.3f);
  EXPECT_FLOAT_EQ(input->MouseLookSensitivity, 0.3f);
  // Once disabled, the input keeps 0.3 and does not take the 0.9 sent next.
  input->SetEnabled(false);
  bus.TriggerEvent(EventStringEnum::OnSensitivityValueChanged, 0.9f);
  EXPECT_FLOAT_EQ(input->MouseLookSensitivity, 0.3f);
}

TEST_F(InputControlTest, SliderAnnouncesAtLeastTheMinimumAndStoresTheValue) {
  platform::GameObject& settings = engine.CreateGameObject("Settings");
  platform::GameObject& row = engine.CreateGameObject("Row", &settings);
  platform::Slider& slider =
      engine.CreateGameObject("Slider", &row).AddComponent<platform::Slider>();
  // Stored before the component is added, because the slider must show this value right away.
  ArchiveData::GetInstance().SetSensivityValue(0.4f);
  settings.AddComponent<SensivitySlider>();
  EXPECT_FLOAT_EQ(slider.value(), 0.4f);
  slider.SetValue(0.0f);
  // At 0 the two receivers differ: the input hears the lowest announced value, while the archive
  // keeps the 0 that was set.
  EXPECT_FLOAT_EQ(input->MouseLookSensitivity, SensivitySlider::kLowestAnnounced);
  EXPECT_FLOAT_EQ(ArchiveData::GetInstance().GetSensivityValue(), 0.0f);
}

}  // namespace
