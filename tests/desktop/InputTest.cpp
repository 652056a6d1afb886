#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/UiGeometry.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using desktoptest::DesktopTest;
using platform::desktop::CanvasMapping;

class InputTest : public DesktopTest {
 protected:
  platform::TouchControls& touch() { return engine().Get<platform::TouchControls>(); }

  // A button with a click counter, at canvas rectangle centre and size.
  platform::Button& MakeButton(glm::vec2 centre, glm::vec2 size, int& clicks) {
    platform::GameObject& canvas = engine().CreateGameObject("Canvas");
    platform::RectTransform::Ensure(canvas);
    canvas.AddComponent<platform::Canvas>();
    platform::GameObject& object = engine().CreateGameObject("Button", &canvas);
    platform::RectTransform& rect = platform::RectTransform::Ensure(object);
    rect.SetSize(size);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition(centre);
    object.AddComponent<platform::Image>();
    platform::Button& button = object.AddComponent<platform::Button>();
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

  glm::vec2 PixelOf(glm::vec2 canvasPoint) {
    return CanvasMapping::Fit(desktop().DrawableSize()).ToPixel(canvasPoint);
  }

  // A touch as SDL reports one: the finger's event, then the mouse event SDL makes from it
  // (at the mouse's own place while the mouse looks).
  void Finger(glm::vec2 pixel, bool down, SDL_FingerID id = 1) {
    const glm::vec2 size(desktop().GetWindow().Size());
    SDL_Event finger{};
    finger.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    finger.tfinger.fingerId = id;
    finger.tfinger.x = pixel.x / size.x;
    finger.tfinger.y = pixel.y / size.y;
    SDL_PushEvent(&finger);
    SDL_Event mouse{};
    mouse.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    mouse.button.clicks = 1;
    SDL_PushEvent(&mouse);
  }

  void Click(glm::vec2 pixel) {
    desktop().PushMouseButton(pixel, "Left", true);
    desktop().PushMouseButton(pixel, "Left", false);
    Frame();
  }
};

// Each default key presses its button from the next frame and lets it go on release.
TEST_F(InputTest, KeysPressTheirBoundButtons) {
  ASSERT_TRUE(Open({320, 180}));
  const std::pair<const char*, const char*> keys[] = {
      {"W", "Forward"},
      {"A", "Left"},
      {"S", "Back"},
      {"D", "Right"},
      {"R", "Reload"},
      {"Space", "Jump"},
      {"C", "Crouch"},
      {"Z", "Prone"},
      {"Left Shift", "Sprint"},
      {"Q", "Lean Left"},
      {"E", "Lean Right"},
      {"G", "Throw Grenade"},
      {"1", "Select Weapon 1"},
      {"0", "Select Weapon 0"},
      {"Tab", "Switch Own Weapon"},
      {"Escape", "Pause"},
      {"F", "Use"},
  };
  for (auto [key, button] : keys) {
    ASSERT_TRUE(desktop().PushKey(key, true)) << key;
    Frame();
    EXPECT_TRUE(touch().GetButtonDown(button)) << key << " -> " << button;
    desktop().PushKey(key, false);
    Frame();
    EXPECT_TRUE(touch().GetButtonUp(button)) << key << " -> " << button;
  }
}

// Two keys on one button: it stays held until both are up.
TEST_F(InputTest, AButtonHeldByTwoKeysWaitsForBoth) {
  ASSERT_TRUE(Open({320, 180}));
  desktop().PushKey("W", true);
  desktop().PushKey("Up", true);
  Frame();
  desktop().PushKey("W", false);
  Frame();
  EXPECT_TRUE(touch().GetButton("Forward"));
  desktop().PushKey("Up", false);
  Frame();
  EXPECT_FALSE(touch().GetButton("Forward"));
}

// Gamepad buttons press their bound buttons, sticks and triggers move their axes (the sticks'
// forward reads positive), the d-pad drives the d-pad axes.
TEST_F(InputTest, AGamepadFeedsItsButtonsAndAxes) {
  ASSERT_TRUE(Open({320, 180}));
  ASSERT_TRUE(desktop().PushGamepadButton("a", true));
  ASSERT_TRUE(desktop().PushGamepadAxis("leftx", 0.5f));
  ASSERT_TRUE(desktop().PushGamepadAxis("lefty", -1.0f));
  ASSERT_TRUE(desktop().PushGamepadAxis("righttrigger", 1.0f));
  ASSERT_TRUE(desktop().PushGamepadButton("dpleft", true));
  Frame();
  EXPECT_TRUE(touch().GetButtonDown("Jump"));
  EXPECT_NEAR(touch().GetAxisRaw("Joystick Move X"), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(touch().GetAxisRaw("Joystick Move Y"), 1.0f);
  EXPECT_FLOAT_EQ(touch().GetAxisRaw("Xbox R Trigger"), 1.0f);
  EXPECT_EQ(touch().GetAxisRaw("Xbox Dpad X"), -1.0f);
  desktop().PushGamepadButton("dpleft", false);
  desktop().PushGamepadButton("a", false);
  Frame();
  EXPECT_EQ(touch().GetAxisRaw("Xbox Dpad X"), 0.0f);
  EXPECT_TRUE(touch().GetButtonUp("Jump"));
  EXPECT_FALSE(desktop().PushGamepadButton("nosuchbutton", true));
}

TEST_F(InputTest, AClickAtAButtonsPixelRunsItsHandler) {
  ASSERT_TRUE(Open({640, 360}));
  int clicks = 0;
  platform::Button& button = MakeButton({400, 300}, {200, 80}, clicks);
  Frame();
  Click(PixelOf({400, 300}));
  EXPECT_EQ(clicks, 1);
  Click(PixelOf({400, 400}));
  EXPECT_EQ(clicks, 1) << "a click beside the button";
  button.interactable = false;
  Click(PixelOf({400, 300}));
  EXPECT_EQ(clicks, 1) << "a click on a disabled button";
  // The left button is the pointer in a menu, not the trigger.
  EXPECT_FALSE(touch().GetButton("Fire"));
}

// In a scene where the mouse looks, motion turns the view axes and the buttons shoot and zoom;
// Escape frees the mouse for the UI; a click beside every widget takes it back.
TEST_F(InputTest, TheMouseLooksInAMissionAndPointsWhenFreed) {
  mouseLookScenes = {"Mission"};
  engine().GetScenes().RegisterScene("Mission", [](platform::Engine&) {});
  engine().GetScenes().LoadSceneNow("Mission");
  ASSERT_TRUE(Open({640, 360}));
  Frame();
  EXPECT_TRUE(desktop().GetInput().MouseLooking());
  desktop().PushMouseMotion({100, 100}, {20, -10});
  Frame();
  const float sensitivity = desktop().GetInput().Bindings().mouseSensitivity;
  EXPECT_FLOAT_EQ(touch().GetAxisRaw("Mouse X"), 20 * sensitivity);
  EXPECT_FLOAT_EQ(touch().GetAxisRaw("Mouse Y"), 10 * sensitivity) << "moving up looks up";
  Frame();
  EXPECT_EQ(touch().GetAxisRaw("Mouse X"), 0.0f) << "motion lasts one frame";

  desktop().PushMouseButton({100, 100}, "Right", true);
  desktop().PushMouseWheel(2);
  Frame();
  EXPECT_TRUE(touch().GetButton("Zoom"));
  EXPECT_FLOAT_EQ(touch().GetAxisRaw("Mouse Scroll Wheel"), 0.2f);
  desktop().PushMouseButton({100, 100}, "Right", false);
  Frame();
  EXPECT_FALSE(touch().GetButton("Zoom"));

  desktop().PushKey("Escape", true);
  Frame();
  EXPECT_FALSE(desktop().GetInput().MouseLooking());
  EXPECT_TRUE(touch().GetButton("Pause"));
  desktop().PushMouseMotion({100, 100}, {20, 0});
  Frame();
  EXPECT_EQ(touch().GetAxisRaw("Mouse X"), 0.0f) << "a free mouse does not look";

  desktop().PushMouseButton({100, 100}, "Left", true);
  desktop().PushMouseButton({100, 100}, "Left", false);
  Frame();
  EXPECT_TRUE(desktop().GetInput().MouseLooking());
  EXPECT_FALSE(touch().GetButton("Fire")) << "the click that takes the mouse back is no shot";

  desktop().PushMouseButton({100, 100}, "Left", true);
  Frame();
  EXPECT_TRUE(touch().GetButton("Fire"));
  // Game time stopping (a pause) frees the mouse and lets go of the trigger.
  engine().SetTimeScale(0.0f);
  Frame();
  Frame();
  EXPECT_FALSE(desktop().GetInput().MouseLooking());
  EXPECT_FALSE(touch().GetButton("Fire"));
}

// A finger is the interface pointer even where the mouse looks: it presses the on-screen
// control under it, and a touch beside every control is no shot.
TEST_F(InputTest, AFingerPressesTheControlUnderItWhereTheMouseLooks) {
  mouseLookScenes = {"Mission"};
  engine().GetScenes().RegisterScene("Mission", [](platform::Engine&) {});
  engine().GetScenes().LoadSceneNow("Mission");
  ASSERT_TRUE(Open({640, 360}));
  int clicks = 0;
  MakeButton({400, 300}, {200, 80}, clicks);
  Frame();
  ASSERT_TRUE(desktop().GetInput().MouseLooking());
  Finger(PixelOf({400, 300}), true);
  Frame();
  EXPECT_FALSE(touch().GetButton("Fire")) << "the finger is not the mouse's trigger";
  Finger(PixelOf({400, 300}), false);
  Frame();
  EXPECT_EQ(clicks, 1);
  Finger(PixelOf({100, 100}), true);
  Frame();
  EXPECT_FALSE(touch().GetButton("Fire"));
  Finger(PixelOf({100, 100}), false);
  Frame();
  EXPECT_EQ(clicks, 1) << "a touch beside the button";
  // A second finger while the first is down is not the pointer.
  Finger(PixelOf({100, 100}), true, 1);
  Finger(PixelOf({400, 300}), true, 2);
  Finger(PixelOf({400, 300}), false, 2);
  Finger(PixelOf({100, 100}), false, 1);
  Frame();
  EXPECT_EQ(clicks, 1) << "the second finger's tap";
  EXPECT_TRUE(desktop().GetInput().MouseLooking()) << "a touch leaves the mouse's look alone";
}

}  // namespace
