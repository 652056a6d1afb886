#include "mission/InputControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/TouchControls.h"

namespace {

constexpr float kTriggerThreshold = 0.1f;
constexpr float kSensitivityOffset = 0.5f;
constexpr float kFramesPerSecond = 60.0f;

// One direction pair of the d-pad: held both ways and pressed on the edge only.
void DpadAxis(float v, bool& plusHold, bool& minusHold, bool& plusPress, bool& minusPress,
              bool& plusState, bool& minusState) {
  plusPress = minusPress = false;
  if (v > 0.0f) {
    plusHold = true;
    minusHold = false;
    minusState = false;
    if (!plusState) {
      plusPress = true;
      plusState = true;
    }
  } else if (v < 0.0f) {
    minusHold = true;
    plusHold = false;
    plusState = false;
    if (!minusState) {
      minusPress = true;
      minusState = true;
    }
  } else {
    plusHold = minusHold = false;
    plusState = minusState = false;
  }
}

}  // namespace

void InputControl::Start() { FPSPlayerComponent = gameObject().GetComponent<kit::Player>(); }

void InputControl::OnEnable() { RegisterEvent(); }

void InputControl::OnDisable() { UnRegisterEvent(); }

void InputControl::RegisterEvent() {
  EventDispatcher::GetInstance().GetEventManagerInstance().AddEventListener(
      EventStringEnum::OnSensitivityValueChanged, &InputControl::OnSensitivityValueChanged, this);
}

void InputControl::UnRegisterEvent() {
  EventDispatcher::GetInstance().GetEventManagerInstance().RemoveEventListener(
      EventStringEnum::OnSensitivityValueChanged, &InputControl::OnSensitivityValueChanged, this);
}

float InputControl::AccelerateInput(float input) const {
  return (input * 0.125f) * (std::fabs(input) * 8.0f) * GetEngine().GetTime().smoothDeltaTime *
         kFramesPerSecond;
}

glm::vec2 InputControl::DeadZone(glm::vec2 stick) const {
  const float length = glm::length(stick);
  if (length < deadzone || length == 0.0f) {
    return glm::vec2(0.0f);
  }
  return stick / length * ((length - deadzone) / (1.0f - deadzone));
}

void InputControl::Update() {
  if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
    fireHold = false;
    return;
  }
  const platform::TouchControls& touch = GetEngine().Get<platform::TouchControls>();
  const auto held = [&touch](const char* name) { return touch.GetButton(name); };
  const auto pressed = [&touch](const char* name) { return touch.GetButtonDown(name); };

  leftHold = held("Left");
  rightHold = held("Right");
  forwardHold = held("Forward");
  backHold = held("Back");
  moveXButton = leftHold == rightHold ? 0.0f : (rightHold ? 1.0f : -1.0f);
  moveYButton = forwardHold == backHold ? 0.0f : (forwardHold ? 1.0f : -1.0f);
  moveInput = DeadZone({touch.GetAxis("Joystick Move X"), touch.GetAxis("Joystick Move Y")});
  // The dead zone acts on the stick itself: taken after the per-frame scaling it would cut a
  // different share of the turn at each frame rate.
  const glm::vec2 lookStick =
      DeadZone({touch.GetAxis("Joystick Look X"), touch.GetAxis("Joystick Look Y")});
  lookInput = {AccelerateInput(lookStick.x), AccelerateInput(lookStick.y)};
  moveX = std::clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
  moveY = std::clamp(moveYButton + moveInput.y, -1.0f, 1.0f);
  const float lookScale = MouseLookSensitivity + kSensitivityOffset;
  lookX = touch.GetAxisRaw("Mouse X") + lookInput.x * lookScale;
  lookY = touch.GetAxisRaw("Mouse Y") + lookInput.y * lookScale;

  fireHold = touch.GetAxisRaw("Xbox R Trigger") > kTriggerThreshold || held("Fire");
  zoomHold = touch.GetAxisRaw("Xbox L Trigger") > kTriggerThreshold || held("Zoom");

  // The d-pad is a set of buttons: read raw, as the buttons are, since the smoothed value
  // lingers after a release.
  DpadAxis(touch.GetAxisRaw("Xbox Dpad X"), xboxDpadRightHold, xboxDpadLeftHold, xboxDpadRightPress,
           xboxDpadLeftPress, xbdpRstate, xbdpLstate);
  DpadAxis(touch.GetAxisRaw("Xbox Dpad Y"), xboxDpadUpHold, xboxDpadDownHold, xboxDpadUpPress,
           xboxDpadDownPress, xbdpUstate, xbdpDstate);

  mouseWheel = touch.GetAxis("Mouse Scroll Wheel");
  firePress = pressed("Fire");
  reloadPress = pressed("Reload");
  fireModePress = pressed("Fire Mode");
  jumpHold = held("Jump");
  jumpPress = pressed("Jump");
  crouchHold = held("Crouch");
  proneHold = held("Prone");
  sprintHold = held("Sprint");
  zoomPress = pressed("Zoom");
  leanLeftHold = held("Lean Left");
  leanRightHold = held("Lean Right");
  useHold = held("Use");
  usePress = pressed("Use");
  usePressUp = touch.GetButtonUp("Use");
  toggleCameraHold = held("Toggle Camera");
  toggleCameraDown = pressed("Toggle Camera");
  grenadeHold = held("Throw Grenade");
  holdBreathHold = held("Hold Breath");
  deadzonePress = pressed("Toggle Deadzone Aiming");
  meleePress = pressed("Melee Attack");
  flashlightPress = pressed("Toggle Flashlight");
  holsterPress = pressed("Holster Weapon");
  dropPress = pressed("Drop Weapon");
  bulletTimePress = pressed("Bullet Time");
  helpPress = pressed("Help");
  menuPress = pressed("Main Menu");
  pausePress = pressed("Pause");
  selectNextPress = pressed("Select Next Weapon");
  selectPrevPress = pressed("Select Previous Weapon");
  switchWeaponPress = pressed("Switch Own Weapon");
  selectGrenPress = pressed("Select Next Grenade");
  selectWeap1Press = pressed("Select Weapon 1");
  selectWeap2Press = pressed("Select Weapon 2");
  selectWeap3Press = pressed("Select Weapon 3");
  selectWeap4Press = pressed("Select Weapon 4");
  selectWeap5Press = pressed("Select Weapon 5");
  selectWeap6Press = pressed("Select Weapon 6");
  selectWeap7Press = pressed("Select Weapon 7");
  selectWeap8Press = pressed("Select Weapon 8");
  selectWeap9Press = pressed("Select Weapon 9");
  selectWeap0Press = pressed("Select Weapon 0");
}
