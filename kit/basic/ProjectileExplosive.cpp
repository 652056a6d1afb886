/*
 * Sets off a blast when the damage taken uses up the hit points, once per enabling of the object.
 * OnEnable rearms it, and ApplyDamage counts down and then plays the sound, shows the effect and
 * calls Explode.
 */
#include "kit/basic/ProjectileExplosive.h"

#include "kit/Effects.h"

#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/Blast.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kit::basic {

void ProjectileExplosive::OnEnable() {
  hitPoints = fullHitPoints;
  detonated_ = false;
}

void ProjectileExplosive::ApplyDamage(float amount) {
  // The negated comparison turns away NaN as well as negative amounts, so damage can never heal.
  if (detonated_ || !(amount >= 0.0f)) {
    return;
  }
  hitPoints -= amount;
  if (hitPoints > 0.0f) {
    return;
  }
  // Set before Explode, so damage that its own blast deals back to it is ignored rather than
  // starting a second one.
  detonated_ = true;
  ++detonations_;
  platform::Engine& engine = GetEngine();
  if (!sound.empty()) {
    if (const platform::AudioClip* clip = engine.Get<platform::Audio>().Clip(sound)) {
      auto* source = gameObject().GetComponent<platform::AudioSource>();
      if (!source) {
        source = &gameObject().AddComponent<platform::AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.0f;
      }
      source->PlayOneShot(clip);
    }
  }
  // Only the player launches these rounds.
  const Player* player = engine.Get<KitWorld>().FindPlayer();
  if (Effects* effects = player ? player->effects.Get() : nullptr) {
    effects->Explosion(transform().Position(), blastRadius);
  }
  Explode(engine, transform().Position(), blastRadius, blastDamage, blastForce,
          player ? &player->transform() : &transform(), true);
}

}  // namespace kit::basic
