#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/base/Color.h"
#include "platform/ui/Text.h"

namespace platform {
class Engine;
class GameObject;
class Image;
}  // namespace platform

// The menu scene's widgets, laid out in the reference canvas's units (MenuScene.h) and scaled
// onto the engine's canvas: the one set of helpers the menu's panel builders share.
namespace menuwidgets {

inline constexpr int kLabelFont = 38;

// A font size in reference units, on the canvas.
[[nodiscard]] int CanvasFont(int referenceSize);
// An object with a rectangle at a reference position and size under parent.
platform::GameObject& Widget(platform::Engine& engine, std::string name,
                             platform::GameObject& parent, glm::vec2 position, glm::vec2 size);
// A sprite keeping its aspect.
platform::Image& ImageAt(platform::Engine& engine, std::string name, platform::GameObject& parent,
                         glm::vec2 position, glm::vec2 size, std::string_view sprite);
platform::Text& Label(platform::Engine& engine, std::string name, platform::GameObject& parent,
                      glm::vec2 position, glm::vec2 size, std::string text,
                      int referenceFont = kLabelFont,
                      platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                      platform::Color color = platform::Color::white);

}  // namespace menuwidgets
