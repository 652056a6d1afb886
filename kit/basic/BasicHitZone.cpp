#include "kit/basic/BasicHitZone.h"

#include <glm/geometric.hpp>

#include "core/LogDropped.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicWeaponRules.h"
#include "kit/basic/EnemyData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {

float ZoneMultiplier(const EnemyKind& kind, ZoneKind zone) {
  switch (zone) {
    case ZoneKind::Head:
      return kind.headMultiplier;
    case ZoneKind::Chest:
      return kind.chestMultiplier;
    case ZoneKind::Limb:
      return kind.limbMultiplier;
  }
  return 1.0f;
}

void BasicHitZone::Configure(const EnemyKind& kind) {
  multiplier = ZoneMultiplier(kind, zone);
  bodyForce = kind.bodyForce;
}

platform::Rigidbody* BasicHitZone::Body() const {
  if (body) {
    return body.Get();
  }
  return gameObject().GetComponentInParent<platform::Rigidbody>();
}

bool BasicHitZone::CountsAsHeadShot(const DamageInfo& hit) const {
  return glm::distance(hit.attackerPosition, transform().Position()) < kHeadShotRange;
}

void BasicHitZone::ApplyDamage(const DamageInfo& hit) {
  if (!enemy) {
    enemy = gameObject().GetComponentInParent<EnemyAI>();
  }
  if (!enemy) {
    LogDropped(*this, "ApplyDamage", "no enemy AI on it or above it");
    return;
  }
  const platform::Ref<EnemyHealth> health = enemy->gameObject().GetComponent<EnemyHealth>();
  if (!health) {
    LogDropped(*this, "ApplyDamage", "its enemy has no health");
    return;
  }
  DamageInfo passed = hit;
  passed.amount = hit.amount * multiplier;
  passed.hitBody = Body();
  passed.bodyForce = bodyForce;
  health->ApplyDamage(passed);
}

void BasicHitZone::CountHeadShot() {
  if (headShotCounted_) {
    return;
  }
  KitWorld& world = GetEngine().Get<KitWorld>();
  Game& game = world.GetGame();
  if (game.activateBulletTime()) {
    slowMotionChance = 1.0f;
  }
  if (GetEngine().GetRandom().value() <= slowMotionChance) {
    if (Player* player = world.FindPlayer()) {
      player->StartSlowMotion(slowMotionTime);
    }
  }
  headShotCounted_ = true;
  game.OnHeadShotKill();
}

}  // namespace kit::basic
