#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A capsule around center along a local axis (direction 0 = x, 1 = y, 2 = z), height long from
// end to end, ends rounded by radius. The height scales with that axis, the radius with the
// larger of the other two; a height below twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
 public:
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float radius);  // negative taken as 0
  [[nodiscard]] float height() const { return height_; }
  void SetHeight(float height);  // negative taken as 0
  [[nodiscard]] int direction() const { return direction_; }
  void SetDirection(int direction);  // clamped to 0..2

  [[nodiscard]] WorldShape ComputeShape(const glm::mat4& world) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace platform
