#pragma once

#include <glm/glm.hpp>

namespace platform {

// A half-line in world space; direction is a unit vector when made by a camera.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  [[nodiscard]] glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
