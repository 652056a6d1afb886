#pragma once

#include <glm/vec2.hpp>

#include "kit/Fwd.h"
#include "kit/LookController.h"
#include "kit/basic/AimReceiver.h"
#include "kit/basic/PlayerData.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/render/Fwd.h"

namespace kit::basic {

// Our kit's look: on the player object, turns kit::Input's look deltas into yaw (the player
// object turns about world up from baseRotation) and pitch (the camera's local rotation),
// adds the weapons' recoil on top, and eases the camera's field of view. Values from
// assets/kit/player.json (LookValues).
class BasicLookController : public kit::LookController, public AimReceiver {
 public:
  explicit BasicLookController(LookValues lookValues = {}) : values(lookValues) {}

  LookValues values;
  // The camera's object, a child of this one: it takes the pitch.
  platform::Ref<platform::Transform> cameraTransform;
  // The camera whose field of view SetFieldOfView eases.
  platform::Ref<platform::Camera> camera;
  // Found on this object or above it at start when not set.
  platform::Ref<kit::Input> input;
  // Found the same way; while it is dead or restarting the view does not follow the input.
  platform::Ref<kit::Player> player;
  // Multiplies the look input.
  float sensitivity = 1.0f;
  // Degrees above the horizon (negative below), kept within the limits of values.
  float pitchAngle = 0.0f;

  // A weapon's kick: the view rises by pitchDegrees and turns right by yawDegrees over a few
  // frames, then settles back; kicks add up. Neither yawAngle nor pitchAngle changes.
  void AddRecoil(float pitchDegrees, float yawDegrees) override;
  // The recoil in force now: x pitch, y yaw, degrees.
  [[nodiscard]] glm::vec2 RecoilOffset() const { return recoil_; }

  // Eases the camera's field of view to target (vertical degrees, kept within 1 to 179) over
  // values.fieldOfViewSeconds of real time, or over seconds; 0 sets it at once. A target that
  // is not a finite number is refused.
  void SetFieldOfView(float target) override;
  void SetFieldOfView(float target, float seconds);
  // Back to values.defaultFieldOfView.
  void ResetFieldOfView() { SetFieldOfView(values.defaultFieldOfView); }
  [[nodiscard]] float TargetFieldOfView() const { return fovTarget_; }
  // The camera's field of view now (the target when there is no camera).
  [[nodiscard]] float FieldOfView() const;

  void Start() override;
  void Update() override;

 private:
  [[nodiscard]] bool FollowsInput() const;
  [[nodiscard]] float LookScale() const;
  void StepRecoil(float dt);
  void StepFieldOfView(float realDt);
  void WriteRotations();

  glm::vec2 recoil_{0.0f};        // the offset shown
  glm::vec2 recoilTarget_{0.0f};  // where the offset heads; itself settles to zero
  float fovFrom_ = 60.0f;
  float fovTarget_ = 60.0f;
  float fovSeconds_ = 0.0f;
  float fovElapsed_ = 0.0f;
  bool fovEasing_ = false;
  bool fovRequested_ = false;  // a field of view was asked for before start
};

}  // namespace kit::basic
