#pragma once

#include <string>

#include "kit/HitZone.h"

namespace platform {
class Model;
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
// A zone with a head-shot sound is a head; a killing hit counts as a head shot (kit::Damage
// decides) when it came from closer than kHeadShotRange. A head-shot kill is counted once in
// the zone's life: while the game asks for bullet time the zone's slow-motion chance becomes 1;
// a draw from 0 to 1 at most that chance starts the player's slow motion for slowMotionTime;
// then the game counts it (OnHeadShotKill).
class BasicHitZone : public HitZone {
 public:
  static constexpr float kDefaultSlowMotionChance = 0.3f;
  static constexpr float kDefaultSlowMotionTime = 1.5f;

  ZoneKind zone = ZoneKind::Chest;
  float multiplier = 1.0f;
  float bodyForce = 0.0f;  // the push of a killing hit through this zone
  // Of a head-shot kill starting the player's slow motion, and for how long (real seconds).
  float slowMotionChance = kDefaultSlowMotionChance;
  float slowMotionTime = kDefaultSlowMotionTime;
  const platform::AudioClip* headShotSound = nullptr;
  // The rigid body this zone moves with; empty: the one its collider is attached to.
  platform::Ref<platform::Rigidbody> body;
  // The visible body the zone follows: at each fixed step its object takes the place and the
  // turn of figure's node named joint, so a shot at what is drawn meets the zone drawn
  // there. With toGround its box reaches from the joint down to the figure's feet (legs that
  // shorten as the figure crouches). Empty: the zone stays where it was built.
  platform::Ref<platform::Model> figure;
  std::string joint;
  bool toGround = false;

  // Takes the multiplier of its zone and the body force from kind.
  void Configure(const EnemyKind& kind);

  [[nodiscard]] bool IsHead() const override { return headShotSound != nullptr; }
  [[nodiscard]] bool HeadShotCounted() const override { return headShotCounted_; }
  [[nodiscard]] platform::Rigidbody* Body() const;

  // Places the zone on its joint now (FixedUpdate does each step).
  void Follow();

  void ApplyDamage(const DamageInfo& hit) override;
  void FixedUpdate() override;
  void CountHeadShot() override;

 protected:
  // Here when the hit came from closer than kHeadShotRange.
  [[nodiscard]] bool CountsAsHeadShot(const DamageInfo& hit) const override;

 private:
  bool headShotCounted_ = false;
  int jointIndex_ = -1;
  const void* jointOf_ = nullptr;  // the model jointIndex_ was found in
};

// The multiplier kind gives zone.
[[nodiscard]] float ZoneMultiplier(const EnemyKind& kind, ZoneKind zone);

}  // namespace kit::basic
