#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/ui/UiEvent.h"

namespace kit {

class Effects;
class Mover;
class WeaponSet;

// The player character: hit points, its weapons, movement and effects.
class Player : public platform::Component {
 public:
  // 0 to maximumHitPoints; below 1 the player is dead.
  float hitPoints = 100.0f;
  float maximumHitPoints = 100.0f;
  // While set the player takes no input (a restart under way).
  bool restarting = false;
  bool showAmmo = true;

  platform::Ref<WeaponSet> weaponSet;
  platform::Ref<Mover> mover;
  platform::Ref<Effects> effects;

  // Moments the game binds its heads-up reactions to (the crosshair grows while running and
  // hides while zoomed or climbing). The kit invokes each once as the state starts or stops.
  platform::UiEvent<> onStartRun;
  platform::UiEvent<> onStopRun;
  platform::UiEvent<> onStartZoom;
  platform::UiEvent<> onStopZoom;
  platform::UiEvent<> onStartClimb;
  platform::UiEvent<> onStopClimb;

  // Lowers hit points by amount (attacker may be empty); the kit handles the death. Sources
  // of damage call kit::Damage, which hands the player its hits here.
  virtual void ApplyDamage(float amount, platform::Transform* attacker, bool melee) = 0;
  // Shows the hit marker.
  virtual void UpdateHitTime() = 0;
  // Slows game time for realSeconds of real time, then restores it.
  virtual void StartSlowMotion(float realSeconds) = 0;

  [[nodiscard]] bool IsDead() const { return hitPoints < 1.0f; }
};

}  // namespace kit
