/*
 * Drives BotHands against a live engine and checks what its TouchControls report a frame later.
 * The engine tests share one path: Apply puts a Controls value into the touch controls,
 * Engine::Tick runs the frame, and the button and axis getters are read after it. Release is
 * followed by a tick too before its effect is checked. The constant name lists of BotHands are
 * also held against the layout file in the assets folder.
 */
#include "bot/BotHands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

namespace {

using bot::BotHands;
using bot::Controls;

constexpr float kFrame = 1.0f / 60.0f;

// Every button and axis name of the shipped touch-controls layout.
struct Layout {
  std::vector<std::string> buttons;
  std::vector<std::string> axes;
};

// A stick entry adds two axes to the plain ones. A file that can't be opened or lacks a key makes
// the JSON library throw, so the calling test fails instead of running over empty lists.
Layout ShippedLayout() {
  std::ifstream in(std::string(SNIPER_ASSETS_DIR) + "/ui/touch_controls.json");
  const nlohmann::json layout = nlohmann::json::parse(in);
  Layout names;
  for (const auto& button : layout.at("buttons")) {
    names.buttons.push_back(button.at("name").get<std::string>());
  }
  for (const auto& axis : layout.at("axes")) {
    names.axes.push_back(axis.get<std::string>());
  }
  for (const auto& stick : layout.at("sticks")) {
    names.axes.push_back(stick.at("axisX").get<std::string>());
    names.axes.push_back(stick.at("axisY").get<std::string>());
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(BotHandsTest, EveryControlTheHandsUseIsANameOfTheLayout) {
  const Layout layout = ShippedLayout();
  for (const std::string_view name : BotHands::kButtons) {
    EXPECT_TRUE(Contains(layout.buttons, name)) << name;
  }
  for (const std::string_view name : BotHands::kAxes) {
    EXPECT_TRUE(Contains(layout.axes, name)) << name;
  }
}

TEST(BotHandsTest, TapsLastOneFrameHoldsStayAndNoOtherControlMoves) {
  platform::Engine engine;
  platform::TouchControls& touch = engine.Get<platform::TouchControls>();
  touch.DefineAxis(BotHands::kLookX,
                   {platform::TouchControls::kInstant, platform::TouchControls::kInstant, false});
  BotHands hands;
  Controls everything;
  everything.look = {1.5f, -0.5f};
  // The loop below expects every name in kButtons to be down, so a button added there needs the
  // field that presses it set here as well.
  everything.fire = everything.zoom = everything.reload = everything.switchWeapon = true;
  everything.selectGrenade = true;
  everything.crouch = true;
  everything.holdBreath = true;
  everything.healthKit = everything.autoShoot = true;  // no display here: nothing to tap
  hands.Apply(everything, touch, engine);
  engine.Tick(kFrame);
  for (const std::string_view name : BotHands::kButtons) {
    EXPECT_TRUE(touch.GetButtonDown(name)) << name;
  }
  // 1.5 lies outside -1 to 1, so the exact comparison also shows that the look isn't cut to that
  // range.
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookX), 1.5f);
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookY), -0.5f);
  const Layout layout = ShippedLayout();
  for (const std::string& name : layout.buttons) {
    if (std::find(BotHands::kButtons.begin(), BotHands::kButtons.end(), name) ==
        BotHands::kButtons.end()) {
      EXPECT_FALSE(touch.GetButton(name)) << name;
    }
  }
  for (const std::string& name : layout.axes) {
    if (std::find(BotHands::kAxes.begin(), BotHands::kAxes.end(), name) == BotHands::kAxes.end()) {
      EXPECT_EQ(touch.GetAxisRaw(name), 0.0f) << name;
    }
  }

  // Next frame: only the crouch is held; the look is what this frame writes.
  Controls crouchOnly;
  crouchOnly.crouch = true;
  // The same hands object is used again, so this Apply has to end what the first one began: fire
  // was down last frame and now reads as up.
  hands.Apply(crouchOnly, touch, engine);
  engine.Tick(kFrame);
  EXPECT_TRUE(touch.GetButton(BotHands::kCrouch));
  EXPECT_FALSE(touch.GetButton(BotHands::kHoldBreath)) << "let go of once no longer wanted";
  EXPECT_FALSE(touch.GetButton(BotHands::kFire));
  EXPECT_TRUE(touch.GetButtonUp(BotHands::kFire));
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookX), 0.0f);

  hands.Release(touch);
  engine.Tick(kFrame);
  EXPECT_FALSE(touch.GetButton(BotHands::kCrouch));
}

TEST(BotHandsTest, TheLookHoldsOverTheWindowsOwnWriteOfTheMouseAxesAndRestsOnceLetGo) {
  platform::Engine engine;
  platform::TouchControls& touch = engine.Get<platform::TouchControls>();
  BotHands hands;
  Controls look;
  look.look = {0.8f, 0.2f};
  hands.Apply(look, touch, engine);
  // The window's mapping writes the mouse's axes after each frame, at rest without a mouse.
  touch.SetAxis(BotHands::kLookX, 0.0f);
  touch.SetAxis(BotHands::kLookY, 0.0f);
  // Apply came first and the zeros second, so reading 0.8 and 0.2 after this tick shows that the
  // hands' values outlast a later plain SetAxis.
  engine.Tick(kFrame);
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookX), 0.8f);
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookY), 0.2f);
  hands.Release(touch);
  engine.Tick(kFrame);
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookX), 0.0f);
  // Let go, the axes are another's again.
  touch.SetAxis(BotHands::kLookX, 0.3f);
  // Had Release left the look in place, 0.8 would still win over the 0.3 just written.
  engine.Tick(kFrame);
  EXPECT_EQ(touch.GetAxisRaw(BotHands::kLookX), 0.3f);
}

}  // namespace
