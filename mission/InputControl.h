#pragma once

#include <glm/vec2.hpp>

#include "kit/Input.h"
#include "platform/engine/Object.h"

namespace kit {
class Player;
}

// Turns the touch controls (and a gamepad or mouse, where present) into the kit's input,
// each frame, on the player object. It must run before the kit's components on that object:
// the scene builder adds it first. Only the look sensitivity is changed by game code, through
// "ON_SENSITIVITY_VALUE_CHANGED_EVENT".
class InputControl : public kit::Input {
 public:
  platform::Ref<kit::Player> FPSPlayerComponent;
  bool leftHold = false;
  bool rightHold = false;
  bool forwardHold = false;
  bool backHold = false;
  float moveXButton = 0.0f;
  float moveYButton = 0.0f;
  float deadzone = 0.2f;
  glm::vec2 moveInput{0.0f};
  glm::vec2 lookInput{0.0f};
  float MouseLookSensitivity = 0.0f;
  bool xboxDpadLeftHold = false;
  bool xboxDpadRightHold = false;
  bool xboxDpadUpHold = false;
  bool xboxDpadDownHold = false;
  bool xboxDpadLeftPress = false;
  bool xboxDpadRightPress = false;
  bool xboxDpadUpPress = false;
  bool xboxDpadDownPress = false;
  bool xbdpLstate = false;
  bool xbdpRstate = false;
  bool xbdpUstate = false;
  bool xbdpDstate = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnSensitivityValueChanged(float value) { MouseLookSensitivity = value; }
  void RegisterEvent();
  void UnRegisterEvent();
  // x·|x| scaled to a 60-frames-per-second frame: slow near the centre, fastest at full
  // deflection, the same turn rate at any frame rate.
  [[nodiscard]] float AccelerateInput(float input) const;
  // The dead zone of a stick: zero inside it, then rising to length 1 at full deflection.
  [[nodiscard]] glm::vec2 DeadZone(glm::vec2 stick) const;
};
