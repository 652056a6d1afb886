#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A sphere around center. Its world radius is radius times the largest scale axis.
class SphereCollider final : public Collider {
 public:
  [[nodiscard]] float radius() const { return radius_; }
  // Negative radii are taken as 0.
  void SetRadius(float radius);

  [[nodiscard]] WorldShape ComputeShape(const glm::mat4& world) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace platform
