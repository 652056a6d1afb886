#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Object.h"

namespace platform {

class GameObject;

// Position, rotation and scale of a game object relative to its parent. The hierarchy itself
// (parent, children) lives on GameObject; world values are composed through it on demand and
// cached until this transform or an ancestor changes. It lives and dies with its object; others
// hold it by Ref<Transform>.
class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return owner_; }

  [[nodiscard]] glm::vec3 LocalPosition() const { return localPosition_; }
  [[nodiscard]] glm::quat LocalRotation() const { return localRotation_; }
  [[nodiscard]] glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 position);
  void SetLocalRotation(glm::quat rotation);
  void SetLocalScale(glm::vec3 scale);
  // Local rotation from Euler angles in degrees (applied z, then x, then y, as the engine does).
  void SetLocalEulerAngles(glm::vec3 degrees);
  [[nodiscard]] glm::vec3 LocalEulerAngles() const;

  [[nodiscard]] glm::vec3 Position() const;
  [[nodiscard]] glm::quat Rotation() const;
  [[nodiscard]] glm::vec3 LossyScale() const;
  void SetPosition(glm::vec3 position);
  void SetRotation(glm::quat rotation);
  void SetEulerAngles(glm::vec3 degrees);
  [[nodiscard]] glm::vec3 EulerAngles() const;

  // Unit axes in world space. Forward is +z, up +y, right +x (left-handed, as the engine).
  [[nodiscard]] glm::vec3 Forward() const;
  [[nodiscard]] glm::vec3 Right() const;
  [[nodiscard]] glm::vec3 Up() const;

  [[nodiscard]] const glm::mat4& LocalToWorldMatrix() const;
  [[nodiscard]] glm::mat4 WorldToLocalMatrix() const;
  [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformDirection(glm::vec3 world) const;

  void Translate(glm::vec3 worldOffset) { SetPosition(Position() + worldOffset); }
  // Turns so Forward points at target, keeping worldUp as near to Up as it can.
  void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

  // Called by GameObject when the parent changes; marks this subtree's world cache stale.
  void MarkWorldDirty();
  // Grows whenever a world matrix that has been read goes stale. While it stands still no
  // world placement has changed since the last read (the physics system's shape cache).
  [[nodiscard]] static std::uint64_t WorldChangeCount() { return worldChanges_; }
  // The WorldChangeCount at which this transform's world placement last went stale: equal
  // values mean an unchanged placement.
  [[nodiscard]] std::uint64_t WorldVersion() const { return worldVersion_; }
  // Called when this transform's world placement goes stale (physics tracks its colliders so).
  void (*onWorldChanged)(Transform&) = nullptr;

 private:
  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  std::uint64_t worldVersion_ = 0;
  static inline std::uint64_t worldChanges_ = 0;
};

// Rotation from Euler angles in degrees, in the engine's order (z, then x, then y).
[[nodiscard]] glm::quat EulerToQuat(glm::vec3 degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
[[nodiscard]] glm::vec3 QuatToEuler(glm::quat rotation);

}  // namespace platform
