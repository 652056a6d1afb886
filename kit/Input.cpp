/*
 * Resets the one-frame controls together, so a press set by hand does not count again next frame.
 */
#include "kit/Input.h"

namespace kit {

void Input::ClearPresses() {
  // The list is kept by hand: a new press field left out here would stay set.
  firePress = reloadPress = fireModePress = jumpPress = zoomPress = false;
  usePress = usePressUp = toggleCameraDown = deadzonePress = meleePress = false;
  flashlightPress = holsterPress = dropPress = bulletTimePress = movePress = false;
  helpPress = menuPress = pausePress = selectNextPress = selectPrevPress = false;
  switchWeaponPress = selectGrenPress = false;
  selectWeap1Press = selectWeap2Press = selectWeap3Press = selectWeap4Press = false;
  selectWeap5Press = selectWeap6Press = selectWeap7Press = selectWeap8Press = false;
  selectWeap9Press = selectWeap0Press = false;
}

}  // namespace kit
