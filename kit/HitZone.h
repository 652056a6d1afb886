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
  // Whether this zone has counted a head-shot kill (only a head ever does).
  [[nodiscard]] virtual bool HeadShotCounted() const { return false; }
};

}  // namespace kit
