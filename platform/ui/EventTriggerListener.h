#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/ui/Fwd.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

// Forwards a UI element's pointer events to plain callbacks that receive the element and the
// listener's pos (the index a list of elements gives each one). The element comes as a handle:
// a callback may destroy it, or keep it for later, and then finds it empty rather than
// dangling. Also the shared way to bind an action to a button's click or a toggle's change
// with the click sound.
class EventTriggerListener : public platform::Component, public platform::PointerHandler {
 public:
  using VoidDelegate =
      std::function<void(const platform::Ref<platform::GameObject>& element, int pos)>;

  VoidDelegate onClick;
  VoidDelegate onEnter;
  VoidDelegate onDown;
  VoidDelegate onExit;
  VoidDelegate onUp;
  int pos = 0;

  // The element's listener, added when it has none.
  static EventTriggerListener& Get(platform::GameObject& element);

  // Adds action to button's click; with isNeedClickAudio the click sound plays first.
  static platform::UiListenerHandle OnClickAddListener(platform::Button& button,
                                                       std::function<void()> action,
                                                       bool isNeedClickAudio = true);
  // Adds action to toggle's change, called with the new state; with isNeedClickAudio the
  // click sound plays first.
  static platform::UiListenerHandle OnToggleValueChangedListener(platform::Toggle& toggle,
                                                                 std::function<void(bool)> action,
                                                                 bool isNeedClickAudio = true);

  void OnPointerClick(platform::PointerEventData&) override { Forward(onClick); }
  void OnPointerEnter(platform::PointerEventData&) override { Forward(onEnter); }
  void OnPointerDown(platform::PointerEventData&) override { Forward(onDown); }
  void OnPointerExit(platform::PointerEventData&) override { Forward(onExit); }
  void OnPointerUp(platform::PointerEventData&) override { Forward(onUp); }

 private:
  void Forward(const VoidDelegate& callback);
};
