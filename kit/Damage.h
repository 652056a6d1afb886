#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Object.h"

namespace platform {
class Rigidbody;
class Transform;
}  // namespace platform

namespace kit {

// One hit, as every damage receiver of the kit takes it. Only amount is required; the rest
// may stay empty (a zero vector, no attacker, no body, no force).
struct DamageInfo {
  float amount = 0.0f;
  glm::vec3 attackDirection{0.0f};  // the direction the shot travelled, or zero
  glm::vec3 attackerPosition{0.0f};
  platform::Ref<platform::Transform> attacker;
  bool byPlayer = false;
  bool explosion = false;
  bool sniper = false;  // fired by a weapon the kit's data marks as a sniper weapon
  platform::Ref<platform::Rigidbody> hitBody;  // the body part struck, pushed on a death
  float bodyForce = 0.0f;
};

}  // namespace kit
