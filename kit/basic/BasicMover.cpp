#include "kit/basic/BasicMover.h"

#include "platform/base/Segments.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "kit/Input.h"
#include "kit/Player.h"
#include "kit/basic/BasicFootsteps.h"
#include "kit/basic/BasicLeanCollider.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"

namespace kit::basic {

namespace {

using platform::QueryTriggerInteraction;
using platform::RaycastHit;
using platform::WorldShape;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRollAxis{0.0f, 0.0f, 1.0f};
constexpr const char* kCameraName = "MainCamera";
constexpr const char* kLeanColliderName = "LeanCollider";
// Motion shorter than this is not swept.
constexpr float kMinimumMove = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationPasses = 4;
// A frame's move is swept in pieces of at most a body radius (up to kMaxSubsteps of them), so
// stepping and keeping to the ground behave alike at any frame rate.
constexpr int kMaxSubsteps = 16;
// How far below the feet ground is looked for while in the air.
constexpr float kGroundProbe = 0.05f;
// How far beside and above an edge the surface it belongs to is looked for.
constexpr float kEdgeProbe = 0.02f;
// Overlaps shallower than this are contact, not something to push out of.
constexpr float kOverlapSlop = 2e-3f;
// The room test shrinks the body by this, so the ground it stands on does not count.
constexpr float kRoomMargin = 0.01f;
// A step is taken only when it gets at least this much further than sliding does.
constexpr float kMinimumStepGain = 1e-4f;
// Below this a length counts as zero when normalising.
constexpr float kTiny = 1e-6f;
// The feet moved by more than this since the mover placed them: someone else put them there.
constexpr float kTeleport = 1e-3f;
// Steps of the search for a segment's point nearest a box.
constexpr int kNearestPointSteps = 32;
constexpr float kGoldenRatio = 0.618034f;
// Motion within this cosine of a surface's plane runs along it, not into it.
constexpr float kAlongSurface = 1e-3f;
// A face whose normal points further down than this is not a way out.
constexpr float kNotDown = 0.7f;

struct Push {
  glm::vec3 normal;
  float depth;
};

glm::vec3 ToBox(const WorldShape& box, glm::vec3 p) {
  const glm::vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

glm::vec3 ClosestOnBox(const WorldShape& box, glm::vec3 p) {
  const glm::vec3 local = glm::clamp(ToBox(box, p), -box.halfExtents, box.halfExtents);
  return box.center + box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

float DistanceToBox2(const WorldShape& box, glm::vec3 p) {
  const glm::vec3 d = p - ClosestOnBox(box, p);
  return glm::dot(d, d);
}

// How far and which way a capsule (core a-b, radius) must move to leave a box, or nothing.
std::optional<Push> PushOutOfBox(glm::vec3 a, glm::vec3 b, float radius, const WorldShape& box) {
  // The distance from a convex solid is convex along a line: a golden-section search finds the
  // core's point nearest the box.
  float lo = 0.0f;
  float hi = 1.0f;
  for (int i = 0; i < kNearestPointSteps; ++i) {
    const float m1 = hi - (hi - lo) * kGoldenRatio;
    const float m2 = lo + (hi - lo) * kGoldenRatio;
    if (DistanceToBox2(box, glm::mix(a, b, m1)) <= DistanceToBox2(box, glm::mix(a, b, m2))) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  const glm::vec3 p = glm::mix(a, b, (lo + hi) * 0.5f);
  const glm::vec3 q = ClosestOnBox(box, p);
  const float distance = glm::distance(p, q);
  if (distance > kTiny) {
    if (distance >= radius) {
      return std::nullopt;
    }
    return Push{(p - q) / distance, radius - distance};
  }
  // The core runs into the box: out through the face that needs the shortest push to clear the
  // whole body, never down (the ground is there).
  std::optional<Push> best;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float sign : {1.0f, -1.0f}) {
      const glm::vec3 normal = box.axes[axis] * sign;
      if (normal.y < -kNotDown) {
        continue;
      }
      const float needed =
          box.halfExtents[axis] + radius -
          std::min(glm::dot(a - box.center, normal), glm::dot(b - box.center, normal));
      if (!best || needed < best->depth) {
        best = Push{normal, needed};
      }
    }
  }
  return best;
}

std::optional<Push> PushOut(glm::vec3 a, glm::vec3 b, float radius, const WorldShape& shape) {
  if (shape.kind == platform::ShapeKind::Box) {
    return PushOutOfBox(a, b, radius, shape);
  }
  const auto [p, q] = platform::ClosestBetweenSegments(a, b, shape.segmentA, shape.segmentB);
  const float reach = radius + shape.radius;
  const float distance = glm::distance(p, q);
  if (distance >= reach) {
    return std::nullopt;
  }
  return Push{distance > kTiny ? (p - q) / distance : kUp, reach - distance};
}

// value moved towards target by at most step.
glm::vec2 MoveTowards(glm::vec2 value, glm::vec2 target, float step) {
  const glm::vec2 to = target - value;
  const float distance = glm::length(to);
  if (distance <= step || distance <= kTiny) {
    return target;
  }
  return value + to * (step / distance);
}

float MoveTowards(float value, float target, float step) {
  if (std::abs(target - value) <= step) {
    return target;
  }
  return value + std::copysign(step, target - value);
}

float Axis(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

}  // namespace

platform::Collider* BasicMover::Ground() const { return grounded_ ? ground_.Get() : nullptr; }

float BasicMover::HeightOf(Stance stance) const {
  switch (stance) {
    case Stance::Crouching:
      return values.crouchingHeight;
    case Stance::Prone:
      return values.proneHeight;
    case Stance::Standing:
      break;
  }
  return values.standingHeight;
}

float BasicMover::EyeHeightOf(Stance stance) const {
  switch (stance) {
    case Stance::Crouching:
      return values.crouchingEyeHeight;
    case Stance::Prone:
      return values.proneEyeHeight;
    case Stance::Standing:
      break;
  }
  return values.standingEyeHeight;
}

void BasicMover::Start() {
  physics_ = &GetEngine().Get<platform::Physics>();
  if (!values.footstepClip.empty()) {
    footstep_ = GetEngine().Get<platform::Audio>().Clip(values.footstepClip);
  }
  if (!input) {
    input = gameObject().GetComponentInParent<kit::Input>();
  }
  if (!player) {
    player = gameObject().GetComponentInParent<kit::Player>();
  }
  if (!bodyCapsule) {
    bodyCapsule = gameObject().GetComponent<platform::CapsuleCollider>();
  }
  if (!leanObject) {
    if (platform::GameObject* camera = gameObject().FindChild(kCameraName)) {
      leanObject = &camera->transform;
    }
  }
  stance_ = Stance::Standing;
  if (bodyCapsule) {
    SetBodyHeight(HeightOf(stance_));
  }
  eyeHeight_ = EyeHeightOf(stance_);
  if (leanObject) {
    eyeBase_ = leanObject->LocalPosition();
    writtenRotation_ = leanObject->LocalRotation();
    if (!leanCollider) {
      MakeLeanCollider();
    }
  }
  placed_ = transform().Position();
  PlaceEye();
}

void BasicMover::MakeLeanCollider() {
  platform::GameObject& object =
      GetEngine().CreateGameObject(kLeanColliderName, &leanObject->gameObject());
  object.SetLayer(kLayerPlayer);
  object.transform.SetLocalPosition(glm::vec3(0.0f));
  object.AddComponent<platform::SphereCollider>().SetRadius(values.leanColliderRadius);
  BasicLeanCollider& lean = object.AddComponent<BasicLeanCollider>();
  lean.player = player;
  leanCollider = &lean;
}

BasicMover::Controls BasicMover::ReadControls() const {
  Controls controls;
  if (!input || (player && (player->IsDead() || player->restarting))) {
    return controls;
  }
  controls.accepted = true;
  controls.move = {Axis(input->moveX), Axis(input->moveY)};
  controls.sprint = input->sprintHold;
  controls.jump = input->jumpPress;
  controls.stance = input->proneHold    ? Stance::Prone
                    : input->crouchHold ? Stance::Crouching
                                        : Stance::Standing;
  controls.lean = (input->leanRightHold ? 1.0f : 0.0f) - (input->leanLeftHold ? 1.0f : 0.0f);
  return controls;
}

BasicMover::Core BasicMover::CoreAt(glm::vec3 feet) const {
  const WorldShape shape = bodyCapsule->ShapeInWorld();
  const glm::vec3 shift = feet - transform().Position();
  glm::vec3 a = shape.segmentA + shift;
  glm::vec3 b = shape.segmentB + shift;
  if (a.y > b.y) {
    std::swap(a, b);
  }
  return {a, b, shape.radius};
}

bool BasicMover::IsOwn(const platform::Collider& collider) const {
  for (const platform::GameObject* o = &collider.gameObject(); o; o = o->Parent()) {
    if (o == &gameObject()) {
      return true;
    }
  }
  return false;
}

bool BasicMover::Walkable(glm::vec3 normal) const {
  return normal.y >= std::cos(glm::radians(values.slopeLimit)) - kTiny;
}

bool BasicMover::StandsOn(const RaycastHit& hit, glm::vec3 feet) const {
  if (hit.normal.y <= 0.0f) {
    return false;
  }
  if (Walkable(hit.normal)) {
    return true;
  }
  // The round end may rest on an edge, whose own normal leans far over: the surface just beside
  // the edge tells whether it is the rim of ground or a point on a steep slope.
  glm::vec3 side = hit.point - CoreAt(feet).bottom;
  side.y = 0.0f;
  const float length = glm::length(side);
  if (length <= kTiny) {
    return false;
  }
  side /= length;
  for (const float sign : {1.0f, -1.0f}) {
    const glm::vec3 from = hit.point + side * (sign * kEdgeProbe) + kUp * kEdgeProbe;
    const auto below = physics_->Raycast(from, -kUp, 2.0f * kEdgeProbe, collisionMask,
                                         QueryTriggerInteraction::Ignore);
    if (below && Walkable(below->normal)) {
      return true;
    }
  }
  return false;
}

std::optional<RaycastHit> BasicMover::Cast(glm::vec3 feet, glm::vec3 direction,
                                           float distance) const {
  return physics_->CapsuleCast(*bodyCapsule, feet, transform().Rotation(), direction, distance,
                               collisionMask, QueryTriggerInteraction::Ignore);
}

bool BasicMover::HasRoom(glm::vec3 feet, float height) const {
  if (!bodyCapsule || !physics_) {
    return false;
  }
  const Core core = CoreAt(feet);
  const float radius = core.radius;
  const glm::vec3 bottom = core.bottom + kUp * kRoomMargin;
  const glm::vec3 top = core.bottom + kUp * std::max(height - 2.0f * radius, kRoomMargin);
  for (platform::Collider* found : physics_->OverlapCapsule(
           bottom, top, radius - kRoomMargin, collisionMask, QueryTriggerInteraction::Ignore)) {
    if (!IsOwn(*found)) {
      return false;
    }
  }
  return true;
}

void BasicMover::Update() {
  if (!bodyCapsule || !physics_) {
    return;
  }
  const float dt = GetEngine().GetTime().deltaTime;
  if (!(dt > 0.0f)) {
    return;
  }
  platform::Transform& body = transform();
  glm::vec3 feet = body.Position();
  if (glm::distance(feet, placed_) > kTeleport) {
    Forget();
  }

  const Controls controls = ReadControls();
  FollowGround(feet, dt);
  Depenetrate(feet);
  if (controls.accepted) {
    UpdateStance(feet, controls);
  }
  const bool wasGrounded = grounded_;
  Accelerate(controls, dt);
  Move(feet, dt);
  // Leaving moving ground keeps its speed, as stepping off a moving platform does.
  if (wasGrounded && !grounded_) {
    velocity_ += glm::vec3(groundVelocity_.x, std::max(groundVelocity_.y, 0.0f), groundVelocity_.z);
  }

  if (feet != body.Position()) {
    body.SetPosition(feet);
  }
  placed_ = body.Position();
  Step(dt);
  KeepGround(feet);
  UpdateLean(controls, feet, dt);
  eyeHeight_ = MoveTowards(eyeHeight_, EyeHeightOf(stance_), values.eyeSpeed * dt);
  PlaceEye();
  crouched = stance_ == Stance::Crouching;
  prone = stance_ == Stance::Prone;
}

void BasicMover::Step(float dt) {
  if (!grounded_) {
    // The first step after a landing comes half a stride on.
    stride_ = std::min(stride_, values.stepLength * 0.5f);
    return;
  }
  stride_ += glm::length(glm::vec2(velocity_.x, velocity_.z)) * dt;
  // The ground's own sound when it has one (snow, gravel), else the mover's.
  const platform::AudioClip* step = FootstepOn(ground_.Get(), footstep_);
  if (stride_ < values.stepLength || !step) {
    return;
  }
  stride_ = std::fmod(stride_, values.stepLength);
  auto* source = gameObject().GetComponent<platform::AudioSource>();
  if (!source) {
    source = &gameObject().AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
  }
  const float softer = stance_ == Stance::Standing    ? 1.0f
                       : stance_ == Stance::Crouching ? 0.5f
                                                      : 0.25f;
  source->PlayOneShot(step, values.footstepVolume * softer);
}

void BasicMover::Forget() {
  velocity_ = glm::vec3(0.0f);
  grounded_ = false;
  groundHit_.reset();
  ground_ = nullptr;
}

void BasicMover::FollowGround(glm::vec3& feet, float dt) {
  groundVelocity_ = glm::vec3(0.0f);
  const platform::Collider* ground = ground_.Get();
  if (!grounded_ || !ground || !ground->isActiveAndEnabled()) {
    return;
  }
  const glm::vec3 carry = ground->transform().TransformPoint(groundPoint_) - feet;
  if (glm::length(carry) < kMinimumMove) {
    return;
  }
  groundVelocity_ = carry / dt;
  SlideMove(feet, carry, false, false, false);
}

void BasicMover::Depenetrate(glm::vec3& feet) {
  for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
    const Core core = CoreAt(feet);
    bool pushed = false;
    for (platform::Collider* found :
         physics_->OverlapCapsule(core.bottom, core.top, core.radius - kOverlapSlop, collisionMask,
                                  QueryTriggerInteraction::Ignore)) {
      if (IsOwn(*found)) {
        continue;
      }
      // Earlier pushes of this pass moved the core.
      const Core now = CoreAt(feet);
      if (const auto push = PushOut(now.bottom, now.top, now.radius, found->ShapeInWorld())) {
        feet += push->normal * (push->depth + platform::kCapsuleCastSkin);
        pushed = true;
      }
    }
    if (!pushed) {
      return;
    }
  }
}

void BasicMover::UpdateStance(glm::vec3 feet, const Controls& controls) {
  Stance next = controls.stance;
  // Taller: the tallest stance up to the one asked for that fits.
  if (next < stance_) {
    Stance fits = stance_;
    for (int s = static_cast<int>(stance_) - 1; s >= static_cast<int>(next); --s) {
      if (HasRoom(feet, HeightOf(static_cast<Stance>(s)))) {
        fits = static_cast<Stance>(s);
      } else {
        break;
      }
    }
    next = fits;
  }
  if (next == stance_) {
    return;
  }
  stance_ = next;
  SetBodyHeight(HeightOf(stance_));
}

void BasicMover::SetBodyHeight(float height) {
  const float radius = bodyCapsule->radius();
  glm::vec3 center = bodyCapsule->center();
  // The feet stay at the object's origin; below twice the radius the capsule is a ball.
  center.y = std::max(height, 2.0f * radius) * 0.5f;
  bodyCapsule->SetHeight(height);
  bodyCapsule->SetCenter(center);
}

void BasicMover::Accelerate(const Controls& controls, float dt) {
  glm::vec3 forward = transform().Forward();
  forward.y = 0.0f;
  const float length = glm::length(forward);
  forward = length > kTiny ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right{forward.z, 0.0f, -forward.x};
  glm::vec2 move = controls.move;
  if (glm::length(move) > 1.0f) {
    move = glm::normalize(move);
  }
  float speed = values.walkSpeed;
  if (stance_ == Stance::Crouching) {
    speed = values.crouchSpeed;
  } else if (stance_ == Stance::Prone) {
    speed = values.proneSpeed;
  } else if (controls.sprint && move.y > 0.0f) {
    speed = values.sprintSpeed;
  }
  const glm::vec3 wish = (right * move.x + forward * move.y) * speed;
  const float acceleration = grounded_ ? values.groundAcceleration : values.airAcceleration;
  const glm::vec2 level =
      MoveTowards({velocity_.x, velocity_.z}, {wish.x, wish.z}, acceleration * dt);
  velocity_.x = level.x;
  velocity_.z = level.y;
  if (controls.jump && grounded_ && stance_ == Stance::Standing) {
    velocity_.y = std::sqrt(2.0f * values.gravity * values.jumpHeight);
    grounded_ = false;
  }
}

void BasicMover::Move(glm::vec3& feet, float dt) {
  glm::vec3 motion{velocity_.x * dt, 0.0f, velocity_.z * dt};
  if (grounded_) {
    velocity_.y = 0.0f;
  } else {
    // The mean of the speeds before and after: the height of a jump is the same at any rate.
    const float before = velocity_.y;
    velocity_.y = std::max(before - values.gravity * dt, -values.maximumFallSpeed);
    motion.y = 0.5f * (before + velocity_.y) * dt;
  }
  const float reach = std::max(CoreAt(feet).radius, kGroundProbe);
  const int substeps =
      std::clamp(static_cast<int>(std::ceil(glm::length(motion) / reach)), 1, kMaxSubsteps);
  const glm::vec3 step = motion / static_cast<float>(substeps);
  for (int i = 0; i < substeps; ++i) {
    MoveOnce(feet, step);
  }
}

void BasicMover::MoveOnce(glm::vec3& feet, glm::vec3 step) {
  const bool wasGrounded = grounded_;
  const glm::vec3 level{step.x, 0.0f, step.z};
  if (glm::length(level) >= kMinimumMove) {
    Clip(grounded_ ? StepMove(feet, level) : SlideMove(feet, level, true, false, false));
  }
  // A landing or a ceiling earlier in the frame ends the rest of the rise or fall.
  const bool rising = step.y > 0.0f && velocity_.y > 0.0f;
  const bool falling = step.y < 0.0f && !grounded_;
  if ((rising || falling) && std::abs(step.y) >= kMinimumMove) {
    const Slide vertical = SlideMove(feet, {0.0f, step.y, 0.0f}, false, false, falling);
    if (vertical.landed) {
      grounded_ = true;
      groundHit_ = vertical.ground;
      velocity_.y = 0.0f;
    }
    Clip(vertical);
  }
  if (velocity_.y <= 0.0f) {
    Probe(feet, wasGrounded ? values.stepHeight + kGroundProbe : kGroundProbe);
  } else {
    grounded_ = false;
  }
}

BasicMover::Slide BasicMover::SlideMove(glm::vec3& feet, glm::vec3 motion, bool level,
                                        bool onGround, bool land) {
  Slide slide;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float distance = glm::length(motion);
    if (distance < kMinimumMove) {
      break;
    }
    const glm::vec3 direction = motion / distance;
    const auto hit = Cast(feet, direction, distance);
    if (!hit) {
      feet += motion;
      break;
    }
    feet += direction * hit->distance;
    motion = direction * (distance - hit->distance);
    if (land && StandsOn(*hit, feet)) {
      slide.landed = true;
      slide.ground = hit;
      break;
    }
    if (hit->distance <= 0.0f) {
      // Met within a skin: back off to a skin's clearance. A body exactly touching a surface
      // can be held by it even moving along or away from it; clear of it, that motion goes on.
      feet += hit->normal * platform::kCapsuleCastSkin;
      if (glm::dot(direction, hit->normal) >= -kAlongSurface) {
        continue;
      }
    }
    glm::vec3 normal = hit->normal;
    const bool walkable = Walkable(normal);
    if (level && !walkable) {
      // A wall, or ground too steep: slid along level, never climbed, on foot or in the air.
      const glm::vec3 flat{normal.x, 0.0f, normal.z};
      const float length = glm::length(flat);
      if (length > kTiny) {
        normal = flat / length;
      }
    }
    slide.blocked = slide.blocked || !walkable;
    motion -= normal * glm::dot(motion, normal);
    // Into a crease between two planes: along the crease only.
    if (slide.normalCount > 0) {
      const glm::vec3 previous = slide.normals[slide.normalCount - 1];
      if (glm::dot(motion, previous) < 0.0f) {
        const glm::vec3 crease = glm::cross(previous, normal);
        const float length = glm::length(crease);
        motion = length > kTiny ? crease * (glm::dot(motion, crease) / (length * length))
                                : glm::vec3(0.0f);
      }
    }
    // Walking up ground it can stand on keeps the speed: that ground is no obstacle.
    if (!(onGround && walkable) && slide.normalCount < static_cast<int>(std::size(slide.normals))) {
      slide.normals[slide.normalCount++] = normal;
    }
  }
  return slide;
}

BasicMover::Slide BasicMover::StepMove(glm::vec3& feet, glm::vec3 motion) {
  glm::vec3 slid = feet;
  Slide plain = SlideMove(slid, motion, true, true, false);
  if (!plain.blocked || values.stepHeight <= 0.0f) {
    feet = slid;
    return plain;
  }
  // Up by the step height (less under a ceiling), across, and down onto what is there.
  glm::vec3 raised = feet;
  const auto ceiling = Cast(raised, kUp, values.stepHeight);
  const float lift = ceiling ? ceiling->distance : values.stepHeight;
  raised.y += lift;
  Slide across = SlideMove(raised, motion, true, true, false);
  const auto landing = Cast(raised, -kUp, lift + kGroundProbe);
  if (landing) {
    raised.y -= landing->distance;
  }
  const glm::vec3 direction = glm::normalize(motion);
  const bool further =
      glm::dot(raised - feet, direction) > glm::dot(slid - feet, direction) + kMinimumStepGain;
  // Resting on an edge, the body is lower than the edge: what it stands on may be no higher
  // than the step.
  if (!landing || !further || landing->point.y - feet.y > values.stepHeight + kTiny ||
      !StandsOn(*landing, raised)) {
    feet = slid;
    return plain;
  }
  feet = raised;
  across.blocked = false;
  return across;
}

void BasicMover::Probe(glm::vec3& feet, float distance) {
  // Cast from a skin above the feet, so that ground closer than a skin (a body put down on it)
  // is found too. Such a body is left where it was put, never raised.
  const glm::vec3 from = feet + kUp * platform::kCapsuleCastSkin;
  const auto hit = Cast(from, -kUp, distance + platform::kCapsuleCastSkin);
  if (hit && StandsOn(*hit, from - kUp * hit->distance)) {
    feet.y = std::min(feet.y, from.y - hit->distance);
    grounded_ = true;
    groundHit_ = hit;
    if (velocity_.y < 0.0f) {
      velocity_.y = 0.0f;
    }
    return;
  }
  grounded_ = false;
}

void BasicMover::Clip(const Slide& slide) {
  for (int i = 0; i < slide.normalCount; ++i) {
    const glm::vec3 normal = slide.normals[i];
    const float into = glm::dot(velocity_, normal);
    if (into < 0.0f) {
      velocity_ -= normal * into;
    }
  }
}

void BasicMover::KeepGround(glm::vec3 feet) {
  platform::Collider* ground = grounded_ && groundHit_ ? groundHit_->collider.Get() : nullptr;
  ground_ = ground;
  if (ground) {
    groundPoint_ = ground->transform().InverseTransformPoint(feet);
  }
}

void BasicMover::UpdateLean(const Controls& controls, glm::vec3 feet, float dt) {
  if (controls.accepted) {
    // No leaning on the run.
    const bool running = controls.sprint && controls.move.y > 0.0f && stance_ == Stance::Standing;
    const float target = running ? 0.0f : controls.lean;
    lean_ = MoveTowards(lean_, target, dt / values.leanSeconds);
  }
  leanReach_ = values.leanDistance;
  if (lean_ == 0.0f || !leanObject) {
    return;
  }
  // The head stops short of a wall on the side it leans to.
  const glm::vec3 side = transform().Right() * (lean_ > 0.0f ? 1.0f : -1.0f);
  const glm::vec3 eye = feet + kUp * eyeHeight_;
  if (const auto wall =
          physics_->SphereCast(eye, values.leanColliderRadius, side, values.leanDistance,
                               collisionMask, QueryTriggerInteraction::Ignore)) {
    leanReach_ = wall->distance;
  }
}

void BasicMover::PlaceEye() {
  if (!leanObject) {
    return;
  }
  const glm::vec3 local{eyeBase_.x + lean_ * leanReach_, eyeHeight_, eyeBase_.z};
  if (local != leanObject->LocalPosition()) {
    leanObject->SetLocalPosition(local);
  }
}

void BasicMover::LateUpdate() {
  constexpr glm::quat kNoRoll{1.0f, 0.0f, 0.0f, 0.0f};
  if (!leanObject || (lean_ == 0.0f && appliedRoll_ == kNoRoll)) {
    return;
  }
  const glm::quat current = leanObject->LocalRotation();
  // Unless the look turned the lean object again this frame, it still carries the last roll.
  const glm::quat base =
      current == writtenRotation_ ? current * glm::inverse(appliedRoll_) : current;
  // About the line of sight, so leaning does not move the aim.
  appliedRoll_ = glm::angleAxis(glm::radians(-lean_ * values.leanAngle), kRollAxis);
  leanObject->SetLocalRotation(base * appliedRoll_);
  writtenRotation_ = leanObject->LocalRotation();
}

}  // namespace kit::basic
