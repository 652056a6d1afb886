/*
 * Turns the enemy brain's state into what its figure shows. Each frame Update compares the brain's
 * shot count with the one it last saw, starts the fire clip for a new shot, and otherwise plays
 * the clip EnemyClip picks from the snapshot Doing gathers. Fixed steps fit the body capsule to
 * the pose's chest height, and LateUpdate puts the muzzle flash at the posed muzzle. These last
 * two share node indices that FitCapsule looks up when the model asset changes.
 */
#include "kit/basic/BasicEnemyAnimator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "kit/basic/BasicEnemyHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Model.h"

namespace kit::basic {

namespace {

// A push within this share of straight ahead or behind is a fall that way; else sideways.
constexpr float kStraightFall = 0.6f;

}  // namespace

std::string_view EnemyClip(const EnemyDoing& doing) {
  switch (doing.state) {
    case EnemyState::Dead: {
      if (doing.fall.z > kStraightFall) {
        return "death_forward";
      }
      // A zero push is caught here because it would otherwise fall through to the sideways death.
      // For a level push of length 1, (0.8, 0, -0.6) is still sideways and (0.6, 0, -0.8) is
      // backward.
      if (doing.fall.z < -kStraightFall || doing.fall == glm::vec3(0.0f)) {
        return "death_backward";
      }
      return "death_side";
    }
    case EnemyState::HitReaction:
      return "hit";
    case EnemyState::Idle:
    case EnemyState::Patrol:
      return doing.moving ? "walk" : "idle";
    case EnemyState::TakeCover:
      if (doing.moving) {
        return "run";
      }
      return doing.sees ? "aim_crouched" : "crouch";
    case EnemyState::Alerted:
    case EnemyState::Attack:
      if (doing.moving) {
        return "run";
      }
      return doing.firing ? "fire" : "aim";
  }
  return "idle";
}

EnemyDoing BasicEnemyAnimator::Doing() const {
  EnemyDoing doing;
  const auto* ai = gameObject().GetComponent<BasicEnemyAI>();
  if (!ai) {
    return doing;
  }
  doing.state = ai->State();
  doing.moving = ai->IsMoving();
  doing.hiding = ai->InCover();
  doing.sees = ai->SeesTarget();
  doing.firing = firing_;
  if (const auto* health = gameObject().GetComponent<BasicEnemyHealth>()) {
    const glm::vec3 push = health->FallDirection();
    // Zero stands for no push and is left as it is; a real one is turned into the root's own axes,
    // which EnemyClip's z tests rely on.
    if (push != glm::vec3(0.0f)) {
      doing.fall = transform().InverseTransformDirection(push);
    }
  }
  return doing;
}

void BasicEnemyAnimator::FitCapsule() {
  const platform::Model* figure = model.Get();
  auto* capsule = gameObject().GetComponent<platform::CapsuleCollider>();
  const auto* ai = gameObject().GetComponent<BasicEnemyAI>();
  if (!figure || !figure->asset || !capsule || (ai && ai->State() == EnemyState::Dead)) {
    return;
  }
  if (chestOf_ != figure->asset.get()) {
    chestNode_ = figure->asset->FindNode("ChestPoint");
    muzzleNode_ = figure->asset->FindNode("Muzzle");
    chestOf_ = figure->asset.get();
  }
  if (chestNode_ < 0) {
    return;
  }
  const float chest = figure->NodeMatrices()[static_cast<std::size_t>(chestNode_)][3].y;
  // The capsule never gets shorter than its two end caps: with radius 0.3, a chest at 0.5 gives a
  // height of 0.6.
  const float height = std::max(chest, capsule->radius() * 2.0f);
  // Left alone while the pose keeps it, so the physics has nothing to bring up to date.
  constexpr float kSame = 1e-3f;
  if (std::abs(capsule->height() - height) < kSame) {
    return;
  }
  capsule->SetHeight(height);
  // Half the height keeps the capsule's bottom at the root's origin whatever the pose: 1.4 high is
  // centred at 0.7.
  capsule->SetCenter({0.0f, height * 0.5f, 0.0f});
}

void BasicEnemyAnimator::FixedUpdate() { FitCapsule(); }

void BasicEnemyAnimator::LateUpdate() {
  const platform::Model* figure = model.Get();
  platform::GameObject* flash = muzzleFlash.Get();
  if (!figure || !figure->asset || !flash) {
    return;
  }
  if (chestOf_ != figure->asset.get()) {
    FitCapsule();
  }
  if (muzzleNode_ >= 0) {
    const glm::mat4& muzzle = figure->NodeMatrices()[static_cast<std::size_t>(muzzleNode_)];
    flash->transform.SetPosition(figure->transform().TransformPoint(glm::vec3(muzzle[3])));
  }
}

void BasicEnemyAnimator::Start() {
  if (const auto* ai = gameObject().GetComponent<BasicEnemyAI>()) {
    // Shots counted before this point are taken as seen, so they start no fire clip.
    shotsSeen_ = ai->ShotsFired();
  }
}

void BasicEnemyAnimator::Update() {
  platform::Model* figure = model.Get();
  const auto* ai = gameObject().GetComponent<BasicEnemyAI>();
  if (!figure || !ai || held) {
    return;
  }
  const bool shot = ai->ShotsFired() != shotsSeen_;
  shotsSeen_ = ai->ShotsFired();
  if (firing_ && figure->Clip() == "fire" && figure->Finished()) {
    firing_ = false;
  }
  if (shot && ai->State() != EnemyState::Dead) {
    firing_ = true;
    figure->Play("fire", false, kFireBlendTime, true);
    return;
  }
  const EnemyDoing doing = Doing();
  const std::string_view clip = EnemyClip(doing);
  if (clip == "fire") {
    return;  // the shot's own clip plays out
  }
  // Another clip cuts the shot short, so the flag must drop with it. Left set, an enemy that ran
  // and then stopped would get "fire" from EnemyClip, and the return above would leave the run
  // clip playing.
  firing_ = false;
  const bool once = doing.state == EnemyState::Dead || doing.state == EnemyState::HitReaction;
  figure->Play(clip, !once, kBlendTime);
  // Beyond these the legs would blur or crawl; a little foot slide reads better.
  constexpr float kSlowest = 0.7f;
  constexpr float kFastest = 1.6f;
  if (clip == "walk") {
    // A move speed of 1.8 plays the walk at 1.5 times its pace; 3.0 would need 2.5 and is held at
    // 1.6.
    figure->speed = std::clamp(ai->kind.moveSpeed / kWalkClipSpeed, kSlowest, kFastest);
  } else if (clip == "run") {
    figure->speed = std::clamp(ai->kind.moveSpeed / kRunClipSpeed, kSlowest, kFastest);
  } else {
    figure->speed = 1.0f;
  }
}

}  // namespace kit::basic
