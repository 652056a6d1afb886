/*
 * Checks the shipped touch layout against the names the game reads, then builds it into on-screen
 * controls and follows a press from a control to the touch layer. Pointer events are handed
 * straight to TouchButton and TouchStick, which feed platform::TouchControls; the engine must tick
 * before the fed values can be read back. Other tests parse faulty layouts for their exact
 * messages, and resize the screen to see where the anchored controls end up.
 */
#include "scenes/TouchLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mission/TouchControl.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

namespace {

// A failed load is recorded with ADD_FAILURE because a fatal assertion cannot be used in a
// function that returns a value. The caller then goes on with an empty layout, so a test whose
// loops find nothing to check is still marked as failed.
TouchLayout Shipped() {
  auto layout = TouchLayout::Load(std::string(SNIPER_ASSETS_DIR) + "/" + TouchLayout::kFile);
  if (!layout) {
    ADD_FAILURE() << layout.error->Message();
  }
  return layout ? *layout.value : TouchLayout{};
}

// Every name the input mapping reads exists in the shipped layout.
TEST(TouchLayoutTest, NamesEveryButtonAndAxisTheMappingReads) {
  const TouchLayout layout = Shipped();
  // Names are compared exactly, spaces and capitals included, so renaming a button in the layout
  // or in the mapping has to be matched here.
  std::vector<std::string> buttons = {"Fire",
                                      "Reload",
                                      "Fire Mode",
                                      "Jump",
                                      "Crouch",
                                      "Prone",
                                      "Sprint",
                                      "Zoom",
                                      "Lean Left",
                                      "Lean Right",
                                      "Use",
                                      "Toggle Camera",
                                      "Throw Grenade",
                                      "Toggle Deadzone Aiming",
                                      "Melee Attack",
                                      "Toggle Flashlight",
                                      "Holster Weapon",
                                      "Drop Weapon",
                                      "Bullet Time",
                                      "Help",
                                      "Main Menu",
                                      "Pause",
                                      "Select Next Weapon",
                                      "Select Previous Weapon",
                                      "Switch Own Weapon",
                                      "Select Next Grenade",
                                      "Left",
                                      "Right",
                                      "Forward",
                                      "Back"};
  // Both ends count: this adds ten names, Select Weapon 0 to Select Weapon 9.
  for (int i = 0; i <= 9; ++i) {
    buttons.push_back("Select Weapon " + std::to_string(i));
  }
  const std::vector<std::string> axes = {"Xbox R Trigger",  "Xbox L Trigger",  "Mouse Scroll Wheel",
                                         "Joystick Move X", "Joystick Move Y", "Joystick Look X",
                                         "Joystick Look Y", "Mouse X",         "Mouse Y",
                                         "Xbox Dpad X",     "Xbox Dpad Y"};
  const auto has = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (const std::string& b : buttons) {
    EXPECT_TRUE(has(layout.ButtonNames(), b)) << b;
  }
  for (const std::string& a : axes) {
    EXPECT_TRUE(has(layout.AxisNames(), a)) << a;
  }
}

// The shipped layout feeds only names the game knows, a button as a button, an axis as an axis.
TEST(TouchLayoutTest, FeedsOnlyTheGamesOwnNames) {
  const TouchLayout layout = Shipped();
  // The reverse of the test above: that one finds names missing from the layout, this one finds
  // names in it that the input system does not know, such as a misspelt one or an axis listed as a
  // button.
  for (const std::string& b : layout.ButtonNames()) {
    EXPECT_TRUE(platform::inputs::IsButton(b)) << b;
  }
  for (const std::string& a : layout.AxisNames()) {
    EXPECT_TRUE(platform::inputs::IsAxis(a)) << a;
  }
}

TEST(TouchLayoutTest, OnScreenControlsFeedTheTouchLayer) {
  platform::Engine engine;
  platform::GameObject& hud = engine.CreateGameObject("HUD");
  // Build puts the controls under a TouchControls object inside the given parent, each findable by
  // its layout name, which is where the paths below come from.
  Shipped().Build(engine, hud);
  platform::TouchControls& touch = engine.Get<platform::TouchControls>();
  platform::GameObject* jump = engine.Find("HUD/TouchControls/Jump");
  ASSERT_NE(jump, nullptr);
  platform::PointerEventData data;
  jump->GetComponent<TouchButton>()->OnPointerDown(data);
  engine.Tick(1.0f / 60.0f);
  EXPECT_TRUE(touch.GetButtonDown("Jump"));
  // No pointer-up is sent here. Without a release on being hidden, the button would stay held for
  // as long as it was out of sight.
  jump->SetActive(false);  // hidden while held: it lets go
  engine.Tick(1.0f / 60.0f);
  EXPECT_FALSE(touch.GetButton("Jump"));

  platform::GameObject* stick = engine.Find("HUD/TouchControls/MoveStick");
  ASSERT_NE(stick, nullptr);
  TouchStick& move = *stick->GetComponent<TouchStick>();
  // The press point becomes the stick's centre; the drag below is measured from it.
  data.pressPosition = {100.0f, 100.0f};
  move.OnPointerDown(data);
  // The drag goes two radii right and half a radius down. Each axis is divided by the radius and
  // clamped by itself: x goes from 2 to 1 and y stays at -0.5. Scaling the whole vector back to
  // the rim would instead give about 0.97 and -0.24.
  data.position = {100.0f + 2.0f * move.radius, 100.0f - move.radius / 2.0f};
  move.OnDrag(data);
  engine.Tick(1.0f / 60.0f);  // the layer takes fed values at the next frame
  EXPECT_FLOAT_EQ(touch.GetAxisRaw("Joystick Move X"), 1.0f);  // clamped at the rim
  EXPECT_FLOAT_EQ(touch.GetAxisRaw("Joystick Move Y"), -0.5f);
  // Letting go must bring the axis back to 0, or the player would keep walking after lifting the
  // finger.
  move.OnPointerUp(data);
  engine.Tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(touch.GetAxisRaw("Joystick Move X"), 0.0f);
}

TEST(TouchLayoutTest, BadLayoutsAreRefused) {
  // Each message holds the file name, the path of the faulty entry, its name if it has one, and
  // the problem. In the first case neither entry gives a position or size, yet the repeated name
  // is what gets reported. In the second, one zero among the two sizes is enough to refuse the
  // button.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"buttons": [{"name": "Fire"}, {"name": "Fire"}], "sticks": [], "axes": []})",
       "t.json: /buttons/1 (Fire): button \"Fire\" is given twice"},
      {R"({"buttons": [{"name": "Fire", "position": [0, 0], "size": [0, 5], "sprite": "x"}], "sticks": [], "axes": []})",
       "t.json: /buttons/0 (Fire): field \"size\" must be above 0"},
      {R"({"buttons": [], "sticks": [{"name": "S", "axisX": "a", "axisY": "b", "position": [0, 0], "radius": -1}], "axes": []})",
       "t.json: /sticks/0 (S): field \"radius\" must be above 0"},
      {R"({"buttons": [], "sticks": [], "axes": [""]})",
       "t.json: /axes/0: an axis is a name of 1 to 64 characters"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    // The second argument only labels the text in messages; the layout itself comes from the
    // string.
    const auto layout = TouchLayout::Parse(text, "t.json");
    ASSERT_FALSE(layout);
    EXPECT_EQ(layout.error->Message(), message);
  }
}

}  // namespace

namespace {

// The layout's controls keep their distance from the corner or edge nearest to them on any
// screen shape; at the reference shape they stand where the layout puts them.
TEST(TouchLayoutTest, ControlsKeepToTheirNearestCornerOnEveryShape) {
  platform::Engine engine;
  platform::GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas);
  canvas.AddComponent<platform::Canvas>();
  platform::GameObject& hud = engine.CreateGameObject("HUD", &canvas);
  platform::RectTransform& panel = platform::RectTransform::Ensure(hud);
  // Anchors at opposite corners with no extra size stretch the panel over the whole canvas, so the
  // controls' distances to the panel's edges are distances to the screen's.
  panel.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  panel.SetSizeDelta({0.0f, 0.0f});
  Shipped().Build(engine, hud);
  // Looks the control up anew on each call, so the bounds are those after the latest resize.
  const auto bounds = [&](const char* name) {
    return engine.Find(std::string("Canvas/HUD/TouchControls/") + name)
        ->GetComponent<platform::RectTransform>()
        ->CanvasBounds();
  };
  // Jump (600, -110) and Hold Breath (330, -80) keep to the right edge's middle, the move
  // stick (-450, -190) to the bottom left corner.
  for (glm::ivec2 shape : {glm::ivec2{1280, 720}, glm::ivec2{2340, 1080}, glm::ivec2{800, 600}}) {
    SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
    // The order matters: the screen gets its new resolution, the canvas follows it, and only then
    // are the canvas size and the controls' bounds read.
    engine.Get<platform::Screen>().SetResolution(shape.x, shape.y);
    engine.Get<platform::CanvasScreen>().Follow();
    const glm::vec2 size = platform::CanvasSize(engine);
    // Layout positions count from the centre of a 1280 by 720 canvas. Jump at x = 600 is 640 - 600
    // = 40 from the right edge, and Hold Breath at 330 is 310 from it; their y stays relative to
    // the middle. The stick at (-450, -190) is 190 from the left and 360 - 190 = 170 from the
    // bottom.
    EXPECT_NEAR(bounds("Jump").center().x, size.x - 40.0f, 0.01f);
    EXPECT_NEAR(bounds("Jump").center().y, size.y * 0.5f - 110.0f, 0.01f);
    EXPECT_NEAR(bounds("MoveStick").center().x, 190.0f, 0.01f);
    EXPECT_NEAR(bounds("MoveStick").center().y, 170.0f, 0.01f);
    EXPECT_NEAR(bounds("Hold Breath").center().x, size.x - 310.0f, 0.01f);
    EXPECT_NEAR(bounds("Hold Breath").center().y, size.y * 0.5f - 80.0f, 0.01f);
  }
}

}  // namespace
