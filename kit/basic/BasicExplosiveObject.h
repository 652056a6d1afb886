#pragma once

#include "kit/Damageable.h"

namespace kit::basic {

// A barrel or tank: damage lowers its hit points, and when they reach 0 it detonates exactly
// once, fuseTime later (the kit's blast with its own values), and is gone. The fuse spaces a
// chain of barrels out in time, one going off after another.
class BasicExplosiveObject : public ExplosiveObject {
 public:
  float fuseTime = 0.15f;
  float blastRadius = 6.0f;
  float blastDamage = 250.0f;
  float blastForce = 900.0f;

  void ApplyDamage(float amount) override;

  // Its hit points ran out: it is waiting to detonate or has.
  [[nodiscard]] bool IsPrimed() const { return primed_; }
  [[nodiscard]] bool HasDetonated() const { return detonated_; }

 private:
  void Detonate();

  bool primed_ = false;
  bool detonated_ = false;
};

}  // namespace kit::basic
