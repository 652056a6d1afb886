#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "bot/BotSkill.h"
#include "bot/BotView.h"
#include "platform/base/Random.h"

namespace bot {

// What the bot does with the controls in one frame. Taps last one frame; holds last while set.
struct Controls {
  glm::vec2 look{0.0f};  // look deltas this frame, as a mouse or thumb writes them (x right, y up)
  bool fire = false;     // tap
  bool zoom = false;     // tap: one zoom step (the last step goes back to no zoom)
  bool reload = false;   // tap
  bool switchWeapon = false;   // tap: the other carried weapon
  bool selectGrenade = false;  // tap: the grenade in hand
  bool crouch = false;         // hold
  bool holdBreath = false;     // hold: steadies a scoped aim for a few seconds
  bool healthKit = false;      // tap of the display's health-kit button
  bool autoShoot = false;      // tap of the display's auto-shoot button
};

// The bot's decisions, from what it sees alone: it scans, picks a figure, waits its reaction
// time, turns towards the head or the body under a turn-rate limit with an aim error drawn per
// shot, zooms in for small figures, fires once the crosshair has settled on the point, reloads
// an empty magazine, holds its breath for the last of a zoomed aim and the shots after it
// (letting go before the breath gives out, then breathing a while before the next), crouches for a
// while after being hit, uses a health kit when low and sets auto-shoot by the level's objectives,
// its weapon and its skill. Its own random draws are seeded, so a run repeats.
class BotBrain {
 public:
  enum class Doing { Scan, React, Aim, Reload, Cover, Grenade };

  // Above this share of the screen's height a figure needs no zoom.
  static constexpr float kZoomBelowHeight = 0.25f;
  // A figure still counts as standing (alive) without a plate while its head is this share of
  // its height above its chest.
  static constexpr float kUpright = 0.08f;
  // Percent of health at or below which it uses a health kit.
  static constexpr int kHealAt = 40;
  static constexpr float kCoverSeconds = 0.8f;
  static constexpr float kRepressSeconds = 0.1f;
  static constexpr float kZoomSettleSeconds = 0.35f;
  static constexpr float kTapCooldownSeconds = 1.0f;
  // How far a shot strays (degrees of radius, zoomed and crouched), as a player learns it of a
  // weapon with a scope (its zoom narrows the view below kScopeFieldOfView) and of one with an
  // open sight. Until it has zoomed it takes the open sight's.
  static constexpr float kScopeFieldOfView = 30.0f;
  static constexpr float kScopeSpread = 0.06f;
  static constexpr float kOpenSightSpread = 0.45f;
  // The head (four times the damage) pays once its radius is half the shot's spread.
  static constexpr float kHeadShare = 0.5f;
  // The smallest head, degrees of radius, it aims at for a head-shot objective.
  static constexpr float kSmallestHead = 0.06f;
  // A grenade goes at a group: this many live figures whose bodies lie within kGroupRadius
  // (a share of the screen) of their middle, near enough (height) for a throw.
  static constexpr int kGroupSize = 3;
  static constexpr float kGroupRadius = 0.08f;
  static constexpr float kGrenadeNear = 0.12f;
  // The throw goes this many degrees over the group's middle, and each step (grenade in hand,
  // thrown, weapon back) waits this long.
  static constexpr float kGrenadeLob = 6.0f;
  static constexpr float kGrenadeStepSeconds = 0.8f;
  // Rounds are scarce below this many (magazine and reserve) per enemy left; then it fires only
  // when the chest's apparent half height is at least this share of the spread.
  static constexpr int kScarceRoundsPerEnemy = 25;
  static constexpr float kScarceShotShare = 0.2f;
  // A skill with at least this head-shot preference keeps auto-shoot off for head shots.
  static constexpr float kHeadShotMinded = 0.5f;
  // The aim's error wanders: drawn afresh at each shot, and this often between shots.
  static constexpr float kNoiseSeconds = 0.4f;
  // A kill this soon after a shot is that shot's.
  static constexpr float kKillWindow = 0.6f;
  // The head is worth aiming at only while its radius also exceeds the aim's error this much.
  static constexpr float kHeadMargin = 1.5f;
  // With no target in view it reloads a magazine below this share of the fullest it has seen.
  static constexpr float kReloadBelow = 0.5f;
  static constexpr float kIdleReloadAfter = 0.5f;
  // Crouched, a shot strays less; when crouching hides the target it stands for this long.
  static constexpr float kStandSeconds = 3.0f;
  static constexpr float kLostWhileCrouched = 0.3f;
  // The share of the error the look removes each frame: under 1, so a frame's delay in the view
  // does not overshoot.
  static constexpr float kAimGain = 0.7f;
  // A held breath steadies the zoomed view for some 4 s, as a player learns: it holds once the
  // aim is within this many times the zone of the point, keeps it over the shots that follow,
  // lets go a little before the breath gives out or once the aim ends, and breathes this long
  // (the sway grows meanwhile) before holding again.
  static constexpr float kBreathWithin = 4.0f;
  static constexpr float kHoldBreathSeconds = 3.5f;
  static constexpr float kBreatheSeconds = 2.2f;
  // A magazine above this is an assault rifle's: it switches to the rifle with the scope.
  static constexpr int kRifleMagazine = 12;
  static constexpr float kSwitchSeconds = 1.5f;
  // A weapon with no rounds left in magazine or reserve is swapped for the other one, at most
  // this many times, so two empty weapons do not swap back and forth.
  static constexpr int kMostDrySwitches = 2;

  BotBrain(const SkillValues& skill, std::uint64_t seed);

  [[nodiscard]] Controls Think(const View& view, float dt);

  [[nodiscard]] Doing CurrentDoing() const { return doing_; }
  [[nodiscard]] const char* DoingName() const;
  // The figure it aims at, or none.
  [[nodiscard]] const platform::Ref<platform::Transform>& Target() const { return target_; }
  [[nodiscard]] bool AimsAtHead() const { return aimHead_; }
  [[nodiscard]] bool HoldsBreath() const { return holdingBreath_; }
  // Kills it takes for head shots: the kill counter rising just after a shot at a head.
  [[nodiscard]] int HeadShotKills() const { return headShotKills_; }
  // How far the view turns per unit of look delta, as the bot has measured it.
  [[nodiscard]] float LookScale() const { return lookScale_; }

  // The angles (degrees right and up) from the screen's centre to a viewport point.
  [[nodiscard]] static glm::vec2 AngleTo(glm::vec2 viewport, float fieldOfView, float aspect);
  // A wanted turn (degrees) cut to what the turn rate allows in dt at this field of view.
  [[nodiscard]] glm::vec2 LimitTurn(glm::vec2 wanted, float dt, float fieldOfView) const;
  // The apparent radius of a head, degrees.
  [[nodiscard]] static float HeadDegrees(const Sighting& seen, float fieldOfView);
  // Whether a figure is worth the head rather than the body, before the preference; a level
  // asking for more head shots than it has makes any hittable head worth it.
  [[nodiscard]] bool HeadWithinReach(const Sighting& seen, float fieldOfView,
                                     bool wantHeadShots = false) const;
  // Whether a figure is alive as seen: its plate shows, or it stands.
  [[nodiscard]] static bool LooksAlive(const Sighting& seen);
  // The figure to go for: the current target while it shows, else the biggest live one
  // (nearest, most dangerous); -1 when none.
  [[nodiscard]] int PickTarget(const View& view) const;
  // The middle (viewport) of a group worth a grenade, or none.
  [[nodiscard]] static std::optional<glm::vec2> GroupFor(const View& view);
  // Whether a figure of this apparent height wants more zoom.
  [[nodiscard]] static bool WantsZoom(const Sighting& seen) {
    return seen.height < kZoomBelowHeight;
  }

 private:
  // One frame's decision, in the order of its steps; Think wraps it.
  void Decide(const View& view, float dt, Controls& controls);
  // The widest and narrowest views seen, and how many zoom presses the weapon takes.
  void FollowZoom(const View& view);
  // Cover when hit, a health kit when low, auto-shoot set by the level and the weapon.
  void LookAfterSelf(const View& view, Controls& controls);
  // A new aim error after each shot, and kills owed to a shot at a head.
  void NoteShotsAndKills(const View& view);
  // The switch to the scoped rifle and away from a dry weapon; true while a switch is under way.
  bool ChooseWeapon(const View& view, float dt, Controls& controls);
  // A reload of an empty magazine, or of a low one between fights; true when it is empty.
  bool ReloadWhenDue(const View& view, Controls& controls);
  // Crouched unless standing to see over cover; true when it was crouched before this frame.
  bool TakeStance(bool empty, float dt, Controls& controls);
  // Nothing alive in sight: hold the look a moment, then unzoom and sweep.
  void SearchWithoutTarget(const View& view, float dt, bool empty, bool crouchedBefore,
                           Controls& controls);
  // A figure to go for: react, throw at a group, or aim and fire once settled.
  void Engage(const Sighting& seen, const View& view, float dt, bool empty, bool switching,
              Controls& controls);
  // Turns towards the head or the body and zooms for a small figure; the error left, degrees.
  glm::vec2 AimAt(const Sighting& seen, const View& view, float dt, Controls& controls);
  // Holds the breath while wanted, within what a breath lasts and after breathing out.
  void Breathe(bool wanted, float dt, Controls& controls);
  void LearnLookScale(const View& view);
  void DrawNoise();
  [[nodiscard]] bool Zoomed(const View& view) const {
    return view.fieldOfView < widestView_ * 0.95f;
  }
  [[nodiscard]] glm::vec2 Scan(const View& view, float dt);
  // Runs a throw once begun: true while it holds the controls.
  bool Throw(const View& view, float dt, Controls& controls);
  [[nodiscard]] glm::vec2 ToLook(glm::vec2 turn) const { return turn / lookScale_; }

  SkillValues skill_;
  platform::Random random_;
  Doing doing_ = Doing::Scan;
  platform::Ref<platform::Transform> target_;
  bool aimHead_ = false;
  bool headPreferred_ = false;
  float reactionLeft_ = 0.0f;
  float settled_ = 0.0f;
  float sinceFire_ = 0.0f;
  float sinceZoom_ = 10.0f;
  float sinceTap_ = 10.0f;
  float sinceReload_ = 10.0f;
  float sinceTarget_ = 0.0f;
  float coverLeft_ = 0.0f;
  glm::vec2 noise_{0.0f};
  float sinceNoise_ = 0.0f;
  glm::vec2 lastLook_{0.0f};
  glm::vec2 lastView_{0.0f};
  bool haveLastView_ = false;
  float lookScale_ = 1.0f;
  float widestView_ = 0.0f;
  float narrowestView_ = 180.0f;
  int fullestMagazine_ = 0;
  float standLeft_ = 0.0f;
  int lastHealth_ = -1;
  int lastMagazine_ = -1;
  int zoomSteps_ = 0;     // presses since the view was last unzoomed
  int maxZoomSteps_ = 4;  // learnt when a press goes back to no zoom
  bool pressedZoom_ = false;
  float scanYaw_ = 0.0f;  // the direction the scan sweeps about
  bool haveScanYaw_ = false;
  float scanDirection_ = 1.0f;
  bool scanNear_ = false;  // this sweep looks down, close under the position
  bool crouching_ = false;
  int grenadeStep_ = 0;  // 0 none, 1 grenade in hand, 2 thrown
  float sinceGrenadeStep_ = 0.0f;
  bool lastShotAtHead_ = false;
  int lastKills_ = -1;
  int headShotKills_ = 0;
  int switches_ = 0;     // weapon switches asked for
  int drySwitches_ = 0;  // of those, away from a weapon with no rounds left
  float sinceSwitch_ = 10.0f;
  bool wantsBreath_ = false;  // this frame's aim is scoped at a target
  bool holdingBreath_ = false;
  float breathHeld_ = 0.0f;   // seconds the breath has been held
  float breatheLeft_ = 0.0f;  // seconds of breathing before it can hold again
};

}  // namespace bot
