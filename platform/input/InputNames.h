/*
 * Holds the shared spelling of each virtual button and axis, so that the code feeding input and
 * the code reading it meet on the same string. The constants are plain text keys for calls such as
 * TouchControls::Press and GetAxis; kButtons and kAxes gather them for listing, and IsButton and
 * IsAxis search those two arrays. TouchControls does not consult the arrays: it makes an entry for
 * whatever name it is fed, so a misspelt literal compiles and simply never meets its counterpart.
 * A new name needs both a constant and a place in its array.
 */
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The names of the virtual buttons and axes of the touch-controls layer: what the game's input
// mapping reads, what the on-screen controls, the window's bindings and the bot feed. Written
// once here; a name outside these lists reaches nothing.
namespace platform::inputs {

// Buttons.
inline constexpr const char* kForward = "Forward";
// The four directions here are on/off buttons. Analogue movement has its own axes further down,
// and TouchControls does not derive one from the other.
inline constexpr const char* kBack = "Back";
inline constexpr const char* kLeft = "Left";
inline constexpr const char* kRight = "Right";
inline constexpr const char* kFire = "Fire";
inline constexpr const char* kReload = "Reload";
// The value, space included, is the key that gets compared, so changing the text also changes what
// recorded or stored names must match.
inline constexpr const char* kFireMode = "Fire Mode";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kCrouch = "Crouch";
inline constexpr const char* kProne = "Prone";
inline constexpr const char* kSprint = "Sprint";
inline constexpr const char* kZoom = "Zoom";
inline constexpr const char* kLeanLeft = "Lean Left";
inline constexpr const char* kLeanRight = "Lean Right";
inline constexpr const char* kUse = "Use";
inline constexpr const char* kToggleCamera = "Toggle Camera";
inline constexpr const char* kThrowGrenade = "Throw Grenade";
// Steadies a zoomed aim for a few seconds.
inline constexpr const char* kHoldBreath = "Hold Breath";
inline constexpr const char* kToggleDeadzoneAiming = "Toggle Deadzone Aiming";
inline constexpr const char* kMeleeAttack = "Melee Attack";
inline constexpr const char* kToggleFlashlight = "Toggle Flashlight";
inline constexpr const char* kHolsterWeapon = "Holster Weapon";
inline constexpr const char* kDropWeapon = "Drop Weapon";
inline constexpr const char* kBulletTime = "Bullet Time";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kMainMenu = "Main Menu";
inline constexpr const char* kPause = "Pause";
// Stepping through weapons uses names separate from the numbered kSelectWeapon entries; pressing
// one does not mark another as held.
inline constexpr const char* kSelectNextWeapon = "Select Next Weapon";
inline constexpr const char* kSelectPreviousWeapon = "Select Previous Weapon";
inline constexpr const char* kSwitchOwnWeapon = "Switch Own Weapon";
inline constexpr const char* kSelectNextGrenade = "Select Next Grenade";
// "Select Weapon N", indexed by its digit N.
inline constexpr const char* kSelectWeapon[] = {
    "Select Weapon 0", "Select Weapon 1", "Select Weapon 2", "Select Weapon 3", "Select Weapon 4",
    "Select Weapon 5", "Select Weapon 6", "Select Weapon 7", "Select Weapon 8", "Select Weapon 9",
};

// Axes.
inline constexpr const char* kJoystickMoveX = "Joystick Move X";
inline constexpr const char* kJoystickMoveY = "Joystick Move Y";
inline constexpr const char* kJoystickLookX = "Joystick Look X";
inline constexpr const char* kJoystickLookY = "Joystick Look Y";
// Mouse and joystick look are separate entries in TouchControls, each with its own raw and
// smoothed value. A reader that wants both must ask for both.
inline constexpr const char* kMouseX = "Mouse X";
inline constexpr const char* kMouseY = "Mouse Y";
inline constexpr const char* kMouseScrollWheel = "Mouse Scroll Wheel";
// The triggers and the pad directions are axes, so they are read with GetAxis or GetAxisRaw;
// GetButton finds nothing under these names unless a button is fed under the same text.
inline constexpr const char* kXboxRTrigger = "Xbox R Trigger";
inline constexpr const char* kXboxLTrigger = "Xbox L Trigger";
inline constexpr const char* kXboxDpadX = "Xbox Dpad X";
inline constexpr const char* kXboxDpadY = "Xbox Dpad Y";
// The movement axes the crosshair's aim assist asks about.
inline constexpr const char* kHorizontal = "Horizontal";
inline constexpr const char* kVertical = "Vertical";

// The size is written out: 31 single names plus the 10 of kSelectWeapon. Raise it with each
// addition. Too small a size does not compile, but too large a one compiles and leaves empty names
// at the end, which IsButton would then accept.
inline constexpr std::array<std::string_view, 41> kButtons = {
    kForward,
    kBack,
    kLeft,
    kRight,
    kFire,
    kReload,
    kFireMode,
    kJump,
    kCrouch,
    kProne,
    kSprint,
    kZoom,
    kLeanLeft,
    kLeanRight,
    kUse,
    kToggleCamera,
    kThrowGrenade,
    kHoldBreath,
    kToggleDeadzoneAiming,
    kMeleeAttack,
    kToggleFlashlight,
    kHolsterWeapon,
    kDropWeapon,
    kBulletTime,
    kHelp,
    kMainMenu,
    kPause,
    kSelectNextWeapon,
    kSelectPreviousWeapon,
    kSwitchOwnWeapon,
    kSelectNextGrenade,
    kSelectWeapon[0],
    kSelectWeapon[1],
    kSelectWeapon[2],
    kSelectWeapon[3],
    kSelectWeapon[4],
    kSelectWeapon[5],
    kSelectWeapon[6],
    kSelectWeapon[7],
    kSelectWeapon[8],
    kSelectWeapon[9],
};

// The same rule holds for this size. No name stands in both arrays, so a name is a button, an axis
// or neither.
inline constexpr std::array<std::string_view, 13> kAxes = {
    kJoystickMoveX, kJoystickMoveY,    kJoystickLookX, kJoystickLookY, kMouseX,
    kMouseY,        kMouseScrollWheel, kXboxRTrigger,  kXboxLTrigger,  kXboxDpadX,
    kXboxDpadY,     kHorizontal,       kVertical,
};

// Whether name is one of the virtual buttons, or one of the axes.
[[nodiscard]] constexpr bool IsButton(std::string_view name) {
  // Compares whole text, case included: "Fire" is found, while "fire" and "Select Weapon 10" are
  // not.
  return std::find(kButtons.begin(), kButtons.end(), name) != kButtons.end();
}
[[nodiscard]] constexpr bool IsAxis(std::string_view name) {
  // A linear search, short enough at 13 entries, and usable in constant expressions, so a name can
  // be checked at compile time.
  return std::find(kAxes.begin(), kAxes.end(), name) != kAxes.end();
}

}  // namespace platform::inputs
