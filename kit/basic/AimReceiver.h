#pragma once

namespace kit::basic {

// What the weapons ask of the player's look: a kick from a shot and a zoomed field of view.
// The look component of our kit implements it beside kit::LookController; the weapon set finds
// it among the player's components. Without one, recoil turns LookController::yawAngle and
// zoom sets the camera's field of view directly.
class AimReceiver {
 public:
  virtual ~AimReceiver() = default;

  // Turns the look up by pitch and right by yaw degrees (negative: down, left).
  virtual void AddRecoil(float pitch, float yaw) = 0;
  // Sets the vertical field of view of the view camera, in degrees.
  virtual void SetFieldOfView(float fieldOfView) = 0;
};

}  // namespace kit::basic
