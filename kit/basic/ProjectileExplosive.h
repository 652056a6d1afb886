#pragma once

#include <string>

#include "kit/Damageable.h"

namespace kit::basic {

// The explosive a launched round carries: like a barrel it goes off once its hit points run
// out (the kit's blast at its position, as the player's, with its own radius, damage and
// force, and its sound), but it stays, so the round can go back to the pool. Each time its
// object is enabled again (taken from the pool) it is whole and may go off once more.
class ProjectileExplosive : public ExplosiveObject {
 public:
  float fullHitPoints = 1.0f;
  float blastRadius = 6.0f;
  float blastDamage = 250.0f;
  float blastForce = 900.0f;
  std::string sound;  // played at the blast; empty for none

  void ApplyDamage(float amount) override;

  [[nodiscard]] bool HasDetonated() const { return detonated_; }
  // Blasts since its object was made, for tests and the console.
  [[nodiscard]] int Detonations() const { return detonations_; }

  void OnEnable() override;

 private:
  bool detonated_ = false;
  int detonations_ = 0;
};

}  // namespace kit::basic
