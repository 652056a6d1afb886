#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// On the loading panel the briefing shows after its start button. While the panel is up both
// networks' banners are up (the second's shown first); kDelay seconds of game time after the
// panel is shown the mission scene replaces the menu. Hiding the panel, which the scene change
// does too, hides both banners.
class LoadingManager : public platform::Component {
 public:
  static constexpr float kDelay = 1.0f;
  static constexpr const char* kMissionScene = "Game";

  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine LoadMission();
};
