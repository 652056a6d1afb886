#include "kit/basic/BasicEffects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtx/quaternion.hpp>

#include <glm/geometric.hpp>

#include "kit/EnemyHealth.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Shape.h"

namespace kit::basic {

namespace {
// Shorter than this a direction has none worth keeping.
constexpr float kMinimumDirection = 1e-6f;
// How the effects look, drawn as plain shapes for a moment each.
constexpr float kTracerLength = 24.0f;
constexpr float kTracerWidth = 0.03f;
constexpr float kTracerSeconds = 0.06f;
constexpr float kImpactSize = 0.18f;
constexpr float kImpactSeconds = 0.2f;
constexpr float kFlashSize = 0.22f;
// The player's own flash is seen from a hand's breadth away.
constexpr float kPlayerFlashSize = 0.05f;
constexpr float kFlashSeconds = 0.05f;
constexpr float kExplosionSeconds = 0.35f;
// Drawn effects past this many reuse the oldest.
constexpr std::size_t kMaxVisuals = 48;
const platform::Color kPlayerTracer{1.0f, 0.86f, 0.35f, 1.0f};
const platform::Color kEnemyTracer{1.0f, 0.45f, 0.2f, 1.0f};
const platform::Color kImpactColour{0.45f, 0.4f, 0.34f, 1.0f};
const platform::Color kFlashColour{1.0f, 0.93f, 0.55f, 1.0f};
const platform::Color kExplosionColour{1.0f, 0.55f, 0.15f, 1.0f};
// An explosion's parts, sized as shares of its radius.
constexpr float kFlashShare = 1.2f;
constexpr float kFireballShare = 0.45f;
constexpr float kFireballRise = 0.1f;
constexpr float kSmokeShare = 0.6f;
constexpr float kSmokeRise = 0.35f;
constexpr float kSmokeSeconds = 1.2f;
constexpr float kBlastFlashSeconds = 0.12f;
constexpr int kDebrisPieces = 8;
constexpr float kDebrisSize = 0.18f;
constexpr float kDebrisSeconds = 0.7f;
const platform::Color kBlastFlashColour{1.0f, 0.95f, 0.7f, 1.0f};
const platform::Color kSmokeColour{0.28f, 0.27f, 0.26f, 1.0f};
const platform::Color kDebrisColour{0.22f, 0.18f, 0.14f, 1.0f};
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
  fleshImpactClip_ = FindClip(values.fleshImpactClip);
  groundImpactClip_ = FindClip(values.groundImpactClip);
  metalImpactClip_ = FindClip(values.metalImpactClip);
  woodImpactClip_ = FindClip(values.woodImpactClip);
}

const platform::AudioClip* BasicEffects::ImpactClip(const platform::Collider* collider) const {
  const auto either = [this](const platform::AudioClip* clip) { return clip ? clip : impactClip_; };
  if (!collider) {
    return impactClip_;
  }
  const platform::GameObject& object = collider->gameObject();
  if (object.GetComponentInParent<EnemyHealth>()) {
    return either(fleshImpactClip_);
  }
  // The scenery is named by its kind and a number ("barrel3", "crate12").
  const std::string& name = object.Name();
  if (name == "Ground") {
    return either(groundImpactClip_);
  }
  for (const char* metal : {"barrel", "mine"}) {
    if (name.starts_with(metal)) {
      return either(metalImpactClip_);
    }
  }
  for (const char* wood : {"crate", "tree"}) {
    if (name.starts_with(wood)) {
      return either(woodImpactClip_);
    }
  }
  return impactClip_;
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
  if (record.direction != glm::vec3(0.0f)) {
    const float start = std::max(tracerDistance, 0.0f);
    const glm::vec3 centre = origin + record.direction * (start + kTracerLength / 2.0f);
    Show(static_cast<int>(platform::PrimitiveType::Box), centre,
         glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), record.direction),
         {kTracerWidth, kTracerWidth, kTracerLength}, byPlayer ? kPlayerTracer : kEnemyTracer,
         kTracerSeconds);
  }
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
  Show(static_cast<int>(platform::PrimitiveType::Sphere), point, glm::quat(1, 0, 0, 0),
       glm::vec3(kImpactSize), kImpactColour, kImpactSeconds);
  Keep(std::move(record));
  PlayAt(ImpactClip(collider), values.impactVolume, point);
}

void BasicEffects::Explosion(glm::vec3 point, float radius) {
  EffectRecord record;
  record.kind = EffectKind::Explosion;
  record.point = point;
  record.distance = radius;
  const glm::quat none(1, 0, 0, 0);
  const auto sphere = static_cast<int>(platform::PrimitiveType::Sphere);
  Show(sphere, point, none, glm::vec3(kFlashShare * radius), kBlastFlashColour, kBlastFlashSeconds);
  Show(sphere, point + glm::vec3(0.0f, kFireballRise * radius, 0.0f), none,
       glm::vec3(kFireballShare * radius), kExplosionColour, kExplosionSeconds);
  Show(sphere, point + glm::vec3(0.0f, kSmokeRise * radius, 0.0f), none,
       glm::vec3(kSmokeShare * radius), kSmokeColour, kSmokeSeconds);
  // Debris thrown round the point, the same pattern every time.
  for (int i = 0; i < kDebrisPieces; ++i) {
    const float angle = static_cast<float>(i) * (6.2831853f / static_cast<float>(kDebrisPieces));
    const float reach = radius * (0.25f + 0.1f * static_cast<float>(i % 3));
    const glm::vec3 at = point + glm::vec3(std::cos(angle) * reach,
                                           radius * (0.1f + 0.08f * static_cast<float>(i % 4)),
                                           std::sin(angle) * reach);
    Show(static_cast<int>(platform::PrimitiveType::Box), at,
         glm::angleAxis(angle,
                        glm::vec3(0.3f, 1.0f, 0.2f) / glm::length(glm::vec3(0.3f, 1.0f, 0.2f))),
         glm::vec3(kDebrisSize), kDebrisColour, kDebrisSeconds);
  }
  Keep(std::move(record));
  PlayAt(explosionClip_, values.explosionVolume, point);
}

void BasicEffects::MuzzleFlash(glm::vec3 origin, bool byPlayer) {
  EffectRecord record;
  record.kind = EffectKind::MuzzleFlash;
  record.point = origin;
  record.byPlayer = byPlayer;
  record.byEnemy = !byPlayer;
  if (!(byPlayer && playerFlashInHand)) {
    Show(static_cast<int>(platform::PrimitiveType::Sphere), origin, glm::quat(1, 0, 0, 0),
         glm::vec3(byPlayer ? kPlayerFlashSize : kFlashSize), kFlashColour, kFlashSeconds);
  }
  Keep(std::move(record));
}

void BasicEffects::Show(int primitive, glm::vec3 position, glm::quat rotation, glm::vec3 size,
                        platform::Color colour, float seconds) {
  platform::Engine& engine = GetEngine();
  const double now = engine.GetTime().realtimeSinceStartup;
  if (!visualRoot_) {
    // At the scene's root: effects stay where they happened, whoever moves.
    visualRoot_ = &engine.CreateGameObject("EffectShapes");
  }
  Visual* slot = nullptr;
  for (Visual& v : visuals_) {
    if (v.object && (!v.object->ActiveSelf() || v.until <= now)) {
      slot = &v;
      break;
    }
  }
  if (!slot && visuals_.size() < kMaxVisuals) {
    platform::GameObject& object = engine.CreateGameObject("Effect", visualRoot_.Get());
    object.AddComponent<platform::Shape>();
    visuals_.push_back({&object, 0.0});
    slot = &visuals_.back();
  }
  if (!slot) {
    // All are showing: the one that hides soonest makes way.
    slot = &*std::min_element(visuals_.begin(), visuals_.end(),
                              [](const Visual& a, const Visual& b) { return a.until < b.until; });
  }
  if (!slot->object) {
    return;
  }
  platform::GameObject& object = *slot->object;
  object.transform.SetPosition(position);
  object.transform.SetRotation(rotation);
  if (auto* shape = object.GetComponent<platform::Shape>()) {
    shape->primitive = static_cast<platform::PrimitiveType>(primitive);
    shape->size = size;
    shape->color = colour;
  }
  object.SetActive(true);
  slot->until = now + seconds;
}

void BasicEffects::Update() {
  const double now = GetEngine().GetTime().realtimeSinceStartup;
  for (Visual& v : visuals_) {
    if (v.object && v.object->ActiveSelf() && v.until <= now) {
      v.object->SetActive(false);
    }
  }
}

void BasicEffects::OnDestroy() {
  if (visualRoot_) {
    GetEngine().Destroy(*visualRoot_);
  }
}

std::size_t BasicEffects::ShowingCount() const {
  std::size_t showing = 0;
  for (const Visual& v : visuals_) {
    showing += v.object && v.object->ActiveSelf() ? 1 : 0;
  }
  return showing;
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

void BasicEffects::PlayAt(const platform::AudioClip* clip, float volume, glm::vec3 point) {
  if (!clip || !audioSource || !audioSource->isActiveAndEnabled()) {
    return;
  }
  audioSource->PlayOneShotAt(clip, point, volume);
}

}  // namespace kit::basic
