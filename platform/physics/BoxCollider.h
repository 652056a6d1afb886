#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A box of size around center, turned and scaled with its object.
class BoxCollider final : public Collider {
 public:
  [[nodiscard]] glm::vec3 size() const { return size_; }
  // Negative sizes are taken as 0.
  void SetSize(glm::vec3 size);

  [[nodiscard]] WorldShape ComputeShape(const glm::mat4& world) const override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace platform
