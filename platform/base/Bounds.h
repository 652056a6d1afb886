#pragma once

#include <glm/glm.hpp>

namespace platform {

// An axis-aligned box in world space, as a centre and half-sizes.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  [[nodiscard]] static Bounds FromMinMax(glm::vec3 min, glm::vec3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  [[nodiscard]] glm::vec3 size() const { return extents * 2.0f; }
  [[nodiscard]] glm::vec3 min() const { return center - extents; }
  [[nodiscard]] glm::vec3 max() const { return center + extents; }
  // True when point lies inside or on the box.
  [[nodiscard]] bool Contains(glm::vec3 point) const {
    const glm::vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // True when the two boxes overlap or touch.
  [[nodiscard]] bool Intersects(const Bounds& other) const {
    const glm::vec3 d = glm::abs(other.center - center);
    const glm::vec3 r = extents + other.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
  }
};

}  // namespace platform
