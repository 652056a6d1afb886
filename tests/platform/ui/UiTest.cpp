/*
 * Drives the UI widgets through UiInput and checks what they report: clicks, toggles, sliders,
 * scrolling, hit testing, the sprite catalogue and the canvas size. A fixture owns an engine with
 * one root canvas, and its helpers place widgets by their offset from the parent's centre.
 * Recorders and button listeners append to one shared journal, so a test sees the order of events
 * across widgets, and Take empties it between steps. Input is either aimed at an object (Click,
 * Drag) or at a canvas point (PointerDown, PointerMove, PointerUp), where hit testing picks the
 * receiver. The tests run no frames, so effects must show as soon as a call returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Color.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"
#include "support/TestFolder.h"

using namespace platform;

namespace {

using Lines = std::vector<std::string>;
// Used only as input. An expected value has to be finite, since NaN compares unequal even to
// itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The canvas centre: a widget anchored at the centre with position (0, 0) is centred here.
constexpr glm::vec2 kCentre{Canvas::kWidth / 2, Canvas::kHeight / 2};

// Writes "<name>.<event>" for every pointer event it receives.
class PointerRecorder : public Component, public PointerHandler {
 public:
  // Keeps a reference to the journal, so the journal must outlive the component; the name is its
  // own copy.
  PointerRecorder(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  // Optional hook for tests that change the scene in the middle of a press; left empty, it is
  // skipped.
  std::function<void()> onDown;

  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override {
    // Noted before the hook runs, so "down" is in the journal even when the hook deactivates the
    // object.
    Note("down");
    if (onDown) {
      onDown();
    }
  }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }

 private:
  void Note(const char* event) { journal_.push_back(name_ + "." + event); }
  // Shared with the other recorders and the button listeners, which is what makes the order
  // between them visible.
  Lines& journal_;
  std::string name_;
};

// Sits beside a ScrollRect as the level map does and reads the position at each drag event.
class DragRecorder : public Component, public DragHandler {
 public:
  explicit DragRecorder(Lines& journal) : journal_(journal) {}
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }

 private:
  void Note(const char* event) {
    const auto* scroll = gameObject().GetComponent<ScrollRect>();
    char position[16];
    std::snprintf(position, sizeof position, "%.2f",
                  scroll ? scroll->horizontalNormalizedPosition() : -1.0f);
    journal_.push_back(std::string(event) + "@" + position);
  }
  Lines& journal_;
};

// Members are initialised in the order they are declared, and the order matters: canvas and input
// are made from engine. The journal comes before the engine so that it is destroyed after it,
// because components living in the engine hold references to the journal.
struct UiFixture : ::testing::Test {
  Lines journal;
  Engine engine;
  GameObject& canvas = MakeCanvas("Canvas");
  UiInput& input = engine.Get<UiInput>();

  // Adds a root object, with no parent, that has its own drawing order; a canvas with a higher
  // order lies in front of one with a lower order, whichever was made first.
  GameObject& MakeCanvas(const std::string& name, int order = 0) {
    GameObject& object = engine.CreateGameObject(name);
    object.AddComponent<Canvas>().sortingOrder = order;
    object.AddComponent<RectTransform>();
    return object;
  }
  // A centre-anchored rectangle at a position relative to its parent's centre.
  GameObject& Widget(const std::string& name, GameObject& parent, glm::vec2 position,
                     glm::vec2 size) {
    // The result has no graphic, so the pointer cannot find it by position. Tests that press at a
    // point use Panel or MakeButton instead.
    GameObject& object = engine.CreateGameObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetSize(size);
    rect.SetAnchoredPosition(position);
    return object;
  }
  GameObject& Panel(const std::string& name, GameObject& parent, glm::vec2 position,
                    glm::vec2 size) {
    GameObject& object = Widget(name, parent, position, size);
    // The Image is what hit testing finds; a disabled one no longer catches the pointer.
    object.AddComponent<Image>();
    return object;
  }
  Button& MakeButton(const std::string& name, GameObject& parent, glm::vec2 position = {},
                     glm::vec2 size = {100, 50}) {
    GameObject& object = Panel(name, parent, position, size);
    Button& button = object.AddComponent<Button>();
    // This listener is added before any a test adds, so "<name>.onClick" comes first among the
    // lines that onClick listeners write. The name is captured by value because the parameter is
    // gone by the time the button is clicked.
    button.onClick.AddListener([this, name] { journal.push_back(name + ".onClick"); });
    return button;
  }
  // Hands over the lines written so far and leaves the journal empty, so an expectation covers
  // only what happened since the previous Take.
  Lines Take() { return std::exchange(journal, {}); }
};

// --- clicks ---------------------------------------------------------------------------------

struct ClickCase {
  const char* name;
  // Spoils a button that already sits in a panel of its own, so a case may change the parent
  // without touching the canvas.
  std::function<void(Button&, UiFixture&)> arrange;
  UiInputResult expected;
  // Whether onClick ran, checked apart from the result: a refusal must also have no side effect.
  bool clicked;
};

TEST_F(UiFixture, ClickIsRefusedWithTheReason) {
  const std::vector<ClickCase> cases = {
      {"enabled", [](Button&, UiFixture&) {}, UiInputResult::Done, true},
      {"not interactable", [](Button& b, UiFixture&) { b.interactable = false; },
       UiInputResult::NotInteractable, false},
      {"component disabled", [](Button& b, UiFixture&) { b.SetEnabled(false); },
       UiInputResult::Disabled, false},
      {"parent inactive", [](Button& b, UiFixture&) { b.gameObject().Parent()->SetActive(false); },
       UiInputResult::Inactive, false},
      {"self inactive", [](Button& b, UiFixture&) { b.gameObject().SetActive(false); },
       UiInputResult::Inactive, false},
      {"group above not interactable",
       [](Button& b, UiFixture&) {
         // The button's own flag stays true here; the refusal comes from the group on its parent
         // alone.
         b.gameObject().Parent()->AddComponent<CanvasGroup>().interactable = false;
       },
       UiInputResult::NotInteractable, false},
      {"disabled group above is ignored",
       [](Button& b, UiFixture&) {
         auto& group = b.gameObject().Parent()->AddComponent<CanvasGroup>();
         group.interactable = false;
         // Switching the component off lifts its effect, although its interactable flag is still
         // false.
         group.SetEnabled(false);
       },
       UiInputResult::Done, true},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& panel = Panel(std::string("Panel ") + c.name, canvas, {}, {300, 300});
    Button& button = MakeButton("Button", panel);
    c.arrange(button, *this);
    // Drops anything the arrangement itself may have journalled, so the comparison below sees the
    // click alone.
    Take();
    EXPECT_EQ(input.Click(button.gameObject()), c.expected);
    EXPECT_EQ(Take(), c.clicked ? Lines{"Button.onClick"} : Lines{});
    // Each case builds a fresh panel, so a flag or group set by one cannot reach the next.
    engine.Destroy(panel);
  }
  EXPECT_EQ(UiInputResultText(UiInputResult::NotInteractable), "not interactable");
  EXPECT_EQ(UiInputResultText(UiInputResult::Inactive), "inactive");
}

TEST_F(UiFixture, ClickNeedsSomethingThatTakesIt) {
  GameObject& label = Widget("Label", canvas, {}, {100, 20});
  label.AddComponent<Text>("Play");
  // A Text alone takes no clicks, so the answer is a refusal with its own reason rather than a
  // silent Done.
  EXPECT_EQ(input.Click(label), UiInputResult::NoButton);
  EXPECT_EQ(UiInputResultText(UiInputResult::NoButton), "no button");

  // An image with only a pointer handler (a listener attached to a plain element) is clickable.
  label.AddComponent<PointerRecorder>(journal, "label");
  EXPECT_EQ(input.Click(label), UiInputResult::Done);
  // No "label.enter" is expected: Click goes straight to the object and does not move the pointer
  // over it, unlike PointerDown at a point.
  EXPECT_EQ(Take(), (Lines{"label.down", "label.up", "label.click"}));
}

TEST_F(UiFixture, ClickSendsPointerEventsThenOnClick) {
  Button& button = MakeButton("Play", canvas);
  // The recorder is added after the Button, yet its "click" must be journalled before onClick
  // runs. The order therefore does not follow the order in which the components were added.
  button.gameObject().AddComponent<PointerRecorder>(journal, "listener");
  EXPECT_EQ(input.Click(button.gameObject()), UiInputResult::Done);
  EXPECT_EQ(Take(), (Lines{"listener.down", "listener.up", "listener.click", "Play.onClick"}));
}

TEST_F(UiFixture, HandlerThatDeactivatesTheButtonOnPressStopsTheClick) {
  Button& button = MakeButton("Play", canvas);
  auto& recorder = button.gameObject().AddComponent<PointerRecorder>(journal, "listener");
  recorder.onDown = [&] { button.gameObject().SetActive(false); };
  // Done means the click was accepted, not that it went all the way: the press reached the button,
  // and the handler then switched it off.
  EXPECT_EQ(input.Click(button.gameObject()), UiInputResult::Done);
  // Neither "up" nor "click" nor onClick follows, so the active state has to be looked at again
  // after the press.
  EXPECT_EQ(Take(), (Lines{"listener.down"}));
}

TEST_F(UiFixture, ListenerRemovingItselfStillLetsTheOthersRun) {
  Button& button = MakeButton("Play", canvas);
  // Declared ahead of the listener and captured by reference, because the handle exists only once
  // AddListener has returned, while the listener needs it later, when it runs.
  UiListenerHandle once;
  once = button.onClick.AddListener([&] {
    journal.push_back("once");
    // Changes the listener list while that list is being run. "after" must still be called in this
    // same click, so removal may not shift or skip the entries that remain.
    EXPECT_TRUE(button.onClick.RemoveListener(once));
  });
  button.onClick.AddListener([&] { journal.push_back("after"); });

  input.Click(button.gameObject());
  EXPECT_EQ(Take(), (Lines{"Play.onClick", "once", "after"}));
  input.Click(button.gameObject());
  EXPECT_EQ(Take(), (Lines{"Play.onClick", "after"}));
  // A handle that has been used up is refused rather than removing some other listener.
  EXPECT_FALSE(button.onClick.RemoveListener(once));
  // An empty callback is not added, and the handle returned for it tests as false.
  EXPECT_FALSE(button.onClick.AddListener(nullptr));
}

TEST_F(UiFixture, ListenerDeactivatingTheButtonFinishesThisClickOnly) {
  Button& button = MakeButton("Play", canvas);
  // Registered before "second", so the button is already inactive when that listener's turn comes.
  // A click that has reached onClick runs its list to the end, and only the next Click sees the
  // inactive state.
  button.onClick.AddListener([&] { button.gameObject().SetActive(false); });
  button.onClick.AddListener([&] { journal.push_back("second"); });

  EXPECT_EQ(input.Click(button.gameObject()), UiInputResult::Done);
  EXPECT_EQ(Take(), (Lines{"Play.onClick", "second"}));
  EXPECT_EQ(input.Click(button.gameObject()), UiInputResult::Inactive);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(UiFixture, ListenerDestroyingTheButtonOutsideAFrame) {
  // Outside a frame destruction is immediate: the button is freed inside its own onClick.
  Button& button = MakeButton("Play", canvas);
  button.gameObject().AddComponent<PointerRecorder>(journal, "listener");
  // Taken before the click so that the listener can name the object without going through the
  // button, which is about to be freed.
  GameObject& object = button.gameObject();
  button.onClick.AddListener([&] { engine.Destroy(object); });
  // Runs after the button is gone and touches only the fixture's journal. That it runs at all
  // requires the list being called to survive the button that owned it.
  button.onClick.AddListener([&] { journal.push_back("still called"); });
  // A Ref turns false once its object is destroyed, so it can be tested where a plain reference
  // would dangle.
  const Ref<GameObject> watch(object);

  EXPECT_EQ(input.Click(object), UiInputResult::Done);
  EXPECT_FALSE(watch);
  EXPECT_EQ(Take(), (Lines{"listener.down", "listener.up", "listener.click", "Play.onClick",
                           "still called"}));
  EXPECT_EQ(canvas.ChildCount(), 0);
}

// A handler may destroy what the pointer has just reached (a menu closing on exit takes its
// items with it): the pointer then finds nothing there, and nothing is sent to a freed object.
TEST_F(UiFixture, ExitHandlerDestroyingTheNewTargetLeavesNothingUnderThePointer) {
  // The buttons are 100 wide and centred 100 either side of the middle, so they span x 490..590
  // and 690..790. The points are their centres, with a gap between them.
  const glm::vec2 onMenu = kCentre + glm::vec2(-100, 0);
  const glm::vec2 onItem = kCentre + glm::vec2(100, 0);
  struct Case {
    const char* name;
    std::function<void()> reachItem;
  };
  const Case cases[] = {
      {"move", [&] { input.PointerMove(onItem); }},
      {"press", [&] { input.PointerDown(onItem); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both buttons are made anew for each case, since the exit handler destroys the item and the
    // end of the loop destroys the menu.
    GameObject& menu = MakeButton("Menu", canvas, {-100, 0}).gameObject();
    GameObject& item = MakeButton("Item", canvas, {100, 0}).gameObject();
    item.AddComponent<PointerRecorder>(journal, "item");
    // Leaving the menu destroys the item while the pointer is on its way to it, so the target
    // found before the exit was sent is no longer valid after it.
    EventTriggerListener::Get(menu).onExit = [this, &item](const Ref<GameObject>&, int) {
      engine.Destroy(item);
    };
    // Puts the pointer on the menu first; without that there would be no exit to send when it
    // reaches the item.
    input.PointerMove(onMenu);
    c.reachItem();
    EXPECT_EQ(input.Hovered(), nullptr);
    EXPECT_EQ(input.Pressed(), nullptr);
    // Releases over the place where the item was. The empty journal then shows that the item
    // received no enter, down or up in either case.
    input.PointerUp(onItem);
    EXPECT_EQ(Take(), Lines{});
    engine.Destroy(menu);
  }
}

TEST_F(UiFixture, ExceptionInAListenerIsLoggedAndInputGoesOn) {
  Button& button = MakeButton("Play", canvas);
  button.onClick.AddListener([] { throw std::runtime_error("boom"); });
  // The exception must not escape Click: the result stays Done and the text goes to the log.
  EXPECT_EQ(input.Click(button.gameObject()), UiInputResult::Done);
  EXPECT_TRUE(engine.GetLog().Contains("boom"));
  // A second click shows that the first one, cut off by the exception, left no state behind that
  // blocks input.
  EXPECT_EQ(input.Click(button.gameObject()), UiInputResult::Done);
}

// --- toggle and slider ----------------------------------------------------------------------

TEST_F(UiFixture, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
  GameObject& object = Panel("Music", canvas, {}, {80, 40});
  GameObject& mark = Panel("Checkmark", object, {}, {30, 30});
  Toggle& toggle = object.AddComponent<Toggle>(false);
  // The toggle shows and hides this image by enabling it, so its enabled flag should match isOn,
  // also after a silent change.
  toggle.graphic = mark.GetComponent<Image>();
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  EXPECT_EQ(input.Click(object), UiInputResult::Done);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.GetComponent<Image>()->enabled());
  toggle.SetIsOn(true);  // unchanged
  // Turns it off without an event, yet the checkmark must still be updated.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(mark.GetComponent<Image>()->enabled());
  toggle.interactable = false;
  EXPECT_EQ(input.Click(object), UiInputResult::NotInteractable);
  EXPECT_FALSE(toggle.isOn());
  toggle.interactable = true;
  input.Click(object);
  // Only the two accepted clicks count, and both turn it from off to on. The repeated
  // SetIsOn(true), the silent change and the refused click add nothing.
  EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

struct SliderCase {
  const char* name;
  float minValue, maxValue;
  bool wholeNumbers;
  // Passed to SetValue, the call that clamps, rounds and notifies.
  float set;
  float expected;
  // Either 0 or 1, as SetValue is called once. A request that ends up at the starting value, such
  // as -2 clamped to 0, gives 0.
  int events;  // starting from value = minValue
};

TEST_F(UiFixture, SliderClampsAndNotifiesOnlyOnChange) {
  // Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. For whole numbers the
  // limit still holds: 12.7 ends at 10, not 13. Infinity clamps like any large number, while NaN
  // must leave a usable value and send no event.
  const std::vector<SliderCase> cases = {
      {"inside", 0, 1, false, 0.65f, 0.65f, 1},
      {"above", 0, 1, false, 1.5f, 1.0f, 1},
      {"below is the minimum: no change", 0, 1, false, -2.0f, 0.0f, 0},
      {"same as now", 0, 1, false, 0.0f, 0.0f, 0},
      {"not a number", 0, 1, false, kNaN, 0.0f, 0},
      {"infinite", 0, 1, false, kInf, 1.0f, 1},
      {"whole rounds down", 0, 10, true, 3.4f, 3.0f, 1},
      {"whole half to even", 0, 10, true, 2.5f, 2.0f, 1},
      {"whole rounds up", 0, 10, true, 3.5f, 4.0f, 1},
      {"whole clamps", 0, 10, true, 12.7f, 10.0f, 1},
      {"reversed range", 5, 1, false, 7.0f, 5.0f, 0},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& object = Widget("Slider", canvas, {}, {400, 20});
    Slider& slider = object.AddComponent<Slider>();
    // Rounding and range are set before the starting value, so that value is already subject to
    // both.
    slider.SetWholeNumbers(c.wholeNumbers);
    slider.SetRange(c.minValue, c.maxValue);
    slider.SetValueWithoutNotify(c.minValue);
    int events = 0;
    slider.onValueChanged.AddListener([&](float v) {
      ++events;
      // The slider must hold its new value before it notifies, because a listener may read the
      // slider instead of its argument.
      EXPECT_EQ(v, slider.value());
    });
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
    EXPECT_EQ(events, c.events);
    engine.Destroy(object);
  }
}

TEST_F(UiFixture, SliderRangeChangeReclampsAndMovesTheFill) {
  GameObject& object = Widget("Slider", canvas, {}, {400, 20});
  GameObject& fill = Widget("Fill", object, {}, {0, 0});
  Slider& slider = object.AddComponent<Slider>();
  slider.fillRect = fill.GetComponent<RectTransform>();
  std::vector<float> values;
  slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });

  slider.SetValueWithoutNotify(0.8f);
  EXPECT_TRUE(values.empty());
  // The fill starts with no size and is 320 wide at 0.8 of a 400-wide slider, so the silent setter
  // still has to move it.
  EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->rect().width, 400 * 0.8f);
  // Lowering the maximum pushes the value from 0.8 to 0.5, and this counts as a change: listeners
  // hear it although nobody set the value. It is then at the top of its range, hence normalized 1.
  slider.SetMaxValue(0.5f);
  EXPECT_EQ(values, (std::vector<float>{0.5f}));
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
  // With both limits equal, a plain (value - min) / (max - min) would be 0 / 0; the answer has to
  // be 0 instead.
  slider.SetRange(0.5f, 0.5f);  // empty range
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.0f);
}

TEST_F(UiFixture, SliderFollowsThePointer) {
  GameObject& object = Panel("Slider", canvas, {}, {400, 20});
  Slider& slider = object.AddComponent<Slider>();
  slider.SetRange(0, 10);
  // The slider spans x 440..840 and the press lands at 740, so 300 of 400 units gives 0.75 * 10 =
  // 7.5. A press alone sets the value, with no movement needed.
  input.PointerDown(kCentre + glm::vec2(100, 0));  // three quarters along
  EXPECT_FLOAT_EQ(slider.value(), 7.5f);
  // Lands at x 340, 100 units outside the slider. The press still belongs to the slider, so the
  // value follows and clamps at 0.
  input.PointerMove(kCentre + glm::vec2(-300, 0));  // past the left end
  EXPECT_FLOAT_EQ(slider.value(), 0.0f);
  // Ends the press, so that the Drag below starts with no pointer held down.
  input.PointerUp(kCentre + glm::vec2(-300, 0));

  // Drag starts at the object's centre, wherever the value is: 640 + 200 = 840 is the right end,
  // which gives 10.
  EXPECT_EQ(input.Drag(object, {200, 0}), UiInputResult::Done);  // from the centre to the end
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
  slider.interactable = false;
  // A refused drag must report the reason and leave the value where it was.
  EXPECT_EQ(input.Drag(object, {-200, 0}), UiInputResult::NotInteractable);
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
}

TEST(ImageFill, FillAmountIsClamped) {
  // NaN needs handling of its own, since std::clamp would hand it back unchanged; it becomes 0,
  // while the infinities clamp to the nearer limit.
  const std::vector<std::pair<float, float>> cases = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f},
                                                      {kNaN, 0.0f},   {kInf, 1.0f},  {-kInf, 0.0f}};
  // Stands alone, without a game object or an engine, so setting the fill may not depend on
  // either.
  Image image;
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    image.SetFillAmount(in);
    EXPECT_EQ(image.fillAmount(), out);
  }
}

// --- scroll view ----------------------------------------------------------------------------

// A 400-wide view over three 400-wide pages, as the level map lays them out.
struct ScrollFixture : UiFixture {
  // These members build on the base fixture's canvas, and content on view, so they have to stay in
  // this order. SetUp turns content from a centred box into the scrolled strip.
  GameObject& view = Panel("Levels", canvas, {}, {400, 300});
  GameObject& content = Widget("Content", view, {}, {400, 300});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();

  void SetUp() override {
    view.AddComponent<RectMask>();
    auto& rect = *content.GetComponent<RectTransform>();
    // Anchor and pivot are both the upper-left corner, so at rest content starts at the view's
    // left edge, and its anchored x is minus the distance scrolled.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({0, 0});
    for (int i = 0; i < 3; ++i) {
      GameObject& page = Widget("Page" + std::to_string(i), content, {}, {400, 300});
      auto& pageRect = *page.GetComponent<RectTransform>();
      // Pages hang from the left edge of content at half its height, so widening content
      // afterwards does not move them. Their centres are at x 200, 600 and 1000.
      pageRect.SetAnchors({0, 0.5f}, {0, 0.5f});
      pageRect.SetAnchoredPosition({200.0f + 400.0f * static_cast<float>(i), 0});
    }
    // Three pages make 1200 units. Less the 400-wide view that leaves 800 to scroll, so one page
    // is 0.5 in normalized position.
    rect.SetSize(400.0f * static_cast<float>(content.ChildCount()), 300);
    scroll.content = &rect;
  }
};

TEST_F(ScrollFixture, NormalizedPositionIsClampedAndMovesContent) {
  // The cases share one scroll view and run in order. NaN comes after 1.0 and expects 1.0, so it
  // is ignored and the previous position stays.
  const std::vector<std::pair<float, float>> cases = {
      {0.5f, 0.5f}, {1.5f, 1.0f}, {-0.25f, 0.0f}, {1.0f, 1.0f}, {kNaN, 1.0f}};
  for (const auto& [set, expected] : cases) {
    SCOPED_TRACE(set);
    scroll.SetHorizontalNormalizedPosition(set);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), expected, 1e-5f);
    const Rect bounds = content.GetComponent<RectTransform>()->CanvasBounds();
    // The view's left edge is at 640 - 200 = 440. At 0.5 the content has moved 0.5 * 800 = 400 to
    // the left, so its own left edge is at 40.
    EXPECT_NEAR(bounds.x, kCentre.x - 200 - expected * 800, 1e-3f);
  }
  // The pages kept their places inside content when it was resized.
  EXPECT_NEAR(content.Child(2)->GetComponent<RectTransform>()->CanvasBounds().x, kCentre.x - 200,
              1e-3f);
}

TEST_F(ScrollFixture, ContentNoWiderThanTheViewDoesNotScroll) {
  // Content as wide as the view leaves a distance of 0 to scroll, so the position has to be a
  // plain 0 and not the result of a division by it.
  content.GetComponent<RectTransform>()->SetSize(400, 300);
  scroll.SetHorizontalNormalizedPosition(0.7f);
  EXPECT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);
  // Having no content is allowed too: setting does nothing and reading gives 0.
  scroll.content = nullptr;
  scroll.SetHorizontalNormalizedPosition(0.7f);
  EXPECT_EQ(scroll.horizontalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollFixture, DragMovesContentAndReportsBeginAndEnd) {
  // Placed on the same object as the ScrollRect, because the recorder reads the position from its
  // own object.
  view.AddComponent<DragRecorder>(journal);
  // Pulling content 400 units left shows the middle page.
  EXPECT_EQ(input.Drag(view, {-400, 0}), UiInputResult::Done);
  // The 400 units are half of the 800 that can be scrolled. At "begin" the content has not moved
  // yet, and by the time "drag" is noted it has.
  EXPECT_EQ(Take(), (Lines{"begin@0.00", "drag@0.50", "end@0.50"}));
  EXPECT_FALSE(scroll.IsDragging());
  // Far past the end stays on the last page.
  input.Drag(view, {-5000, 0});
  // Starts from where the last drag ended, at 0.50, and clamps at 1.00 however far the pointer
  // goes.
  EXPECT_EQ(Take(), (Lines{"begin@0.50", "drag@1.00", "end@1.00"}));
  // Sits on the canvas outside the scroll view, so no drag handler is found on it or above it.
  GameObject& label = Widget("Label", canvas, {}, {10, 10});
  EXPECT_EQ(input.Drag(label, {10, 0}), UiInputResult::NotDraggable);
}

TEST_F(ScrollFixture, PointerDragOnAButtonInsideScrollsInsteadOfClicking) {
  view.AddComponent<DragRecorder>(journal);
  // Centred on the first page, which fills the view at position 0, so the press at the canvas
  // centre lands on it.
  Button& button = MakeButton("Level1", *content.Child(0));
  button.gameObject().AddComponent<PointerRecorder>(journal, "level");

  input.PointerDown(kCentre);
  // Half the threshold must leave no trace: "begin" is journalled only after the exit that the
  // next, longer move causes.
  input.PointerMove(kCentre + glm::vec2(-UiInput::kDragThreshold / 2, 0));  // not yet a drag
  // Moves the pointer off the 100-wide button and scrolls by 200 / 800 = 0.25. Starting the drag
  // takes the press away from the button, so it gets its "up" here, before the release, and no
  // click follows. The content carries the button back under the pointer, yet no second "enter" is
  // expected.
  input.PointerMove(kCentre + glm::vec2(-200, 0));
  input.PointerUp(kCentre + glm::vec2(-200, 0));
  // The pointer left the button before the drag began.
  EXPECT_EQ(Take(), (Lines{"level.enter", "level.down", "level.exit", "begin@0.00", "level.up",
                           "drag@0.25", "end@0.25"}));

  // A press and release without moving clicks.
  scroll.SetHorizontalNormalizedPosition(0);
  // No move comes before this press, so PointerDown itself has to send the "enter".
  input.PointerDown(kCentre);
  input.PointerUp(kCentre);
  EXPECT_EQ(Take(),
            (Lines{"level.enter", "level.down", "level.up", "level.click", "Level1.onClick"}));
}

// --- hit testing ----------------------------------------------------------------------------

TEST_F(UiFixture, HitTestFindsTheTopmostWidgetInNestedRects) {
  // A panel right of centre, a button in its upper-left corner, an icon inside the button.
  GameObject& panel = Panel("Panel", canvas, {100, 0}, {400, 300});
  // Anchored and pivoted at the panel's upper-left corner, then moved 10 right and 10 down. The y
  // axis points up, so down is negative.
  Button& button = MakeButton("Button", panel);
  auto& buttonRect = *button.gameObject().GetComponent<RectTransform>();
  buttonRect.SetAnchors({0, 1}, {0, 1});
  buttonRect.SetPivot({0, 1});
  buttonRect.SetAnchoredPosition({10, -10});
  GameObject& icon = Panel("Icon", button.gameObject(), {0, 0}, {20, 20});
  // Covers the whole button and lies over the icon. If texts stopped the pointer, the button and
  // icon cases below would report the label as their graphic.
  GameObject& label = Widget("Label", button.gameObject(), {0, 0}, {100, 50});
  label.AddComponent<Text>("Go");  // texts let the pointer through

  // Panel spans x 540..940, y 210..510; the button x 550..650, y 450..500.
  struct Case {
    glm::vec2 point;
    // The front graphic that stops the pointer, or null when there is none at the point.
    GameObject* graphic;
    // The object that takes the click: the graphic itself or one above it in the tree, null when
    // none of them does. A graphic without a target still hides what lies behind it.
    GameObject* target;
  };
  const std::vector<Case> cases = {
      {{560, 490}, &button.gameObject(), &button.gameObject()},
      {{600, 475}, &icon, &button.gameObject()},  // the icon, clicks bubble to the button
      {{700, 300}, &panel, nullptr},              // the panel blocks but takes nothing
      {{540, 210}, &panel, nullptr},              // edges count
      {{530, 300}, nullptr, nullptr},
      {{100, 100}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    const UiHit hit = input.HitTest(c.point);
    EXPECT_EQ(hit.graphic, c.graphic);
    EXPECT_EQ(hit.target, c.target);
  }

  // Scaling the panel by 2 about its centre (740, 360) doubles everything inside it.
  panel.transform.SetLocalScale({2, 2, 1});
  // The button's corner was 190 left of and 140 above the panel's centre. Doubled, it lies at
  // (360, 640), and the button spans x 360..560, y 540..640, which holds this point.
  EXPECT_EQ(input.HitTest({370, 630}).target, &button.gameObject());
  // This point was on the button before scaling; now it is below the button's lower edge at 540
  // and meets the panel.
  EXPECT_EQ(input.HitTest({560, 490}).graphic, &panel);
  panel.transform.SetLocalScale({0, 0, 1});
  // A panel scaled to nothing is not hit even at its own centre, although points on an edge count
  // otherwise.
  EXPECT_EQ(input.HitTest({740, 360}).graphic, nullptr);
}

TEST_F(UiFixture, HitTestFollowsDrawingOrderAndBlocking) {
  Button& below = MakeButton("Below", canvas);
  Button& above = MakeButton("Above", canvas);
  EXPECT_EQ(input.HitTest(kCentre).target,
            &above.gameObject());  // the later sibling is drawn on top

  // The button keeps its Image and stays on top, but the group lets the pointer through to the
  // sibling behind it.
  above.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(input.HitTest(kCentre).target, &below.gameObject());

  // Sorting order ranks whole canvases, so this one is in front of the first canvas, whose order
  // is 0.
  GameObject& popup = MakeCanvas("Popup", 5);
  Button& front = MakeButton("Front", popup);
  GameObject& late = MakeCanvas("Late", 1);  // made later but drawn beneath the popup
  MakeButton("LateButton", late);
  EXPECT_EQ(input.HitTest(kCentre).target, &front.gameObject());

  popup.SetActive(false);
  // Compared by name, as the button was made without keeping a reference to it. With the popup
  // hidden, order 1 comes before order 0.
  EXPECT_EQ(input.HitTest(kCentre).target->Name(), "LateButton");
  // A canvas placed in the world takes no part in this hit test, so the pointer falls through to
  // the first canvas.
  late.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  EXPECT_EQ(input.HitTest(kCentre).target, &below.gameObject());
  below.gameObject().GetComponent<Image>()->SetEnabled(false);
  // Nothing is left to hit: the popup is inactive, the late canvas is in the world, "Above" lets
  // the pointer through and "Below" has its Image off.
  EXPECT_EQ(input.HitTest(kCentre).graphic, nullptr);
}

TEST_F(ScrollFixture, HitTestClipsToTheMaskAndFollowsScrolling) {
  Button& first = MakeButton("Level1", *content.Child(0));
  // Centred on the second page, 400 units to the right of the first and so outside the 400-wide
  // view until it is scrolled.
  Button& second = MakeButton("Level16", *content.Child(1));
  EXPECT_EQ(input.HitTest(kCentre).target, &first.gameObject());
  // The second page's button sits outside the view, clipped.
  EXPECT_EQ(input.HitTest(kCentre + glm::vec2(400, 0)).graphic, nullptr);
  // Half of 800 units is one page: the second button moves to the centre, and the first goes 400
  // to the left, where the mask must now clip it.
  scroll.SetHorizontalNormalizedPosition(0.5f);
  EXPECT_EQ(input.HitTest(kCentre).target, &second.gameObject());
  EXPECT_EQ(input.HitTest(kCentre + glm::vec2(-400, 0)).graphic, nullptr);
}

TEST_F(UiFixture, StretchedRectsFollowTheirParent) {
  GameObject& panel = Widget("Panel", canvas, {0, 0}, {400, 200});
  GameObject& fill = Widget("Fill", panel, {0, 0}, {0, 0});
  auto& fillRect = *fill.GetComponent<RectTransform>();
  fillRect.SetAnchors({0, 0}, {1, 1});
  // With anchors at opposite corners the size is the parent's plus this delta: 400 - 20 = 380 by
  // 200 - 20 = 180. The rect is measured from the pivot in the middle, hence its corner at (-190,
  // -90).
  fillRect.SetSizeDelta({-20, -20});  // a 10-unit margin all round
  EXPECT_EQ(fillRect.rect(), (Rect{-190, -90, 380, 180}));

  // Only the parent is resized; the child's rect must follow at once, keeping the same delta and
  // position.
  panel.GetComponent<RectTransform>()->SetSize(600, 300);
  EXPECT_EQ(fillRect.rect(), (Rect{-290, -140, 580, 280}));
  EXPECT_EQ(fillRect.anchoredPosition(), glm::vec2(0, 0));
  fillRect.SetSize(100, 100);
  // SetSize asks for an absolute size, so the delta takes up the difference: 100 - 600 = -500 and
  // 100 - 300 = -200.
  EXPECT_EQ(fillRect.sizeDelta(), glm::vec2(-500, -200));
}

TEST_F(UiFixture, DescribeGivesTheConsoleTheWidgetState) {
  GameObject& panel = Panel("Panel", canvas, {}, {400, 300});
  Button& button = MakeButton("Buy", panel, {0, 0}, {100, 50});
  GameObject& label = Widget("Text", button.gameObject(), {}, {100, 50});
  label.AddComponent<Text>("500").color = Color::red;
  button.interactable = false;

  const nlohmann::json d = DescribeWidget(button.gameObject());
  EXPECT_EQ(d["path"], "Canvas/Panel/Buy");
  EXPECT_EQ(d["active"], true);
  EXPECT_EQ(d["button"]["interactable"], false);
  // Children are listed by name only; to see the state of one, it has to be described by itself,
  // as below.
  EXPECT_EQ(d["children"], nlohmann::json::array({"Text"}));
  EXPECT_EQ(d["rect"]["width"], 100.0);
  // The lookup takes the same slash-separated form that "path" reports, so a path read from one
  // description can be used to find a widget.
  const nlohmann::json t = DescribeWidget(*engine.Find("Canvas/Panel/Buy/Text"));
  EXPECT_EQ(t["text"]["text"], "500");
  // Eight hex digits, in the order red, green, blue, alpha.
  EXPECT_EQ(t["text"]["color"], "#FF0000FF");
}

// --- sprite catalogue -----------------------------------------------------------------------

TEST_F(UiFixture, SpriteCatalogueRejectsBadEntries) {
  // These two rules are quoted by several cases, so their wording is kept in one place.
  const std::string name = "a name is 1 to 64 letters, digits, '_', '-' or '.'";
  const std::string path = "\"file\" must be a relative path inside assets, without \"..\"";
  struct Case {
    const char* text;
    std::string message;
  };
  // A message names the file, then the place inside it if the fault is below the top level, then
  // the reason. A repeated key needs a check of its own, because a JSON object read in the usual
  // way just keeps one of the two values.
  const std::vector<Case> cases = {
      {R"({"sprites": {"a": {"width": 1, "height": 1},})",
       "fixture.json: /sprites: not valid JSON: line 1, column 45: syntax error while parsing "
       "object key - unexpected '}'; expected string literal"},
      {R"([])", "fixture.json: must be an object"},
      {R"({})", "fixture.json: field \"sprites\" is required"},
      {R"({"sprite": {}})", "fixture.json: unknown field \"sprite\""},
      {R"({"sprites": []})", "fixture.json: field \"sprites\" must be an object"},
      {R"({"sprites": {"gun 1": {"width": 1, "height": 1}}})",
       "fixture.json: /sprites/gun 1: " + name},
      {R"({"sprites": {"": {"width": 1, "height": 1}}})", "fixture.json: /sprites/: " + name},
      {R"({"sprites": {"gun": 5}})", "fixture.json: /sprites/gun: must be an object"},
      {R"({"sprites": {"gun": {"height": 1}}})",
       "fixture.json: /sprites/gun: field \"width\" is required"},
      {R"({"sprites": {"gun": {"width": 1.5, "height": 1}}})",
       "fixture.json: /sprites/gun: field \"width\" must be a whole number"},
      {R"({"sprites": {"gun": {"width": 0, "height": 1}}})",
       "fixture.json: /sprites/gun: field \"width\" must be from 1 to 8192"},
      {R"({"sprites": {"gun": {"width": 1, "height": 9000}}})",
       "fixture.json: /sprites/gun: field \"height\" must be from 1 to 8192"},
      {R"({"sprites": {"gun": {"width": 1, "height": 1, "colour": 1}}})",
       "fixture.json: /sprites/gun: unknown field \"colour\""},
      {R"({"sprites": {"gun": {"width": 1, "height": 1, "file": 7}}})",
       "fixture.json: /sprites/gun: field \"file\" must be text"},
      {R"({"sprites": {"gun": {"width": 1, "height": 1, "file": "../../etc/passwd"}}})",
       "fixture.json: /sprites/gun: " + path},
      {R"({"sprites": {"gun": {"width": 1, "height": 1, "file": "/etc/passwd"}}})",
       "fixture.json: /sprites/gun: " + path},
      {R"({"sprites": {"gun": {"width": 1, "height": 1}, "gun": {"width": 2, "height": 2}}})",
       "fixture.json: /sprites: key \"gun\" appears twice in one object"},
  };
  // One library serves the whole list, which works because a refused text adds nothing to it.
  SpriteLibrary& library = engine.Get<SpriteLibrary>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The second argument is only the name that messages show; no such file is read.
    const std::optional<AssetError> error = library.LoadText(c.text, "fixture.json");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), c.message);
  }
  // A file with one bad entry adds none of its good ones.
  EXPECT_TRUE(library
                  .LoadText(R"({"sprites": {"good": {"width": 4, "height": 4},
                                            "bad": {"width": -4, "height": 4}}})",
                            "fixture.json")
                  .has_value());
  // The good entry is dropped together with the bad one, so a caller does not end up with half a
  // catalogue.
  EXPECT_FALSE(library.Has("good"));
  EXPECT_EQ(library.Count(), 0u);
}

// A catalogue in an assets folder of its own, with one picture file beside it.
struct SpriteFolderFixture : UiFixture {
  testsupport::TestFolder assets{"sprite-assets"};

  std::optional<AssetError> LoadCatalogue(const std::string& text) {
    // Has to come first: an ofstream does not create folders, and would fail without a word.
    std::filesystem::create_directories(assets / "ui");
    // Not a real picture. Loading the catalogue checks that the file is there and does not decode
    // it.
    std::ofstream(assets / "ui/gun.png") << "png";
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before Load reads it.
    std::ofstream(assets / SpriteLibrary::kCatalogueFile) << text;
    return engine.Get<SpriteLibrary>().Load(assets.path());
  }
};

TEST_F(SpriteFolderFixture, PicturesNamedByTheCatalogueMustShipWithIt) {
  const std::optional<AssetError> missing = LoadCatalogue(
      R"({"sprites": {"a": {"width": 1, "height": 1, "file": "ui/gun.png"},
                      "b": {"width": 1, "height": 1, "file": "ui/missing.png"}}})");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->Message(), (assets / "ui/sprites.json").string() +
                                    ": /sprites/b: \"file\" names \"ui/missing.png\", which is "
                                    "not in the assets folder");
  // The picture of "a" exists, but the fault in "b" keeps both out.
  EXPECT_FALSE(engine.Get<SpriteLibrary>().Has("a"));

  // Loading again after a failure works on the same library, and the corrected text is accepted.
  EXPECT_FALSE(
      LoadCatalogue(R"({"sprites": {"a": {"width": 3, "height": 2, "file": "ui/gun.png"}}})")
          .has_value());
  EXPECT_EQ(engine.Get<SpriteLibrary>().Find("a")->file, "ui/gun.png");

  // A missing folder is reported as an error naming the catalogue's full path, not taken as an
  // empty catalogue.
  const std::optional<AssetError> none = engine.Get<SpriteLibrary>().Load(assets / "nowhere");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->Message(), (assets / "nowhere/ui/sprites.json").string() + ": cannot be read");
}

TEST_F(UiFixture, ReferencesToUnknownSpritesAreLoadErrors) {
  SpriteLibrary& library = engine.Get<SpriteLibrary>();
  ASSERT_FALSE(
      library.LoadText(R"({"sprites": {"gun_01": {"width": 205, "height": 50}}})", "fixture.json")
          .has_value());
  // Describes where the reference stands; it prints as "weapons.json: /weapons/0 (id 1)", the
  // label in brackets helping a reader find the entry without counting.
  const AssetPlace at =
      AssetPlace::Document("weapons.json").Child("weapons").Child(0).Named("id 1");
  EXPECT_FALSE(library.CheckKnown("gun_01", at, "whiteGunSprite").has_value());
  // An empty name means no sprite and is allowed, so optional fields need no check before this
  // call.
  EXPECT_FALSE(library.CheckKnown("", at, "whiteGunSprite").has_value());
  const std::optional<AssetError> unknown = library.CheckKnown("gun_02", at, "whiteGunSprite");
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(unknown->Message(),
            "weapons.json: /weapons/0 (id 1): field \"whiteGunSprite\" names unknown sprite "
            "\"gun_02\"");
}

TEST_F(UiFixture, PicturesAddedAtRunTimeFollowTheCatalogueRules) {
  SpriteLibrary& library = engine.Get<SpriteLibrary>();
  // Here true means success, while the load functions return an error or nothing; the two read the
  // opposite way round in an expectation.
  EXPECT_TRUE(library.Add("shot.png", 640, 360));
  EXPECT_EQ(library.GetTexture("shot.png"), (Texture{"shot.png", 640, 360}));
  // The three refusals break one rule each: a space in the name, a negative width, and a file path
  // that leaves the assets folder.
  EXPECT_FALSE(library.Add("bad name", 1, 1));
  EXPECT_FALSE(library.Add("neg", -1, 1));
  EXPECT_FALSE(library.Add("far", 1, 1, "../far.png"));
  EXPECT_FALSE(library.Has("bad name") || library.Has("neg") || library.Has("far"));
  // Add returns no message, so the log is the place where the reason for a refusal can be found.
  EXPECT_TRUE(engine.GetLog().Contains("SpriteLibrary: refused picture \"far\""));
}

TEST_F(UiFixture, UnknownSpriteKeepsItsNameAndWarnsOnce) {
  SpriteLibrary& library = engine.Get<SpriteLibrary>();
  ASSERT_FALSE(
      library.LoadText(R"({"sprites": {"icon_cash": {"width": 64, "height": 48}}})", "fixture.json")
          .has_value());
  GameObject& object = Panel("Cash", canvas, {}, {10, 10});
  Image& image = *object.GetComponent<Image>();
  image.SetSprite("icon_cash");
  image.SetNativeSize();
  // The panel was made 10 by 10; the native size from the catalogue replaces that.
  EXPECT_EQ(object.GetComponent<RectTransform>()->size(), glm::vec2(64, 48));

  image.SetSprite("icon_missing");
  // Set twice on purpose: the repeat must not add a second warning, or a widget refreshed often
  // would flood the log.
  image.SetSprite("icon_missing");
  // The name is kept with size 0 by 0, so it can still be seen which sprite was asked for.
  EXPECT_EQ(image.sprite, (Sprite{"icon_missing", 0, 0}));
  int warnings = 0;
  for (const LogLine& line : engine.GetLog().Lines()) {
    if (line.text.find("icon_missing") != std::string::npos) {
      ++warnings;
    }
  }
  EXPECT_EQ(warnings, 1);
  // An empty name gives an empty sprite.
  EXPECT_TRUE(library.GetSprite("").empty());
}

TEST(SpriteCatalogue, ShippedCatalogueLoads) {
  EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  Engine engine(std::move(config));
  SpriteLibrary& library = engine.Get<SpriteLibrary>();
  // The start-up load the runner does.
  const std::optional<AssetError> error = library.Load(engine.GetApplication().assetsPath);
  // The message is read only when the assertion fails, which is exactly when error holds a value.
  ASSERT_FALSE(error.has_value()) << error->Message();
  for (const char* name :
       {"icon_cash", "icon_gold", "icon_energy", "icon_grenade", "icon_health_kit", "crosshair",
        "icon_lock", "icon_star_filled", "gun_01", "gun_25"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(library.Has(name));
  }
  // Checks a size as well as a name, so an entry with wrong dimensions does not pass unnoticed.
  EXPECT_EQ(library.GetSprite("gun_07"), (Sprite{"gun_07", 205, 50}));
}

}  // namespace

// A session recorder hears every input UiInput takes, in order, before it is handled, whether
// or not anything takes it.
TEST(UiInputObserverTest, HearsEveryInputInOrderBeforeItIsHandled) {
  Engine engine;
  // A bare object with no canvas, button or handler, so nothing can take the inputs below and they
  // must be heard all the same.
  GameObject& object = engine.CreateGameObject("Panel");
  auto& ui = engine.Get<UiInput>();
  std::vector<UiInputEvent> heard;
  ui.SetObserver([&](const UiInputEvent& event) { heard.push_back(event); });
  ui.PointerMove({1.0f, 2.0f});
  ui.PointerDown({3.0f, 4.0f});
  ui.PointerUp({3.0f, 4.0f});
  // Click and Drag are refused here, and both still reach the observer.
  EXPECT_EQ(ui.Click(object), UiInputResult::NoButton);
  EXPECT_EQ(ui.Drag(object, {0.0f, -5.0f}), UiInputResult::NotDraggable);
  using K = UiInputEvent::Kind;
  // Stops the test on a wrong count, because the fixed indexes below would otherwise read past the
  // end.
  ASSERT_EQ(heard.size(), 5u);
  const K kinds[] = {K::Move, K::Down, K::Up, K::Click, K::Drag};
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].kind, kinds[i]);
  }
  EXPECT_EQ(heard[1].point, glm::vec2(3.0f, 4.0f));
  // A click is reported by its object, having no point of its own.
  EXPECT_EQ(heard[3].object, &object);
  // For a drag, point holds the distance asked for and not a place on the canvas.
  EXPECT_EQ(heard[4].point, glm::vec2(0.0f, -5.0f));
  // An empty function takes the observer off. The next move must then skip it, as calling an empty
  // std::function throws.
  ui.SetObserver({});
  ui.PointerMove({0.0f, 0.0f});
  EXPECT_EQ(heard.size(), 5u);
}

// --- the canvas at the screen's shape -------------------------------------------------------

TEST(CanvasSize, KeepsTheReferenceInsideAndGrowsAlongTheLongerSide) {
  // The scale is chosen so that 1280 by 720 still fits, and the spare side grows. A 2340x1080
  // screen is wider, so the height stays 720 and the width becomes 720 * 2340 / 1080 = 1560;
  // 800x600 is taller, so the width stays 1280 and the height becomes 1280 * 600 / 800 = 960.
  const struct {
    glm::vec2 screen;
    glm::vec2 canvas;
  } cases[] = {
      {{1280, 720}, {1280, 720}},
      {{1920, 1080}, {1280, 720}},
      {{2340, 1080}, {1560, 720}},
      {{800, 600}, {1280, 960}},
      {{1080, 1920}, {1280, 1280.0f * 1920.0f / 1080.0f}},
      {{0, 600}, {1280, 720}},  // no area: the reference
      {{kNaN, 600}, {1280, 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    const glm::vec2 size = CanvasSizeFor(c.screen);
    EXPECT_NEAR(size.x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(size.y, c.canvas.y, 1e-2f);
  }
}

// Widgets anchored to a corner follow the screen's corner; the pointer finds them there.
TEST_F(UiFixture, CornerAnchoredWidgetsFollowTheScreensShape) {
  GameObject& corner = Panel("Corner", canvas, {}, {100, 50});
  auto& rect = *corner.GetComponent<RectTransform>();
  // Anchor and pivot both at the upper-right corner, so the panel's own corner stays 10 units
  // inside the canvas corner at any canvas size.
  rect.SetAnchors({1, 1}, {1, 1});
  rect.SetPivot({1, 1});
  rect.SetAnchoredPosition({-10, -10});
  corner.AddComponent<Button>();
  const struct {
    int width, height;
    // The canvas size less 10 on both axes: 1560 - 10 = 1550 for the wide screen, and about 2275.6
    // - 10 = 2265.6 for the tall one.
    glm::vec2 topRight;
  } screens[] = {
      {1280, 720, {1270, 710}}, {2340, 1080, {1550, 710}}, {1080, 1920, {1270, 2265.6f}}};
  for (const auto& s : screens) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    engine.Get<Screen>().SetResolution(s.width, s.height);
    // Brings the canvas to the new resolution. It is called by hand because no frame runs in this
    // test, and it must come before the bounds are read.
    engine.Get<CanvasScreen>().Follow();
    const Rect bounds = rect.CanvasBounds();
    EXPECT_NEAR(bounds.xMax(), s.topRight.x, 0.1f);
    EXPECT_NEAR(bounds.yMax(), s.topRight.y, 0.1f);
    // Layout and hit testing have to agree on the new canvas size; a pointer still using the old
    // one would miss the panel in its new corner.
    EXPECT_EQ(input.HitTest(bounds.center()).target, &corner);
  }
}
