/*
 * Turns a local box size and a world matrix into an oriented world box, scaling each axis by its
 * own matrix column's length.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

void BoxCollider::SetSize(glm::vec3 size) {
  size_ = glm::max(size, glm::vec3(0.0f));
  ShapeChanged();
}

WorldShape BoxCollider::ComputeShape(const glm::mat4& world) const {
  WorldShape shape;
  shape.kind = ShapeKind::Box;
  shape.center = glm::vec3(world * glm::vec4(center(), 1.0f));
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column{world[i]};
    const float scale = glm::length(column);
    // A zero scale flattens the box but keeps a usable axis.
    if (scale > 0.0f) {
      shape.axes[i] = column / scale;
    }
    // Size 2 under scale 3 gives a half-size of 3.
    shape.halfExtents[i] = size_[i] * 0.5f * scale;
  }
  shape.segmentA = shape.segmentB = shape.center;
  return shape;
}

}  // namespace platform
