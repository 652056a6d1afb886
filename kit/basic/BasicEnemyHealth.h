#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "kit/EnemyHealth.h"
#include "kit/Game.h"

namespace kit::basic {

struct EnemyKind;

// Our kit's enemy hit points, on the enemy's root object beside BasicEnemyAI.
//
// A hit lowers the hit points (none once dead); one that leaves the enemy alive alerts the AI
// towards the attacker and staggers it. The hit that takes them to 0 or below kills, exactly
// once: the AI stops, the game shows its kill notice (ShowKillerInfoNormal with nameLabel and
// the kind of kill), and the body falls as a ragdoll pushed along the hit by its body force.
// removalDelay seconds later the enemy leaves KitWorld's registry (which tells the game
// OnEnemyDeath) and its object is destroyed.
class BasicEnemyHealth : public EnemyHealth {
 public:
  // Angular and linear drag of the fallen body, so it comes to rest instead of rolling on.
  static constexpr float kFallenAngularDrag = 0.5f;
  static constexpr float kFallenDrag = 0.2f;
  // Tilt from upright, in degrees, at which the falling body counts as lying and stops turning.
  static constexpr float kLyingTilt = 80.0f;

  std::string nameLabel;  // the text of the enemy's name label
  float removalDelay = 3.0f;
  float bodyMass = 70.0f;

  // Takes kind's hit points, name, body mass and removal delay.
  void Configure(const EnemyKind& kind);

  void ApplyDamage(const DamageInfo& hit) override;
  // Makes the enemy's body (its Rigidbody, added when it has none) dynamic and pushes it by
  // force at hitBody, or at its upper body when hitBody is the body itself or none. A living
  // enemy dies first, as a kill of no particular kind (hit points 0, kill notice, removal).
  void RagdollDeath(platform::Rigidbody* hitBody, glm::vec3 force) override;

  [[nodiscard]] bool IsDead() const { return dead_; }
  // The way the killing push sent the body (world, unit), zero when nothing pushed it.
  [[nodiscard]] glm::vec3 FallDirection() const { return fallDirection_; }
  // Taken off the registry after its death.
  [[nodiscard]] bool IsRemoved() const { return removed_; }

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void Die(const DamageInfo& hit);
  // Dead from now on: the AI stops, the game hears of the kill, the removal is scheduled.
  void Perish(KillKind kind);
  void Fall(platform::Rigidbody* hitBody, glm::vec3 force);
  void Remove();

  bool dead_ = false;
  bool removed_ = false;
  bool lying_ = false;
  glm::vec3 fallDirection_{0.0f};
};

}  // namespace kit::basic
