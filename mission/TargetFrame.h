#pragma once

#include "platform/engine/Component.h"

// Holds the engine's target frame rate at rate, with vertical sync off.
class TargetFrame : public platform::Component {
 public:
  int rate = 60;

  void Start() override;
  void Update() override;
};
