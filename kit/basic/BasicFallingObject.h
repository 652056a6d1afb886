#pragma once

#include "kit/Damageable.h"

namespace kit::basic {

// A prop that hangs or stands still until hit: its Rigidbody (added when missing) stays
// kinematic until the first damage, then falls under gravity.
class BasicFallingObject : public FallingObject {
 public:
  void Awake() override;
  void ApplyDamage(float amount) override;

  [[nodiscard]] bool HasFallen() const { return fallen_; }

 private:
  bool fallen_ = false;
};

}  // namespace kit::basic
