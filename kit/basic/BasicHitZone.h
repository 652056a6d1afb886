#pragma once

#include "kit/HitZone.h"

namespace platform {
class Rigidbody;
struct AudioClip;
}  // namespace platform

namespace kit::basic {

struct EnemyKind;

enum class ZoneKind { Head, Chest, Limb };

// Our kit's hit zone: one region of an enemy's body with its own collider (on layer 13, under the
// enemy's root object). A hit's amount is scaled by the zone's multiplier and passed, with
// the zone's own body and body force, to the enemy's health.
//
// A zone with a head-shot sound is a head. A player's hit on a head that kills the enemy, and
// is not an explosion, is a head-shot kill: the zone tells the game (OnHeadShotKill) once in
// its life, when CountsAsHeadShot agrees.
class BasicHitZone : public HitZone {
 public:
  ZoneKind zone = ZoneKind::Chest;
  float multiplier = 1.0f;
  float bodyForce = 0.0f;  // the push of a killing hit through this zone
  const platform::AudioClip* headShotSound = nullptr;
  // The rigid body this zone moves with; empty: the one its collider is attached to.
  platform::Ref<platform::Rigidbody> body;

  // Takes the multiplier of its zone and the body force from kind.
  void Configure(const EnemyKind& kind);

  [[nodiscard]] bool IsHead() const { return headShotSound != nullptr; }
  [[nodiscard]] bool HeadShotCounted() const { return headShotCounted_; }
  [[nodiscard]] platform::Rigidbody* Body() const;

  void ApplyDamage(const DamageInfo& hit) override;

 protected:
  // Whether a killing hit on this head by the player, not an explosion, counts as a head shot.
  // Every such hit does here; further rules (how far away, slow motion) belong in an override.
  [[nodiscard]] virtual bool CountsAsHeadShot(const DamageInfo& hit) const;

 private:
  bool headShotCounted_ = false;
};

// The multiplier kind gives zone.
[[nodiscard]] float ZoneMultiplier(const EnemyKind& kind, ZoneKind zone);

}  // namespace kit::basic
