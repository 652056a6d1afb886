#include "kit/basic/BasicEnemyHealth.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "kit/EnemyAI.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicEnemyAI.h"
#include "kit/basic/EnemyData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// The push of a death with no separate struck body lands this far up the body from its centre,
// as a fraction of its half-height, so that the body topples over rather than slides.
constexpr float kUpperBodyFraction = 0.5f;

// The world box around every collider of object and its children.
bool BodyBounds(const platform::GameObject& object, platform::Bounds& box) {
  bool any = false;
  glm::vec3 low{0.0f};
  glm::vec3 high{0.0f};
  for (const platform::Collider* collider : object.GetComponentsInChildren<platform::Collider>()) {
    if (collider->isTrigger()) {
      continue;
    }
    const platform::Bounds b = collider->bounds();
    low = any ? glm::min(low, b.min()) : b.min();
    high = any ? glm::max(high, b.max()) : b.max();
    any = true;
  }
  if (any) {
    box = platform::Bounds::FromMinMax(low, high);
  }
  return any;
}

}  // namespace

void BasicEnemyHealth::Configure(const EnemyKind& kind) {
  hitPoints = initialHitPoints = kind.hitPoints;
  nameLabel = kind.name;
  removalDelay = kind.deathRemovalDelay;
  bodyMass = kind.bodyMass;
}

void BasicEnemyHealth::ApplyDamage(const DamageInfo& hit) {
  if (dead_ || !(hit.amount >= 0.0f)) {
    return;
  }
  hitPoints -= hit.amount;
  if (hitPoints <= 0.0f) {
    Die(hit);
    return;
  }
  if (auto* ai = gameObject().GetComponent<BasicEnemyAI>()) {
    ai->OnDamaged(hit);
  }
}

void BasicEnemyHealth::Die(const DamageInfo& hit) {
  Perish(KillKindOf(hit));
  glm::vec3 along = hit.attackDirection;
  if (along == glm::vec3(0.0f) && hit.attackerPosition != glm::vec3(0.0f)) {
    along = transform().Position() - hit.attackerPosition;
  }
  const glm::vec3 force =
      glm::length(along) > 0.0f ? glm::normalize(along) * hit.bodyForce : glm::vec3(0.0f);
  Fall(hit.hitBody.Get(), force);
}

void BasicEnemyHealth::Perish(KillKind kind) {
  dead_ = true;
  if (auto* ai = gameObject().GetComponent<BasicEnemyAI>()) {
    ai->Die();
  }
  KitWorld& world = GetEngine().Get<KitWorld>();
  // Registered now if its brain had not started yet, so that its removal reaches the game.
  if (auto* ai = gameObject().GetComponent<EnemyAI>()) {
    world.AddEnemy(*ai);
  }
  world.GetGame().ShowKillerInfoNormal(nameLabel, kind);
  DelayTimeCallBack(removalDelay, [this] { Remove(); });
}

void BasicEnemyHealth::RagdollDeath(platform::Rigidbody* hitBody, glm::vec3 force) {
  // Told to fall while alive, the enemy dies as any kill does.
  if (!dead_) {
    hitPoints = std::min(hitPoints, 0.0f);
    Perish(KillKind::Normal);
  }
  Fall(hitBody, force);
}

void BasicEnemyHealth::Fall(platform::Rigidbody* hitBody, glm::vec3 force) {
  platform::Rigidbody* body = gameObject().GetComponent<platform::Rigidbody>();
  if (!body) {
    body = &gameObject().AddComponent<platform::Rigidbody>();
  }
  body->isKinematic = false;
  body->useGravity = true;
  body->mass = bodyMass;
  body->drag = kFallenDrag;
  body->angularDrag = kFallenAngularDrag;
  body->velocity = body->angularVelocity = glm::vec3(0.0f);
  platform::Bounds box;
  const bool shaped = BodyBounds(gameObject(), box);
  if (shaped) {
    body->centerOfMass = transform().InverseTransformPoint(box.center);
  }
  if (force == glm::vec3(0.0f)) {
    return;
  }
  fallDirection_ = glm::normalize(force);
  glm::vec3 at = body->worldCenterOfMass();
  if (hitBody && hitBody != body) {
    at = hitBody->worldCenterOfMass();
    hitBody->AddForce(force, platform::ForceMode::Impulse);
  } else if (shaped) {
    at += kUp * (box.extents.y * kUpperBodyFraction);
  }
  body->AddForceAtPosition(force, at, platform::ForceMode::Impulse);
}

void BasicEnemyHealth::FixedUpdate() {
  if (!dead_ || lying_) {
    return;
  }
  auto* body = gameObject().GetComponent<platform::Rigidbody>();
  if (!body || body->isKinematic) {
    return;
  }
  // Contacts do not stop a spin, so the body stops turning once it lies down.
  const float tilt =
      glm::degrees(std::acos(std::clamp(glm::dot(transform().Up(), kUp), -1.f, 1.f)));
  if (tilt >= kLyingTilt) {
    body->angularVelocity = glm::vec3(0.0f);
    lying_ = true;
  }
}

void BasicEnemyHealth::OnEnable() {
  // A removal cut short by a deactivation is scheduled again.
  if (dead_ && !removed_) {
    DelayTimeCallBack(removalDelay, [this] { Remove(); });
  }
}

void BasicEnemyHealth::Remove() {
  if (removed_) {
    return;
  }
  removed_ = true;
  if (auto* ai = gameObject().GetComponent<EnemyAI>()) {
    GetEngine().Get<KitWorld>().RemoveEnemy(*ai);
  }
  GetEngine().Destroy(gameObject());
}

}  // namespace kit::basic
