/*
 * Routes one hit from the struck collider to the damage receivers on its object or, for an enemy's
 * health, among its parents too, and reports whether there was one to take it.
 */
#include "kit/basic/Hits.h"

#include "kit/Damageable.h"
#include "kit/EnemyHealth.h"
#include "kit/HitZone.h"
#include "kit/Player.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace kit::basic {

bool ApplyHit(platform::Collider& collider, const DamageInfo& hit) {
  platform::GameObject& object = collider.gameObject();
  // Held as handles: a receiver's damage may destroy the object and its components.
  const platform::Ref<HitZone> zone = object.GetComponent<HitZone>();
  const platform::Ref<EnemyHealth> health = object.GetComponentInParent<EnemyHealth>();
  const platform::Ref<Player> player = object.GetComponent<Player>();
  const platform::Ref<Damageable> plain = object.GetComponent<Damageable>();
  bool taken = false;
  if (zone) {
    zone->ApplyDamage(hit);
    taken = true;
  } else if (health) {
    health->ApplyDamage(hit);
    taken = true;
  } else if (player) {
    player->ApplyDamage(hit.amount, hit.attacker.Get(), false);
    taken = true;
  }
  // Not part of the chain above: an object with both a HitZone and a Damageable has both called.
  // The handle is tested only now, after the earlier calls.
  if (plain) {
    plain->ApplyDamage(hit.amount);
    taken = true;
  }
  return taken;
}

}  // namespace kit::basic
