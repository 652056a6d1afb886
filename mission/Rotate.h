#pragma once

#include "platform/engine/Component.h"

// Spins its object by speed degrees per frame about its own z axis.
class Rotate : public platform::Component {
 public:
  int speed = 0;

  void Update() override;
};
