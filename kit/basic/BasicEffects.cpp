#include "kit/basic/BasicEffects.h"

#include <utility>

#include <glm/geometric.hpp>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kit::basic {

namespace {
// Shorter than this a direction has none worth keeping.
constexpr float kMinimumDirection = 1e-6f;
}  // namespace

void BasicEffects::Awake() {
  if (!audioSource) {
    audioSource = gameObject().GetComponent<platform::AudioSource>();
    if (!audioSource) {
      auto& source = gameObject().AddComponent<platform::AudioSource>();
      source.playOnAwake = false;
      audioSource = source;
    }
  }
  impactClip_ = FindClip(values.impactClip);
  whizClip_ = FindClip(values.whizClip);
  explosionClip_ = FindClip(values.explosionClip);
}

const platform::AudioClip* BasicEffects::FindClip(const std::string& name) const {
  if (name.empty()) {
    return nullptr;
  }
  return GetEngine().Get<platform::Audio>().Clip(name);
}

void BasicEffects::Tracer(glm::vec3 direction, glm::vec3 origin, float tracerDistance,
                          float /*swimTracerDistance*/, bool byPlayer) {
  EffectRecord record;
  record.kind = EffectKind::Tracer;
  record.point = origin;
  if (glm::length(direction) > kMinimumDirection) {
    record.direction = glm::normalize(direction);
  }
  record.distance = tracerDistance;
  record.byPlayer = byPlayer;
  record.byEnemy = !byPlayer;
  Keep(std::move(record));
  if (!byPlayer) {
    Play(whizClip_, values.whizVolume);
  }
}

void BasicEffects::Impact(platform::Collider* collider, glm::vec3 point, bool byEnemy, bool melee,
                          glm::vec3 normal) {
  EffectRecord record;
  record.kind = EffectKind::Impact;
  record.point = point;
  record.direction = normal;
  record.byEnemy = byEnemy;
  record.byPlayer = !byEnemy;
  record.melee = melee;
  if (collider) {
    record.collider = collider->gameObject().Name();
  }
  Keep(std::move(record));
  Play(impactClip_, values.impactVolume);
}

void BasicEffects::Explosion(glm::vec3 point, float radius) {
  EffectRecord record;
  record.kind = EffectKind::Explosion;
  record.point = point;
  record.distance = radius;
  Keep(std::move(record));
  Play(explosionClip_, values.explosionVolume);
}

void BasicEffects::MuzzleFlash(glm::vec3 origin, bool byPlayer) {
  EffectRecord record;
  record.kind = EffectKind::MuzzleFlash;
  record.point = origin;
  record.byPlayer = byPlayer;
  record.byEnemy = !byPlayer;
  Keep(std::move(record));
}

void BasicEffects::Keep(EffectRecord record) {
  record.frame = GetEngine().GetTime().frameCount;
  recent_.push_back(std::move(record));
  while (recent_.size() > values.recentCapacity) {
    recent_.pop_front();
  }
}

void BasicEffects::Play(const platform::AudioClip* clip, float volume) {
  // An unknown clip was reported once, at creation; a source that cannot play stays quiet.
  if (!clip || !audioSource || !audioSource->isActiveAndEnabled()) {
    return;
  }
  audioSource->PlayOneShot(clip, volume);
}

}  // namespace kit::basic
