#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Fwd.h"

namespace platform::desktop {

// Something else the renderer's shadow pass draws: a drawer of its own solids (models, say)
// registers one so they cast shadows with the shapes.
class ShadowCaster {
 public:
  virtual ~ShadowCaster() = default;
  // Draws the depth of every solid the caster has into the bound shadow target, placed by
  // lightViewProjection (world to the light's clip space). The framebuffer, viewport, depth
  // test and bias are set and culling is off; the caster binds its own program and arrays and
  // may leave them bound.
  virtual void DrawShadowDepth(Engine& engine, const glm::mat4& lightViewProjection) = 0;
};

}  // namespace platform::desktop
