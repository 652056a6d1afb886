#pragma once

#include "kit/Damage.h"

namespace platform {
class Collider;
}

namespace kit::basic {

// Hands a hit to whatever takes damage on the struck collider's object, in this order: a hit
// zone (which passes it to its enemy), else the enemy's health, else the player, then any
// plain damage receiver (lean collider, props). Returns whether anything took it. The
// object may be destroyed by the hit; nothing of it is touched afterwards.
bool ApplyHit(platform::Collider& collider, const DamageInfo& hit);

}  // namespace kit::basic
