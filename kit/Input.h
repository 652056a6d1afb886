#pragma once

#include "platform/engine/Component.h"

namespace kit {

// What the kit reads of the player's controls each frame. The game's input mapping writes
// these fields (it derives from this component, on the player object) before the kit's
// components run; a kit with no mapping reads whatever a test or the console sets. "Hold" is
// true in every frame a control is down, "Press" only in the frame it went down.
class Input : public platform::Component {
 public:
  bool fireHold = false;
  bool firePress = false;
  bool reloadPress = false;
  bool fireModePress = false;
  bool jumpHold = false;
  bool jumpPress = false;
  bool crouchHold = false;
  bool proneHold = false;
  bool sprintHold = false;
  bool zoomHold = false;
  bool zoomPress = false;
  bool leanLeftHold = false;
  bool leanRightHold = false;
  bool useHold = false;
  bool usePress = false;
  bool usePressUp = false;
  bool toggleCameraHold = false;
  bool toggleCameraDown = false;
  bool grenadeHold = false;
  bool holdBreathHold = false;
  bool deadzonePress = false;
  bool meleePress = false;
  bool flashlightPress = false;
  bool holsterPress = false;
  bool dropPress = false;
  bool bulletTimePress = false;
  bool moveHold = false;
  bool movePress = false;
  bool throwHold = false;
  bool helpPress = false;
  bool menuPress = false;
  bool pausePress = false;
  bool selectNextPress = false;
  bool selectPrevPress = false;
  bool switchWeaponPress = false;
  bool selectGrenPress = false;
  bool selectWeap1Press = false;
  bool selectWeap2Press = false;
  bool selectWeap3Press = false;
  bool selectWeap4Press = false;
  bool selectWeap5Press = false;
  bool selectWeap6Press = false;
  bool selectWeap7Press = false;
  bool selectWeap8Press = false;
  bool selectWeap9Press = false;
  bool selectWeap0Press = false;
  float mouseWheel = 0.0f;
  // Final movement, each in -1 ... +1 (x strafes right, y walks forward).
  float moveX = 0.0f;
  float moveY = 0.0f;
  // Final look deltas in degrees this frame (x turns right, y looks up).
  float lookX = 0.0f;
  float lookY = 0.0f;

  // Clears every press of this frame (holds and axes stay); for drivers that set presses by
  // hand, such as the console.
  void ClearPresses();
};

}  // namespace kit
