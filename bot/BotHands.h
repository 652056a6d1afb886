#pragma once

#include <array>
#include <string_view>

#include "bot/BotBrain.h"

namespace platform {
class Engine;
class TouchControls;
}  // namespace platform

// The bot's hands: each frame they write the controls a player's thumbs would, through the
// touch-controls layer's named buttons and axes only (as the desktop window's input mapping
// does), and tap the two heads-up buttons that are not touch controls (the health kit and
// auto-shoot) as a finger taps a button on screen.
namespace bot {

class BotHands {
 public:
  static constexpr std::string_view kFire = "Fire";
  static constexpr std::string_view kZoom = "Zoom";
  static constexpr std::string_view kReload = "Reload";
  static constexpr std::string_view kCrouch = "Crouch";
  static constexpr std::string_view kSwitchWeapon = "Switch Own Weapon";
  static constexpr std::string_view kLookX = "Mouse X";
  static constexpr std::string_view kLookY = "Mouse Y";
  static constexpr std::array<std::string_view, 5> kButtons = {kFire, kZoom, kReload, kCrouch,
                                                               kSwitchWeapon};
  static constexpr std::array<std::string_view, 2> kAxes = {kLookX, kLookY};
  static constexpr const char* kHealthKitButton = "Canvas/HUD/GamePlayPanel/HealthKitButton";
  static constexpr const char* kAutoShootButton = "Canvas/HUD/GamePlayPanel/AutoShootButton";

  // Writes this frame's controls; the touch layer latches them at the next frame's start.
  void Apply(const Controls& controls, platform::TouchControls& touch, platform::Engine& engine);
  // Lets go of everything the hands hold.
  void Release(platform::TouchControls& touch);

 private:
  bool crouching_ = false;
};

}  // namespace bot
