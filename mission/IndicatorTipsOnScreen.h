#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Fwd.h"

// A screen label showing a distance.
class IndicatorTipsOnScreen : public platform::Component {
 public:
  platform::Ref<platform::Text> distanceTips;

  // Moves the label to position and shows distance in whole units, below 2 as 1.
  void SetScreenPosition(glm::vec3 position, int distance);

  void Awake() override;
};
