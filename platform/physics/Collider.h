#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/base/Bounds.h"
#include "platform/engine/Component.h"

namespace platform {

class Physics;
class Rigidbody;

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule };

// A collider's solid in world space. A sphere is a capsule whose segment is a point; a box is
// an oriented box (unit axes and half-sizes, shear from the hierarchy ignored).
struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  glm::vec3 center{0.0f};
  glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glm::vec3 halfExtents{0.0f};
  glm::vec3 segmentA{0.0f};
  glm::vec3 segmentB{0.0f};
  float radius = 0.0f;

  // The world box that holds the solid.
  [[nodiscard]] Bounds Aabb() const;
};

// Base of the solid shapes the physics system sees. The shape follows its object's transform
// (position, rotation and scale through the hierarchy) and the object's layer. A collider takes
// part in queries and contacts while it is enabled and its object active: it registers with
// the Physics system on enable and leaves it on disable or destruction, so a removed object
// can never be hit. A collider on an object that is being destroyed is skipped at once.
class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;

  // Triggers report entries (OnTriggerEnter) instead of blocking bodies.
  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }
  // Centre of the shape in the object's local space.
  [[nodiscard]] glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);

  // The world box around the shape as it stands now.
  [[nodiscard]] Bounds bounds() const;
  // The rigid body on this object or its nearest ancestor that has one, or nullptr.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  // The shape in world space as it stands now.
  [[nodiscard]] WorldShape ShapeInWorld() const;
  // The shape in world space under the object's local-to-world matrix world.
  [[nodiscard]] virtual WorldShape ComputeShape(const glm::mat4& world) const = 0;

  [[nodiscard]] Collider* AsCollider() final { return this; }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Called by the shapes' setters so a registered collider is refreshed at once.
  void ShapeChanged();

 private:
  friend class Physics;

  Physics* physics_ = nullptr;  // set while registered
  std::uint32_t index_ = 0;     // slot in the system's arrays while registered
  bool isTrigger_ = false;
  // attachedRigidbody's last answer, good while the engine's hierarchy version is still
  // bodyVersion_ (contacts ask it of every collider at every step).
  mutable Rigidbody* body_ = nullptr;
  mutable std::uint64_t bodyVersion_ = 0;
  mutable bool bodyKnown_ = false;
  glm::vec3 center_{0.0f};
};

}  // namespace platform
