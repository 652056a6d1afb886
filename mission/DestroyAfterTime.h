#pragma once

#include "platform/engine/Component.h"

// Hides its object one second of game time after each time it is shown.
class DestroyAfterTime : public platform::Component {
 public:
  static constexpr float kSeconds = 1.0f;

  void OnEnable() override;
  void Hide();
};
