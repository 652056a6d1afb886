/*
 * Connects UI elements to game callbacks. The button and toggle functions wrap an action in a
 * closure that can request the shared click sound first, and return the handle of that
 * subscription. Forward instead calls a delegate with this component's object and pos.
 */
#include "core/EventTriggerListener.h"

#include <utility>

#include "core/MusicController.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Toggle.h"

EventTriggerListener& EventTriggerListener::Get(platform::GameObject& element) {
  // Reuses a listener already on the element, so callbacks set through an earlier call stay in
  // place.
  if (auto* listener = element.GetComponent<EventTriggerListener>()) return *listener;
  return element.AddComponent<EventTriggerListener>();
}

platform::UiListenerHandle EventTriggerListener::OnClickAddListener(platform::Button& button,
                                                                    std::function<void()> action,
                                                                    bool isNeedClickAudio) {
  return button.onClick.AddListener([action = std::move(action), isNeedClickAudio] {
    // The sound is requested first, so nothing the action does can prevent it; an empty action
    // still clicks.
    if (isNeedClickAudio) MusicController::PlayButtonSound();
    if (action) action();
  });
}

platform::UiListenerHandle EventTriggerListener::OnToggleValueChangedListener(
    platform::Toggle& toggle, std::function<void(bool)> action, bool isNeedClickAudio) {
  return toggle.onValueChanged.AddListener(
      [action = std::move(action), isNeedClickAudio](bool isOn) {
        if (isNeedClickAudio) MusicController::PlayButtonSound();
        if (action) action(isOn);
      });
}

void EventTriggerListener::Forward(const VoidDelegate& callback) {
  // A copy, so a callback that replaces itself or destroys the element finishes safely.
  if (!callback) return;
  const VoidDelegate call = callback;
  call(&gameObject(), pos);
}
