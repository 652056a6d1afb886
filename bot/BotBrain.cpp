#include "bot/BotBrain.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace bot {

namespace {

// The scan sweeps this far either side of where it began, at this share of the turn rate,
// looking this many degrees below the horizon.
constexpr float kScanHalfWidth = 70.0f;
constexpr float kScanShare = 0.35f;
constexpr float kScanPitch = -2.0f;
// Every other sweep looks this far down instead, for figures close under the position.
constexpr float kScanPitchNear = -28.0f;
// A damage arrow turns the view at this share of the turn rate.
constexpr float kArrowShare = 0.8f;
// After this long without a target it zooms back out to scan.
constexpr float kUnzoomAfter = 1.2f;
constexpr float kReloadCooldown = 1.5f;
// The crosshair counts as on the point within this share of the zone's apparent radius.
constexpr float kOnPoint = 0.35f;
// The chest's half height as a share of the whole figure.
constexpr float kBodyShare = 0.14f;
// Measured look scales outside this range are disturbances (a kick, a zoom easing).
constexpr float kMinLookScale = 0.02f;
constexpr float kMaxLookScale = 50.0f;
constexpr float kLookScaleBlend = 0.3f;
// Look deltas smaller than this tell too little to measure the scale by.
constexpr float kMeasurableLook = 0.05f;
constexpr float kDefaultFieldOfView = 60.0f;

float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }

float ShareToDegrees(float share, float fieldOfView) {
  return glm::degrees(std::atan(2.0f * share * std::tan(glm::radians(fieldOfView) * 0.5f)));
}

}  // namespace

BotBrain::BotBrain(const SkillValues& skill, std::uint64_t seed) : skill_(skill), random_(seed) {}

const char* BotBrain::DoingName() const {
  switch (doing_) {
    case Doing::Scan:
      return "scan";
    case Doing::React:
      return "react";
    case Doing::Aim:
      return "aim";
    case Doing::Reload:
      return "reload";
    case Doing::Cover:
      return "cover";
    case Doing::Grenade:
      return "grenade";
  }
  return "scan";
}

glm::vec2 BotBrain::AngleTo(glm::vec2 viewport, float fieldOfView, float aspect) {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec2 centred = viewport * 2.0f - 1.0f;
  return {glm::degrees(std::atan(centred.x * tanHalf * aspect)),
          glm::degrees(std::atan(centred.y * tanHalf))};
}

glm::vec2 BotBrain::LimitTurn(glm::vec2 wanted, float dt, float fieldOfView) const {
  // A thumb moves the same share of the screen at any zoom, so the rate narrows with the view.
  const float zoom = std::tan(glm::radians(fieldOfView) * 0.5f) /
                     std::tan(glm::radians(kDefaultFieldOfView) * 0.5f);
  const float most = skill_.turnRate * std::min(1.0f, zoom) * dt;
  const float length = glm::length(wanted);
  return length > most && length > 0.0f ? wanted * (most / length) : wanted;
}

float BotBrain::HeadDegrees(const Sighting& seen, float fieldOfView) {
  return ShareToDegrees(seen.headRadius, fieldOfView);
}

bool BotBrain::HeadWithinReach(const Sighting& seen, float fieldOfView, bool wantHeadShots) const {
  const float head = HeadDegrees(seen, fieldOfView);
  const float spread = narrowestView_ <= kScopeFieldOfView ? kScopeSpread : kOpenSightSpread;
  const float smallest = wantHeadShots ? kSmallestHead : spread * kHeadShare;
  return seen.headClear && head >= smallest && head >= skill_.aimNoise * kHeadMargin;
}

bool BotBrain::LooksAlive(const Sighting& seen) {
  return seen.plate || (seen.height > 0.0f && seen.head.y - seen.body.y > kUpright * seen.height);
}

int BotBrain::PickTarget(const View& view) const {
  int best = -1;
  for (std::size_t i = 0; i < view.enemies.size(); ++i) {
    const Sighting& seen = view.enemies[i];
    if (!LooksAlive(seen)) {
      continue;
    }
    if (target_ && seen.figure == target_) {
      return static_cast<int>(i);
    }
    if (best < 0 || seen.height > view.enemies[static_cast<std::size_t>(best)].height) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::optional<glm::vec2> BotBrain::GroupFor(const View& view) {
  if (view.grenades <= 0) {
    return std::nullopt;
  }
  glm::vec2 sum{0.0f};
  int count = 0;
  for (const Sighting& seen : view.enemies) {
    if (LooksAlive(seen) && seen.bodyClear && seen.height >= kGrenadeNear) {
      sum += seen.body;
      ++count;
    }
  }
  if (count < kGroupSize) {
    return std::nullopt;
  }
  const glm::vec2 middle = sum / static_cast<float>(count);
  int close = 0;
  for (const Sighting& seen : view.enemies) {
    if (LooksAlive(seen) && seen.bodyClear && seen.height >= kGrenadeNear &&
        glm::distance(seen.body, middle) <= kGroupRadius) {
      ++close;
    }
  }
  return close >= kGroupSize ? std::optional<glm::vec2>(middle) : std::nullopt;
}

bool BotBrain::Throw(const View& view, float dt, Controls& controls) {
  if (grenadeStep_ == 0) {
    const std::optional<glm::vec2> group = GroupFor(view);
    if (!group || reactionLeft_ > 0.0f) {
      return false;
    }
    controls.selectGrenade = true;
    grenadeStep_ = 1;
    sinceGrenadeStep_ = 0.0f;
  }
  sinceGrenadeStep_ += dt;
  doing_ = Doing::Grenade;
  if (const std::optional<glm::vec2> group = GroupFor(view)) {
    const glm::vec2 error =
        AngleTo(*group, view.fieldOfView, view.aspect) - glm::vec2(0.0f, kGrenadeLob);
    controls.look = ToLook(LimitTurn(error * kAimGain, dt, view.fieldOfView));
  }
  if (sinceGrenadeStep_ < kGrenadeStepSeconds) {
    return true;
  }
  if (grenadeStep_ == 1 && !GroupFor(view)) {
    // The group went out of sight before the throw: keep the grenade.
    controls.switchWeapon = true;
    grenadeStep_ = 0;
    return true;
  }
  if (grenadeStep_ == 1) {
    controls.fire = true;
    grenadeStep_ = 2;
    sinceGrenadeStep_ = 0.0f;
    return true;
  }
  // Thrown: the carried weapon again.
  controls.switchWeapon = true;
  grenadeStep_ = 0;
  return true;
}

void BotBrain::DrawNoise() {
  const float angle = random_.Range(0.0f, glm::two_pi<float>());
  const float reach = skill_.aimNoise * std::sqrt(random_.value());
  noise_ = {reach * std::cos(angle), reach * std::sin(angle)};
  sinceNoise_ = 0.0f;
}

void BotBrain::LearnLookScale(const View& view) {
  const glm::vec2 now{view.yaw, view.pitch};
  if (haveLastView_ && std::fabs(lastLook_.x) >= kMeasurableLook) {
    const float measured = Wrap(now.x - lastView_.x) / lastLook_.x;
    if (measured >= kMinLookScale && measured <= kMaxLookScale) {
      lookScale_ += (measured - lookScale_) * kLookScaleBlend;
    }
  }
  lastView_ = now;
  haveLastView_ = true;
}

glm::vec2 BotBrain::Scan(const View& view, float dt) {
  if (!haveScanYaw_) {
    scanYaw_ = view.yaw;
    haveScanYaw_ = true;
  }
  if (view.damageArrows > 0) {
    // Towards the shooter the arrow points at; one pointing down is behind: turn about.
    const float angle = glm::radians(view.damageArrowAngle);
    glm::vec2 way{std::cos(angle), std::sin(angle)};
    if (way.y < -0.7f) {
      way = {1.0f, 0.0f};
    }
    scanYaw_ = view.yaw;
    return way * (skill_.turnRate * kArrowShare * dt);
  }
  const float offset = Wrap(view.yaw - scanYaw_);
  if (offset > kScanHalfWidth && scanDirection_ > 0.0f) {
    scanDirection_ = -1.0f;
    scanNear_ = !scanNear_;
  } else if (offset < -kScanHalfWidth && scanDirection_ < 0.0f) {
    scanDirection_ = 1.0f;
    scanNear_ = !scanNear_;
  }
  const float pitch = scanNear_ ? kScanPitchNear : kScanPitch;
  return {scanDirection_ * skill_.turnRate * kScanShare * dt, pitch - view.pitch};
}

Controls BotBrain::Think(const View& view, float dt) {
  Controls controls;
  wantsBreath_ = false;
  if (view.inMission && !view.won && !view.lost) {
    Decide(view, dt, controls);
  }
  Breathe(wantsBreath_, dt, controls);
  // The look scale is measured against what this frame writes.
  lastLook_ = controls.look;
  return controls;
}

void BotBrain::Decide(const View& view, float dt, Controls& controls) {
  sinceFire_ += dt;
  sinceZoom_ += dt;
  sinceTap_ += dt;
  sinceReload_ += dt;
  LearnLookScale(view);
  FollowZoom(view);
  LookAfterSelf(view, controls);
  NoteShotsAndKills(view);
  const bool switching = ChooseWeapon(view, dt, controls);
  // A grenade in hand goes on to its throw, or back to the weapon, whether or not its target
  // is still in view: left in hand it would read as an empty weapon waiting for a reload.
  if (grenadeStep_ != 0) {
    Throw(view, dt, controls);
    return;
  }
  const bool empty = ReloadWhenDue(view, controls);
  const bool crouchedBefore = TakeStance(empty, dt, controls);
  const int index = PickTarget(view);
  if (index < 0) {
    SearchWithoutTarget(view, dt, empty, crouchedBefore, controls);
    return;
  }
  Engage(view.enemies[static_cast<std::size_t>(index)], view, dt, empty, switching, controls);
}

void BotBrain::Breathe(bool wanted, float dt, Controls& controls) {
  breatheLeft_ = std::max(0.0f, breatheLeft_ - dt);
  if (holdingBreath_) {
    breathHeld_ += dt;
    if (!wanted || breathHeld_ >= kHoldBreathSeconds) {
      holdingBreath_ = false;
      breatheLeft_ = kBreatheSeconds;
    }
  } else if (wanted && breatheLeft_ <= 0.0f) {
    holdingBreath_ = true;
    breathHeld_ = 0.0f;
  }
  controls.holdBreath = holdingBreath_;
}

void BotBrain::FollowZoom(const View& view) {
  widestView_ = std::max(widestView_, view.fieldOfView);
  narrowestView_ = std::min(narrowestView_, view.fieldOfView);
  if (pressedZoom_ && sinceZoom_ >= kZoomSettleSeconds) {
    pressedZoom_ = false;
    if (!Zoomed(view) && zoomSteps_ > 0) {
      // That press went round to no zoom (or a weapon without one did not zoom at all).
      maxZoomSteps_ = zoomSteps_ - 1;
      zoomSteps_ = 0;
    }
  }

  if (!pressedZoom_ && !Zoomed(view)) {
    // The view is wide again without a press of its own (a reload or a switch ends the zoom).
    zoomSteps_ = 0;
  }
}

void BotBrain::LookAfterSelf(const View& view, Controls& controls) {
  if (lastHealth_ >= 0 && view.health >= 0 && view.health < lastHealth_) {
    coverLeft_ = kCoverSeconds;
  }
  lastHealth_ = view.health;
  if (view.health >= 0 && view.health <= kHealAt && view.healthKits > 0 &&
      sinceTap_ >= kTapCooldownSeconds) {
    controls.healthKit = true;
    sinceTap_ = 0.0f;
  }
  // Auto-shoot fires the moment the line of fire meets a figure, which beats a press at any
  // point of the body; it gives up the choice of the head, worth keeping only where the level
  // asks for head shots, the weapon has a scope to take them and the skill goes for them.
  const bool wantsAutoShoot = !(view.headShotObjective && narrowestView_ <= kScopeFieldOfView &&
                                skill_.headShotPreference >= kHeadShotMinded);
  if (wantsAutoShoot != view.autoShootOn && sinceTap_ >= kTapCooldownSeconds) {
    controls.autoShoot = true;
    sinceTap_ = 0.0f;
  }
}

void BotBrain::NoteShotsAndKills(const View& view) {
  if (lastMagazine_ >= 0 && view.magazine >= 0 && view.magazine < lastMagazine_) {
    // A shot went: the next one has its own error.
    DrawNoise();
    settled_ = 0.0f;
  }
  lastMagazine_ = view.magazine;
  if (lastKills_ >= 0 && view.kills > lastKills_ && lastShotAtHead_ && sinceFire_ <= kKillWindow) {
    ++headShotKills_;
  }
  lastKills_ = view.kills;
}

bool BotBrain::ChooseWeapon(const View& view, float dt, Controls& controls) {
  sinceSwitch_ += dt;
  // One try for the scoped rifle; if the other weapon is no rifle either, it keeps this one.
  if (switches_ == 0 && view.magazine > kRifleMagazine) {
    controls.switchWeapon = true;
    ++switches_;
    sinceSwitch_ = 0.0f;
  } else if (switches_ == 1 && sinceSwitch_ >= kSwitchSeconds && view.magazine > kRifleMagazine) {
    switches_ = 2;
  }
  // Out of rounds altogether: the other carried weapon still has its own.
  if (view.magazine == 0 && view.reserve == 0 && grenadeStep_ == 0 && switches_ > 0 &&
      sinceSwitch_ >= kSwitchSeconds && drySwitches_ < kMostDrySwitches) {
    controls.switchWeapon = true;
    ++drySwitches_;
    switches_ = 2;
    sinceSwitch_ = 0.0f;
  }
  return sinceSwitch_ < kSwitchSeconds && (switches_ == 1 || drySwitches_ > 0);
}

bool BotBrain::ReloadWhenDue(const View& view, Controls& controls) {
  fullestMagazine_ = std::max(fullestMagazine_, view.magazine);
  const bool empty = view.magazine == 0 && view.reserve > 0;
  // Between fights a low magazine is topped up, so a fight does not stop for it.
  const bool idleLow =
      sinceTarget_ >= kIdleReloadAfter && view.reserve > 0 && view.magazine >= 0 &&
      static_cast<float>(view.magazine) < kReloadBelow * static_cast<float>(fullestMagazine_);
  if ((empty || idleLow) && sinceReload_ >= kReloadCooldown) {
    controls.reload = true;
    sinceReload_ = 0.0f;
  }
  return empty;
}

bool BotBrain::TakeStance(bool empty, float dt, Controls& controls) {
  coverLeft_ = std::max(0.0f, coverLeft_ - dt);
  standLeft_ = std::max(0.0f, standLeft_ - dt);
  const bool crouchedBefore = crouching_;
  crouching_ = empty || coverLeft_ > 0.0f || standLeft_ <= 0.0f;
  controls.crouch = crouching_;
  return crouchedBefore;
}

void BotBrain::SearchWithoutTarget(const View& view, float dt, bool empty, bool crouchedBefore,
                                   Controls& controls) {
  if (crouchedBefore && target_ && sinceTarget_ >= kLostWhileCrouched &&
      sinceTarget_ < kUnzoomAfter && coverLeft_ <= 0.0f && !empty) {
    // Crouching put the target behind cover: shoot standing for a while.
    standLeft_ = kStandSeconds;
    crouching_ = false;
    controls.crouch = false;
  }
  doing_ = empty ? Doing::Reload : (coverLeft_ > 0.0f ? Doing::Cover : Doing::Scan);
  const float lost = sinceTarget_;
  sinceTarget_ += dt;
  if (lost < kUnzoomAfter) {
    controls.look = {};
  } else {
    // The parapet hides the ground close under the position from a crouch: the near sweep
    // looks over it standing.
    if (scanNear_ && coverLeft_ <= 0.0f && !empty) {
      crouching_ = false;
      controls.crouch = false;
    }
    if (Zoomed(view) && !pressedZoom_ && sinceZoom_ >= kZoomSettleSeconds) {
      controls.zoom = true;
    }
    controls.look = ToLook(LimitTurn(Scan(view, dt), dt, view.fieldOfView));
  }
  if (controls.zoom) {
    ++zoomSteps_;
    sinceZoom_ = 0.0f;
    pressedZoom_ = true;
  }
}

void BotBrain::Engage(const Sighting& seen, const View& view, float dt, bool empty, bool switching,
                      Controls& controls) {
  sinceTarget_ = 0.0f;
  haveScanYaw_ = false;
  if (!(target_ && seen.figure == target_)) {
    target_ = seen.figure;
    reactionLeft_ = skill_.reactionSeconds;
    headPreferred_ = random_.value() < skill_.headShotPreference;
    DrawNoise();
    settled_ = 0.0f;
  }
  if (reactionLeft_ > 0.0f) {
    reactionLeft_ -= dt;
    doing_ = Doing::React;
    return;
  }
  doing_ = empty ? Doing::Reload : Doing::Aim;
  if (Throw(view, dt, controls)) {
    return;
  }
  const glm::vec2 error = AimAt(seen, view, dt, controls);
  const float zone = aimHead_ ? HeadDegrees(seen, view.fieldOfView)
                              : ShareToDegrees(seen.height * kBodyShare, view.fieldOfView);
  // Zoomed, the view sways; a breath held for the last of the aim steadies it for the shot.
  wantsBreath_ =
      !empty && Zoomed(view) && (holdingBreath_ || glm::length(error) <= zone * kBreathWithin);
  if (glm::length(error) <= zone * kOnPoint) {
    settled_ += dt;
  } else {
    settled_ = 0.0f;
  }
  // With few rounds for the enemies left, a shot must be likelier to hit: the chest no
  // smaller than a share of the weapon's spread.
  const int roundsLeft = std::max(0, view.magazine) + std::max(0, view.reserve);
  const int enemiesLeft = std::max(1, view.totalEnemies - std::max(0, view.kills));
  const bool scarce = roundsLeft < kScarceRoundsPerEnemy * enemiesLeft;
  const float spread = narrowestView_ <= kScopeFieldOfView ? kScopeSpread : kOpenSightSpread;
  const bool worthIt = !scarce || aimHead_ || zone >= spread * kScarceShotShare;
  if (worthIt && settled_ >= skill_.settleSeconds && !pressedZoom_ && !switching && !empty &&
      view.magazine != 0 && !view.autoShootOn && sinceFire_ >= kRepressSeconds) {
    controls.fire = true;
    sinceFire_ = 0.0f;
    lastShotAtHead_ = aimHead_;
  }
}

glm::vec2 BotBrain::AimAt(const Sighting& seen, const View& view, float dt, Controls& controls) {
  // An open sight's spread makes a far head a waste of rounds, objective or not.
  const bool wantHeadShots =
      headShotKills_ < view.headShotGoal && narrowestView_ <= kScopeFieldOfView;
  aimHead_ =
      (headPreferred_ && HeadWithinReach(seen, view.fieldOfView, wantHeadShots)) || !seen.bodyClear;
  sinceNoise_ += dt;
  if (sinceNoise_ >= kNoiseSeconds) {
    DrawNoise();
  }
  const glm::vec2 point = aimHead_ ? seen.head : seen.body;
  const glm::vec2 error = AngleTo(point, view.fieldOfView, view.aspect) + noise_;
  controls.look = ToLook(LimitTurn(error * kAimGain, dt, view.fieldOfView));
  if (WantsZoom(seen) && zoomSteps_ < maxZoomSteps_ && !pressedZoom_ &&
      sinceZoom_ >= kZoomSettleSeconds) {
    controls.zoom = true;
    ++zoomSteps_;
    sinceZoom_ = 0.0f;
    pressedZoom_ = true;
  }
  return error;
}

}  // namespace bot
