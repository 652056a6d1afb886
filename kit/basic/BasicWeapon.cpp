/*
 * Runs one player weapon: each frame it advances the reload, applies the player's input and, when
 * a shot is due, sends out rays or a projectile. The round count, the reload timer and the next
 * allowed shot time together decide whether a pull fires, starts a reload or does nothing. Camera,
 * input, audio and recoil are reached through the weapon set found above this object in Awake, and
 * without that set no shot leaves. Setup has to fill in the data before the rest is used. An
 * auto-shoot signal works by holding the input's fire button down between Update and LateUpdate.
 */
#include "kit/basic/BasicWeapon.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "kit/Damage.h"
#include "kit/Effects.h"
#include "kit/EnemyHealth.h"
#include "kit/HitZone.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "kit/basic/BasicWeaponRules.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/Projectile.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace kit::basic {

void BasicWeapon::Setup(const WeaponData& data) {
  data_ = data;
  weaponNumber = data.id;
  damage = data.damage;
  fireInterval = data.fireInterval;
  spread = data.spread.base;
  magazineSize = data.magazine;
  reloadAmount = data.reloadAmount;
  maximumReserve = data.maxReserve;
  fireMode = data.fireModes.empty() ? FireMode::Semi : data.fireModes.front();
  bulletsInMagazine = data.magazine;
  reserveBullets = data.reserve;
  nextFireTime_ = 0.0;
  lastShotTime_.reset();
  reloading_ = false;
  zoomStep_ = 0;
}

void BasicWeapon::ApplyUpgrades() {
  // Works from the figures in data_, not from the live fields, so applying upgrades twice gives
  // the same damage, interval and spread instead of stacking them.
  const UpgradedNumbers numbers =
      Upgrade(data_.damage, data_.fireInterval, data_.spread.base, ReadUpgrades(weaponNumber));
  damage = numbers.damage;
  fireInterval = numbers.fireInterval;
  spread = numbers.spread;
  if (numbers.magazine) {
    TakeCapacity(*numbers.magazine);
  }
}

void BasicWeapon::TakeCapacity(int capacity) {
  // With reloadAmount equal to the magazine size, AdvanceReload no longer loads step by step: one
  // reload fills the whole magazine. The bullets given here are not taken from the reserve.
  magazineSize = reloadAmount = capacity;
  bulletsInMagazine = capacity;
}

void BasicWeapon::Awake() { set_ = gameObject().GetComponentInParent<BasicWeaponSet>(); }

void BasicWeapon::Start() {
  // The shop may have changed the capacity since the set made this weapon.
  if (const std::optional<int> capacity = ReadCapacity(weaponNumber)) {
    TakeCapacity(*capacity);
  }
}

void BasicWeapon::OnDisable() {
  ReleaseAutoShoot();
  // A reload cut short here costs nothing, since rounds leave the reserve only when AdvanceReload
  // completes a step.
  reloading_ = false;
  if (IsZoomed()) {
    ZoomOut();
  }
}

void BasicWeapon::Update() {
  const double now = GetEngine().GetTime().time;
  // Comes before the input so that rounds due this frame are already loaded when Fire looks at the
  // magazine.
  AdvanceReload(now);
  if (const BasicWeaponSet* set = Set(); set && set->ActiveInput()) {
    Input& controls = *set->GetInput();
    // Must run before the fire and reload checks: it sets fireHold, which drives automatic fire
    // below and makes ReloadPressed refuse.
    const bool autoPull = TakeAutoShoot(controls);
    if (controls.fireModePress) {
      ToggleFireMode();
    }
    if (controls.zoomPress) {
      StepZoom();
    }
    if (controls.reloadPress) {
      ReloadPressed(controls, now);
    }
    const bool wantsFire = fireMode == FireMode::Auto ? controls.fireHold || controls.firePress
                                                      : controls.firePress || autoPull;
    if (wantsFire) {
      Fire();
    }
  }
  // Stands outside the input check, so an empty magazine reloads even while the set takes no
  // input, though not before the last shot's interval has passed.
  if (magazineSize > 0 && bulletsInMagazine <= 0 && !reloading_ && now >= nextFireTime_) {
    StartReload();
  }
}

void BasicWeapon::LateUpdate() { ReleaseAutoShoot(); }

bool BasicWeapon::TakeAutoShoot(Input& controls) {
  if (!AutoShootSignal(GetEngine())) {
    return false;
  }
  const bool held = controls.fireHold;
  // The player's own hold is saved only on the first take; a second one before the release would
  // otherwise save the forced value and leave the button stuck down.
  if (!autoShootInput_) {
    heldBeforeAutoShoot_ = held;
  }
  autoShootInput_ = controls;
  controls.fireHold = true;
  // Held by the player already, the signal adds no pull of its own.
  return !held;
}

void BasicWeapon::ReleaseAutoShoot() {
  if (Input* controls = autoShootInput_.Get()) {
    controls->fireHold = heldBeforeAutoShoot_;
  }
  autoShootInput_ = nullptr;
}

void BasicWeapon::ReloadPressed(const Input& controls, double now) {
  if (reloading_ || magazineSize <= 0 || bulletsInMagazine >= magazineSize || controls.fireHold) {
    return;
  }
  // More than a full interval must have passed: with 0.5 s and a shot at 10.0, a press at 10.5 is
  // refused and one at 10.6 goes on.
  if (lastShotTime_ && !(now - *lastShotTime_ > fireInterval)) {
    return;
  }
  // Ammunition is bought only when the reserve is empty. If nothing is bought, StartReload finds
  // the reserve still empty and refuses.
  if (reserveBullets <= 0) {
    reserveBullets += BuyAmmunition(weaponNumber);
  }
  StartReload();
}

void BasicWeapon::AdvanceReload(double now) {
  if (!reloading_ || now < reloadDoneTime_) {
    return;
  }
  // The smallest of the three limits wins: a full-magazine reload of 30 with 12 left and 10 in
  // reserve loads 10, giving 22 and 0. The outer max keeps an overfull magazine from handing
  // rounds back.
  const int loaded =
      std::max(0, std::min({reloadAmount, magazineSize - bulletsInMagazine, reserveBullets}));
  bulletsInMagazine += loaded;
  reserveBullets -= loaded;
  const bool stepByStep = reloadAmount < magazineSize;
  if (stepByStep && loaded > 0 && bulletsInMagazine < magazineSize && reserveBullets > 0) {
    // Counted from the time the step was due, not from now, so slow frames do not stretch the
    // reload: due at 2.0 with 0.5 s steps and seen at 2.25, the next is due at 2.5.
    reloadDoneTime_ += data_.reloadTime;
    return;
  }
  reloading_ = false;
}

// Only starts the timer; the rounds move later in AdvanceReload. The sound plays once here, not
// again for each step of a step-by-step reload. Returns false when nothing was started.
bool BasicWeapon::StartReload() {
  if (magazineSize <= 0 || reloading_ || bulletsInMagazine >= magazineSize || reserveBullets <= 0) {
    return false;
  }
  reloading_ = true;
  reloadDoneTime_ = GetEngine().GetTime().time + data_.reloadTime;
  Play(data_.reloadSound, reloadClip_, reloadClipLooked_);
  return true;
}

// Returns true only when a shot left. The interval is checked before any count is touched, so a
// pull that comes too early changes nothing.
bool BasicWeapon::Fire() {
  BasicWeaponSet* set = Set();
  if (!set) {
    return false;
  }
  platform::Engine& engine = GetEngine();
  const double now = engine.GetTime().time;
  if (now < nextFireTime_) {
    return false;
  }
  if (magazineSize > 0) {
    if (bulletsInMagazine <= 0) {
      StartReload();
      return false;
    }
    // A whole-magazine reload blocks the shot, while a step-by-step one is broken off by it and
    // keeps the rounds loaded so far.
    if (reloading_) {
      if (reloadAmount >= magazineSize) {
        return false;
      }
      reloading_ = false;
    }
    --bulletsInMagazine;
  } else {
    // A weapon without a magazine never reloads and feeds straight from the reserve.
    if (reserveBullets <= 0) {
      return false;
    }
    --reserveBullets;
  }
  // Counted from this frame, so lost time is not caught up: an interval of 0.1 s at 0.04 s frames
  // fires every third frame, 0.12 s apart.
  nextFireTime_ = now + fireInterval;
  lastShotTime_ = now;

  const platform::Camera* camera = set->GetCamera();
  const platform::Transform& view = camera ? camera->transform() : set->transform();
  const glm::vec3 origin = view.Position();
  const glm::vec3 forward = view.Forward();
  const glm::vec3 right = view.Right();
  const glm::vec3 up = view.Up();
  const float cone = CurrentSpread();
  if (IsProjectileWeapon()) {
    Launch(origin, Stray(forward, right, up, cone), up);
  } else {
    for (int pellet = 0; pellet < std::max(data_.pellets, 1); ++pellet) {
      ShootRay(origin, Stray(forward, right, up, cone));
    }
  }
  const float yaw = data_.recoil.yaw;
  // The sideways kick falls evenly on either side: a yaw of 0.5 gives anything from -0.5 to 0.5.
  set->AddRecoil(data_.recoil.pitch, yaw > 0.0f ? engine.GetRandom().Range(-yaw, yaw) : 0.0f);
  Play(data_.fireSound, fireClip_, fireClipLooked_);
  if (data_.name == kGrenadeName) {
    SpendSavedGrenade();
    engine.Get<KitWorld>().GetGame().UpdateText();
  }
  return true;
}

// Expects unit vectors at right angles. The cone is the largest sideways offset at distance 1, so
// 0.1 lets a shot stray up to 10 cm per metre, about 5.7 degrees. A cone of zero, below zero or
// NaN leaves the aim exact.
glm::vec3 BasicWeapon::Stray(glm::vec3 forward, glm::vec3 right, glm::vec3 up, float cone) {
  if (!(cone > 0.0f)) {
    return forward;
  }
  platform::Random& random = GetEngine().GetRandom();
  // Even over the disc: the square root keeps the middle from crowding.
  const float angle = random.Range(0.0f, glm::two_pi<float>());
  const float reach = cone * std::sqrt(random.value());
  return glm::normalize(forward + right * (reach * std::cos(angle)) +
                        up * (reach * std::sin(angle)));
}

// Uses the set unchecked, relying on Fire having found it.
void BasicWeapon::ShootRay(glm::vec3 origin, glm::vec3 direction) {
  BasicWeaponSet& set = *Set();
  const platform::Ref<Player> player = set.GetPlayer();
  Effects* effects = player ? player->effects.Get() : nullptr;
  const auto hit = GetEngine().Get<platform::Physics>().Raycast(
      origin, direction, data_.range, data_.hitMask, platform::QueryTriggerInteraction::Ignore);
  if (effects) {
    // Flash and tracer leave the muzzle, below and right of the eye, so the tracer is seen
    // running to where the shot lands rather than end on.
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction);
    // Aiming straight up or down makes the cross product zero, which cannot be normalized, so the
    // world's x axis is used instead.
    const glm::vec3 right = glm::length(side) > 0.0f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    const glm::vec3 muzzle = origin + direction * kMuzzleAhead + right * kMuzzleRight -
                             glm::cross(direction, right) * kMuzzleDown;
    const glm::vec3 lands = hit ? hit->point : origin + direction * data_.range;
    effects->MuzzleFlash(muzzle, true);
    // Through a scope the near part would fill the narrow view: the tracer shows further out.
    effects->Tracer(lands - muzzle, muzzle, IsZoomed() ? kScopedTracerStart : kTracerStart, 0.0f,
                    true);
  }
  if (!hit || !hit->collider) {
    return;
  }
  platform::Collider& collider = *hit->collider;
  const platform::GameObject& struck = collider.gameObject();
  const bool enemy = struck.GetComponent<HitZone>() || struck.GetComponentInParent<EnemyHealth>();
  if (effects) {
    effects->Impact(&collider, hit->point, false, false, hit->normal);
  }

  DamageInfo info;
  info.kind = DamageKind::Shot;
  // Each pellet carries the full damage, not a share of it: 8 pellets at 10 ask for up to 80.
  info.amount = static_cast<float>(damage);
  info.point = hit->point;
  info.attackDirection = direction;
  info.attackerPosition = origin;
  info.attacker = set.AttackerTransform();
  info.byPlayer = true;
  info.sniper = data_.sniper;
  info.hitBody = hit->rigidbody();
  info.bodyForce = data_.bodyForce;
  // An enemy's body takes its push when it falls; anything else loose is pushed at once.
  if (platform::Rigidbody* body = hit->rigidbody();
      body && !enemy && !body->isKinematic && data_.bodyForce > 0.0f) {
    body->AddForceAtPosition(direction * data_.bodyForce, hit->point, platform::ForceMode::Impulse);
  }
  if (Damage(collider, info).enemy && player) {
    player->UpdateHitTime();
  }
}

// Needs data_.projectile to be set and the set to exist; neither is checked here.
void BasicWeapon::Launch(glm::vec3 origin, glm::vec3 direction, glm::vec3 up) {
  BasicWeaponSet& set = *Set();
  const ProjectileData& flight = *data_.projectile;
  const float lift = glm::radians(flight.lift);
  // Tilts the aim upwards by the lift: level aim at 30 degrees and speed 20 leaves at about 17.3
  // forward and 10 up. Normalizing keeps the speed exact when the strayed direction is not square
  // to up.
  const glm::vec3 aim = glm::normalize(direction * std::cos(lift) + up * std::sin(lift));
  ProjectileShot shot;
  shot.position = origin;
  shot.velocity = aim * flight.speed;
  shot.flight = flight;
  shot.blast = data_.blast.value_or(BlastData{});
  shot.directDamage = static_cast<float>(damage);
  shot.hitMask = data_.hitMask;
  shot.attacker = set.AttackerTransform();
  shot.byPlayer = true;
  if (const Player* player = set.GetPlayer()) {
    shot.effects = player->effects;
  }
  LaunchProjectile(GetEngine(), shot);
  Play(flight.launchSound, launchClip_, launchClipLooked_);
}

// The factors multiply: a spread of 0.04 with move 0.5 at full stick, then crouch 0.5 and zoom
// 0.5, goes 0.06, 0.03, 0.015.
float BasicWeapon::CurrentSpread() const {
  float cone = spread;
  if (const BasicWeaponSet* set = Set()) {
    if (const Input* controls = set->GetInput()) {
      // Capped at 1 so that moving diagonally, where (1, 1) has length 1.41, widens the cone no
      // more than moving straight.
      const float moving = std::min(1.0f, glm::length(glm::vec2(controls->moveX, controls->moveY)));
      cone *= 1.0f + data_.spread.move * moving;
    }
    if (const Mover* mover = set->GetMover(); mover && (mover->crouched || mover->prone)) {
      cone *= data_.spread.crouch;
    }
  }
  if (IsZoomed()) {
    cone *= data_.spread.zoom;
  }
  return cone;
}

void BasicWeapon::StepZoom() {
  const int steps = static_cast<int>(data_.zoomFov.size());
  if (steps == 0) {
    return;
  }
  // Step 0 is unzoomed and step n uses zoomFov[n - 1], so two zoom levels cycle 0, 1, 2, 0.
  zoomStep_ = (zoomStep_ + 1) % (steps + 1);
  if (zoomStep_ == 0) {
    ZoomOut();
    return;
  }
  if (BasicWeaponSet* set = Set()) {
    set->SetFieldOfView(data_.zoomFov[static_cast<std::size_t>(zoomStep_ - 1)]);
  }
}

// Runs from 0 to 1, e.g. 0.75 with 0.5 s left of 2 s. In a step-by-step reload it starts over with
// each step.
float BasicWeapon::ReloadProgress() const {
  if (!reloading_ || !(data_.reloadTime > 0.0f)) {
    return 0.0f;
  }
  const double left = reloadDoneTime_ - GetEngine().GetTime().time;
  return std::clamp(1.0f - static_cast<float>(left / data_.reloadTime), 0.0f, 1.0f);
}

// Unlike StepZoom this stops at both ends instead of wrapping round.
void BasicWeapon::StepZoomBy(int steps) {
  const int next = std::clamp(zoomStep_ + steps, 0, static_cast<int>(data_.zoomFov.size()));
  if (next == zoomStep_) {
    return;
  }
  if (next == 0) {
    ZoomOut();
    return;
  }
  zoomStep_ = next;
  if (BasicWeaponSet* set = Set()) {
    set->SetFieldOfView(data_.zoomFov[static_cast<std::size_t>(zoomStep_ - 1)]);
  }
}

void BasicWeapon::ZoomOut() {
  zoomStep_ = 0;
  if (BasicWeaponSet* set = Set()) {
    set->SetFieldOfView(set->defaultFieldOfView);
  }
}

void BasicWeapon::ToggleFireMode() {
  if (!data_.HasFireMode(FireMode::Semi) || !data_.HasFireMode(FireMode::Auto)) {
    return;
  }
  fireMode = fireMode == FireMode::Auto ? FireMode::Semi : FireMode::Auto;
}

// The cached clip and its flag belong to one sound: each clip name needs its own pair, because
// once looked is set the name is not consulted again.
void BasicWeapon::Play(const std::string& clipName, const platform::AudioClip*& cached,
                       bool& looked) {
  if (clipName.empty()) {
    return;
  }
  // Looked up once: a missing clip is logged the first time, not at every shot.
  if (!looked) {
    cached = GetEngine().Get<platform::Audio>().Clip(clipName);
    looked = true;
  }
  const BasicWeaponSet* set = Set();
  platform::AudioSource* source = set ? set->GetAudio() : nullptr;
  if (cached && source && source->isActiveAndEnabled()) {
    source->PlayOneShot(cached);
  }
}

}  // namespace kit::basic
