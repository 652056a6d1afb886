#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "kit/Player.h"
#include "kit/basic/PlayerData.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace kit::basic {

// The last hit the player took, for a damage-direction indicator.
struct PlayerHit {
  platform::Ref<platform::Transform> attacker;  // empty when none was given or it is gone
  glm::vec3 attackerPosition{0.0f};             // where the attacker stood when it hit
  glm::vec3 direction{0.0f};  // unit vector from the player towards the attacker, or zero
  float amount = 0.0f;
  bool melee = false;
  double time = 0.0;  // game time of the hit
};

// Our kit's player: hit points and death, the window after a restart, the hit marker and the
// slow-motion effect. Its values come from assets/kit/player.json (PlayerValues).
//
// While dead or restarting the player takes no input: the kit's look, movement and weapons
// check AcceptsInput() (or IsDead() and restarting through kit::Player) before acting.
class BasicPlayer : public kit::Player {
 public:
  explicit BasicPlayer(PlayerValues playerValues = {}) : values(playerValues) {}

  PlayerValues values;

  // Ignored while dead, restarting or invulnerable, and for an amount that is not above 0.
  // Otherwise lowers hit points (not below 0), keeps the hit for the indicator, tells the
  // game the hit points left, and below 1 the player dies: slow motion ends and the game's
  // fail sequence starts, once.
  void ApplyDamage(float amount, platform::Transform* attacker, bool melee) override;
  // Lights the hit marker for values.hitMarkerSeconds of game time from now.
  void UpdateHitTime() override;
  // Sets the time scale to values.slowMotionScale for realSeconds of real time (at most
  // kMaxSlowMotionSeconds), then puts back the scale it found. A call while it runs extends it
  // (the scale found first is kept).
  // Nothing happens while dead, inactive, or when time already runs no faster than the slow
  // scale (a pause stays a pause).
  void StartSlowMotion(float realSeconds) override;
  static constexpr float kMaxSlowMotionSeconds = 3.0f;

  // Back to life: restarting for values.restartSeconds, hit points refilled, then
  // invulnerable for values.invulnerableSeconds. Ends any slow motion. The game hears of
  // drops only, so the refill is not reported.
  void Restart();
  // Ends the slow-motion effect now. The scale found is put back only if the slow scale is
  // still in force: a scale someone else set meanwhile (a pause, the fail sequence) stays.
  void StopSlowMotion();

  [[nodiscard]] bool AcceptsInput() const { return !IsDead() && !restarting; }
  // Restarting, or within the window after a restart.
  [[nodiscard]] bool IsInvulnerable() const;
  [[nodiscard]] bool IsSlowMotion() const { return slowMotion_; }
  [[nodiscard]] bool HitMarkerVisible() const;
  [[nodiscard]] bool DamageIndicatorVisible() const;
  [[nodiscard]] const std::optional<PlayerHit>& LastHit() const { return lastHit_; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  platform::Routine SlowMotionRoutine(double seconds);
  platform::Routine RestartRoutine(float seconds);
  [[nodiscard]] double Now() const;
  void Die();
  void EndRestart();

  bool levelFailShown_ = false;
  std::optional<double> hitMarkerTime_;
  double invulnerableUntil_ = 0.0;
  std::optional<PlayerHit> lastHit_;

  bool slowMotion_ = false;
  float scaleFound_ = 1.0f;     // the time scale before slow motion began
  float scaleSet_ = 1.0f;       // the slow scale this effect set
  double slowMotionEnd_ = 0.0;  // real time
  platform::RoutineHandle slowMotionRoutine_;
  platform::RoutineHandle restartRoutine_;
};

}  // namespace kit::basic
