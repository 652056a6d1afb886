#include "kit/basic/BasicLookController.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "kit/Input.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace kit::basic {

namespace {
constexpr float kMinimumFieldOfView = 1.0f;
constexpr float kMaximumFieldOfView = 179.0f;
// Below this (degrees) a recoil counts as settled and is cleared.
constexpr float kRecoilSettled = 0.01f;
constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kPitchAxis{1.0f, 0.0f, 0.0f};

// The share of the way an exponential approach covers in dt, for a time constant of seconds.
float Approach(float dt, float seconds) { return 1.0f - std::exp(-dt / seconds); }
}  // namespace

void BasicLookController::Start() {
  if (!input) {
    input = gameObject().GetComponentInParent<kit::Input>();
  }
  if (!player) {
    player = gameObject().GetComponentInParent<kit::Player>();
  }
  if (!fovRequested_) {
    SetFieldOfView(values.defaultFieldOfView, 0.0f);
  }
}

bool BasicLookController::FollowsInput() const {
  return input && (!player || (!player->IsDead() && !player->restarting));
}

float BasicLookController::LookScale() const {
  float scale = sensitivity;
  // Scaling by the tangents keeps a turn moving the same share of the screen at any zoom.
  if (values.scaleLookWithFieldOfView) {
    const float now = std::tan(glm::radians(FieldOfView()) * 0.5f);
    const float normal = std::tan(glm::radians(values.defaultFieldOfView) * 0.5f);
    if (normal > 0.0f) {
      scale *= now / normal;
    }
  }
  return scale;
}

void BasicLookController::Update() {
  const platform::Time& time = GetEngine().GetTime();
  if (FollowsInput()) {
    const float scale = LookScale();
    yawAngle += input->lookX * scale;
    pitchAngle += input->lookY * scale;
  }
  yawAngle = std::remainder(yawAngle, 360.0f);
  pitchAngle = std::clamp(pitchAngle, values.minimumPitch, values.maximumPitch);
  // The kick belongs with the shot, so it slows with game time; the zoom is the player's own
  // view and keeps to real time.
  StepRecoil(time.deltaTime);
  StepFieldOfView(time.unscaledDeltaTime);
  WriteRotations();
}

void BasicLookController::WriteRotations() {
  const float yaw = yawAngle + recoil_.y;
  transform().SetRotation(glm::angleAxis(glm::radians(yaw), kWorldUp) * baseRotation);
  if (cameraTransform) {
    const float pitch =
        std::clamp(pitchAngle + recoil_.x, values.minimumPitch, values.maximumPitch);
    // A turn about +x tips forward downwards, so looking up is a negative angle.
    cameraTransform->SetLocalRotation(glm::angleAxis(glm::radians(-pitch), kPitchAxis));
  }
}

void BasicLookController::AddRecoil(float pitchDegrees, float yawDegrees) {
  if (!std::isfinite(pitchDegrees) || !std::isfinite(yawDegrees)) {
    return;
  }
  recoilTarget_ += glm::vec2(pitchDegrees, yawDegrees);
}

void BasicLookController::StepRecoil(float dt) {
  if (dt <= 0.0f) {
    return;
  }
  recoil_ += (recoilTarget_ - recoil_) * Approach(dt, values.recoilKickSeconds);
  recoilTarget_ *= 1.0f - Approach(dt, values.recoilRecoverySeconds);
  if (glm::length(recoil_) < kRecoilSettled && glm::length(recoilTarget_) < kRecoilSettled) {
    recoil_ = glm::vec2(0.0f);
    recoilTarget_ = glm::vec2(0.0f);
  }
}

void BasicLookController::SetFieldOfView(float target) {
  SetFieldOfView(target, values.fieldOfViewSeconds);
}

void BasicLookController::SetFieldOfView(float target, float seconds) {
  if (!std::isfinite(target)) {
    GetEngine().GetLog().Warning("BasicLookController: field of view refused, not a number");
    return;
  }
  fovRequested_ = true;
  fovFrom_ = FieldOfView();
  fovTarget_ = std::clamp(target, kMinimumFieldOfView, kMaximumFieldOfView);
  fovSeconds_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  fovElapsed_ = 0.0f;
  fovEasing_ = true;
  if (fovSeconds_ <= 0.0f) {
    StepFieldOfView(0.0f);
  }
}

void BasicLookController::StepFieldOfView(float realDt) {
  if (!fovEasing_ || !camera) {
    return;
  }
  fovElapsed_ += realDt;
  const float t = fovSeconds_ > 0.0f ? std::min(1.0f, fovElapsed_ / fovSeconds_) : 1.0f;
  // Fast at first, settling gently: a scope snaps in without a jolt at the end.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  camera->fieldOfView = glm::mix(fovFrom_, fovTarget_, eased);
  if (t >= 1.0f) {
    fovEasing_ = false;
  }
}

float BasicLookController::FieldOfView() const { return camera ? camera->fieldOfView : fovTarget_; }

}  // namespace kit::basic
