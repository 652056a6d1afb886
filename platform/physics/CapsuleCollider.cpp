/*
 * Turns a local capsule into a world segment and radius; the setters clamp their value, then have
 * a registered shape refreshed.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::max(radius, 0.0f);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::max(height, 0.0f);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  direction_ = std::clamp(direction, 0, 2);
  ShapeChanged();
}

WorldShape CapsuleCollider::ComputeShape(const glm::mat4& world) const {
  WorldShape shape;
  shape.kind = ShapeKind::Capsule;
  shape.center = glm::vec3(world * glm::vec4(center(), 1.0f));
  const glm::vec3 along{world[direction_]};
  const float alongScale = glm::length(along);
  const float acrossScale = std::max(glm::length(glm::vec3(world[(direction_ + 1) % 3])),
                                     glm::length(glm::vec3(world[(direction_ + 2) % 3])));
  shape.radius = radius_ * acrossScale;
  // Height 2 and radius 0.5 at scale 1 leave 0.5, so the ends lie 1 from the center; height 0.8
  // leaves 0 and both segment ends coincide.
  const float halfLength = std::max(height_ * alongScale * 0.5f - shape.radius, 0.0f);
  // Zero scale gives a zero axis instead of a division by zero.
  const glm::vec3 axis = alongScale > 0.0f ? along / alongScale : glm::vec3(0.0f);
  shape.segmentA = shape.center - axis * halfLength;
  shape.segmentB = shape.center + axis * halfLength;
  return shape;
}

}  // namespace platform
