#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Fwd.h"

// The settings slider of the look sensitivity: shows the stored value, and on a change
// announces it (at least 0.05) and stores it as it is.
// SensivitySlider keeps the design's own name: see docs/glossary.md.
class SensivitySlider : public platform::Component {
 public:
  static constexpr float kLowestAnnounced = 0.05f;

  // The descendant named "Slider", found when created.
  platform::Ref<platform::Slider> _sliderSensivity;

  void Awake() override;
  void OnEnable() override;
  void OnSliderValueChanged(float value);
};
