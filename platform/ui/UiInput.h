#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

// Why an input was refused, or Done.
enum class UiInputResult {
  Done,
  Inactive,         // the object is not active in the hierarchy
  Disabled,         // its button or toggle component is disabled
  NotInteractable,  // interactable is off, here or in a CanvasGroup above
  NoButton,         // nothing on the object takes a click
  NotDraggable,     // nothing on the object takes a drag
};
// "done", "inactive", "disabled", "not interactable", "no button", "not draggable".
[[nodiscard]] std::string_view UiInputResultText(UiInputResult result);

// What lies under a canvas point. Handles, because the handlers the hit is then sent to may
// destroy any of these objects before the others are reached.
struct UiHit {
  // The topmost graphic hit (it blocks whatever lies beneath, even with no handler).
  Ref<GameObject> graphic;
  // The nearest object at or above graphic that takes presses and clicks (an enabled
  // Selectable or PointerHandler), or empty.
  Ref<GameObject> target;
  // The nearest object at or above graphic that takes drags (an enabled DragHandler or
  // Slider), or empty.
  Ref<GameObject> dragTarget;
};

// One input as UiInput took it, for a session recorder: a pointer move, press or release at a
// canvas point, or a click or drag on an object (offset: the drag's).
struct UiInputEvent {
  enum class Kind : std::uint8_t { Move, Down, Up, Click, Drag };
  Kind kind = Kind::Move;
  glm::vec2 point{0.0f};
  const GameObject* object = nullptr;
};

// The user-interface input of the engine: the console's clicks and drags by object, and the
// desktop pointer (move, press, release in canvas units). Handlers run at once, inside the
// call; an exception escaping one is logged and the input goes on.
class UiInput final : public System {
 public:
  // Canvas units a pressed pointer moves before a drag begins.
  static constexpr float kDragThreshold = 10.0f;

  // The canvas's shape comes with the pointer: hits are taken on the laid-out screen.
  explicit UiInput(Engine& engine);

  // A click on object, as a pointer pressed and released on it: refused (with the reason)
  // unless the object is active in the hierarchy and its Button or Toggle is enabled and
  // interactable. Sends pointer down, up and click to the object's pointer handlers, then
  // presses its Button (onClick) or Toggle (flip), if it still accepts input by then.
  UiInputResult Click(GameObject& object);
  // A drag on object by a canvas offset, begun at its rectangle's centre: begin, one drag
  // step, end, to its drag handlers (a ScrollRect moves its content), or a Slider set to the
  // end point.
  UiInputResult Drag(GameObject& object, glm::vec2 offset);

  // The topmost graphic under a canvas point and the objects that would take its input.
  // Screen-space canvases only, in drawing order (ascending sortingOrder, then scene order,
  // parents before children); inactive objects, disabled or non-target graphics, graphics
  // under a CanvasGroup that does not block, and points outside a RectMask are passed over.
  [[nodiscard]] UiHit HitTest(glm::vec2 canvasPoint) const;

  // The desktop pointer. Enter and exit follow the hover target; a press goes to the target
  // under the pointer; a move beyond kDragThreshold starts a drag on the drag target (and a
  // press target that is not the drag target then gets its up and no click); a release sends
  // up, then click when still over the pressed target, then end of drag.
  void PointerMove(glm::vec2 canvasPoint);
  void PointerDown(glm::vec2 canvasPoint);
  void PointerUp(glm::vec2 canvasPoint);
  [[nodiscard]] GameObject* Hovered() const { return hovered_.Get(); }
  [[nodiscard]] GameObject* Pressed() const { return pressed_.Get(); }
  [[nodiscard]] bool IsDragging() const { return dragging_; }

  void SceneUnloading() override;

  // Hears every input before it is handled (a session recorder); empty for none.
  void SetObserver(std::function<void(const UiInputEvent&)> observer) {
    observer_ = std::move(observer);
  }

  // The sound a bound click plays (the game's sound-effects player sets it); none when empty.
  void SetClickSound(std::function<void()> sound) { clickSound_ = std::move(sound); }
  void PlayClickSound() const {
    if (clickSound_) {
      clickSound_();
    }
  }

 private:
  void UpdateHover(const Ref<GameObject>& target, glm::vec2 point);
  void SendClick(GameObject& object, PointerEventData& data);
  void StartDrag(GameObject& object, PointerEventData& data);
  void Observe(UiInputEvent::Kind kind, glm::vec2 point, const GameObject* object = nullptr) const {
    if (observer_) {
      observer_(UiInputEvent{kind, point, object});
    }
  }

  Ref<GameObject> hovered_;
  Ref<GameObject> pressed_;
  Ref<GameObject> dragTarget_;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
  bool pressing_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  bool upSent_ = false;
  std::function<void()> clickSound_;
  std::function<void(const UiInputEvent&)> observer_;
};

// A short description of an object's widgets for the console: path, activity, canvas
// bounds, and the state of each widget on it (text, image, raw image, button, toggle, slider,
// scroll view), plus the names of its children.
[[nodiscard]] nlohmann::json DescribeWidget(const GameObject& object);

}  // namespace platform
