#pragma once

#include "platform/engine/Component.h"

// What the reward dialog asks of the menu controller: refreshing the header counters after a
// credit, and going back to the main menu when a dialog opened from it closes. The main menu
// controller implements it and the scene tells the dialog which controller that is, so the
// dialog needs none of the controller, which itself opens the dialog for its shops' rewards.
class RewardDialogMenu : public platform::Component {
 public:
  // The header counters (cash, gold, energy) from the save.
  virtual void UpdateText() = 0;
  // Click sound, one more return counted, the main menu shown (closing every other panel).
  virtual void _BackToMainMenu() = 0;
};
