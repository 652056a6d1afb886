/*
 * Keeps the named sky gradients in a constant table and evaluates them by elevation. SkyColor gets
 * a signed blend from SkyBlend: the sign picks zenith or ground as the far colour, the size says
 * how far to move there from the horizon. Pointers from FindSky lead into the static table, so
 * they need no owner.
 */
#include "platform/desktop/Skies.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::desktop {

namespace {

constexpr std::array kSkies{
    Sky{"Day", Color::FromBytes(0x2F, 0x6C, 0xC0), Color::FromBytes(0xC4, 0xDC, 0xEE),
        Color::FromBytes(0x6F, 0x6B, 0x5F)},
    Sky{"Dusk", Color::FromBytes(0x26, 0x2A, 0x5C), Color::FromBytes(0xEE, 0x8C, 0x4A),
        Color::FromBytes(0x3B, 0x2E, 0x2A)},
    Sky{"Night", Color::FromBytes(0x04, 0x06, 0x12), Color::FromBytes(0x1C, 0x28, 0x40),
        Color::FromBytes(0x0A, 0x0A, 0x0E)},
    Sky{"Overcast", Color::FromBytes(0x80, 0x88, 0x92), Color::FromBytes(0xCC, 0xD0, 0xD4),
        Color::FromBytes(0x66, 0x66, 0x62)},
};

}  // namespace

std::span<const Sky> Skies() { return kSkies; }

const Sky* FindSky(std::string_view name) {
  for (const Sky& sky : kSkies) {
    if (sky.name == name) {
      return &sky;
    }
  }
  return nullptr;
}

float SkyBlend(float elevation) {
  const float e = std::clamp(elevation, -1.0f, 1.0f);
  // A square root keeps the horizon's pale band narrow and most of the dome zenith-coloured.
  if (e >= 0.0f) {
    return std::sqrt(e);
  }
  // With the falloff at 6, elevation -0.1 gives -0.6, and from about -0.167 down the result stays
  // at -1.
  return -std::min(-e * kSkyGroundFalloff, 1.0f);
}

Color SkyColor(const Sky& sky, float elevation) {
  const float t = SkyBlend(elevation);
  return t >= 0.0f ? Color::Lerp(sky.horizon, sky.zenith, t)
                   : Color::Lerp(sky.horizon, sky.ground, -t);
}

}  // namespace platform::desktop
