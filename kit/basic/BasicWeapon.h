#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "kit/Weapon.h"
#include "kit/basic/WeaponData.h"
#include "platform/engine/Object.h"

namespace platform {
struct AudioClip;
}
namespace kit {
class Input;
}

namespace kit::basic {

class BasicWeaponSet;

// One of our kit's weapons, on its own object under the weapon set, which runs it only while it
// is in hand. Each frame it reads the player's controls through its set: fire (a press in semi
// mode, a hold in automatic), reload, fire mode and zoom.
//
// A hitscan shot casts a ray per pellet from the view camera along its forward, strayed within
// the current spread, against the hit layers; the first collider it meets takes the damage
// through Damage as a Shot. A projectile weapon launches a round (LaunchProjectile) instead. Every
// shot kicks the look, plays the shot sound and takes a round from the magazine, or straight from
// the reserve when the weapon has no magazine. An empty magazine reloads by itself once the
// fire interval has passed. A reload that loads fewer rounds than the magazine holds goes on
// step by step, and a shot with rounds loaded breaks it off. Putting the weapon away cancels
// a reload and zooms out.
//
// The game's rules (BasicWeaponRules.h): the set applies the shop's upgrades when it makes the
// weapon (ApplyUpgrades), and the stored capacity is taken again when the weapon starts. While
// the auto-shoot signal is up the weapon treats fire as held for that frame (a semi weapon
// takes each signal as one pull). The reload control reloads only when not reloading, the
// magazine is not full, more than the fire interval has passed since the last shot and fire
// is not held; an empty weapon then first buys bullets with the saved cash. Each throw of the
// weapon named kGrenadeName saves one grenade fewer and has the game redraw its texts.
class BasicWeapon : public kit::Weapon {
 public:
  // Where a player's tracer starts to show, ahead of the camera.
  static constexpr float kTracerStart = 1.0f;
  static constexpr float kScopedTracerStart = 12.0f;
  // Where the muzzle is from the eye: ahead along the shot, to the right and down.
  static constexpr float kMuzzleAhead = 0.6f;
  static constexpr float kMuzzleRight = 0.18f;
  static constexpr float kMuzzleDown = 0.12f;

  // The weapon's numbers, copied from its data by Setup and read at every shot and reload, so a
  // rule applied after Setup (an upgrade) changes the weapon from then on.
  int weaponNumber = 0;
  int damage = 0;
  float fireInterval = 0.1f;
  float spread = 0.0f;  // base spread, before movement, crouching and zoom
  int magazineSize = 0;
  int reloadAmount = 0;
  int maximumReserve = 0;
  FireMode fireMode = FireMode::Semi;

  // Takes data as this weapon's: the numbers above, a full magazine and the data's reserve.
  void Setup(const WeaponData& data);
  // The upgrades saved for weaponNumber on top of the authored numbers; a stored capacity
  // becomes the magazine size and reload amount, and fills the magazine.
  void ApplyUpgrades();
  [[nodiscard]] const WeaponData& Data() const { return data_; }

  // One shot now, if the fire interval has passed and a round is loaded. An empty magazine
  // starts a reload instead. True when it fired.
  bool Fire();
  // Starts a reload if the magazine is not full and the reserve has rounds; true when it did.
  bool StartReload();
  // The next zoom step, or back out after the last one.
  void StepZoom();
  // steps zoom steps in (out when negative), held between no zoom and the last step.
  void StepZoomBy(int steps);
  // Out of any zoom step, the field of view restored.
  void ZoomOut();
  // Between semi and automatic, where the data allows both.
  void ToggleFireMode();

  [[nodiscard]] bool IsReloading() const { return reloading_; }
  // The game time of the last shot, none before the first.
  [[nodiscard]] std::optional<double> LastShotTime() const { return lastShotTime_; }
  // How far the reload step under way has come, 0 to 1; 0 when not reloading.
  [[nodiscard]] float ReloadProgress() const;
  [[nodiscard]] bool IsZoomed() const { return zoomStep_ > 0; }
  // 0 when not zoomed, else 1 to the number of zoom steps.
  [[nodiscard]] int ZoomStep() const { return zoomStep_; }
  // The spread a shot would have now, with the player's movement, stance and zoom.
  [[nodiscard]] float CurrentSpread() const;
  [[nodiscard]] bool IsProjectileWeapon() const { return data_.projectile.has_value(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  [[nodiscard]] BasicWeaponSet* Set() const { return set_.Get(); }
  void AdvanceReload(double now);
  void ReloadPressed(const Input& controls, double now);
  // Raises fire for this frame while the auto-shoot signal is up; whether it did.
  bool TakeAutoShoot(Input& controls);
  // Gives the controls back the fire hold they had before TakeAutoShoot.
  void ReleaseAutoShoot();
  void TakeCapacity(int capacity);
  void ShootRay(glm::vec3 origin, glm::vec3 direction);
  void Launch(glm::vec3 origin, glm::vec3 direction, glm::vec3 up);
  [[nodiscard]] glm::vec3 Stray(glm::vec3 forward, glm::vec3 right, glm::vec3 up, float cone);
  void Play(const std::string& clipName, const platform::AudioClip*& cached, bool& looked);

  WeaponData data_;
  platform::Ref<BasicWeaponSet> set_;
  double nextFireTime_ = 0.0;
  std::optional<double> lastShotTime_;
  platform::Ref<Input> autoShootInput_;  // the controls whose fire this frame's signal raised
  bool heldBeforeAutoShoot_ = false;
  double reloadDoneTime_ = 0.0;
  bool reloading_ = false;
  int zoomStep_ = 0;
  const platform::AudioClip* fireClip_ = nullptr;  // owned by the Audio system
  const platform::AudioClip* reloadClip_ = nullptr;
  const platform::AudioClip* launchClip_ = nullptr;
  bool fireClipLooked_ = false;
  bool launchClipLooked_ = false;
  bool reloadClipLooked_ = false;
};

}  // namespace kit::basic
