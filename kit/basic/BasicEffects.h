#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include "platform/base/Color.h"

#include <glm/vec3.hpp>

#include "kit/Effects.h"
#include "kit/basic/PlayerData.h"
#include "platform/audio/Fwd.h"
#include "platform/engine/Object.h"

namespace kit::basic {

enum class EffectKind { Tracer, Impact, Explosion, MuzzleFlash };

// What a shot struck, as its impact looks and sounds: dust off the ground, sparks off metal
// (barrels, mines), splinters off wood (crates, trees), a red puff off a figure, grey dust off
// anything else (walls, rocks) or nothing known.
enum class Surface { Other, Ground, Metal, Wood, Flesh };

// The surface of what collider belongs to; Other for none.
[[nodiscard]] Surface SurfaceOf(const platform::Collider* collider);

// One effect shown, as a renderer draws it and tests read it.
struct EffectRecord {
  EffectKind kind = EffectKind::Tracer;
  glm::vec3 point{0.0f};  // tracer and muzzle flash: origin; impact: hit point; explosion: centre
  glm::vec3 direction{0.0f};  // tracer: unit direction (zero if none); impact: surface normal
  float distance = 0.0f;      // tracer: where it starts to show; explosion: radius
  bool byPlayer = false;
  bool byEnemy = false;
  bool melee = false;
  std::int64_t frame = 0;
  std::string collider;              // impact: the name of the struck collider's object
  Surface surface = Surface::Other;  // impact: what it struck
};

// Our kit's shot effects: keeps the latest effects (values.recentCapacity of them, the oldest
// dropped) and plays their sounds through an audio source on its object, made if missing.
// Clips are looked up by the names in values once, on creation; a clip the audio system does
// not know plays nothing. Values from assets/kit/player.json (EffectsValues).
class BasicEffects : public kit::Effects {
 public:
  explicit BasicEffects(const EffectsValues& effectsValues = {}) : values(effectsValues) {}

  EffectsValues values;
  platform::Ref<platform::AudioSource> audioSource;
  // The player's muzzle flash is the weapon in hand's own (BasicWeaponView sets it while a
  // model shows): recorded, but no flash is drawn in the world.
  bool playerFlashInHand = false;

  // The whiz plays for an enemy's tracer only: it is the sound of a shot passing the player,
  // heard from the point of the line nearest the listener, and only when that is near.
  void Tracer(glm::vec3 direction, glm::vec3 origin, float tracerDistance, float swimTracerDistance,
              bool byPlayer) override;
  // Shows the puff of what collider belongs to (SurfaceOf) round point, thrown out along
  // normal, and plays its impact sound, heard from point; collider may be null.
  void Impact(platform::Collider* collider, glm::vec3 point, bool byEnemy, bool melee,
              glm::vec3 normal) override;
  // A blast at point of radius: a flash, a fireball, smoke and debris for a moment; plays the
  // explosion sound, heard from point.
  void Explosion(glm::vec3 point, float radius) override;
  // The flash at a muzzle when a weapon fires.
  void MuzzleFlash(glm::vec3 origin, bool byPlayer = true) override;

  // Oldest first.
  [[nodiscard]] const std::deque<EffectRecord>& Recent() const { return recent_; }
  void ClearRecent() { recent_.clear(); }

  void Awake() override;
  // Hides the drawn effects whose time is up.
  void Update() override;
  void OnDestroy() override;

  // The drawn effects now showing, for tests.
  [[nodiscard]] std::size_t ShowingCount() const;

 private:
  // A drawn effect: a shape object reused once its time is up.
  struct Visual {
    platform::Ref<platform::GameObject> object;
    double until = 0.0;  // real time it hides at: slow motion does not freeze effects
  };
  void Keep(EffectRecord record);
  // Shows a shape for seconds of real time, from the spare ones or a new one.
  void Show(int primitive, glm::vec3 position, glm::quat rotation, glm::vec3 size,
            platform::Color colour, float seconds);
  // Plays clip heard from point.
  void PlayAt(const platform::AudioClip* clip, float volume, glm::vec3 point);
  [[nodiscard]] const platform::AudioClip* FindClip(const std::string& name) const;
  // The impact's clip of a surface (impactClip when nothing more fitting).
  [[nodiscard]] const platform::AudioClip* ImpactClip(Surface surface) const;
  // The puff of an impact on surface at point, thrown out along normal; dust is the colour of
  // ground's dust.
  void ShowImpact(Surface surface, glm::vec3 point, glm::vec3 normal, platform::Color dust);

  std::deque<EffectRecord> recent_;
  std::vector<Visual> visuals_;
  platform::Ref<platform::GameObject> visualRoot_;
  const platform::AudioClip* impactClip_ = nullptr;
  const platform::AudioClip* whizClip_ = nullptr;
  const platform::AudioClip* explosionClip_ = nullptr;
  const platform::AudioClip* fleshImpactClip_ = nullptr;
  const platform::AudioClip* groundImpactClip_ = nullptr;
  const platform::AudioClip* metalImpactClip_ = nullptr;
  const platform::AudioClip* woodImpactClip_ = nullptr;
};

}  // namespace kit::basic
