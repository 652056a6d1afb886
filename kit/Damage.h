#pragma once

#include <glm/vec3.hpp>

#include "kit/Game.h"
#include "platform/engine/Object.h"

namespace platform {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace platform

namespace kit {

class HitZone;

// What dealt a hit. It decides which receivers on the struck object take it (see Damage).
enum class DamageKind {
  Shot,       // a shot or a projectile's direct hit of the kit's own weapons and enemies
  Blast,      // an explosion's share
  EnemyFire,  // the game's enemy fire
  Launcher,   // the direct hit of the game's grenade-launcher round
};

// One hit. Only amount is required; the rest may stay empty (a zero vector, no attacker, no
// body, no force, false).
struct DamageInfo {
  float amount = 0.0f;
  glm::vec3 attackDirection{0.0f};  // the direction the shot travelled, or zero
  glm::vec3 attackerPosition{0.0f};
  platform::Ref<platform::Transform> attacker;  // the source; the player is told of it
  bool byPlayer = false;
  bool explosion = false;  // Damage sets it for a Blast
  bool sniper = false;     // fired by a weapon the kit's data marks as a sniper weapon
  platform::Ref<platform::Rigidbody> hitBody;  // the body part struck, pushed on a death
  float bodyForce = 0.0f;
  DamageKind kind = DamageKind::Shot;
  glm::vec3 point{0.0f};  // where it struck, or zero when the source does not say
  bool melee = false;     // passed to the player as the melee flag
};

// What a hit did, as Damage reports it.
struct DamageResult {
  int taken = 0;                     // receivers that took it; 0: nothing there takes this kind
  bool enemy = false;                // an enemy's health or one of its zones was handed it
  platform::Ref<HitZone> zone;       // the zone it went through, or empty
  bool killed = false;               // it took a living enemy's hit points to 0 or below
  bool headShot = false;             // the zone counted it as a head-shot kill
  KillKind kill = KillKind::Normal;  // the kill notice's kind, when killed
};

// The one way anything is damaged: every source (weapons, enemy fire, rounds, blasts, the
// console) hands its hit here with the collider it struck, or with the receiver's object.
// Which receivers on that object take it follows hit.kind:
// - Shot: the object's hit zone (which passes it to its enemy), else the enemy's health on the
//   object or a parent, else the player; then the first plain receiver (lean collider, prop).
// - Blast: the enemy's health on the object or a parent, whole (zones scale aimed shots only);
//   anything else as a Shot.
// - EnemyFire, by the object's layer: scenery: a falling object, then the first breakable,
//   explosive object or mine; the player's layers: the player (told of attacker and melee),
//   then a lean collider; enemies: the enemy's health on the object, then a hit zone on it;
//   any other layer: nothing.
// - Launcher, by the object's layer: enemies: the enemy's health on the object if the enemy AI
//   beside it is enabled, then a hit zone whose enemy AI is enabled; breakable scenery: a
//   breakable object; scenery: the first falling, breakable, explosive object or mine; any
//   other layer: nothing.
// A hit through a zone that kills its enemy is a head-shot kill when the zone is a head that has
// not counted one, the hit is the player's and no explosion, and the zone's own condition holds
// (HitZone::CountsAsHeadShot); the zone then counts it (HitZone::CountHeadShot). The kill and its
// notice are the enemy's health's, the notice's kind KillKindOf's. The object may be destroyed
// by the hit; nothing of it is touched afterwards.
DamageResult Damage(platform::GameObject& target, const DamageInfo& hit);
DamageResult Damage(platform::Collider& target, const DamageInfo& hit);

// How the kill notice names a death by hit: an explosion, else a sniper weapon, else neither.
[[nodiscard]] KillKind KillKindOf(const DamageInfo& hit);

}  // namespace kit
