#pragma once

#include <glm/vec3.hpp>

#include "kit/Damage.h"
#include "platform/engine/Component.h"

namespace platform {
class Rigidbody;
}

namespace kit {

// An enemy's hit points. Above 0 the enemy is alive.
class EnemyHealth : public platform::Component {
 public:
  float hitPoints = 100.0f;
  float initialHitPoints = 100.0f;

  // Takes a hit that kit::Damage hands the enemy; may kill it.
  virtual void ApplyDamage(const DamageInfo& hit) = 0;
  // Raises hitPoints by amount, and initialHitPoints to the new hitPoints.
  void AddHealth(float amount) {
    hitPoints += amount;
    initialHitPoints = hitPoints;
  }
  // The enemy dies, if it lives, and its body goes limp and falls, hitBody pushed by force.
  virtual void RagdollDeath(platform::Rigidbody* hitBody, glm::vec3 force) = 0;

  [[nodiscard]] bool IsAlive() const { return hitPoints > 0.0f; }
};

}  // namespace kit
