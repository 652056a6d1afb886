/*
 * Draws short-lived shapes and plays sounds for shots, hits and blasts, and keeps a log of them.
 * Tracer, Impact, Explosion and MuzzleFlash fill an EffectRecord, hand shapes to Show, store the
 * record through Keep and, except for the muzzle flash, end in PlayAt. Show takes shapes from a
 * capped pool under one root object, and Update hides those whose real time has run out. Awake has
 * to run before sounds are wanted, because it finds the audio source and resolves the clip names.
 */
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
// About four frames at 60 frames a second, enough to read as a streak.
constexpr float kTracerSeconds = 0.06f;
constexpr float kImpactSize = 0.18f;
constexpr float kImpactSeconds = 0.2f;
constexpr float kFlashSize = 0.22f;
// The player's own flash is seen from a hand's breadth away.
constexpr float kPlayerFlashSize = 0.05f;
constexpr float kFlashSeconds = 0.05f;
constexpr float kExplosionSeconds = 0.35f;
// A shot passing the listener further off than this makes no whiz.
constexpr float kWhizReach = 8.0f;
// Drawn effects past this many reuse the oldest.
constexpr std::size_t kMaxVisuals = 96;
const platform::Color kPlayerTracer{1.0f, 0.86f, 0.35f, 1.0f};
const platform::Color kEnemyTracer{1.0f, 0.45f, 0.2f, 1.0f};
const platform::Color kImpactColour{0.55f, 0.54f, 0.52f, 1.0f};
// The puffs by surface.
constexpr float kDustSize = 0.55f;
constexpr float kDustSeconds = 0.4f;
constexpr float kClodSize = 0.07f;
const platform::Color kDustColour{0.55f, 0.47f, 0.36f, 1.0f};
const platform::Color kDustHighColour{0.68f, 0.61f, 0.5f, 1.0f};
const platform::Color kClodColour{0.3f, 0.24f, 0.17f, 1.0f};
// Dust is this share of the way from the ground's colour to a light dust; its top paler still.
constexpr float kDustFromGround = 0.5f;
// Applied towards white: a red of 0.55 becomes 0.55 + 0.45 * 0.15, about 0.62.
constexpr float kDustPaler = 0.15f;
constexpr int kSparks = 9;
constexpr float kSparkFlashSize = 0.22f;
constexpr float kSparkReach = 0.45f;
constexpr float kSparkWidth = 0.04f;
constexpr float kSparkLength = 0.35f;
constexpr float kSparkSeconds = 0.12f;
const platform::Color kSparkColour{1.0f, 0.85f, 0.35f, 1.0f};
const platform::Color kSparkFlashColour{1.0f, 0.97f, 0.8f, 1.0f};
constexpr int kSplinters = 5;
constexpr float kSplinterReach = 0.25f;
constexpr float kSplinterWidth = 0.035f;
constexpr float kSplinterLength = 0.16f;
constexpr float kSplinterSeconds = 0.4f;
const platform::Color kSplinterColour{0.62f, 0.45f, 0.25f, 1.0f};
const platform::Color kWoodDustColour{0.72f, 0.6f, 0.42f, 1.0f};
constexpr float kBloodSize = 0.3f;
const platform::Color kBloodColour{0.6f, 0.04f, 0.04f, 1.0f};
const platform::Color kBloodMistColour{0.78f, 0.12f, 0.1f, 1.0f};
const platform::Color kFlashColour{1.0f, 0.93f, 0.55f, 1.0f};
const platform::Color kExplosionColour{1.0f, 0.55f, 0.15f, 1.0f};
// An explosion's parts, sized as shares of its radius.
constexpr float kFlashShare = 1.2f;
constexpr float kFireballShare = 0.6f;
// A bright core inside the fireball, gone before it.
constexpr float kCoreShare = 0.35f;
const platform::Color kCoreColour{1.0f, 0.88f, 0.4f, 1.0f};
constexpr float kFireballRise = 0.2f;
constexpr float kSmokeShare = 0.7f;
constexpr float kSmokeRise = 0.55f;
// Smaller puffs either side make the smoke a cloud rather than a ball.
constexpr float kPuffShare = 0.45f;
constexpr float kPuffSide = 0.35f;
constexpr float kPuffRise = 0.4f;
// Outlasts the fireball's 0.35 seconds, so the smoke is left hanging once the fire is gone.
constexpr float kSmokeSeconds = 1.2f;
constexpr float kBlastFlashSeconds = 0.12f;
constexpr int kDebrisPieces = 8;
constexpr float kDebrisSize = 0.18f;
constexpr float kDebrisSeconds = 0.7f;
const platform::Color kBlastFlashColour{1.0f, 0.95f, 0.7f, 1.0f};
const platform::Color kSmokeColour{0.28f, 0.27f, 0.26f, 1.0f};
const platform::Color kDebrisColour{0.22f, 0.18f, 0.14f, 1.0f};
// Linear blend of each colour channel; share is expected within 0 to 1 and is not clamped. Alpha
// comes out as 1 whatever the inputs hold. A red of 0.2 mixed halfway to 0.68 gives 0.44.
platform::Color Mix(platform::Color from, platform::Color to, float share) {
  return {from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share,
          from.b + (to.b - from.b) * share, 1.0f};
}

}  // namespace

// Keeps an audio source assigned beforehand, else takes the one on this object, else adds one. The
// clip names are resolved here once, so changing a name in values later has no effect, while the
// volumes and recentCapacity are read at each use.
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

// The figure test comes first and looks up through the parents, so a collider on a child of an
// enemy counts as flesh whatever its object is called. The rest goes by the object's own name and
// is case-sensitive: the ground must match exactly, the others by prefix, so "barrel3" is metal.
// Renaming scenery changes how its hits look and sound.
Surface SurfaceOf(const platform::Collider* collider) {
  if (!collider) {
    return Surface::Other;
  }
  const platform::GameObject& object = collider->gameObject();
  if (object.GetComponentInParent<EnemyHealth>()) {
    return Surface::Flesh;
  }
  // The scenery is named by its kind and a number ("barrel3", "crate12").
  const std::string& name = object.Name();
  if (name == "Ground") {
    return Surface::Ground;
  }
  for (const char* metal : {"barrel", "mine"}) {
    if (name.starts_with(metal)) {
      return Surface::Metal;
    }
  }
  for (const char* wood : {"crate", "tree"}) {
    if (name.starts_with(wood)) {
      return Surface::Wood;
    }
  }
  return Surface::Other;
}

// Falls back to the general clip both for Surface::Other and for a surface whose own clip was not
// found in Awake, so a missing special sound still leaves a hit audible if the general one exists.
const platform::AudioClip* BasicEffects::ImpactClip(Surface surface) const {
  const platform::AudioClip* fitting = nullptr;
  switch (surface) {
    case Surface::Flesh:
      fitting = fleshImpactClip_;
      break;
    case Surface::Ground:
      fitting = groundImpactClip_;
      break;
    case Surface::Metal:
      fitting = metalImpactClip_;
      break;
    case Surface::Wood:
      fitting = woodImpactClip_;
      break;
    case Surface::Other:
      break;
  }
  return fitting ? fitting : impactClip_;
}

// An empty name means no sound is wanted, so the audio system is not asked for it.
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
  // A direction too short to normalise leaves the record's direction zero, which below means
  // neither a streak nor a whiz; the effect is still recorded.
  if (glm::length(direction) > kMinimumDirection) {
    record.direction = glm::normalize(direction);
  }
  record.distance = tracerDistance;
  record.byPlayer = byPlayer;
  record.byEnemy = !byPlayer;
  if (record.direction != glm::vec3(0.0f)) {
    // A negative distance would start the streak behind the muzzle. An enemy's -3 becomes 0 here,
    // so the 24 long box is centred 12 ahead of origin and begins right at it. The record keeps
    // the -3.
    const float start = std::max(tracerDistance, 0.0f);
    const glm::vec3 centre = origin + record.direction * (start + kTracerLength / 2.0f);
    // The box is long in z, so the rotation carries +z onto the shot's direction.
    Show(static_cast<int>(platform::PrimitiveType::Box), centre,
         glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), record.direction),
         {kTracerWidth, kTracerWidth, kTracerLength}, byPlayer ? kPlayerTracer : kEnemyTracer,
         kTracerSeconds);
  }
  // Copied out because the record is moved away on the next line.
  const glm::vec3 along = record.direction;
  Keep(std::move(record));
  if (!byPlayer && along != glm::vec3(0.0f)) {
    // Heard from the nearest point of the shot's line to the listener, so a shot passing on the
    // left whizzes on the left; a shot fired away from the listener passes nobody.
    const glm::vec3 listener = GetEngine().Get<platform::Audio>().ListenerPosition();
    // How far along the shot the listener lies, negative when behind the muzzle. For a shot from
    // (0, 0, 0) along +z and a listener at (2, 0, 30), ahead is 30, the nearest point is (0, 0,
    // 30) and the gap of 2 is within kWhizReach, so the whiz plays there.
    const float ahead = glm::dot(listener - origin, along);
    const glm::vec3 nearest = origin + along * std::max(ahead, 0.0f);
    if (ahead >= 0.0f && glm::length(listener - nearest) <= kWhizReach) {
      PlayAt(whizClip_, values.whizVolume, nearest);
    }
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
  record.surface = SurfaceOf(collider);
  if (collider) {
    record.collider = collider->gameObject().Name();
  }
  // Copied out because the record has been moved from by the time the sound is chosen.
  const Surface surface = record.surface;
  // Dust takes the colour of the ground it rises from: pale off snow, brown off earth.
  platform::Color dust = kDustColour;
  // Ground whose object carries no Shape has no colour to borrow and keeps kDustColour.
  if (const auto* shape = collider && surface == Surface::Ground
                              ? collider->gameObject().GetComponent<platform::Shape>()
                              : nullptr) {
    dust = Mix(shape->color, kDustHighColour, kDustFromGround);
  }
  ShowImpact(surface, point, normal, dust);
  Keep(std::move(record));
  PlayAt(ImpactClip(surface), values.impactVolume, point);
}

void BasicEffects::ShowImpact(Surface surface, glm::vec3 point, glm::vec3 normal,
                              platform::Color dust) {
  // A normal too short to give a direction is replaced by straight up, so the division and the
  // cross products below stay defined.
  const float length = glm::length(normal);
  const glm::vec3 out = length > kMinimumDirection ? normal / length : glm::vec3(0, 1, 0);
  // Two directions across the surface, to throw the pieces round the normal.
  const glm::vec3 across =
      glm::normalize(std::abs(out.y) < 0.9f ? glm::cross(out, glm::vec3(0, 1, 0))
                                            : glm::cross(out, glm::vec3(1, 0, 0)));
  // Already unit length, as out and across are perpendicular units. The choice of helper axis
  // above keeps across from collapsing: on flat ground out is (0, 1, 0), whose cross product with
  // up is zero, so the x axis is used instead.
  const glm::vec3 other = glm::cross(out, across);
  const auto sphere = static_cast<int>(platform::PrimitiveType::Sphere);
  const auto box = static_cast<int>(platform::PrimitiveType::Box);
  const glm::quat none(1, 0, 0, 0);
  // Pieces flung out in a cone round the normal, the same pattern every time: each a thin box
  // along its way, reach metres out.
  const auto fling = [&](int pieces, float spread, float reach, glm::vec3 size,
                         platform::Color colour, float seconds) {
    // The pieces do not move; they appear already spread out and vanish together. Spread is the
    // tangent of the cone's half angle, so the sparks' 1.2 leans them about 50 degrees off the
    // normal.
    for (int i = 0; i < pieces; ++i) {
      const float angle = static_cast<float>(i) * (6.2831853f / static_cast<float>(pieces));
      const glm::vec3 way =
          glm::normalize(out + spread * (std::cos(angle) * across + std::sin(angle) * other));
      // Cycles through 0.6, 0.8 and 1.0 of reach so the pieces do not form a neat ring. With the
      // sparks' reach of 0.45 that is 0.27, 0.36 and 0.45.
      const float far = reach * (0.6f + 0.2f * static_cast<float>(i % 3));
      Show(box, point + way * far, glm::rotation(glm::vec3(0, 0, 1), way), size, colour, seconds);
    }
  };
  switch (surface) {
    case Surface::Ground:
      // A cloud of dust billowing off the surface, leaning one way and the other as it rises,
      // and clods thrown out.
      Show(sphere, point + out * (kDustSize * 0.25f), none, glm::vec3(kDustSize), dust,
           kDustSeconds);
      // The higher puffs are smaller and last longer, 0.52 and 0.64 seconds against 0.4 for the
      // lowest, so the cloud seems to lift as it thins out.
      Show(sphere, point + out * (kDustSize * 0.6f) + across * (kDustSize * 0.35f), none,
           glm::vec3(kDustSize * 0.8f), Mix(dust, platform::Color::white, kDustPaler),
           kDustSeconds * 1.3f);
      Show(sphere, point + out * (kDustSize * 0.7f) - across * (kDustSize * 0.3f), none,
           glm::vec3(kDustSize * 0.65f), Mix(dust, platform::Color::white, kDustPaler),
           kDustSeconds * 1.6f);
      fling(5, 0.9f, kDustSize, glm::vec3(kClodSize), kClodColour, kDustSeconds);
      break;
    case Surface::Metal:
      Show(sphere, point + out * (kSparkFlashSize * 0.3f), none, glm::vec3(kSparkFlashSize),
           kSparkFlashColour, kSparkSeconds);
      fling(kSparks, 1.2f, kSparkReach, {kSparkWidth, kSparkWidth, kSparkLength}, kSparkColour,
            kSparkSeconds);
      break;
    case Surface::Wood:
      Show(sphere, point + out * (kImpactSize * 0.3f), none, glm::vec3(kImpactSize),
           kWoodDustColour, kImpactSeconds);
      fling(kSplinters, 0.8f, kSplinterReach, {kSplinterWidth, kSplinterWidth, kSplinterLength},
            kSplinterColour, kSplinterSeconds);
      break;
    case Surface::Flesh:
      Show(sphere, point + out * (kImpactSize * 0.3f), none, glm::vec3(kBloodSize), kBloodColour,
           kImpactSeconds);
      Show(sphere, point + out * kBloodSize, none, glm::vec3(kBloodSize * 0.6f), kBloodMistColour,
           kImpactSeconds * 1.5f);
      break;
    case Surface::Other:
      Show(sphere, point + out * (kImpactSize * 0.3f), none, glm::vec3(kImpactSize), kImpactColour,
           kImpactSeconds);
      fling(3, 0.9f, kImpactSize, glm::vec3(kClodSize), kImpactColour, kImpactSeconds);
      break;
  }
}

void BasicEffects::Explosion(glm::vec3 point, float radius) {
  EffectRecord record;
  record.kind = EffectKind::Explosion;
  record.point = point;
  record.distance = radius;
  const glm::quat none(1, 0, 0, 0);
  const auto sphere = static_cast<int>(platform::PrimitiveType::Sphere);
  // The shapes scale with radius. For a radius of 5 the flash is 6 in size, the fireball 3 and
  // raised by 1, the smoke 3.5 and raised by 2.75. One blast takes 14 shapes, so six in quick
  // succession use 84 of the 96 and a seventh starts to cut older effects short.
  Show(sphere, point, none, glm::vec3(kFlashShare * radius), kBlastFlashColour, kBlastFlashSeconds);
  Show(sphere, point + glm::vec3(0.0f, kFireballRise * radius, 0.0f), none,
       glm::vec3(kFireballShare * radius), kExplosionColour, kExplosionSeconds);
  Show(sphere, point + glm::vec3(0.0f, kSmokeRise * radius, 0.0f), none,
       glm::vec3(kSmokeShare * radius), kSmokeColour, kSmokeSeconds);
  // The sign of side also shifts the puffs in z, so the pair sits slantwise: at radius 5 they are
  // 1.75 to the sides, 2 up and 0.525 forward or back.
  for (const float side : {-kPuffSide, kPuffSide}) {
    Show(sphere, point + glm::vec3(side * radius, kPuffRise * radius, 0.3f * side * radius), none,
         glm::vec3(kPuffShare * radius), kSmokeColour, kSmokeSeconds * 0.8f);
  }
  // Shares the fireball's centre and fades after 0.21 seconds against its 0.35.
  Show(sphere, point + glm::vec3(0.0f, kFireballRise * radius, 0.0f), none,
       glm::vec3(kCoreShare * radius), kCoreColour, kExplosionSeconds * 0.6f);
  // Debris thrown round the point, the same pattern every time.
  for (int i = 0; i < kDebrisPieces; ++i) {
    const float angle = static_cast<float>(i) * (6.2831853f / static_cast<float>(kDebrisPieces));
    // The remainders by 3 here and by 4 for the height run out of step, which scatters the eight
    // pieces without random numbers. At radius 5 they lie 1.25, 1.75 or 2.25 out.
    const float reach = radius * (0.25f + 0.1f * static_cast<float>(i % 3));
    const glm::vec3 at = point + glm::vec3(std::cos(angle) * reach,
                                           radius * (0.1f + 0.08f * static_cast<float>(i % 4)),
                                           std::sin(angle) * reach);
    // The tumbling axis is divided by its length because angleAxis expects a unit axis. The size
    // is fixed, so a larger blast spreads the debris wider but does not enlarge it.
    Show(static_cast<int>(platform::PrimitiveType::Box), at,
         glm::angleAxis(angle,
                        glm::vec3(0.3f, 1.0f, 0.2f) / glm::length(glm::vec3(0.3f, 1.0f, 0.2f))),
         glm::vec3(kDebrisSize), kDebrisColour, kDebrisSeconds);
  }
  Keep(std::move(record));
  PlayAt(explosionClip_, values.explosionVolume, point);
}

// Makes no sound of its own; a caller that wants the shot heard has to play it.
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
  // A shape whose time is up counts as spare even if Update has not hidden it yet. Entries whose
  // object is gone are passed over.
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
    // Taken after push_back, which may move the vector's elements and would leave an earlier
    // pointer dangling.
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
    // Callers pass a PrimitiveType cast to int, so primitive must be one of that enum's values.
    shape->primitive = static_cast<platform::PrimitiveType>(primitive);
    shape->size = size;
    shape->color = colour;
  }
  // Activated after it has been placed and coloured, so a reused shape does not show its previous
  // effect.
  object.SetActive(true);
  slot->until = now + seconds;
}

// Hidden shapes stay in visuals_ for Show to reuse; nothing is destroyed here. An effect lasts
// until the first update at or after its end time, so a slow frame can stretch it a little.
void BasicEffects::Update() {
  const double now = GetEngine().GetTime().realtimeSinceStartup;
  for (Visual& v : visuals_) {
    if (v.object && v.object->ActiveSelf() && v.until <= now) {
      v.object->SetActive(false);
    }
  }
}

// The shapes hang under their own root rather than under this object, so they would outlive it if
// the root were not destroyed here.
void BasicEffects::OnDestroy() {
  if (visualRoot_) {
    GetEngine().Destroy(*visualRoot_);
  }
}

// Goes by the active flag, not the clock: an expired shape is counted until the next Update hides
// it.
std::size_t BasicEffects::ShowingCount() const {
  std::size_t showing = 0;
  for (const Visual& v : visuals_) {
    showing += v.object && v.object->ActiveSelf() ? 1 : 0;
  }
  return showing;
}

// Stamps the frame here so callers need not. Trimming in a loop lets a capacity lowered at run
// time take effect with the next record, and a capacity of 0 keeps nothing.
void BasicEffects::Keep(EffectRecord record) {
  record.frame = GetEngine().GetTime().frameCount;
  recent_.push_back(std::move(record));
  while (recent_.size() > values.recentCapacity) {
    recent_.pop_front();
  }
}

void BasicEffects::PlayAt(const platform::AudioClip* clip, float volume, glm::vec3 point) {
  // An unknown clip was reported once, at creation; a source that cannot play stays quiet.
  if (!clip || !audioSource || !audioSource->isActiveAndEnabled()) {
    return;
  }
  audioSource->PlayOneShotAt(clip, point, volume);
}

}  // namespace kit::basic
