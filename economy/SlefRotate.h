#pragma once

#include "platform/engine/Component.h"

// Idle turning of a 3D display model about its own up axis, by direction degrees per frame;
// with range set it swings between the yaws whose rotation y is -rangeAngle and +rangeAngle.
class SlefRotate : public platform::Component {
 public:
  bool range = false;
  float rangeAngle = 0.2f;
  float direction = 0.1f;

  void Update() override;
};
