#include "kit/basic/PropBlast.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/Damageable.h"
#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {

namespace {

constexpr platform::LayerMask kBlocksBlast =
    platform::LayerBit(kLayerScenery) | platform::LayerBit(kLayerBreakable);

// One receiver of the blast and the strongest share of it any of its colliders got.
struct Share {
  const void* receiver = nullptr;
  platform::Ref<platform::Collider> collider;
  glm::vec3 nearest{0.0f};
  float falloff = 0.0f;
};

void Keep(std::vector<Share>& shares, const void* receiver,
          const platform::Ref<platform::Collider>& collider, glm::vec3 nearest, float falloff) {
  const auto found = std::find_if(shares.begin(), shares.end(),
                                  [&](const Share& s) { return s.receiver == receiver; });
  if (found == shares.end())
    shares.push_back({receiver, collider, nearest, falloff});
  else if (falloff > found->falloff)
    *found = {receiver, collider, nearest, falloff};
}

bool SameObject(const platform::Collider& a, const platform::Collider& b) {
  return &a.gameObject() == &b.gameObject();
}

}  // namespace

void PropExplode(platform::Engine& engine, glm::vec3 point, float radius, float damage, float force,
                 platform::Transform* attacker, bool byPlayer) {
  if (!(radius > 0.0f)) return;
  platform::Physics& physics = engine.Get<platform::Physics>();
  std::vector<platform::Ref<platform::Collider>> inReach;
  for (platform::Collider* c : physics.OverlapSphere(point, radius, platform::kAllLayers,
                                                     platform::QueryTriggerInteraction::Ignore))
    inReach.emplace_back(c);

  std::vector<Share> healths, players, plains, bodies;
  for (const platform::Ref<platform::Collider>& ref : inReach) {
    platform::Collider* c = ref.Get();
    if (!c) continue;
    const platform::Bounds box = c->bounds();
    const glm::vec3 nearest = glm::clamp(point, box.min(), box.max());
    const float distance = glm::distance(point, nearest);
    if (distance > radius) continue;
    // Scenery between the point and the collider's middle shields it.
    if (const auto blocked = physics.Linecast(point, box.center, kBlocksBlast,
                                              platform::QueryTriggerInteraction::Ignore);
        blocked && blocked->collider && !SameObject(*blocked->collider, *c))
      continue;
    const float falloff = 1.0f - distance / radius;
    platform::GameObject& object = c->gameObject();
    if (auto* health = object.GetComponentInParent<EnemyHealth>())
      Keep(healths, health, ref, nearest, falloff);
    else if (auto* player = object.GetComponentInParent<Player>())
      Keep(players, player, ref, nearest, falloff);
    else
      for (const auto& component : object.Components())
        if (auto* plain = dynamic_cast<Damageable*>(component.get()))
          Keep(plains, plain, ref, nearest, falloff);
    if (auto* body = c->attachedRigidbody()) Keep(bodies, body, ref, nearest, falloff);
  }

  // Damage first, so that what it frees (a falling prop, a dead enemy's body) is pushed too.
  // Receivers are found again through their colliders: an earlier share may have destroyed
  // them.
  for (const Share& share : healths) {
    platform::Collider* c = share.collider.Get();
    EnemyHealth* health = c ? c->gameObject().GetComponentInParent<EnemyHealth>() : nullptr;
    if (!health) continue;
    DamageInfo hit;
    hit.amount = damage * share.falloff;
    const glm::vec3 away = share.nearest - point;
    hit.attackDirection = glm::length(away) > 0.0f ? glm::normalize(away) : glm::vec3(0.0f);
    hit.attackerPosition = point;
    hit.attacker = attacker;
    hit.byPlayer = byPlayer;
    hit.explosion = true;
    hit.hitBody = c->attachedRigidbody();
    hit.bodyForce = force * share.falloff;
    health->ApplyDamage(hit);
  }
  for (const Share& share : players) {
    platform::Collider* c = share.collider.Get();
    if (Player* player = c ? c->gameObject().GetComponentInParent<Player>() : nullptr)
      player->ApplyDamage(damage * share.falloff, attacker, false);
  }
  for (const Share& share : plains) {
    platform::Collider* c = share.collider.Get();
    if (!c) continue;
    for (const auto& component : c->gameObject().Components())
      if (component.get() == share.receiver)
        if (auto* plain = dynamic_cast<Damageable*>(component.get()))
          plain->ApplyDamage(damage * share.falloff);
  }
  for (const Share& share : bodies) {
    platform::Collider* c = share.collider.Get();
    platform::Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
    if (!body || body->isKinematic) continue;
    glm::vec3 away = body->worldCenterOfMass() - point;
    if (glm::length(away) <= 0.0f) away = glm::vec3(0.0f, 1.0f, 0.0f);
    body->AddForce(glm::normalize(away) * (force * share.falloff), platform::ForceMode::Impulse);
  }
}

void DetonateProp(platform::Component& prop, float radius, float damage, float force) {
  platform::GameObject& object = prop.gameObject();
  bool any = false;
  glm::vec3 low{0.0f};
  glm::vec3 high{0.0f};
  for (platform::Collider* c : object.GetComponentsInChildren<platform::Collider>()) {
    const platform::Bounds box = c->bounds();
    low = any ? glm::min(low, box.min()) : box.min();
    high = any ? glm::max(high, box.max()) : box.max();
    any = true;
    c->SetEnabled(false);
  }
  const glm::vec3 point = any ? (low + high) * 0.5f : prop.transform().Position();
  platform::Engine& engine = prop.GetEngine();
  PropExplode(engine, point, radius, damage, force, &prop.transform(), false);
  engine.Destroy(object);
}

}  // namespace kit::basic
