#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace platform {

class Physics;

// How AddForce and AddForceAtPosition read their vector.
enum class ForceMode {
  Force,           // newtons, spread over the next fixed step (scaled by the step and 1/mass)
  Acceleration,    // like Force, ignoring mass
  Impulse,         // momentum change, applied to the velocity at once (scaled by 1/mass)
  VelocityChange,  // velocity change, applied at once, ignoring mass
};

// A moving body simulated by the Physics system at each fixed step: gravity, drag, forces and
// contact with colliders. The colliders on its object and its children move with it. A
// kinematic body is moved only by its transform: it ignores forces and gravity but still
// pushes and reports contacts with non-kinematic bodies and enters triggers.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  glm::vec3 velocity{0.0f};         // world units per second
  glm::vec3 angularVelocity{0.0f};  // radians per second about world axes
  glm::vec3 centerOfMass{0.0f};     // in the object's local space
  float mass = 1.0f;                // below kMinimumMass it counts as kMinimumMass
  float drag = 0.0f;                // per second, slows the velocity
  float angularDrag = 0.05f;        // per second, slows the spin
  bool useGravity = true;
  bool isKinematic = false;

  static constexpr float kMinimumMass = 1e-7f;

  // Magnitude of velocity.
  [[nodiscard]] float speed() const;
  [[nodiscard]] glm::vec3 worldCenterOfMass() const;
  // Pushes the body through its centre of mass. Ignored while kinematic.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  // Pushes the body at a world point: the push moves it and turns it about its centre of mass.
  void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;

  [[nodiscard]] float InverseMass() const;
  // Inverse moment of inertia, taking the body as a solid ball as wide as its colliders.
  [[nodiscard]] float InverseInertia() const;

  Physics* physics_ = nullptr;           // set while registered
  glm::vec3 pendingForce_{0.0f};         // Force mode, newtons
  glm::vec3 pendingAcceleration_{0.0f};  // Acceleration mode
  glm::vec3 pendingTorque_{0.0f};
  glm::vec3 pendingAngularAcceleration_{0.0f};
};

}  // namespace platform
