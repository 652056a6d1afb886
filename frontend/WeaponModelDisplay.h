#pragma once

#include "platform/engine/Component.h"

// What the front end asks of the weapon shop's controller beyond enabling and disabling it:
// hiding its 3D weapon models while the reward dialog covers a shop opened from the briefing,
// and showing them again when the dialog closes. The weapon shop implements it; the scene
// tells the reward dialog which controller that is.
class WeaponModelDisplay : public platform::Component {
 public:
  // Each changes the models only when they are not already in that state.
  virtual void hideWeaponMode() = 0;
  virtual void showWeaponMode() = 0;
};
