#pragma once

#include "kit/Damageable.h"

namespace kit::basic {

// A mine: any damage, whatever its amount, sets it off; it detonates exactly once, fuseTime
// later (the kit's blast with its own values), and is gone.
class BasicMine : public Mine {
 public:
  float fuseTime = 0.0f;  // 0: in the next frame, never inside the hit that set it off
  float blastRadius = 5.0f;
  float blastDamage = 300.0f;
  float blastForce = 1200.0f;

  void ApplyDamage(float amount) override;

  [[nodiscard]] bool IsPrimed() const { return primed_; }
  [[nodiscard]] bool HasDetonated() const { return detonated_; }

 private:
  void Detonate();

  bool primed_ = false;
  bool detonated_ = false;
};

}  // namespace kit::basic
