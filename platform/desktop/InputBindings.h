#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform::desktop {

// A gamepad axis fed to a touch-controls axis, turned round when inverted (a stick pushed
// forward reads negative in SDL and positive to the game).
struct AxisBinding {
  std::string axis;
  bool inverted = false;
  friend bool operator==(const AxisBinding&, const AxisBinding&) = default;
};

// Which keyboard, mouse and gamepad inputs press which of the touch-controls layer's named
// buttons and move which of its axes. Inputs are named as SDL names them: keys by scancode
// (the key's place, so WASD stays put on any layout: "W", "Left Shift", "Space", "1"), mouse
// buttons "Left", "Middle", "Right", "X1", "X2", gamepad buttons and axes by SDL's game
// controller names ("a", "leftshoulder", "leftx", "righttrigger"). Several inputs may press the
// same button.
//
// Fixed beside the table: mouse motion feeds "Mouse X" and "Mouse Y" (per pixel times
// mouseSensitivity, up positive), the wheel "Mouse Scroll Wheel" (kWheelStep a notch, for the
// frame), the gamepad's d-pad "Xbox Dpad X" and "Xbox Dpad Y" (-1, 0, 1; right and up
// positive); F11 toggles full screen and Escape also frees the mouse.
//
// The file (bindings.json in the data folder) is this struct as JSON:
//   {"mouseSensitivity": 0.1, "invertMouseY": false, "keys": {"W": "Forward", ...},
//    "mouseButtons": {"Left": "Fire", ...}, "gamepadButtons": {"a": "Jump", ...},
//    "gamepadAxes": {"lefty": {"axis": "Joystick Move Y", "inverted": true}, ...}}
// Every key is required; an input SDL does not know, an empty name, a target that is not one of
// the game's buttons or axes (platform/input/InputNames.h), a sensitivity that is not a number
// above 0 and at most kMaxMouseSensitivity, a key given twice in one object, or any other key
// is an error.
struct InputBindings {
  static constexpr float kWheelStep = 0.1f;
  static constexpr float kMaxMouseSensitivity = 100.0f;
  static constexpr const char* kFileName = "bindings.json";
  // A bindings file is a page of text; anything larger is not one.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;

  float mouseSensitivity = 0.1f;
  bool invertMouseY = false;
  std::map<std::string, std::string> keys;
  std::map<std::string, std::string> mouseButtons;
  std::map<std::string, std::string> gamepadButtons;
  std::map<std::string, AxisBinding> gamepadAxes;

  // The bindings a fresh install plays with (README's controls table).
  [[nodiscard]] static InputBindings Defaults();
  [[nodiscard]] nlohmann::json ToJson() const;
  // The bindings in json, or nullopt with error naming the place and the rule.
  [[nodiscard]] static std::optional<InputBindings> FromJson(const nlohmann::json& json,
                                                             std::string& error);

  friend bool operator==(const InputBindings&, const InputBindings&) = default;
};

// What LoadBindings found. message is empty when the file was read as it is, or written afresh
// because there was none; otherwise it says what was wrong and where the bad file went.
struct LoadedBindings {
  InputBindings bindings;
  std::string message;
};

// Reads the bindings file, as the save's side files are read: only a regular file of at most
// kMaxFileBytes, never through a symbolic link nor waiting on a FIFO. A missing file is written
// with the defaults, so a player has one to edit. A bad one (a link, a FIFO, a device or a
// folder, too large, unreadable, not JSON, a broken rule) is moved aside to <file>.bad (or
// <file>.bad-N when that is taken), a fresh default file takes its place, and the defaults are
// used; message is then one line.
[[nodiscard]] LoadedBindings LoadBindings(const std::filesystem::path& file);

}  // namespace platform::desktop
