/*
 * Connects UI events to plain callbacks in two ways. A listener component hands its object's
 * pointer events to whichever callback is set, while the static binders wrap an action in a
 * closure added to a button's or toggle's own event and return that event's handle.
 */
#include "platform/ui/EventTriggerListener.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"

EventTriggerListener& EventTriggerListener::Get(platform::GameObject& element) {
  if (auto* listener = element.GetComponent<EventTriggerListener>()) {
    return *listener;
  }
  return element.AddComponent<EventTriggerListener>();
}

platform::UiListenerHandle EventTriggerListener::OnClickAddListener(platform::Button& button,
                                                                    std::function<void()> action,
                                                                    bool isNeedClickAudio) {
  platform::UiInput& input = button.GetEngine().Get<platform::UiInput>();
  // The closure keeps input by reference, so the engine's UiInput must outlive this listener. An
  // empty action still plays the sound.
  return button.onClick.AddListener([&input, action = std::move(action), isNeedClickAudio] {
    if (isNeedClickAudio) {
      input.PlayClickSound();
    }
    if (action) {
      action();
    }
  });
}

platform::UiListenerHandle EventTriggerListener::OnToggleValueChangedListener(
    platform::Toggle& toggle, std::function<void(bool)> action, bool isNeedClickAudio) {
  platform::UiInput& input = toggle.GetEngine().Get<platform::UiInput>();
  return toggle.onValueChanged.AddListener(
      [&input, action = std::move(action), isNeedClickAudio](bool isOn) {
        if (isNeedClickAudio) {
          input.PlayClickSound();
        }
        if (action) {
          action(isOn);
        }
      });
}

void EventTriggerListener::Forward(const VoidDelegate& callback) {
  // A copy, so a callback that replaces itself or destroys the element finishes safely.
  if (!callback) {
    return;
  }
  const VoidDelegate call = callback;
  // Both arguments are read before the callback body runs, and no member is touched afterwards, so
  // the callback may destroy this listener.
  call(platform::Ref<platform::GameObject>(gameObject()), pos);
}
