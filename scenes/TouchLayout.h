#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/base/AssetReader.h"
#include "platform/engine/Fwd.h"

// The mission's touch-controls layout (assets/ui/touch_controls.json): every named virtual
// button and axis the input mapping reads. A button with a position is drawn on screen; one
// without exists by name for keyboards and gamepads. Sticks drive two axes each; "axes" lists
// the axes only a mouse or gamepad feeds.
//   {"buttons": [{"name": "Fire", "position": [x, y], "size": [w, h], "sprite": "button_fire"},
//                {"name": "Help"}, ...],
//    "sticks": [{"name": "MoveStick", "axisX": "...", "axisY": "...", "position": [x, y],
//                "radius": 140}, ...],
//    "axes": ["Mouse X", ...]}
struct TouchLayout {
  struct Button {
    std::string name;
    std::optional<glm::vec2> position;  // canvas units from the centre; none: not drawn
    glm::vec2 size{0.0f};
    std::string sprite;
  };
  struct Stick {
    std::string name;
    std::string axisX;
    std::string axisY;
    glm::vec2 position{0.0f};
    float radius = 0.0f;
  };
  static constexpr const char* kFile = "ui/touch_controls.json";

  std::vector<Button> buttons;
  std::vector<Stick> sticks;
  std::vector<std::string> axes;

  // Every button name and every axis name (sticks' included).
  [[nodiscard]] std::vector<std::string> ButtonNames() const;
  [[nodiscard]] std::vector<std::string> AxisNames() const;

  [[nodiscard]] static platform::AssetResult<TouchLayout> Load(const std::filesystem::path& file);
  [[nodiscard]] static platform::AssetResult<TouchLayout> Parse(std::string_view text,
                                                                std::string_view file);
  // The drawn controls under parent, as "TouchControls/<name>".
  void Build(platform::Engine& engine, platform::GameObject& parent) const;
};
