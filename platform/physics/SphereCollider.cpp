/*
 * Builds a world-space sphere from the local centre and radius, and calls ShapeChanged whenever
 * the radius is set.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

namespace platform {

void SphereCollider::SetRadius(float radius) {
  radius_ = std::max(radius, 0.0f);
  ShapeChanged();
}

WorldShape SphereCollider::ComputeShape(const glm::mat4& world) const {
  WorldShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.center = glm::vec3(world * glm::vec4(center(), 1.0f));
  // The lengths of the matrix columns are the axis scales: 1, 2 and 3 turn a radius of 0.5 into
  // 1.5.
  const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                glm::length(glm::vec3(world[2]))});
  shape.radius = radius_ * scale;
  shape.segmentA = shape.segmentB = shape.center;
  return shape;
}

}  // namespace platform
