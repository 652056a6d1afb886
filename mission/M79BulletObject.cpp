/*
 * Watches a flying round for contact by raycast, detonates it and returns it to its pool. Start
 * looks up the components that the other methods use, and OnEnable resets the state for each new
 * flight. Update has two phases, divided by hit: while it is false, Update casts ahead and calls
 * HitTarget; once HitTarget has set it, Update only waits and recycles.
 */
#include "mission/M79BulletObject.h"

#include <glm/geometric.hpp>

#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/Damageable.h"
#include "kit/Effects.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "kit/Pool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

void M79BulletObject::Start() {
  myRigidbody = gameObject().GetComponent<platform::Rigidbody>();
  ExplosiveObjectComponent = gameObject().GetComponent<kit::ExplosiveObject>();
  FPSPlayerComponent = GetEngine().Get<kit::KitWorld>().FindPlayer();
}

void M79BulletObject::OnEnable() {
  hit = false;
  hitTime = static_cast<float>(GetEngine().GetTime().time);
  ParkUnderPool();
  // At zero scale the round has no visible size, and nothing in this class sets the scale back.
  transform().SetLocalScale(glm::vec3(0.0f));
}

void M79BulletObject::ParkUnderPool() {
  if (kit::Pool* pool = GetEngine().Get<kit::KitWorld>().pool.Get()) {
    if (gameObject().Parent() != &pool->gameObject()) {
      gameObject().SetParent(&pool->gameObject());
    }
  }
}

void M79BulletObject::Update() {
  const float now = static_cast<float>(GetEngine().GetTime().time);
  if (hit) {
    // With waitDuration at 5, a round that hit at 12 seconds is recycled in the first frame after
    // 17.
    if (now > hitTime + waitDuration) {
      ParkUnderPool();
      if (kit::Pool* pool = GetEngine().Get<kit::KitWorld>().pool.Get()) {
        pool->Recycle(static_cast<std::size_t>(objectPoolIndex), gameObject());
      }
    }
    return;
  }
  arrowRayHit = GetEngine().Get<platform::Physics>().Raycast(
      transform().Position(), transform().Forward(), hitCheckDist + 3.0f * hitCheckDist, rayMask,
      platform::QueryTriggerInteraction::Ignore);
  if (arrowRayHit) {
    HitTarget();
  }
  // The ray above follows the round's forward, so turning along the velocity keeps it on the
  // flight path as that bends. Near zero speed there is no usable direction to look in.
  if (const platform::Rigidbody* body = myRigidbody.Get(); body && body->speed() > kTurnSpeed) {
    transform().LookAt(transform().Position() + body->velocity);
  }
}

void M79BulletObject::UpdateHitTime() {
  if (kit::Player* player = FPSPlayerComponent.Get()) {
    player->UpdateHitTime();
  }
}

void M79BulletObject::HitTarget() {
  if (hit || !arrowRayHit) {
    return;
  }
  platform::Collider* struck = arrowRayHit->collider.Get();
  if (!struck) {
    return;
  }
  const kit::Player* player = FPSPlayerComponent.Get();
  const kit::Mover* mover = player ? player->mover.Get() : nullptr;
  // This return and the one for other rounds leave hit false, so the round stays in flight and the
  // next frame casts again.
  if (mover && mover->bodyCapsule.Get() == struck) {
    return;
  }
  if (const auto* other = struck->gameObject().GetComponent<M79BulletObject>();
      other && other != this) {
    return;
  }
  hitCol = struck;
  const glm::vec3 point = arrowRayHit->point;
  const glm::vec3 normal = arrowRayHit->normal;
  transform().SetPosition(point);
  // Held as a handle: the damage below may destroy what was struck.
  const platform::Ref<platform::GameObject> object = &struck->gameObject();
  kit::DamageInfo info;
  info.kind = kit::DamageKind::Launcher;
  info.amount = damage;
  info.attackDirection = transform().Forward();
  if (const platform::Camera* camera = platform::Camera::main()) {
    info.attackerPosition = camera->transform().Position();
  }
  info.attacker = &transform();
  info.byPlayer = true;
  info.point = point;
  // Read before the damage is dealt, while the object certainly exists; the handle is tested again
  // afterwards.
  const bool enemy = object->Layer() == kLayerEnemy;
  if (kit::Damage(*object, info).taken > 0) {
    UpdateHitTime();
  }
  if (enemy && object) {
    SettleInto(*object, point);
  }
  // The round's own fuse, not a hit on anything: the blast that follows deals the damage.
  if (kit::ExplosiveObject* explosive = ExplosiveObjectComponent.Get()) {
    // One more than the hit points left, so the amount always exceeds them: 10 left are dealt 11.
    explosive->ApplyDamage(explosive->hitPoints + 1.0f);
  }
  if (kit::Player* shooter = FPSPlayerComponent.Get()) {
    if (kit::Effects* effects = shooter->effects.Get()) {
      effects->Impact(hitCol.Get(), point, false, true, normal);
    }
  }
  hitTime = static_cast<float>(GetEngine().GetTime().time);
  hit = true;
}

void M79BulletObject::SettleInto(platform::GameObject& struck, glm::vec3 point) {
  const glm::vec3 origin = struck.transform.Position();
  const glm::vec3 towardsOrigin = origin - point;
  // A zero vector cannot be normalised, so a hit exactly at the origin leaves the round at the
  // contact point. Otherwise, from a point 1.0 away, the round moves along that line until it is
  // 0.15 from the origin.
  if (glm::length(towardsOrigin) > 0.0f) {
    transform().SetPosition(origin - glm::normalize(towardsOrigin) * kEnemyHitInset);
  }
}
