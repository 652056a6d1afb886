/*
 * Hands one hit to the receivers on a struck object and reports what came of it. Damage picks a
 * delivery routine by the hit's kind; the routine looks up receivers and feeds them to a Delivery,
 * which counts them and watches the first enemy reached. Result belongs after the last receiver,
 * since it compares that enemy before and after. KitWorld gets the report even when nothing took
 * the hit.
 */
#include "kit/Damage.h"

#include <utility>

#include "core/Layers.h"
#include "kit/Damageable.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/HitZone.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kit {

namespace {

// One hit being handed out: it counts the receivers, decides the head shot of the zone it goes
// through, and watches the first enemy it reaches for the kill.
class Delivery {
 public:
  explicit Delivery(const DamageInfo& hit) : hit_(hit) {
    if (hit_.kind == DamageKind::Blast) {
      hit_.explosion = true;
    }
  }

  // The head-shot rule: a zone that is a head, a hit of the player's that is no explosion and
  // kills through it, the zone's own condition (the range), once in the zone's life.
  void ToZone(HitZone& zone) {
    // The zone's own enemy reference wins over a parent search. With no health found the zone
    // still takes the hit, but no head shot can count.
    const platform::Ref<EnemyHealth> health =
        zone.enemy ? zone.enemy->gameObject().GetComponent<EnemyHealth>()
                   : zone.gameObject().GetComponentInParent<EnemyHealth>();
    Watch(health.Get());
    // Read afresh for this zone instead of using wasAlive_: if an earlier receiver of the same hit
    // already killed the enemy, this is false and no head shot is counted.
    const bool wasAlive = health && health->IsAlive();
    if (!result_.zone) {
      result_.zone = &zone;
    }
    result_.enemy = true;
    ++result_.taken;
    // ApplyDamage may destroy the zone, so this handle is tested before zone is touched again.
    const platform::Ref<HitZone> struck = &zone;
    zone.ApplyDamage(hit_);
    const bool killed = wasAlive && health && !health->IsAlive();
    if (killed && struck && zone.IsHead() && !zone.HeadShotCounted() && hit_.byPlayer &&
        !hit_.explosion && zone.CountsAsHeadShot(hit_)) {
      zone.CountHeadShot();
      result_.headShot = zone.HeadShotCounted();
    }
  }
  void ToHealth(EnemyHealth& health) {
    Watch(&health);
    result_.enemy = true;
    ++result_.taken;
    health.ApplyDamage(hit_);
  }
  void ToPlayer(Player& player) {
    ++result_.taken;
    player.ApplyDamage(hit_.amount, hit_.attacker.Get(), hit_.melee);
  }
  void ToPlain(Damageable& receiver) {
    ++result_.taken;
    receiver.ApplyDamage(hit_.amount);
  }

  // A kill needs the watched enemy alive at first contact, still existing, and now at 0 or below:
  // going from 20 hit points to -5 counts, starting at 0 does not.
  [[nodiscard]] DamageResult Result() {
    result_.killed = wasAlive_ && watched_ && !watched_->IsAlive();
    if (result_.killed) {
      result_.kill = KillKindOf(hit_);
    }
    return result_;
  }

 private:
  // Must run before the damage is applied, or wasAlive_ would miss the kill. While the first enemy
  // exists later calls change nothing, so its first reading stands.
  void Watch(EnemyHealth* health) {
    if (!watched_ && health) {
      watched_ = health;
      wasAlive_ = health->IsAlive();
    }
  }

  DamageInfo hit_;
  DamageResult result_;
  platform::Ref<EnemyHealth> watched_;
  bool wasAlive_ = false;
};

// The first of a falling, breakable, explosive object or mine, as scenery carries them.
Damageable* FirstProp(const platform::GameObject& object) {
  if (auto* falling = object.GetComponent<FallingObject>()) {
    return falling;
  }
  if (auto* breakable = object.GetComponent<BreakableObject>()) {
    return breakable;
  }
  if (auto* explosive = object.GetComponent<ExplosiveObject>()) {
    return explosive;
  }
  return object.GetComponent<Mine>();
}

// Receivers are held as handles: each one's damage may destroy the object and what is on it.

void DeliverShot(Delivery& delivery, platform::GameObject& object) {
  const platform::Ref<HitZone> zone = object.GetComponent<HitZone>();
  const platform::Ref<EnemyHealth> health = object.GetComponentInParent<EnemyHealth>();
  const platform::Ref<Player> player = object.GetComponent<Player>();
  const platform::Ref<Damageable> plain = object.GetComponent<Damageable>();
  // Just one of these three takes the hit, so a zone and its enemy's health are not both handed
  // it. plain is separate: a Player beside a LeanCollider gives taken 2.
  if (zone) {
    delivery.ToZone(*zone);
  } else if (health) {
    delivery.ToHealth(*health);
  } else if (player) {
    delivery.ToPlayer(*player);
  }
  if (plain) {
    delivery.ToPlain(*plain);
  }
}

void DeliverBlast(Delivery& delivery, platform::GameObject& object) {
  // Health goes before zones here, and the return keeps a zone or prop on the same object from
  // taking the blast as well.
  if (auto* health = object.GetComponentInParent<EnemyHealth>()) {
    delivery.ToHealth(*health);
    return;
  }
  DeliverShot(delivery, object);
}

void DeliverEnemyFire(Delivery& delivery, platform::GameObject& object) {
  const platform::Ref<platform::GameObject> target = &object;
  switch (object.Layer()) {
    case kLayerScenery:
      // A falling object takes the hit in addition to one of the three below, so taken can reach
      // 2.
      if (auto* falling = object.GetComponent<FallingObject>()) {
        delivery.ToPlain(*falling);
      }
      if (!target) {
        return;
      }
      if (auto* breakable = object.GetComponent<BreakableObject>()) {
        delivery.ToPlain(*breakable);
      } else if (auto* explosive = object.GetComponent<ExplosiveObject>()) {
        delivery.ToPlain(*explosive);
      } else if (auto* mine = object.GetComponent<Mine>()) {
        delivery.ToPlain(*mine);
      }
      return;
    case kLayerPlayer:
    case kLayerPlayerAlt:
      if (auto* player = object.GetComponent<Player>()) {
        delivery.ToPlayer(*player);
      }
      if (!target) {
        return;
      }
      if (auto* lean = object.GetComponent<LeanCollider>()) {
        delivery.ToPlain(*lean);
      }
      return;
    case kLayerEnemy:
      // Looked up on the object itself, not its parents. With health and a zone side by side, a
      // hit of 10 is handed to both at 10 and taken is 2.
      if (auto* health = object.GetComponent<EnemyHealth>()) {
        delivery.ToHealth(*health);
      }
      if (!target) {
        return;
      }
      if (auto* zone = object.GetComponent<HitZone>()) {
        delivery.ToZone(*zone);
      }
      return;
    default:
      return;
  }
}

void DeliverLauncher(Delivery& delivery, platform::GameObject& object) {
  const platform::Ref<platform::GameObject> target = &object;
  switch (object.Layer()) {
    case kLayerEnemy: {
      auto* health = object.GetComponent<EnemyHealth>();
      const auto* ai = object.GetComponent<EnemyAI>();
      if (health && ai && ai->enabled()) {
        delivery.ToHealth(*health);
      }
      if (!target) {
        return;
      }
      if (auto* zone = object.GetComponent<HitZone>()) {
        // The AI is looked up after the health's share, so one that the first delivery disabled
        // keeps the zone from taking the round.
        const EnemyAI* zoneAI =
            zone->enemy ? zone->enemy.Get() : object.GetComponentInParent<EnemyAI>();
        if (zoneAI && zoneAI->enabled()) {
          delivery.ToZone(*zone);
        }
      }
      return;
    }
    case kLayerBreakable:
      if (auto* breakable = object.GetComponent<BreakableObject>()) {
        delivery.ToPlain(*breakable);
      }
      return;
    case kLayerScenery:
      if (Damageable* prop = FirstProp(object)) {
        delivery.ToPlain(*prop);
      }
      return;
    default:
      return;
  }
}

}  // namespace

KillKind KillKindOf(const DamageInfo& hit) {
  // Tested before sniper, so a hit with both flags is an Explosion. kind is checked too because a
  // caller's Blast may not have explosion set.
  if (hit.explosion || hit.kind == DamageKind::Blast) {
    return KillKind::Explosion;
  }
  if (hit.sniper) {
    return KillKind::Sniper;
  }
  return KillKind::Normal;
}

DamageResult Damage(platform::GameObject& target, const DamageInfo& hit) {
  // Read before the hit: it may destroy the target.
  platform::Engine& engine = target.GetEngine();
  HitReport report;
  report.kind = hit.kind;
  report.target = target.Name();
  report.amount = hit.amount;
  Delivery delivery(hit);
  switch (hit.kind) {
    case DamageKind::Shot:
      DeliverShot(delivery, target);
      break;
    case DamageKind::Blast:
      DeliverBlast(delivery, target);
      break;
    case DamageKind::EnemyFire:
      DeliverEnemyFire(delivery, target);
      break;
    case DamageKind::Launcher:
      DeliverLauncher(delivery, target);
      break;
  }
  DamageResult result = delivery.Result();
  // The name can be read only if the zone outlived the hit; otherwise the report's zone stays
  // empty.
  if (const HitZone* zone = result.zone.Get()) {
    report.zone = zone->gameObject().Name();
  }
  report.taken = result.taken;
  report.killed = result.killed;
  report.headShot = result.headShot;
  report.kill = result.kill;
  engine.Get<KitWorld>().ReportHit(std::move(report));
  return result;
}

DamageResult Damage(platform::Collider& target, const DamageInfo& hit) {
  return Damage(target.gameObject(), hit);
}

}  // namespace kit
