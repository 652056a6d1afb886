#pragma once

#include <array>
#include <string_view>

#include "bot/BotBrain.h"
#include "platform/engine/System.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"

// The bot's hands: each frame they write the controls a player's thumbs would, through the
// touch-controls layer's named buttons and axes only (as the desktop window's input mapping
// does), and tap the two heads-up buttons that are not touch controls (the health kit and
// auto-shoot) as a finger taps a button on screen.
namespace bot {

// Holds the look the hands wrote on the screen until the next frame starts, and writes it just
// before the touch controls latch: the window's input mapping writes the look axes (from the
// mouse) after the frame, and the bot's thumb stays on the screen until then.
class BotLookFeed : public platform::System {
 public:
  static constexpr int kOrder = platform::TouchControls::kOrder - 1;

  explicit BotLookFeed(platform::Engine& engine) : System(engine) {}
  [[nodiscard]] int Order() const override { return kOrder; }

  // The look for the next frame.
  void Hold(glm::vec2 look);
  // Writes a rest once, then leaves the axes to others.
  void LetGo();

  void BeginFrame() override;

 private:
  glm::vec2 look_{0.0f};
  bool holding_ = false;
  bool lettingGo_ = false;
};

class BotHands {
 public:
  static constexpr std::string_view kFire = platform::inputs::kFire;
  static constexpr std::string_view kZoom = platform::inputs::kZoom;
  static constexpr std::string_view kReload = platform::inputs::kReload;
  static constexpr std::string_view kCrouch = platform::inputs::kCrouch;
  static constexpr std::string_view kSwitchWeapon = platform::inputs::kSwitchOwnWeapon;
  static constexpr std::string_view kSelectGrenade = platform::inputs::kSelectNextGrenade;
  static constexpr std::string_view kHoldBreath = platform::inputs::kHoldBreath;
  static constexpr std::string_view kLookX = platform::inputs::kMouseX;
  static constexpr std::string_view kLookY = platform::inputs::kMouseY;
  static constexpr std::array<std::string_view, 7> kButtons = {
      kFire, kZoom, kReload, kCrouch, kSwitchWeapon, kSelectGrenade, kHoldBreath};
  static constexpr std::array<std::string_view, 2> kAxes = {kLookX, kLookY};
  static constexpr const char* kHealthKitButton = "Canvas/HUD/GamePlayPanel/HealthKitButton";
  static constexpr const char* kAutoShootButton = "Canvas/HUD/GamePlayPanel/AutoShootButton";

  // Writes this frame's controls; the touch layer latches them at the next frame's start.
  void Apply(const Controls& controls, platform::TouchControls& touch, platform::Engine& engine);
  // Lets go of everything the hands hold.
  void Release(platform::TouchControls& touch);

 private:
  // Sets a held control down or up as wanted.
  static void Hold(platform::TouchControls& touch, std::string_view name, bool wanted, bool& down);

  bool crouching_ = false;
  bool holdingBreath_ = false;
};

}  // namespace bot
