#include "kit/basic/BasicPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "kit/KitWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace kit::basic {

namespace {
// Closer than this the attacker gives no direction worth showing.
constexpr float kMinimumHitDistance = 1e-4f;
}  // namespace

void BasicPlayer::Awake() {
  maximumHitPoints = values.maximumHitPoints;
  hitPoints = maximumHitPoints;
}

double BasicPlayer::Now() const { return GetEngine().GetTime().time; }

void BasicPlayer::ApplyDamage(float amount, platform::Transform* attacker, bool melee) {
  if (IsDead() || restarting || IsInvulnerable()) {
    return;
  }
  // Also refuses NaN; a negative amount would heal.
  if (!(amount > 0.0f)) {
    return;
  }
  hitPoints = std::max(0.0f, hitPoints - amount);

  PlayerHit hit;
  hit.attacker = attacker;
  hit.amount = amount;
  hit.melee = melee;
  hit.time = Now();
  if (attacker) {
    hit.attackerPosition = attacker->Position();
    const glm::vec3 towards = hit.attackerPosition - transform().Position();
    if (glm::length(towards) > kMinimumHitDistance) {
      hit.direction = glm::normalize(towards);
    }
  }
  lastHit_ = hit;

  // Decided before calling out, so a game that reacts by hitting again cannot fail twice.
  const bool dies = IsDead() && !levelFailShown_;
  if (dies) {
    levelFailShown_ = true;
  }
  GetEngine().Get<KitWorld>().GetGame().UpdatePlayerHealth(hitPoints);
  if (dies) {
    Die();
  }
}

void BasicPlayer::Die() {
  // Slow motion ends first: the fail sequence may stop time, and that must stay so.
  StopSlowMotion();
  GetEngine().Get<KitWorld>().GetGame().ShowLevelFail();
}

void BasicPlayer::UpdateHitTime() { hitMarkerTime_ = Now(); }

bool BasicPlayer::HitMarkerVisible() const {
  return hitMarkerTime_ && Now() - *hitMarkerTime_ < values.hitMarkerSeconds;
}

bool BasicPlayer::DamageIndicatorVisible() const {
  return lastHit_ && Now() - lastHit_->time < values.damageIndicatorSeconds;
}

bool BasicPlayer::IsInvulnerable() const { return restarting || Now() < invulnerableUntil_; }

void BasicPlayer::StartSlowMotion(float realSeconds) {
  if (IsDead() || !isActiveAndEnabled() || !std::isfinite(realSeconds) || realSeconds <= 0.0f) {
    return;
  }
  platform::Engine& engine = GetEngine();
  const double now = engine.GetTime().realtimeSinceStartup;
  const double end = now + std::min(realSeconds, kMaxSlowMotionSeconds);
  if (slowMotion_) {
    if (end <= slowMotionEnd_) {
      return;
    }
  } else {
    const float current = engine.GetTime().timeScale;
    if (current <= values.slowMotionScale) {
      return;
    }
    if (!engine.SetTimeScale(values.slowMotionScale)) {
      return;
    }
    scaleFound_ = current;
    scaleSet_ = values.slowMotionScale;
    slowMotion_ = true;
  }
  slowMotionEnd_ = end;
  StopRoutine(slowMotionRoutine_);
  slowMotionRoutine_ = StartRoutine(SlowMotionRoutine(end - now));
}

platform::Routine BasicPlayer::SlowMotionRoutine(double seconds) {
  co_await platform::WaitForSecondsRealtime(seconds);
  slowMotionRoutine_ = {};
  StopSlowMotion();
}

void BasicPlayer::StopSlowMotion() {
  if (!slowMotion_) {
    return;
  }
  slowMotion_ = false;
  StopRoutine(std::exchange(slowMotionRoutine_, {}));
  platform::Engine& engine = GetEngine();
  if (engine.GetTime().timeScale == scaleSet_) {
    engine.SetTimeScale(scaleFound_);
  }
}

void BasicPlayer::Restart() {
  StopSlowMotion();
  StopRoutine(std::exchange(restartRoutine_, {}));
  restarting = true;
  hitPoints = maximumHitPoints;
  levelFailShown_ = false;
  lastHit_.reset();
  hitMarkerTime_.reset();
  restartRoutine_ = StartRoutine(RestartRoutine(values.restartSeconds));
  // An inactive player cannot wait; it comes back at once.
  if (!restartRoutine_) {
    EndRestart();
  }
}

platform::Routine BasicPlayer::RestartRoutine(float seconds) {
  co_await platform::WaitForSeconds(seconds);
  restartRoutine_ = {};
  EndRestart();
}

void BasicPlayer::EndRestart() {
  restarting = false;
  invulnerableUntil_ = Now() + values.invulnerableSeconds;
}

void BasicPlayer::OnDisable() {
  StopSlowMotion();
  // A routine does not outlive its object's activity; finish the restart now so the player
  // is not held once it comes back.
  if (restartRoutine_) {
    StopRoutine(std::exchange(restartRoutine_, {}));
    EndRestart();
  }
}

void BasicPlayer::OnDestroy() { StopSlowMotion(); }

}  // namespace kit::basic
