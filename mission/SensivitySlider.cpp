/*
 * Ties a slider to the stored look sensitivity. Awake finds the slider and subscribes to it,
 * OnEnable loads the stored value into it, and each change is first announced and then stored.
 */
#include "mission/SensivitySlider.h"

#include <algorithm>

#include "core/ArchiveData.h"
#include "core/GameUtility.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Slider.h"

void SensivitySlider::Awake() {
  if (platform::GameObject* found = GameUtility::FindDeepChild(gameObject(), "Slider")) {
    _sliderSensivity = found->GetComponent<platform::Slider>();
  }
  if (_sliderSensivity) {
    _sliderSensivity->onValueChanged.AddListener(
        [this](float value) { OnSliderValueChanged(value); });
  }
}

void SensivitySlider::OnEnable() {
  if (_sliderSensivity) {
    // Set without notifying, so that showing the value does not announce and store it again.
    _sliderSensivity->SetValueWithoutNotify(ArchiveData::GetInstance().GetSensivityValue());
  }
}

void SensivitySlider::OnSliderValueChanged(float value) {
  // A value of 0.02 is announced as 0.05 but stored as 0.02.
  EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
      EventStringEnum::OnSensitivityValueChanged, std::max(value, kLowestAnnounced));
  ArchiveData::GetInstance().SetSensivityValue(value);
}
