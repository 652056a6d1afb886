/*
 * Exercises the listener that hands an element's pointer events to callbacks, and the static
 * helpers that bind actions to buttons and toggles. The fixture owns an engine and counts click
 * sounds through a hook on its input service. Tests build elements, click them through that
 * service, and compare what the callbacks recorded with the expected order, element and position.
 * The click-sound count then separates bindings that play a sound from those that stay silent.
 */
#include "platform/ui/EventTriggerListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"

namespace {

class EventTriggerListenerTest : public ::testing::Test {
 protected:
  // The hook writes to a member, so each test starts at zero with an engine of its own.
  EventTriggerListenerTest() {
    input.SetClickSound([this] { ++clickSounds; });
  }

  [[nodiscard]] int ClickSounds() const { return clickSounds; }

  platform::Engine engine;
  // Must stay below engine: members are initialised in order, and this reference is fetched from
  // it.
  platform::UiInput& input = engine.Get<platform::UiInput>();
  int clickSounds = 0;
};

TEST_F(EventTriggerListenerTest, ForwardsPointerEventsWithElementAndPos) {
  platform::GameObject& element = engine.CreateGameObject("Slot3");
  element.AddComponent<platform::Button>();
  EventTriggerListener& listener = EventTriggerListener::Get(element);
  EXPECT_EQ(&EventTriggerListener::Get(element), &listener);  // one per element
  listener.pos = 3;

  std::vector<std::string> calls;
  // Builds a callback that writes its label, the element's name and pos, so a press on Slot3 with
  // pos 3 is recorded as "down Slot3 3".
  const auto record = [&calls](const char* what) {
    return [&calls, what](const platform::Ref<platform::GameObject>& target, int pos) {
      calls.push_back(std::string(what) + " " + target->Name() + " " + std::to_string(pos));
    };
  };
  listener.onDown = record("down");
  listener.onUp = record("up");
  listener.onClick = record("click");
  // Click is given the element itself, so no canvas or screen point is needed.
  ASSERT_EQ(input.Click(element), platform::UiInputResult::Done);
  EXPECT_EQ(calls, (std::vector<std::string>{"down Slot3 3", "up Slot3 3", "click Slot3 3"}));

  // Unset callbacks are skipped; enter and exit reach their own callbacks.
  calls.clear();
  listener.onEnter = record("enter");
  platform::PointerEventData data;
  listener.OnPointerEnter(data);
  listener.OnPointerExit(data);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter Slot3 3"}));
}

// A list's slot handler that removes its element, and keeps what it was handed, finds the
// element gone instead of holding a freed object.
TEST_F(EventTriggerListenerTest, ElementHandedToACallbackReadsEmptyOnceDestroyed) {
  platform::GameObject& element = engine.CreateGameObject("Slot0");
  element.AddComponent<platform::Button>();
  EventTriggerListener& listener = EventTriggerListener::Get(element);
  // Lives outside the callback so that it can be examined after the element has been destroyed.
  platform::Ref<platform::GameObject> kept;
  listener.onClick = [this, &kept](const platform::Ref<platform::GameObject>& target, int) {
    kept = target;
    engine.Destroy(*target);
  };
  ASSERT_EQ(input.Click(element), platform::UiInputResult::Done);
  // The copy was made while the element was alive, yet it tests false now.
  EXPECT_FALSE(kept);
  EXPECT_EQ(engine.Find("Slot0"), nullptr);
}

TEST_F(EventTriggerListenerTest, BoundActionsPlayTheClickOnlyWhenAsked) {
  platform::GameObject& object = engine.CreateGameObject("Buttons");
  auto& withSound = engine.CreateGameObject("WithSound", &object).AddComponent<platform::Button>();
  auto& silent = engine.CreateGameObject("Silent", &object).AddComponent<platform::Button>();
  auto& toggle = engine.CreateGameObject("Toggle", &object).AddComponent<platform::Toggle>(false);

  int clicks = 0;
  std::vector<bool> states;
  EventTriggerListener::OnClickAddListener(withSound, [&] { ++clicks; });
  EventTriggerListener::OnClickAddListener(
      silent, [&] { ++clicks; }, false);
  EventTriggerListener::OnToggleValueChangedListener(toggle,
                                                     [&](bool on) { states.push_back(on); });

  input.Click(withSound.gameObject());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ClickSounds(), 1);
  input.Click(silent.gameObject());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(ClickSounds(), 1);
  input.Click(toggle.gameObject());
  input.Click(toggle.gameObject());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  // One sound from the first button and one for each of the two toggle clicks: the toggle binding
  // plays it without being asked.
  EXPECT_EQ(ClickSounds(), 3);
}

}  // namespace
