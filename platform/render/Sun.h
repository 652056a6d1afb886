#pragma once

#include <glm/vec3.hpp>

#include "platform/base/Color.h"
#include "platform/engine/Component.h"

namespace platform {

// The light of a place: one sun and an ambient term that blends from groundAmbient (surfaces
// facing down) to skyAmbient (facing up). Plain data that scene builders attach, one to each
// place; the desktop renderer lights the scene by the first enabled sun on an active object
// and falls back to its own light when there is none.
class Sun final : public Component {
 public:
  // Toward the sun, in world space; need not be unit length but must not be zero.
  glm::vec3 toSun{0.6f, 0.7f, -0.35f};
  Color color{0.78f, 0.75f, 0.68f, 1.0f};
  Color skyAmbient{0.38f, 0.41f, 0.46f, 1.0f};
  Color groundAmbient{0.22f, 0.21f, 0.20f, 1.0f};
};

}  // namespace platform
