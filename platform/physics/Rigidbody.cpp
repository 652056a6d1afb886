/*
 * Turns pushes on a body into motion. Force and Acceleration modes only add to pending sums, while
 * Impulse and VelocityChange alter velocity or angularVelocity at once. A push at a point is split
 * into a push through the centre of mass and a torque, so AddForceAtPosition feeds both AddForce
 * and AddTorque. Enabling registers the body with Physics, and disabling or destroying it
 * unregisters it through physics_.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace platform {

namespace {
// Radius used for the spin of a body without colliders.
constexpr float kDefaultInertiaRadius = 0.5f;
}  // namespace

Rigidbody::~Rigidbody() {
  if (physics_) {
    physics_->Unregister(*this);
  }
}

float Rigidbody::speed() const { return glm::length(velocity); }

glm::vec3 Rigidbody::worldCenterOfMass() const { return transform().TransformPoint(centerOfMass); }

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic) {
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      velocity += force * InverseMass();
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
  }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
  if (isKinematic) {
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += torque;
      break;
    case ForceMode::Acceleration:
      pendingAngularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      angularVelocity += torque * InverseInertia();
      break;
    case ForceMode::VelocityChange:
      angularVelocity += torque;
      break;
  }
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
  if (isKinematic) {
    return;
  }
  AddForce(force, mode);
  // Lever arm cross force: a force of (0, 0, 10) applied 1 unit along +x from the centre gives (0,
  // -10, 0), and one through the centre gives no turn.
  const glm::vec3 torque = glm::cross(position - worldCenterOfMass(), force);
  // The mass-free modes turn the body as if it had unit mass, as they move it.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // The mass cancels here, leaving torque / (0.4 r^2): with a radius of 0.5 that is ten times
    // the torque, whatever the mass.
    AddTorque(torque * InverseInertia() / InverseMass(), mode);
  } else {
    AddTorque(torque, mode);
  }
}

void Rigidbody::OnEnable() { GetEngine().Get<Physics>().Register(*this); }

void Rigidbody::OnDisable() {
  if (physics_) {
    physics_->Unregister(*this);
  }
}

float Rigidbody::InverseMass() const { return 1.0f / std::max(mass, kMinimumMass); }

// The ball's radius is the farthest reach of a collider box from the centre of mass. A box centred
// 1 away with a largest extent of 0.5 gives 1.5, so a mass of 2 yields 0.5 / 0.9, about 0.56. The
// colliders are walked on each call.
float Rigidbody::InverseInertia() const {
  float radius = 0.0f;
  for (const Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) {
    const Bounds b = c->bounds();
    const float extent = std::max({b.extents.x, b.extents.y, b.extents.z});
    radius = std::max(radius, glm::length(b.center - worldCenterOfMass()) + extent);
  }
  // Without colliders the radius stays 0, which would divide by zero below.
  if (radius <= 0.0f) {
    radius = kDefaultInertiaRadius;
  }
  // Solid ball: I = 2/5 m r^2.
  return InverseMass() / (0.4f * radius * radius);
}

}  // namespace platform
