/*
 * Carries a launched round from its start to its removal. LaunchProjectile finds or makes the
 * object and Launch fills its state; FixedUpdate then moves it by sphere sweeps and hands a hit to
 * Contact, which bounces the round or sets it off. Detonate ends the flight, plays the sound and
 * deals the blast, and Update waits out the linger before Finish recycles or destroys the object.
 * Two flags steer this: inFlight_ gates the movement, detonated_ the removal.
 */
#include "kit/basic/Projectile.h"

#include <algorithm>
#include <utility>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/Effects.h"
#include "kit/KitWorld.h"
#include "kit/Pool.h"
#include "kit/basic/Blast.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {

namespace {

// A surface this flat counts as ground a round can rest on.
constexpr float kGroundNormalY = 0.5f;

}  // namespace

// The flags and the age are written again because a pooled round still holds those of its last
// flight. detonatedAt_ may stay stale, since Update reads it only once detonated_ is set.
void Projectile::Launch(const ProjectileShot& shot, platform::Ref<Pool> pool) {
  shot_ = shot;
  pool_ = std::move(pool);
  origin_ = shot.position;
  velocity_ = shot.velocity;
  age_ = 0.0f;
  inFlight_ = true;
  detonated_ = false;
  resting_ = false;
  transform().SetPosition(shot.position);
}

void Projectile::FixedUpdate() {
  if (!inFlight_) {
    return;
  }
  platform::Engine& engine = GetEngine();
  const float dt = engine.GetTime().deltaTime;
  age_ += dt;
  // A fuse of 0 means none, so such a round can run on to kMaxFlightSeconds. This test stands
  // before the resting branch, so a round lying still goes off on time too.
  const bool fuseOut = shot_.flight.fuse > 0.0f && age_ >= shot_.flight.fuse;
  if (fuseOut || age_ >= kMaxFlightSeconds) {
    Detonate();
    return;
  }
  platform::Physics& physics = engine.Get<platform::Physics>();
  const glm::vec3 position = transform().Position();
  if (resting_) {
    // The ground may go (a broken crate): the round falls again.
    if (!physics.SphereCast(position, shot_.flight.radius, {0.0f, -1.0f, 0.0f}, 2.0f * kSkin,
                            shot_.hitMask, platform::QueryTriggerInteraction::Ignore)) {
      resting_ = false;
    }
    return;
  }
  velocity_ += physics.gravity * dt;
  const glm::vec3 step = velocity_ * dt;
  const float length = glm::length(step);
  // A zero step has no direction, and the division below would give NaN; the negated test stops a
  // NaN length as well.
  if (!(length > 0.0f)) {
    return;
  }
  const glm::vec3 direction = step / length;
  const auto hit = physics.SphereCast(position, shot_.flight.radius, direction, length,
                                      shot_.hitMask, platform::QueryTriggerInteraction::Ignore);
  if (!hit) {
    transform().SetPosition(position + step);
    return;
  }
  // Stops kSkin short of the surface, so the next sweep starts clear of it. A hit nearer than that
  // leaves the round where it is instead of pulling it back.
  transform().SetPosition(position + direction * glm::max(hit->distance - kSkin, 0.0f));
  Contact(*hit, direction);
}

void Projectile::Contact(const platform::RaycastHit& hit, glm::vec3 direction) {
  if (shot_.flight.impact) {
    if (platform::Collider* collider = hit.collider.Get()) {
      if (Effects* effects = shot_.effects.Get()) {
        effects->Impact(collider, hit.point, false, false, hit.normal);
      }
      if (shot_.directDamage > 0.0f) {
        DamageInfo info;
        info.kind = DamageKind::Shot;
        info.amount = shot_.directDamage;
        info.point = hit.point;
        info.attackDirection = direction;
        info.attackerPosition = origin_;
        info.attacker = shot_.attacker;
        info.byPlayer = shot_.byPlayer;
        info.hitBody = hit.rigidbody();
        Damage(*collider, info);
      }
    }
    Detonate();
    return;
  }
  // A bounce: the speed into the surface turns back, and both parts lose the same share.
  const glm::vec3 into = glm::dot(velocity_, hit.normal) * hit.normal;
  // With velocity (3, -4, 0), a floor normal of (0, 1, 0) and a bounce of 0.5, into is (0, -4, 0)
  // and the result is (1.5, 2, 0).
  velocity_ = (velocity_ - 2.0f * into) * shot_.flight.bounce;
  PlayBounce(glm::length(into));
  // Only a floor can stop a round: the y of a wall's normal is near 0, so a slow round there goes
  // on falling.
  if (hit.normal.y >= kGroundNormalY && glm::length(velocity_) < kRestSpeed) {
    velocity_ = glm::vec3(0.0f);
    resting_ = true;
  }
}

void Projectile::PlayBounce(float speedInto) {
  // Rolling and settling make no knock; from there a harder hit is a louder one.
  if (shot_.flight.bounceSound.empty() || speedInto < kQuietBounceSpeed) {
    return;
  }
  const platform::AudioClip* clip =
      GetEngine().Get<platform::Audio>().Clip(shot_.flight.bounceSound);
  if (!clip) {
    return;
  }
  auto* source = gameObject().GetComponent<platform::AudioSource>();
  if (!source) {
    source = &gameObject().AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
  }
  // A speed of 4 into the surface plays at volume 0.4; from kLoudBounceSpeed up it stays at 1.
  source->PlayOneShot(clip, std::min(speedInto / kLoudBounceSpeed, 1.0f));
}

void Projectile::Detonate() {
  if (!inFlight_) {
    return;
  }
  // Cleared before Explode runs, so a second call during the blast returns at once.
  inFlight_ = false;
  detonated_ = true;
  resting_ = false;
  velocity_ = glm::vec3(0.0f);
  platform::Engine& engine = GetEngine();
  detonatedAt_ = engine.GetTime().time;
  if (!shot_.blast.sound.empty()) {
    if (const platform::AudioClip* clip = engine.Get<platform::Audio>().Clip(shot_.blast.sound)) {
      auto* source = gameObject().GetComponent<platform::AudioSource>();
      if (!source) {
        source = &gameObject().AddComponent<platform::AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.0f;
      }
      source->PlayOneShot(clip);
    }
  }
  Explode(engine, transform().Position(), shot_.blast.radius, shot_.blast.damage, shot_.blast.force,
          shot_.attacker.Get(), shot_.byPlayer);
}

void Projectile::Update() {
  if (detonated_ && GetEngine().GetTime().time >= detonatedAt_ + kLingerSeconds) {
    Finish();
  }
}

void Projectile::Finish() {
  detonated_ = false;
  if (Pool* pool = pool_.Get(); pool && shot_.flight.poolSlot) {
    pool->Recycle(static_cast<std::size_t>(*shot_.flight.poolSlot), gameObject());
    return;
  }
  GetEngine().Destroy(gameObject());
}

Projectile* LaunchProjectile(platform::Engine& engine, const ProjectileShot& shot) {
  platform::Ref<Pool> pool = engine.Get<KitWorld>().pool;
  platform::GameObject* object = nullptr;
  if (pool && shot.flight.poolSlot) {
    object = pool->Take(static_cast<std::size_t>(*shot.flight.poolSlot));
  }
  if (!object) {
    // The object is not the pool's, so the round must not carry a pool: Finish could then recycle
    // it instead of destroying it.
    pool = nullptr;
    object = &engine.CreateGameObject("Projectile");
    // Its own rounds never stop the player's shots.
    object->SetLayer(kLayerNeverBlocks);
  }
  auto* projectile = object->GetComponent<Projectile>();
  // A pool still set here means that the object came out of it.
  if (!projectile && pool) {
    if (auto* body = object->GetComponent<platform::Rigidbody>()) {
      object->transform.SetPosition(shot.position);
      object->transform.LookAt(shot.position + shot.velocity);
      body->velocity = shot.velocity;
      return nullptr;
    }
  }
  if (!projectile) {
    projectile = &object->AddComponent<Projectile>();
  }
  projectile->Launch(shot, pool);
  return projectile;
}

}  // namespace kit::basic
