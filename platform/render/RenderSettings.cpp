/*
 * Computes how much of a surface's colour survives the fog at a distance, and restores the
 * settings to their defaults.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace platform {

float RenderSettings::FogVisibility(float distance) const {
  if (!fog) {
    return 1.0f;
  }
  distance = std::max(distance, 0.0f);
  float visibility = 1.0f;
  switch (fogMode) {
    case FogMode::Linear: {
      // With a band from 0 to 300, distance 75 gives 225 / 300 = 0.75. An end before the start is
      // treated like a zero-width band.
      const float span = fogEndDistance - fogStartDistance;
      // A zero-width band is a wall: clear before it, opaque from it on.
      visibility = span > 0.0f ? (fogEndDistance - distance) / span
                               : (distance < fogStartDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential:
      visibility = std::exp(-fogDensity * distance);
      break;
    case FogMode::ExponentialSquared: {
      // Density 0.01 at distance 100 gives d = 1, so about 0.37 remains.
      const float d = fogDensity * distance;
      visibility = std::exp(-d * d);
      break;
    }
  }
  return std::clamp(visibility, 0.0f, 1.0f);
}

void RenderSettings::Reset() {
  // A temporary supplies the defaults, so their values live only in the member initializers; a new
  // setting needs its own copy line here.
  const RenderSettings defaults(GetEngine());
  fog = defaults.fog;
  fogColor = defaults.fogColor;
  fogDensity = defaults.fogDensity;
  fogMode = defaults.fogMode;
  fogStartDistance = defaults.fogStartDistance;
  fogEndDistance = defaults.fogEndDistance;
  skybox = defaults.skybox;
}

}  // namespace platform
