/*
 * Runs one enemy as a state machine that patrols, reacts, takes cover, peeks out to shoot and
 * returns. Start registers it and waits until the game stops holding enemies; from then on Update
 * calls Think at intervals to look, listen and check its cover, and Act each frame to carry out
 * the current state. Both share threat_, the place it believes danger comes from, and
 * lastThreatTime_, which decides when it calms down. OnDamaged and Die break in from outside.
 * Movement follows route_, built by RouteTo over the points of its area.
 */
#include "kit/basic/BasicEnemyAI.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/Effects.h"
#include "kit/Game.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicEnemyArea.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace kit::basic {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Below this length a ground direction has no heading.
constexpr float kNoHeading = 1e-4f;
// Where a tracer of the enemy's own shot starts to show, behind its muzzle (as the game's
// enemy fire draws them).
constexpr float kTracerStart = -3.0f;

// Heading in radians from +z towards +x, matching a rotation about kUp: (1, 0, 0) gives a quarter
// turn. Height is ignored.
float Yaw(glm::vec3 direction) { return std::atan2(direction.x, direction.z); }

}  // namespace

BasicEnemyAI::BasicEnemyAI() {
  // The auto-shoot targets are aids for the player's aim, never obstacles to an enemy's.
  searchMask = platform::kDefaultRaycastLayers & ~platform::LayerBit(kLayerAutoShootTarget);
}

// The eye heights are copied into fields of their own, which the sight code reads; changing them
// in kind afterwards has no effect without another Configure.
void BasicEnemyAI::Configure(const EnemyKind& enemyKind) {
  kind = enemyKind;
  eyeHeight = kind.eyeHeight;
  targetEyeHeight = kind.targetEyeHeight;
}

// Game time, so the waits and intervals here stretch along with slow motion.
double BasicEnemyAI::Now() const { return GetEngine().GetTime().time; }

glm::vec3 BasicEnemyAI::EyePosition() const { return transform().Position() + kUp * eyeHeight; }

// Dereferences target unchecked, so callers must have made sure there is one.
glm::vec3 BasicEnemyAI::TargetEyePosition() const {
  return target->Position() + kUp * targetEyeHeight;
}

Player* BasicEnemyAI::TargetPlayer() const {
  return playerObject ? playerObject->GetComponent<Player>() : nullptr;
}

// Climbs the parents because the struck collider may sit on a child object of the enemy.
bool BasicEnemyAI::IsOwn(const platform::Collider& collider) const {
  for (const platform::GameObject* o = &collider.gameObject(); o; o = o->Parent()) {
    if (o == &gameObject()) {
      return true;
    }
  }
  return false;
}

// Matches at the target or at the player's object, so a collider on a child of either counts as a
// hit on the target.
bool BasicEnemyAI::IsTarget(const platform::Collider& collider) const {
  for (const platform::GameObject* o = &collider.gameObject(); o; o = o->Parent()) {
    if (&o->transform == target.Get() || o == playerObject.Get()) {
      return true;
    }
  }
  return false;
}

std::optional<platform::RaycastHit> BasicEnemyAI::FirstOtherHit(glm::vec3 origin,
                                                                glm::vec3 direction,
                                                                float distance) const {
  // Past this enemy's own zones, which the ray from its eyes may cross first; the query stops
  // at the nearest other collider rather than listing everything in a crowd on the way.
  return GetEngine().Get<platform::Physics>().RaycastNearestAccepted(
      origin, direction, distance, searchMask, platform::QueryTriggerInteraction::Ignore,
      [this](const platform::Collider& collider) { return !IsOwn(collider); });
}

bool BasicEnemyAI::HasLineOfSight() const {
  if (!target) {
    return false;
  }
  const glm::vec3 eye = EyePosition();
  const glm::vec3 toTarget = TargetEyePosition() - eye;
  const float distance = glm::length(toTarget);
  // Measured from eyes to eyes, and checked before the ray so a distant target costs no physics
  // query.
  if (distance > kind.sightRange) {
    return false;
  }
  if (distance < kNoHeading) {
    return true;
  }
  // The target's eyes lie inside its body, so the ray meets its collider first unless
  // something stands between; a target without a collider is seen when nothing does.
  const std::optional<platform::RaycastHit> first = FirstOtherHit(eye, toTarget, distance);
  return !first || IsTarget(*first->collider);
}

// Remembers the answer for one Think, so CanSeeTarget and CheckFlank share a single ray. If the
// view angle ruled the target out before a ray was cast, CheckFlank casts it on demand.
bool BasicEnemyAI::HasLineOfSight(StepSight& step) const {
  if (!step.clear) {
    step.clear = HasLineOfSight();
  }
  return *step.clear;
}

bool BasicEnemyAI::CanSeeTarget() const {
  StepSight step;
  return CanSeeTarget(step);
}

bool BasicEnemyAI::CanSeeTarget(StepSight& step) const {
  if (!target || !target->gameObject().ActiveInHierarchy()) {
    return false;
  }
  if (const Player* player = TargetPlayer(); player && player->IsDead()) {
    return false;
  }
  // The angle is the full width of view, hence the half: 120 degrees allows 60 to either side, and
  // a cosine below 0.5 is outside. Both directions are flattened first, so height does not count.
  // With no usable heading, as when the target is straight above, the test is skipped and the ray
  // decides.
  if (kind.viewAngle < 360.0f) {
    glm::vec3 toTarget = target->Position() - transform().Position();
    glm::vec3 forward = transform().Forward();
    toTarget.y = forward.y = 0.0f;
    if (glm::length(toTarget) >= kNoHeading && glm::length(forward) >= kNoHeading) {
      const float cosine = glm::dot(glm::normalize(toTarget), glm::normalize(forward));
      if (cosine < std::cos(glm::radians(kind.viewAngle * 0.5f))) {
        return false;
      }
    }
  }
  return HasLineOfSight(step);
}

// Counts from the last time the target was seen, a player's shot was heard, a hit was taken or the
// cover was found flanked.
bool BasicEnemyAI::GaveUp() const { return Now() - lastThreatTime_ >= kind.alertTime; }

// startedUp_ keeps an enabling before Start from launching a wait of its own, and acting_ rules
// out an enemy whose wait has already finished.
void BasicEnemyAI::OnEnable() {
  // A start-up wait cut short by a deactivation starts again.
  if (startedUp_ && !acting_ && state_ != EnemyState::Dead) {
    StartRoutine(WaitWhileHeld());
  }
}

void BasicEnemyAI::Start() {
  KitWorld& world = GetEngine().Get<KitWorld>();
  world.AddEnemy(*this);
  heardUpTo_ = world.LastShotNumber();
  // May find nobody yet; Think tries again until a player turns up.
  FindTarget();
  startedUp_ = true;
  StartRoutine(WaitWhileHeld());
}

platform::Routine BasicEnemyAI::WaitWhileHeld() {
  while (GetEngine().Get<KitWorld>().GetGame().HoldEnemies()) {
    co_await platform::NextFrame{};
  }
  // It can be killed while still held, and must not begin acting after that.
  if (state_ == EnemyState::Dead) {
    co_return;
  }
  acting_ = true;
  // The first patrol wait is counted from the release, not from when the enemy was created.
  phaseSince_ = Now();
  // Shots fired while it was held are not heard.
  heardUpTo_ = GetEngine().Get<KitWorld>().LastShotNumber();
}

void BasicEnemyAI::FindTarget() {
  if (playerTransform) {
    return;
  }
  if (Player* player = GetEngine().Get<KitWorld>().FindPlayer(&gameObject())) {
    playerTransform = &player->transform();
    playerObject = &player->gameObject();
    target = playerTransform;
  }
}

void BasicEnemyAI::Update() {
  if (!acting_ || state_ == EnemyState::Dead) {
    return;
  }
  const float dt = GetEngine().GetTime().deltaTime;
  // With game time stopped there is nothing to move or decide.
  if (dt <= 0.0f) {
    return;
  }
  thinkWait_ -= dt;
  if (thinkWait_ <= 0.0f) {
    // Adding the interval rather than resetting to it carries the overshoot over and keeps the
    // average rate: with an interval of 0.1, a wait at -0.02 becomes 0.08. After a frame longer
    // than the interval, the check below drops the backlog so there is one Think, not several.
    thinkWait_ += kThinkInterval;
    if (thinkWait_ <= 0.0f) {
      thinkWait_ = kThinkInterval;
    }
    Think();
  }
  Act(dt);
}

// The order matters: Listen needs the fresh sees_ to rank a sound below a sighting, and CheckFlank
// reuses the sight ray held in step.
void BasicEnemyAI::Think() {
  FindTarget();
  const bool saw = sees_;
  StepSight step;
  sees_ = CanSeeTarget(step);
  if (sees_) {
    lastSeenTargetPosition = target->Position();
    threat_ = lastSeenTargetPosition;
    lastThreatTime_ = Now();
    // Set only when sight begins, so the reaction time before firing runs over unbroken sight and
    // starts again after each loss.
    if (!saw) {
      sightSince_ = Now();
    }
    Alert();
  }
  Listen();
  CheckFlank(step);
}

void BasicEnemyAI::Listen() {
  const KitWorld& world = GetEngine().Get<KitWorld>();
  for (const ShotReport& shot : world.ShotsAfter(heardUpTo_)) {
    // Advanced before the filters, so a shot that is ignored is not considered again at the next
    // Think.
    heardUpTo_ = shot.number;
    if (!shot.byPlayer) {
      continue;
    }
    if (glm::distance(shot.position, transform().Position()) > kind.hearingRadius) {
      continue;
    }
    // What it sees outranks what it hears.
    if (!sees_) {
      threat_ = shot.position;
    }
    lastThreatTime_ = Now();
    Alert();
  }
}

void BasicEnemyAI::CheckFlank(StepSight& step) {
  const BasicEnemyArea* a = area.Get();
  if (!a || cover_ < 0 || !target) {
    return;
  }
  // Cover is judged while hiding in it or fighting from it, not on the way there.
  const bool atCover = (state_ == EnemyState::TakeCover && hiding_) || state_ == EnemyState::Attack;
  if (!atCover || Now() - lastCoverChange_ < kind.coverChangeDelay) {
    return;
  }
  const glm::vec3 targetPosition = target->Position();
  // Flanked means both that the cover no longer shields from the target and that nothing else
  // stands between. The ray comes second because it is the dearer test.
  if (a->Protects(cover_, targetPosition) || !HasLineOfSight(step)) {
    return;
  }
  threat_ = targetPosition;
  lastThreatTime_ = Now();
  // The present cover is excluded. If no other is found the enemy carries on as before, so the
  // result is not needed.
  TakeCoverFrom(threat_, cover_);
}

void BasicEnemyAI::Act(float dt) {
  // Taken before the switch: a branch that restarts the phase must leave without testing inPhase,
  // which still holds the old phase's length.
  const double inPhase = Now() - phaseSince_;
  switch (state_) {
    case EnemyState::Idle:
      // The wait first: the route is a walk over the area's points.
      if (area && inPhase >= kind.patrolWait && !area->PatrolRoute().empty()) {
        StartPatrol();
      }
      break;
    case EnemyState::Patrol:
      if (MoveAlongRoute(dt)) {
        SetState(EnemyState::Idle);
      }
      break;
    case EnemyState::Alerted:
      TurnTowards(threat_, dt);
      // While there is no cover, no sight and the alert has not run out, Engage changes nothing
      // and is tried again next frame.
      if (inPhase >= kind.reactionTime) {
        Engage();
      }
      break;
    case EnemyState::TakeCover:
      if (!hiding_) {
        if (MoveAlongRoute(dt)) {
          hiding_ = true;
          // The clock restarts on arrival, so the walk does not use up hideTime. Peeking below
          // does the same for peekTime.
          phaseSince_ = Now();
        }
        break;
      }
      TurnTowards(threat_, dt);
      if (GaveUp()) {
        Calm();
      } else if (inPhase >= kind.hideTime) {
        Peek();
      }
      break;
    case EnemyState::Attack:
      if (!peeking_) {
        if (MoveAlongRoute(dt)) {
          peeking_ = true;
          phaseSince_ = Now();
        }
        break;
      }
      TurnTowards(sees_ ? lastSeenTargetPosition : threat_, dt);
      // Two separate waits must both have passed: the reaction since the target came into sight
      // and the interval since the last shot.
      if (sees_ && Now() - sightSince_ >= kind.reactionTime &&
          Now() - lastShotTime_ >= kind.shotInterval) {
        Fire();
      }
      if (state_ != EnemyState::Attack) {
        break;  // the shot's outcome moved it on
      }
      // An enemy with cover goes back to it after peekTime even if the target is in view; one
      // without cover stands and fights until it gives up.
      if (cover_ >= 0 && inPhase >= kind.peekTime) {
        ReturnToCover();
      } else if (GaveUp()) {
        Calm();
      }
      break;
    case EnemyState::HitReaction:
      if (inPhase >= kind.hitReactionTime) {
        AfterHit();
      }
      break;
    case EnemyState::Dead:
      break;
  }
}

// Restarts the phase clock even if the state stays the same, which StartPatrol uses to wait in
// Idle once more.
void BasicEnemyAI::SetState(EnemyState state) {
  state_ = state;
  phaseSince_ = Now();
}

// In the other states the enemy is already dealing with a threat, and restarting the reaction
// would interrupt it; the updated threat_ is enough.
void BasicEnemyAI::Alert() {
  if (state_ != EnemyState::Idle && state_ != EnemyState::Patrol) {
    return;
  }
  route_.clear();
  SetState(EnemyState::Alerted);
}

void BasicEnemyAI::Engage() {
  // Cover comes first, with -1 excluding none; standing to fight is for when no cover can be had.
  if (TakeCoverFrom(threat_, -1)) {
    return;
  }
  if (sees_) {
    AttackInPlace();
  } else if (GaveUp()) {
    Calm();
  }
}

void BasicEnemyAI::Calm() {
  if (BasicEnemyArea* a = area.Get()) {
    a->Release(*this);
  }
  cover_ = -1;
  route_.clear();
  sightSince_ = kNever;
  SetState(EnemyState::Idle);
}

// The delay holds back a move to different cover, but not a first one. With no cover and no sight,
// Alerted leads back to Engage after the reaction time.
void BasicEnemyAI::AfterHit() {
  const bool mayChange = cover_ < 0 || Now() - lastCoverChange_ >= kind.coverChangeDelay;
  if (mayChange && TakeCoverFrom(threat_, cover_)) {
    return;
  }
  if (cover_ >= 0) {
    ReturnToCover();
  } else if (sees_) {
    AttackInPlace();
  } else {
    SetState(EnemyState::Alerted);
  }
}

void BasicEnemyAI::StartPatrol() {
  const std::vector<int> patrol = area->PatrolRoute();
  // The caller must have checked that the route is not empty, or the remainder would divide by
  // zero. With three points the counter picks 0, 1, 2 and then 0 again. It advances even when the
  // walk fails, so an unreachable point does not hold up the patrol.
  const int next = patrol[patrolNext_ % patrol.size()];
  ++patrolNext_;
  if (RouteTo(next) && !route_.empty()) {
    SetState(EnemyState::Patrol);
  } else {
    SetState(EnemyState::Idle);  // there already, or out of reach: stand another while
  }
}

bool BasicEnemyAI::TakeCoverFrom(glm::vec3 threat, int exclude) {
  BasicEnemyArea* a = area.Get();
  if (!a) {
    return false;
  }
  const glm::vec3 here = transform().Position();
  // Nearest by the way there: straight to the start point (the same for every cover), then
  // along links, where the search stops at the first free cover that protects from threat.
  const int start = a->IsPoint(node_) ? node_ : a->Nearest(here);
  const auto usable = [&](int i) {
    return i != exclude && a->points[i].cover && !a->IsClaimedByOther(i, *this) &&
           a->Protects(i, threat);
  };
  const int best = a->RoutesFrom(start, usable).found;
  if (best < 0 || !RouteTo(best)) {
    return false;
  }
  // Claimed once a route is certain, so a failed attempt leaves cover_ and its claim as they were.
  a->Claim(best, *this);
  cover_ = best;
  hiding_ = false;
  lastCoverChange_ = Now();
  SetState(EnemyState::TakeCover);
  return true;
}

// The same cover is kept, so lastCoverChange_ is left alone and peeking does not postpone a later
// change.
void BasicEnemyAI::ReturnToCover() {
  if (!RouteTo(cover_)) {
    Calm();
    return;
  }
  hiding_ = false;
  SetState(EnemyState::TakeCover);
}

// Relies on the area and cover_ being set, which holds for an enemy that has reached its cover.
void BasicEnemyAI::Peek() {
  const AreaPoint& point = area->points[cover_];
  route_.clear();
  if (glm::distance(point.peekPosition, point.position) > kArriveDistance &&
      glm::distance(point.peekPosition, transform().Position()) > kArriveDistance) {
    // The peek position is not a point of the area, hence node -1: node_ goes on naming the cover,
    // and the way back is planned from there.
    route_.push_back({point.peekPosition, -1});
  }
  // With nowhere to step out to, it counts as peeking at once and may fire from where it stands.
  peeking_ = route_.empty();
  SetState(EnemyState::Attack);
}

void BasicEnemyAI::AttackInPlace() {
  route_.clear();
  peeking_ = true;
  SetState(EnemyState::Attack);
}

bool BasicEnemyAI::RouteTo(int point) {
  route_.clear();
  const BasicEnemyArea* a = area.Get();
  if (!a || !a->IsPoint(point)) {
    return false;
  }
  const glm::vec3 here = transform().Position();
  // Stopped between the two ends of a link, it may go on or turn back, whichever is shorter.
  std::vector<int> starts;
  if (a->IsPoint(node_)) {
    starts.push_back(node_);
  }
  if (a->IsPoint(towards_) && towards_ != node_) {
    starts.push_back(towards_);
  }
  if (starts.empty()) {
    starts.push_back(a->Nearest(here));
  }
  std::vector<int> best;
  float bestLength = 0.0f;
  for (int start : starts) {
    std::vector<int> path = a->Path(start, point);
    if (path.empty()) {
      continue;
    }
    // Compares whole trips, including the stretch to the start. Stopped 3 from A and 7 from B on a
    // link of 10, with the goal 5 beyond B, going by A costs 3 + 15 = 18 and by B 7 + 5 = 12, so
    // it goes on through B.
    const float length = glm::distance(here, a->points[start].position) + a->PathLength(path);
    if (best.empty() || length < bestLength) {
      best = std::move(path);
      bestLength = length;
    }
  }
  if (best.empty()) {
    return false;
  }
  for (int node : best) {
    const glm::vec3 position = a->points[node].position;
    // Skips leading points it already stands on. If that uses up the path, route_ is empty yet the
    // result is true, meaning it has arrived.
    if (route_.empty() && glm::distance(position, here) <= kArriveDistance) {
      node_ = node;
      continue;
    }
    route_.push_back({position, node});
  }
  return true;
}

bool BasicEnemyAI::MoveAlongRoute(float dt) {
  // The frame's travel is a budget spent across waypoints: at speed 4 and 0.1 seconds it is 0.4,
  // so a waypoint 0.1 away is reached and 0.3 is left for the next leg. Corners cost no time.
  float step = kind.moveSpeed * dt;
  while (!route_.empty()) {
    const Waypoint next = route_.front();
    const glm::vec3 here = transform().Position();
    const glm::vec3 toNext = next.position - here;
    const float distance = glm::length(toNext);
    if (distance <= step) {
      transform().SetPosition(next.position);
      step -= distance;
      if (next.node >= 0) {
        node_ = next.node;
      }
      towards_ = -1;
      route_.erase(route_.begin());
      continue;
    }
    // Remembered so that RouteTo knows which link it stands on if the walk is broken off. The
    // distance exceeds step here, so the division below cannot be by zero.
    towards_ = next.node;
    transform().SetPosition(here + toNext * (step / distance));
    TurnTowards(next.position, dt);
    return false;
  }
  return true;
}

void BasicEnemyAI::TurnTowards(glm::vec3 point, float dt) {
  glm::vec3 direction = point - transform().Position();
  direction.y = 0.0f;
  if (glm::length(direction) < kNoHeading) {
    return;
  }
  const float current = Yaw(transform().Forward());
  float turn = Yaw(direction) - current;
  // The shorter way round.
  turn = std::remainder(turn, glm::two_pi<float>());
  // The most it may turn in this frame. The remainder above matters near the seam: from 170 to
  // -170 degrees the raw difference is -340, which becomes a turn of 20.
  const float most = glm::radians(kTurnSpeed) * dt;
  turn = std::clamp(turn, -most, most);
  transform().SetRotation(glm::angleAxis(current + turn, kUp));
}

void BasicEnemyAI::Fire() {
  // Noted before the shot is handed over, so the interval holds whether the game fires it or the
  // enemy does.
  lastShotTime_ = Now();
  ++shotsFired_;
  if (GetEngine().Get<KitWorld>().GetGame().EnemyFire(*this)) {
    return;
  }
  FireOwnShot();
}

void BasicEnemyAI::FireOwnShot() {
  platform::Random& random = GetEngine().GetRandom();
  const float spread = kind.shotSpread;
  // Aims where the target was last seen at a Think, so one that has moved since may be missed.
  glm::vec3 aim = lastSeenTargetPosition + kUp * targetEyeHeight;
  // The error is a distance at the target, not an angle: a spread of 0.5 shifts the aim by up to
  // 0.5 on each axis, about 0.87 at the corners, however far away the target is.
  aim.x += random.Range(-spread, spread);
  aim.y += random.Range(-spread, spread);
  aim.z += random.Range(-spread, spread);
  const glm::vec3 origin = EyePosition();
  const glm::vec3 direction = aim - origin;
  if (glm::length(direction) < kNoHeading) {
    return;
  }
  const glm::vec3 unit = glm::normalize(direction);

  if (auto* source = gameObject().GetComponent<platform::AudioSource>(); source && shotSound) {
    source->PlayOneShot(shotSound);
  }
  Player* player = TargetPlayer();
  // The effects belong to the player, so without one the shot is neither drawn nor marked but can
  // still do damage.
  Effects* effects = player ? player->effects.Get() : nullptr;
  if (effects) {
    effects->Tracer(unit, origin, kTracerStart, 0.0f, false);
  }

  const std::optional<platform::RaycastHit> first = FirstOtherHit(origin, unit, kind.sightRange);
  if (!first) {
    return;
  }
  const platform::Ref<platform::Collider> struck = first->collider;
  const int layer = struck->gameObject().Layer();
  // The player's own layers show no impact mark, as with the game's enemy fire.
  if (effects && layer != kLayerPlayer && layer != kLayerPlayerAlt) {
    effects->Impact(struck.Get(), first->point, true, false, first->normal);
  }
  // Checked again through the Ref in case the collider did not survive the Impact call.
  if (!struck) {
    return;
  }
  DamageInfo hit;
  hit.kind = DamageKind::Shot;
  hit.amount = kind.shotDamage;
  hit.point = first->point;
  hit.attackDirection = unit;
  hit.attackerPosition = transform().Position();
  hit.attacker = &transform();
  Damage(*struck, hit);
}

// Finds where the hit came from by the best evidence: the attacker itself, then its position, then
// back along the shot. A zero position counts as unknown only if a direction was given. For a shot
// flying along +z and a sight range of 40, the threat is put 40 towards -z.
void BasicEnemyAI::OnDamaged(const DamageInfo& hit) {
  if (state_ == EnemyState::Dead) {
    return;
  }
  if (hit.attacker) {
    threat_ = hit.attacker->Position();
  } else if (hit.attackerPosition != glm::vec3(0.0f) || hit.attackDirection == glm::vec3(0.0f)) {
    threat_ = hit.attackerPosition;
  } else {
    threat_ = transform().Position() - hit.attackDirection * kind.sightRange;
  }
  lastThreatTime_ = Now();
  // A stagger runs its course: hits in quick succession do not pin the enemy in place.
  if (state_ == EnemyState::HitReaction) {
    return;
  }
  // Drops the walk but keeps the claimed cover, which AfterHit may return to.
  route_.clear();
  SetState(EnemyState::HitReaction);
}

// Releases the cover so others can claim it. Clearing acting_ stops Update, and the Dead state
// keeps OnEnable from starting the enemy again; a second call does nothing.
void BasicEnemyAI::Die() {
  if (state_ == EnemyState::Dead) {
    return;
  }
  if (BasicEnemyArea* a = area.Get()) {
    a->Release(*this);
  }
  cover_ = -1;
  route_.clear();
  sees_ = false;
  acting_ = false;
  SetState(EnemyState::Dead);
}

}  // namespace kit::basic
