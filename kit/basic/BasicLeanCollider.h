#pragma once

#include "kit/Damageable.h"
#include "kit/Fwd.h"
#include "platform/engine/Object.h"

namespace kit::basic {

// On the small collider that leans out with the player's head (BasicMover makes it under the
// lean object): a head leaned out from cover can be shot while the body stays behind it, and
// the hit counts as the player's.
class BasicLeanCollider : public kit::LeanCollider {
 public:
  // Found on this object or above it on the first hit when not set.
  platform::Ref<kit::Player> player;

  // The player takes amount, as from a shot with no attacker named (the damage entry of a
  // plain receiver carries none).
  void ApplyDamage(float amount) override;
};

}  // namespace kit::basic
