#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "kit/Damage.h"
#include "kit/EnemyAI.h"
#include "kit/Fwd.h"
#include "kit/basic/EnemyData.h"
#include "platform/audio/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/physics/Fwd.h"
#include "platform/physics/Physics.h"

namespace kit::basic {

class BasicEnemyArea;

enum class EnemyState { Idle, Patrol, Alerted, TakeCover, Attack, HitReaction, Dead };

// Our kit's enemy brain, on the enemy's root object beside a kinematic Rigidbody, its
// CapsuleCollider (layer 13) and BasicEnemyHealth.
//
// On Start it registers with KitWorld, takes the kit player as its target and then waits,
// frame by frame, while the game holds enemies; only then does it act. Each think step
// (kThinkInterval) it looks (view cone, range, and a ray from its eyes to the target's eyes
// that must meet the target first) and listens (player shots KitWorld heard within the
// hearing radius); movement, turning and shooting run every frame.
//
//   Idle       stands; with a patrol route, walks to the next patrol point after patrolWait.
//   Patrol     walks along area links to a patrol point, then stands (Idle) again.
//   Alerted    something was seen or heard: turns to it, and after the reaction time takes
//              cover, or attacks in place when no cover protects from it.
//   TakeCover  walks to a free cover point whose arc protects from the threat, hides for
//              hideTime, then peeks.
//   Attack     steps out to the cover's peek position (or stands where it is without cover)
//              and shoots while it sees the target, at most once per shotInterval and not
//              before reactionTime after catching sight; back into cover after peekTime.
//   HitReaction  a short stagger after a hit, then it changes cover (or takes one).
//   Dead       does nothing more.
// While in cover, a target that sees it from outside the cover's protected arc (flanking)
// makes it change cover, at most once per coverChangeDelay. An enemy that has neither seen,
// heard nor been hit by anything for alertTime calms down to Idle.
//
// A shot asks the game's enemy fire first (Game::EnemyFire); when the game has none, the
// enemy fires its own hitscan shot at its last seen target position with the kind's spread,
// through Damage as a Shot, not by the player.
class BasicEnemyAI : public EnemyAI {
 public:
  static constexpr float kThinkInterval = 0.1f;  // seconds of game time between two looks
  static constexpr float kTurnSpeed = 360.0f;    // degrees per second
  static constexpr float kArriveDistance = 0.05f;

  BasicEnemyAI();

  EnemyKind kind;
  platform::Ref<BasicEnemyArea> area;              // where it may move; none: it stays where it is
  const platform::AudioClip* shotSound = nullptr;  // played by its own shots, when set

  // Takes kind's values, eye heights included.
  void Configure(const EnemyKind& enemyKind);

  [[nodiscard]] EnemyState State() const { return state_; }
  // Past the start-up wait.
  [[nodiscard]] bool IsActing() const { return acting_; }
  // What the last think step saw.
  [[nodiscard]] bool SeesTarget() const { return sees_; }
  // The cover point it holds (going there, hiding or peeking from it), -1 for none.
  [[nodiscard]] int CoverPoint() const { return cover_; }
  // Hiding at its cover point.
  [[nodiscard]] bool InCover() const { return state_ == EnemyState::TakeCover && hiding_; }
  // Walking a route (to a patrol point, a cover or a peek position).
  [[nodiscard]] bool IsMoving() const { return state_ != EnemyState::Dead && !route_.empty(); }
  // Attacking from the peek position of its cover.
  [[nodiscard]] bool IsPeeking() const { return state_ == EnemyState::Attack && peeking_; }
  // Shots asked for so far, whoever fired them.
  [[nodiscard]] int ShotsFired() const { return shotsFired_; }

  // Whether the target is in view now: range, cone and line of sight.
  [[nodiscard]] bool CanSeeTarget() const;

  // Called by the health: a hit that did not kill alerts towards its attacker and staggers.
  void OnDamaged(const DamageInfo& hit);
  // Called by the health on the death.
  void Die();

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  struct Waypoint {
    glm::vec3 position{0.0f};
    int node = -1;  // the area point it is, -1 for a peek position
  };
  static constexpr double kNever = -std::numeric_limits<double>::infinity();

  [[nodiscard]] double Now() const;
  [[nodiscard]] glm::vec3 EyePosition() const;
  [[nodiscard]] glm::vec3 TargetEyePosition() const;
  [[nodiscard]] Player* TargetPlayer() const;
  [[nodiscard]] bool IsOwn(const platform::Collider& collider) const;
  [[nodiscard]] bool IsTarget(const platform::Collider& collider) const;
  // The nearest hit of the ray on a collider that is not this enemy's own.
  [[nodiscard]] std::optional<platform::RaycastHit> FirstOtherHit(glm::vec3 origin,
                                                                  glm::vec3 direction,
                                                                  float distance) const;
  [[nodiscard]] bool HasLineOfSight() const;
  // A think step's line of sight to the target, cast at most once: the look and the flank
  // check of one step ask the same question.
  struct StepSight {
    std::optional<bool> clear;
  };
  [[nodiscard]] bool HasLineOfSight(StepSight& step) const;
  [[nodiscard]] bool CanSeeTarget(StepSight& step) const;
  [[nodiscard]] bool GaveUp() const;

  platform::Routine WaitWhileHeld();
  void FindTarget();
  void Think();
  void Listen();
  void CheckFlank(StepSight& step);
  void Act(float dt);
  void SetState(EnemyState state);
  void Alert();
  void Engage();
  void Calm();
  void AfterHit();
  void StartPatrol();
  // Picks and walks to the best free cover protecting from threat, other than exclude.
  bool TakeCoverFrom(glm::vec3 threat, int exclude);
  void ReturnToCover();
  void Peek();
  void AttackInPlace();
  bool RouteTo(int point);
  // Walks the route; true once it is walked.
  bool MoveAlongRoute(float dt);
  void TurnTowards(glm::vec3 point, float dt);
  void Fire();
  void FireOwnShot();

  EnemyState state_ = EnemyState::Idle;
  bool startedUp_ = false;
  bool acting_ = false;
  bool sees_ = false;
  bool hiding_ = false;   // TakeCover: at the cover point
  bool peeking_ = false;  // Attack: at the peek position
  double phaseSince_ = 0.0;
  double sightSince_ = kNever;
  double lastThreatTime_ = kNever;
  double lastShotTime_ = kNever;
  double lastCoverChange_ = kNever;
  float thinkWait_ = 0.0f;
  glm::vec3 threat_{0.0f};
  int cover_ = -1;
  int node_ = -1;     // the area point last reached
  int towards_ = -1;  // the area point it is walking to
  std::size_t patrolNext_ = 0;
  std::vector<Waypoint> route_;
  std::uint64_t heardUpTo_ = 0;
  int shotsFired_ = 0;
};

}  // namespace kit::basic
