/*
 * Turns an object's local position, rotation and scale into a world placement and back, and
 * converts rotations to and from Euler angles. Setters store a local value and mark the world
 * matrices of this object and its descendants stale; LocalToWorldMatrix rebuilds one when it is
 * next read, going up through the parents. World setters first convert into the parent's space and
 * then use the local setters, so they share that marking. World rotation and scale are not cached
 * but multiplied up the chain on each call.
 */
#include "platform/engine/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"

namespace platform {

namespace {
// Null for a root object, whose local values then serve directly as its world values.
const Transform* ParentTransform(const GameObject& owner) {
  return owner.Parent() ? &owner.Parent()->transform : nullptr;
}

bool AllFinite(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(position[i]) || !std::isfinite(scale[i]) || !std::isfinite(rotation[i])) {
      return false;
    }
  }
  return std::isfinite(rotation.w);
}

// Translation times rotation times scale. Written out, each entry is the one the three full
// products give (they only add zeros); the products are kept for a part that is not finite,
// whose infinities they spread as NaN.
glm::mat4 ComposeLocal(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  if (!AllFinite(position, rotation, scale)) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
  }
  // Each column is a rotated axis times its own scale, so scaling happens before rotation;
  // position fills the last column untouched by either.
  const glm::mat3 r = glm::mat3_cast(rotation);
  return glm::mat4(glm::vec4(r[0] * scale.x, 0.0f), glm::vec4(r[1] * scale.y, 0.0f),
                   glm::vec4(r[2] * scale.z, 0.0f), glm::vec4(position, 1.0f));
}
}  // namespace

glm::quat EulerToQuat(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first, so z turns before x and x before y. QuatToEuler relies on
  // this order.
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(glm::quat q) {
  // Inverse of y * x * z: read the pitch from the rotated forward's height first.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // The matrix is indexed column first: m[2] is the rotated forward axis, and its y component is
  // minus the sine of the pitch.
  const float sinX = -m[2][1];
  float x, y, z;
  if (std::abs(sinX) < 0.9999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis and
    // cannot be told apart. Pitch becomes exactly 90 or -90 and yaw takes the whole turn: (90, 30,
    // 10) comes back as (90, 20, 0).
    x = std::copysign(glm::half_pi<float>(), sinX);
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) {
      deg += 360.0f;
    }
    // A tiny negative angle plus 360 can round to exactly 360 in a float; this brings it to 0 and
    // keeps the range half open. An ordinary -30 has already become 330.
    if (deg >= 360.0f) {
      deg -= 360.0f;
    }
    return deg;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::SetLocalPosition(glm::vec3 position) {
  localPosition_ = position;
  MarkWorldDirty();
}

void Transform::SetLocalRotation(glm::quat rotation) {
  // Kept at unit length because Rotation multiplies these along the chain, and any error in length
  // would build up there.
  localRotation_ = glm::normalize(rotation);
  MarkWorldDirty();
}

void Transform::SetLocalScale(glm::vec3 scale) {
  localScale_ = scale;
  MarkWorldDirty();
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation_); }

void Transform::MarkWorldDirty() {
  // This relies on a clean matrix having clean ancestors, which LocalToWorldMatrix ensures.
  // Several moves without a read in between therefore count as one change and call onWorldChanged
  // once.
  if (worldDirty_) {
    return;  // children are already stale too
  }
  worldDirty_ = true;
  // Set before the callback, so that the callback already sees the new version.
  worldVersion_ = ++worldChanges_;
  if (onWorldChanged) {
    onWorldChanged(*this);
  }
  for (GameObject* child : owner_.Children()) {
    child->transform.MarkWorldDirty();
  }
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
  if (worldDirty_) {
    const glm::mat4 local = ComposeLocal(localPosition_, localRotation_, localScale_);
    const Transform* parent = ParentTransform(owner_);
    // Reading the parent first also clears its stale flag, so no clean child is left under a stale
    // parent. With a parent at x 10 and scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
    world_ = parent ? parent->LocalToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

// Inverted anew on each call. It needs a non-zero scale on every axis, here and in each ancestor.
glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

glm::quat Transform::Rotation() const {
  const Transform* parent = ParentTransform(owner_);
  // Composed from the quaternions, not read from the matrix, whose axes also carry scale and
  // possibly skew.
  return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform(owner_);
  // Multiplied axis by axis without regard to rotations in between, so it is only approximate when
  // a rotated child sits under an unevenly scaled parent.
  return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 position) {
  const Transform* parent = ParentTransform(owner_);
  // Undoes the parent's placement: for a parent at x 10 with scale 2, world x 16 is stored as
  // local x 3.
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation) {
  const Transform* parent = ParentTransform(owner_);
  // Solves parent * local = rotation for local; the inverse must stand on the left because
  // quaternion products do not commute.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  // The fourth component 1 lets the translation apply. TransformDirection uses the rotation alone,
  // so position and scale do not affect it.
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
  return glm::inverse(Rotation()) * world;
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
  const glm::vec3 direction = target - Position();
  // A target at this very position gives no direction to normalize, so the rotation stays as it
  // is.
  if (glm::length(direction) < 1e-6f) {
    return;
  }
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 up = worldUp;
  // An up vector parallel to forward leaves the roll undefined. With the default worldUp, a target
  // straight overhead gives a dot product of 1, and +z stands in as up.
  if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f) {
    up = glm::vec3(0, 0, 1);
  }
  SetRotation(glm::quatLookAtLH(forward, up));
}

}  // namespace platform
