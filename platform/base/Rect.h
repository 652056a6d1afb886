#pragma once

#include <glm/vec2.hpp>

namespace platform {

// An axis-aligned rectangle: x, y is the lower-left corner (y up).
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] float xMin() const { return x; }
  [[nodiscard]] float yMin() const { return y; }
  [[nodiscard]] float xMax() const { return x + width; }
  [[nodiscard]] float yMax() const { return y + height; }
  [[nodiscard]] glm::vec2 min() const { return {x, y}; }
  [[nodiscard]] glm::vec2 max() const { return {x + width, y + height}; }
  [[nodiscard]] glm::vec2 size() const { return {width, height}; }
  [[nodiscard]] glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included; a rectangle of negative size contains nothing.
  [[nodiscard]] bool Contains(glm::vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
