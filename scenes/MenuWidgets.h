#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/base/Color.h"
#include "platform/engine/Fwd.h"
#include "platform/ui/Fwd.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"

// The menu scene's widgets, laid out in the reference canvas's units (MenuScene.h) and scaled
// onto the engine's canvas: the one set of helpers the menu's panel builders share.
namespace menuwidgets {

inline constexpr int kLabelFont = 38;
// The look every menu panel shares.
inline constexpr glm::vec2 kFullScreen{kReferenceWidth, kReferenceHeight};
inline constexpr glm::vec2 kCloseButton{110.0f, 110.0f};
inline constexpr platform::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};  // dims what lies beneath
inline constexpr platform::Color kTitleColor{0.96f, 0.85f, 0.45f, 1.0f};
inline constexpr platform::Color kMutedColor{0.75f, 0.75f, 0.75f, 1.0f};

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
// A button on sprite with an optional label "Text" in referenceFont; whoever owns it binds its
// action.
platform::Button& ButtonAt(platform::Engine& engine, std::string name, platform::GameObject& parent,
                           glm::vec2 position, glm::vec2 size, std::string_view sprite,
                           std::string label, int referenceFont = kLabelFont);

}  // namespace menuwidgets
