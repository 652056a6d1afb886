/*
 * Enters a collider into the physics system on enable and takes it out on disable or destruction,
 * with physics_, null while unregistered, deciding whether edits and teardown reach that system.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Bounds WorldShape::Aabb() const {
  if (kind == ShapeKind::Box) {
    // Each world axis gathers the box's half-sizes projected onto it.
    glm::vec3 e{0.0f};
    for (int i = 0; i < 3; ++i) {
      // Half-sizes 2 and 1 turned 45 degrees about z reach 0.707 * 2 + 0.707 * 1 = 2.12 along x.
      e += glm::abs(axes[i]) * halfExtents[i];
    }
    return {center, e};
  }
  const glm::vec3 r{radius};
  return Bounds::FromMinMax(glm::min(segmentA, segmentB) - r, glm::max(segmentA, segmentB) + r);
}

Collider::~Collider() {
  if (physics_) {
    physics_->Unregister(*this);
  }
}

void Collider::SetCenter(glm::vec3 center) {
  center_ = center;
  // Must follow the assignment: a registered collider's shape is recomputed within this call.
  ShapeChanged();
}

Bounds Collider::bounds() const { return ShapeInWorld().Aabb(); }

Rigidbody* Collider::attachedRigidbody() const {
  const std::uint64_t version = gameObject().GetEngine().HierarchyVersion();
  // bodyKnown_ lets a cached nullptr count as an answer, so bodiless colliders skip the ancestor
  // search too.
  if (!bodyKnown_ || bodyVersion_ != version) {
    body_ = gameObject().GetComponentInParent<Rigidbody>();
    bodyVersion_ = version;
    bodyKnown_ = true;
  }
  return body_;
}

WorldShape Collider::ShapeInWorld() const { return ComputeShape(transform().LocalToWorldMatrix()); }

void Collider::OnEnable() { GetEngine().Get<Physics>().Register(*this); }

void Collider::OnDisable() {
  if (physics_) {
    physics_->Unregister(*this);
  }
}

void Collider::ShapeChanged() {
  if (physics_) {
    physics_->Refresh(*this);
  }
}

}  // namespace platform
