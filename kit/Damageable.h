#pragma once

#include "platform/engine/Component.h"

namespace kit {

// Something that takes plain damage, as kit::Damage hands it: the player's lean collider and
// the props (falling, breakable and explosive objects, mines). A mine ignores the amount and
// detonates; an explosive object loses the amount from its hit points and detonates once when
// they reach 0.
class Damageable : public platform::Component {
 public:
  virtual void ApplyDamage(float amount) = 0;
};

// The collider that leans with the player; passes its hits to the player.
class LeanCollider : public Damageable {};
// An object that falls when hit.
class FallingObject : public Damageable {};
// An object that breaks when its hit points run out.
class BreakableObject : public Damageable {};
// A barrel or tank that explodes when its hit points run out. A round that carries one sets it
// off by dealing more than hitPoints.
class ExplosiveObject : public Damageable {
 public:
  float hitPoints = 30.0f;
};
// Explodes on any damage.
class Mine : public Damageable {};

}  // namespace kit
