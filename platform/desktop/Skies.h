#pragma once

#include <span>
#include <string_view>

#include "platform/base/Color.h"

namespace platform::desktop {

// A sky as a colour gradient over elevation: ground straight down, horizon level, zenith
// straight up.
struct Sky {
  std::string_view name;
  Color zenith;
  Color horizon;
  Color ground;
};

// What the renderer clears to where no sky is drawn: no camera (menus), no sky named, or a name
// that is not in the table.
inline constexpr Color kBackgroundColor = Color::FromBytes(0x1E, 0x22, 0x28);

// Below the horizon the ground colour is reached this steeply, so a low camera sees a ground
// band rather than a long smear.
inline constexpr float kSkyGroundFalloff = 6.0f;

// The skies a scene can name in RenderSettings::skybox.
[[nodiscard]] std::span<const Sky> Skies();
// The sky of that name, or nullptr.
[[nodiscard]] const Sky* FindSky(std::string_view name);

// How far up the gradient a direction of elevation e (the y of the unit view direction, -1 to
// 1) sits, as the sky shader computes it: 0 at the horizon, 1 at the zenith, -1 reached a little
// below the horizon so the ground colour fills the lower half.
[[nodiscard]] float SkyBlend(float elevation);
// The colour of the sky in a direction of elevation e.
[[nodiscard]] Color SkyColor(const Sky& sky, float elevation);

}  // namespace platform::desktop
