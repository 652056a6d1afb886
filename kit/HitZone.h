#pragma once

#include "kit/Damage.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace kit {

class EnemyAI;

// A part of an enemy's body (head, chest, limb) with its own collider: passes the hits it takes
// on to the enemy. Its hitBody and bodyForce are its own, so only the first seven fields of the
// damage count.
class HitZone : public platform::Component {
 public:
  platform::Ref<EnemyAI> enemy;

  virtual void ApplyDamage(const DamageInfo& hit) = 0;

  // The head-shot rule is kit::Damage's; these are what it asks of the zone.
  // Whether this zone is a head.
  [[nodiscard]] virtual bool IsHead() const { return false; }
  // Whether a killing hit on this head by the player, not an explosion, counts as a head shot
  // (the zone's own condition, such as the range), asked with the hit as it came.
  [[nodiscard]] virtual bool CountsAsHeadShot(const DamageInfo& /*hit*/) const { return true; }
  // Whether this zone has counted a head-shot kill.
  [[nodiscard]] virtual bool HeadShotCounted() const { return false; }
  // Counts a head-shot kill through this zone, once Damage has decided it is one.
  virtual void CountHeadShot() {}
};

}  // namespace kit
