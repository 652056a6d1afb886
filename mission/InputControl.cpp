/*
 * Turns touch sticks, axes and buttons into the fields that hold the player's input for the frame.
 * Update does the work: it passes both sticks through DeadZone, puts the look stick through
 * AccelerateInput, and merges buttons, sticks and mouse axes into one move and one look value. The
 * d-pad goes through DpadAxis, whose state flags carry over from frame to frame. Start looks for
 * the player on this same object, and without one Update reads no input.
 */
#include "mission/InputControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"

namespace {

namespace inputs = platform::inputs;

constexpr float kTriggerThreshold = 0.1f;
constexpr float kSensitivityOffset = 0.5f;
constexpr float kFramesPerSecond = 60.0f;

// One direction pair of the d-pad: held both ways and pressed on the edge only.
void DpadAxis(float v, bool& plusHold, bool& minusHold, bool& plusPress, bool& minusPress,
              bool& plusState, bool& minusState) {
  // A press lasts for one call: it is cleared here and set again only while the matching state
  // flag is still false. With v at 1, 1, 0, 1 over four calls, plusPress is true on the first and
  // the fourth, while plusHold is true on all but the third.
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
    // Clearing the opposite flag lets a direct swing from plus to minus and back count as a new
    // press, with no need to pass through 0.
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
  // The event, method and object must match those given in RegisterEvent for the listener to be
  // found.
  EventDispatcher::GetInstance().GetEventManagerInstance().RemoveEventListener(
      EventStringEnum::OnSensitivityValueChanged, &InputControl::OnSensitivityValueChanged, this);
}

float InputControl::AccelerateInput(float input) const {
  // 0.125 and 8 cancel out, leaving input times its own size with the sign kept: 0.5 gives 0.25
  // and -0.5 gives -0.25, so small tilts aim finely. The time factor is 1 at 60 frames per second
  // and 2 at 30, which keeps the turn per second the same.
  return (input * 0.125f) * (std::fabs(input) * 8.0f) * GetEngine().GetTime().smoothDeltaTime *
         kFramesPerSecond;
}

glm::vec2 InputControl::DeadZone(glm::vec2 stick) const {
  const float length = glm::length(stick);
  // The test for 0 matters when deadzone is 0: the division by length below would otherwise be 0 /
  // 0.
  if (length < deadzone || length == 0.0f) {
    return glm::vec2(0.0f);
  }
  // Keeps the direction and rescales the length so that it starts from 0 at the edge of the dead
  // zone instead of jumping. With a deadzone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5.
  // deadzone must stay below 1.
  return stick / length * ((length - deadzone) / (1.0f - deadzone));
}

void InputControl::Update() {
  if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
    // Nothing is read in this state, so a fire button held when it began would otherwise go on
    // counting as held.
    fireHold = false;
    return;
  }
  const platform::TouchControls& touch = GetEngine().Get<platform::TouchControls>();
  const auto held = [&touch](const char* name) { return touch.GetButton(name); };
  const auto pressed = [&touch](const char* name) { return touch.GetButtonDown(name); };

  leftHold = held(inputs::kLeft);
  rightHold = held(inputs::kRight);
  forwardHold = held(inputs::kForward);
  backHold = held(inputs::kBack);
  // Opposite buttons held together cancel to 0.
  moveXButton = leftHold == rightHold ? 0.0f : (rightHold ? 1.0f : -1.0f);
  moveYButton = forwardHold == backHold ? 0.0f : (forwardHold ? 1.0f : -1.0f);
  moveInput =
      DeadZone({touch.GetAxis(inputs::kJoystickMoveX), touch.GetAxis(inputs::kJoystickMoveY)});
  // The dead zone acts on the stick itself: taken after the per-frame scaling it would cut a
  // different share of the turn at each frame rate.
  const glm::vec2 lookStick =
      DeadZone({touch.GetAxis(inputs::kJoystickLookX), touch.GetAxis(inputs::kJoystickLookY)});
  lookInput = {AccelerateInput(lookStick.x), AccelerateInput(lookStick.y)};
  // Button and stick add up, so the sum can leave the range: 1 + 0.5 is cut to 1, while -1 + 0.5
  // stays -0.5.
  moveX = std::clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
  moveY = std::clamp(moveYButton + moveInput.y, -1.0f, 1.0f);
  // The offset keeps the stick working at sensitivity 0, where it still turns at half scale. The
  // mouse axes below are added without this scale.
  const float lookScale = MouseLookSensitivity + kSensitivityOffset;
  lookX = touch.GetAxisRaw(inputs::kMouseX) + lookInput.x * lookScale;
  lookY = touch.GetAxisRaw(inputs::kMouseY) + lookInput.y * lookScale;

  // The trigger is an analogue axis, so it counts as held only above the threshold; a slight
  // resting value does not fire.
  fireHold = touch.GetAxisRaw(inputs::kXboxRTrigger) > kTriggerThreshold || held(inputs::kFire);
  zoomHold = touch.GetAxisRaw(inputs::kXboxLTrigger) > kTriggerThreshold || held(inputs::kZoom);

  // The d-pad is a set of buttons: read raw, as the buttons are, since the smoothed value
  // lingers after a release.
  DpadAxis(touch.GetAxisRaw(inputs::kXboxDpadX), xboxDpadRightHold, xboxDpadLeftHold,
           xboxDpadRightPress, xboxDpadLeftPress, xbdpRstate, xbdpLstate);
  DpadAxis(touch.GetAxisRaw(inputs::kXboxDpadY), xboxDpadUpHold, xboxDpadDownHold, xboxDpadUpPress,
           xboxDpadDownPress, xbdpUstate, xbdpDstate);

  mouseWheel = touch.GetAxis(inputs::kMouseScrollWheel);
  firePress = pressed(inputs::kFire);
  reloadPress = pressed(inputs::kReload);
  fireModePress = pressed(inputs::kFireMode);
  jumpHold = held(inputs::kJump);
  jumpPress = pressed(inputs::kJump);
  crouchHold = held(inputs::kCrouch);
  proneHold = held(inputs::kProne);
  sprintHold = held(inputs::kSprint);
  zoomPress = pressed(inputs::kZoom);
  leanLeftHold = held(inputs::kLeanLeft);
  leanRightHold = held(inputs::kLeanRight);
  useHold = held(inputs::kUse);
  usePress = pressed(inputs::kUse);
  usePressUp = touch.GetButtonUp(inputs::kUse);
  toggleCameraHold = held(inputs::kToggleCamera);
  toggleCameraDown = pressed(inputs::kToggleCamera);
  grenadeHold = held(inputs::kThrowGrenade);
  holdBreathHold = held(inputs::kHoldBreath);
  deadzonePress = pressed(inputs::kToggleDeadzoneAiming);
  meleePress = pressed(inputs::kMeleeAttack);
  flashlightPress = pressed(inputs::kToggleFlashlight);
  holsterPress = pressed(inputs::kHolsterWeapon);
  dropPress = pressed(inputs::kDropWeapon);
  bulletTimePress = pressed(inputs::kBulletTime);
  helpPress = pressed(inputs::kHelp);
  menuPress = pressed(inputs::kMainMenu);
  pausePress = pressed(inputs::kPause);
  selectNextPress = pressed(inputs::kSelectNextWeapon);
  selectPrevPress = pressed(inputs::kSelectPreviousWeapon);
  switchWeaponPress = pressed(inputs::kSwitchOwnWeapon);
  selectGrenPress = pressed(inputs::kSelectNextGrenade);
  selectWeap1Press = pressed(inputs::kSelectWeapon[1]);
  selectWeap2Press = pressed(inputs::kSelectWeapon[2]);
  selectWeap3Press = pressed(inputs::kSelectWeapon[3]);
  selectWeap4Press = pressed(inputs::kSelectWeapon[4]);
  selectWeap5Press = pressed(inputs::kSelectWeapon[5]);
  selectWeap6Press = pressed(inputs::kSelectWeapon[6]);
  selectWeap7Press = pressed(inputs::kSelectWeapon[7]);
  selectWeap8Press = pressed(inputs::kSelectWeapon[8]);
  selectWeap9Press = pressed(inputs::kSelectWeapon[9]);
  // The names are indexed by digit, so 0 stands for its own key and not for the first weapon key.
  selectWeap0Press = pressed(inputs::kSelectWeapon[0]);
}
