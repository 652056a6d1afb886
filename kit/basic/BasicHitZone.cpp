/*
 * Carries a hit on one body region to the enemy's health, scaled by that region's multiplier, and
 * keeps the region's collider on an animated joint. Configure sets the scale and push, Follow
 * moves the zone at each fixed step, and ApplyDamage passes the hit on. CountHeadShot runs apart
 * from that path and acts once.
 */
#include "kit/basic/BasicHitZone.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/LogDropped.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicWeaponRules.h"
#include "kit/basic/EnemyData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Model.h"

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
  // Reached only by a value outside the enumerators; damage then stays unscaled.
  return 1.0f;
}

// Reads zone, so zone must be set before this call.
void BasicHitZone::Configure(const EnemyKind& kind) {
  multiplier = ZoneMultiplier(kind, zone);
  bodyForce = kind.bodyForce;
}

void BasicHitZone::Follow() {
  const platform::Model* model = figure.Get();
  if (!model || !model->asset || joint.empty()) {
    return;
  }
  // The search by name runs again only when the model's asset changes; a joint not found is
  // remembered as a negative index.
  if (jointOf_ != model->asset.get()) {
    jointIndex_ = model->asset->FindNode(joint);
    jointOf_ = model->asset.get();
  }
  if (jointIndex_ < 0) {
    return;
  }
  const glm::mat4 local = model->NodeMatrices()[static_cast<std::size_t>(jointIndex_)];
  const platform::Transform& frame = model->transform();
  const glm::vec3 place = frame.TransformPoint(glm::vec3(local[3]));
  // Normalizing the columns strips any scale from the joint's matrix, since quat_cast expects a
  // pure rotation.
  const glm::mat3 turn(glm::normalize(glm::vec3(local[0])), glm::normalize(glm::vec3(local[1])),
                       glm::normalize(glm::vec3(local[2])));
  // A zone that has not moved is left alone, so the physics has nothing to bring up to date.
  constexpr float kStill = 1e-4f;
  const glm::quat turned = frame.Rotation() * glm::quat_cast(turn);
  // A quaternion and its negative are the same turn, hence the absolute value of the dot product.
  if (glm::distance(transform().Position(), place) > kStill ||
      std::abs(glm::dot(transform().Rotation(), turned)) < 1.0f - kStill * kStill) {
    transform().SetPosition(place);
    transform().SetRotation(turned);
  }
  if (toGround) {
    if (auto* box = gameObject().GetComponent<platform::BoxCollider>()) {
      // The joint's height above the figure's feet, along the joint's own down.
      constexpr float kLowest = 0.1f;
      // A joint 0.9 above the model's origin gives a box 0.9 tall centred at -0.45, so its top
      // stays on the joint. The floor of 0.1 keeps the box from collapsing when the joint sinks to
      // the ground.
      const float height = std::max(local[3].y, kLowest);
      const glm::vec3 size = box->size();
      if (std::abs(size.y - height) > kStill) {
        box->SetSize({size.x, height, size.z});
        box->SetCenter({0.0f, -height * 0.5f, 0.0f});
      }
    }
  }
}

void BasicHitZone::FixedUpdate() { Follow(); }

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
    // Looked up on the first hit when not set, then kept for later ones.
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
  // Changes go into a copy, so the caller's hit keeps its own amount: 20 through a multiplier of 2
  // reaches the health as 40.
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
    // Overwrites the zone's own chance, and a draw of at most 1 then succeeds.
    slowMotionChance = 1.0f;
  }
  if (GetEngine().GetRandom().value() <= slowMotionChance) {
    if (Player* player = world.FindPlayer()) {
      player->StartSlowMotion(slowMotionTime);
    }
  }
  // Set before the game is told, so a call back into this zone from there counts nothing more.
  headShotCounted_ = true;
  game.OnHeadShotKill();
}

}  // namespace kit::basic
