#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// In the start-up scene: loads the menu scene kDelay seconds of game time after it is created.
// The new scene replaces the start-up scene at the start of the next frame.
class Preloader : public platform::Component {
 public:
  static constexpr float kDelay = 0.2f;
  static constexpr const char* kMenuScene = "MainMenu";

  void Awake() override;

 private:
  platform::Routine LoadMenu();
};
