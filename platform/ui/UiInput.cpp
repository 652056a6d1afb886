/*
 * Turns pointer input into calls on widgets and their handlers, by two routes that share the same
 * sending code. Click and Drag take an object directly, check that it accepts input and play the
 * whole gesture at once, while PointerMove, PointerDown and PointerUp find their objects with
 * HitTest and carry a press across calls in member state. Both end in Send, which calls handler
 * components one by one with exceptions caught, and in SendClick, which also presses the button or
 * toggle. Handlers may destroy objects, so code that goes on after a handler has run reads its
 * object again through a Ref.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace platform {

namespace {

// The cast works on the component's real type, so T may be a base such as Selectable or a handler
// interface such as PointerHandler. It looks at the component's own enabled flag and says nothing
// about whether the object is active.
template <class T>
bool HasEnabled(const GameObject& object) {
  for (const auto& c : object.Components()) {
    if (dynamic_cast<const T*>(c.get()) && c->enabled() && !c->IsDestroying()) {
      return true;
    }
  }
  return false;
}

// One enabled graphic with raycastTarget set is enough, even when others on the same object do not
// take the pointer.
bool HasTargetGraphic(const GameObject& object) {
  for (const Graphic* g : object.GetComponents<Graphic>()) {
    if (g->enabled() && g->raycastTarget) {
      return true;
    }
  }
  return false;
}

// Runs a handler; what escapes it is logged under names taken beforehand, because the
// handler may have destroyed the component.
template <class F>
void Guarded(Engine& engine, const std::string& who, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine.GetLog().Error(who + " " + hook + ": " + e.what());
  } catch (...) {
    engine.GetLog().Error(who + " " + hook + ": unknown exception");
  }
}

// Reads the object behind the component, so it must be called while the component still exists,
// before the handler runs.
std::string Who(const Component& c) { return c.gameObject().Path() + " (" + c.TypeName() + ")"; }

// Sends one event to every enabled H on object, in component order. The receivers are taken
// first, and each is skipped if an earlier one destroyed or disabled it.
template <class H, class Call>
void Send(Engine& engine, GameObject* object, const char* hook, Call call) {
  if (!object) {
    return;
  }
  // A handler may add or remove components, which would upset a loop running directly over
  // Components(); the list of handles is unaffected.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object->Components()) {
    if (dynamic_cast<H*>(c.get())) {
      receivers.emplace_back(c.get());
    }
  }
  for (const Ref<Component>& r : receivers) {
    Component* c = r.Get();
    // Tested just before each call: if the first handler deactivates the object, the second one on
    // it is no longer called.
    if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) {
      continue;
    }
    Guarded(engine, Who(*c), hook, [&] { call(*dynamic_cast<H*>(c)); });
  }
}

// The Button or, failing that, the Toggle a click presses.
Selectable* Clickable(const GameObject& object) {
  // A Button hides a Toggle on the same object even when the Button is disabled. SendClick looks
  // in the same order, so the widget checked by Click is the kind that gets pressed.
  if (Button* b = object.GetComponent<Button>()) {
    return b;
  }
  return object.GetComponent<Toggle>();
}

glm::vec2 CentreOf(const GameObject& object) {
  if (const auto* r = object.GetComponent<RectTransform>()) {
    return r->CanvasCenter();
  }
  // An object without a rectangle is treated as if it sat in the middle of the canvas.
  return CanvasSize(object.GetEngine()) * 0.5f;
}

bool IsScreenCanvas(const GameObject& object) {
  for (const Canvas* c : object.GetComponents<Canvas>()) {
    if (c->enabled() && c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) {
      return true;
    }
  }
  return false;
}

void CollectCanvases(GameObject& object, std::vector<GameObject*>& found) {
  if (!object.ActiveInHierarchy()) {
    return;
  }
  if (IsScreenCanvas(object)) {
    found.push_back(&object);
    // The search stops at the outermost screen canvas of a branch. A canvas nested in it is walked
    // as an ordinary child by HitSearch, so its own sortingOrder plays no part.
    return;
  }
  for (GameObject* child : object.Children()) {
    CollectCanvases(*child, found);
  }
}

// One active mask: its rectangle in its own local space, with the matrix that leads from there to
// the canvas. Points are mapped back into that space, so a rotated or scaled mask is tested by its
// true shape.
struct Clip {
  glm::mat4 localToCanvas;
  Rect rect;
};

// The state of one hit test, kept across all canvases visited. Each later hit overwrites best, so
// canvases must be visited from the bottom one to the top one.
struct HitSearch {
  glm::vec2 point{0.0f};
  std::vector<Clip> clips;
  GameObject* best = nullptr;
  GameObject* bestCanvas = nullptr;
  GameObject* canvas = nullptr;

  [[nodiscard]] bool InsideClips() const {
    for (const Clip& clip : clips) {
      const std::optional<glm::vec2> local = InverseMapPoint(clip.localToCanvas, point);
      // A point that cannot be mapped back counts as outside, and one failing mask is enough to
      // reject the hit.
      if (!local || !clip.rect.Contains(*local)) {
        return false;
      }
    }
    return true;
  }

  // Depth first in drawing order, so the last graphic hit is the topmost.
  void Visit(GameObject& object, const glm::mat4& localToCanvas, bool passThrough) {
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->blocksRaycasts) {
        // passThrough is a by-value parameter, so the change reaches this object and everything
        // below it but not its siblings. A blocking group further down does not turn it back off.
        passThrough = true;
      }
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect && !passThrough && HasTargetGraphic(object)) {
      const std::optional<glm::vec2> local = InverseMapPoint(localToCanvas, point);
      // The object's own mask is not yet in clips here; only masks of its ancestors can hide it.
      if (local && rect->rect().Contains(*local) && InsideClips()) {
        best = &object;
        bestCanvas = canvas;
      }
    }
    const bool masks = rect && HasEnabled<RectMask>(object);
    if (masks) {
      clips.push_back({localToCanvas, rect->rect()});
    }
    for (GameObject* child : object.Children()) {
      // ActiveSelf is enough, because the walk starts at a canvas active in the hierarchy and
      // enters active children only.
      if (child->ActiveSelf()) {
        Visit(*child, localToCanvas * LocalMatrix(*child), passThrough);
      }
    }
    // Must match the push above, or the mask would go on clipping siblings that are not under it.
    if (masks) {
      clips.pop_back();
    }
  }
};

nlohmann::json RectJson(const Rect& r) {
  return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

constexpr EnumName<UiInputResult> kUiInputResultTexts[] = {
    {UiInputResult::Done, "done"},          {UiInputResult::Inactive, "inactive"},
    {UiInputResult::Disabled, "disabled"},  {UiInputResult::NotInteractable, "not interactable"},
    {UiInputResult::NoButton, "no button"}, {UiInputResult::NotDraggable, "not draggable"},
};

}  // namespace

std::string_view UiInputResultText(UiInputResult result) {
  return NameOf(kUiInputResultTexts, result);
}

UiInputResult UiInput::Click(GameObject& object) {
  // Observed before the checks, so a refused click is reported as well.
  Observe(UiInputEvent::Kind::Click, glm::vec2(0.0f), &object);
  if (!object.ActiveInHierarchy()) {
    return UiInputResult::Inactive;
  }
  // When there is a Button or Toggle its state alone decides; an enabled pointer handler beside it
  // does not rescue a disabled widget.
  if (const Selectable* s = Clickable(object)) {
    if (!s->enabled()) {
      return UiInputResult::Disabled;
    }
    if (!s->IsInteractable()) {
      return UiInputResult::NotInteractable;
    }
  } else if (!HasEnabled<PointerHandler>(object)) {
    return UiInputResult::NoButton;
  }
  PointerEventData data;
  // No hit test is made, so an object covered by another can still be clicked this way. The state
  // of the desktop pointer is left alone too.
  data.position = data.pressPosition = CentreOf(object);
  data.target = Ref<GameObject>(object);
  data.clickCount = 1;
  // The reference may dangle once a handler has destroyed the object, so the steps below go
  // through this handle.
  const Ref<GameObject> keep(object);
  Send<PointerHandler>(GetEngine(), keep.Get(), "OnPointerDown",
                       [&](PointerHandler& h) { h.OnPointerDown(data); });
  Send<PointerHandler>(GetEngine(), keep.Get(), "OnPointerUp",
                       [&](PointerHandler& h) { h.OnPointerUp(data); });
  if (GameObject* o = keep.Get()) {
    SendClick(*o, data);
  }
  // Done means the click was accepted and sent, even if a handler destroyed the object halfway.
  return UiInputResult::Done;
}

void UiInput::SendClick(GameObject& object, PointerEventData& data) {
  const Ref<GameObject> keep(object);
  Send<PointerHandler>(GetEngine(), &object, "OnPointerClick",
                       [&](PointerHandler& h) { h.OnPointerClick(data); });
  GameObject* o = keep.Get();
  // A click handler that hides the object also prevents the press.
  if (!o || !o->ActiveInHierarchy()) {
    return;
  }
  // Press re-checks: a pointer handler may have disabled or greyed out the widget.
  if (Button* b = o->GetComponent<Button>()) {
    Guarded(GetEngine(), Who(*b), "onClick", [&] { b->Press(); });
  } else if (Toggle* t = o->GetComponent<Toggle>()) {
    Guarded(GetEngine(), Who(*t), "onValueChanged", [&] { t->Press(); });
  }
}

UiInputResult UiInput::Drag(GameObject& object, glm::vec2 offset) {
  Observe(UiInputEvent::Kind::Drag, offset, &object);
  if (!object.ActiveInHierarchy()) {
    return UiInputResult::Inactive;
  }
  Slider* slider = object.GetComponent<Slider>();
  // As in Click, the widget's state comes first: a disabled or greyed-out Slider refuses the drag
  // even if a drag handler is present.
  if (slider) {
    if (!slider->enabled()) {
      return UiInputResult::Disabled;
    }
    if (!slider->IsInteractable()) {
      return UiInputResult::NotInteractable;
    }
  } else if (!HasEnabled<DragHandler>(object)) {
    return UiInputResult::NotDraggable;
  }
  // Taken once, before any handler can move the object. With a centre of (400, 300) and an offset
  // of (50, -20), the drag begins at (400, 300), and both the drag step and the end report (450,
  // 280). kDragThreshold is not applied, so a tiny offset still drags.
  const glm::vec2 start = CentreOf(object);
  PointerEventData data;
  data.position = data.pressPosition = start;
  data.target = Ref<GameObject>(object);
  const Ref<GameObject> keep(object);
  Send<DragHandler>(GetEngine(), keep.Get(), "OnBeginDrag",
                    [&](DragHandler& h) { h.OnBeginDrag(data); });
  data.dragging = true;
  data.delta = offset;
  data.position = start + offset;
  Send<DragHandler>(GetEngine(), keep.Get(), "OnDrag", [&](DragHandler& h) { h.OnDrag(data); });
  if (GameObject* o = keep.Get()) {
    // Looked up again, because the pointer found above may be stale after the handlers have run.
    if (Slider* s = o->GetComponent<Slider>()) {
      Guarded(GetEngine(), Who(*s), "onValueChanged",
              [&] { s->SetFromCanvasPoint(data.position); });
    }
  }
  data.delta = glm::vec2(0.0f);
  data.dragging = false;
  Send<DragHandler>(GetEngine(), keep.Get(), "OnEndDrag",
                    [&](DragHandler& h) { h.OnEndDrag(data); });
  return UiInputResult::Done;
}

UiInput::UiInput(Engine& engine) : System(engine) { engine.Get<CanvasScreen>(); }

UiHit UiInput::HitTest(glm::vec2 canvasPoint) const {
  std::vector<GameObject*> canvases;
  for (GameObject* root : GetEngine().Roots()) {
    CollectCanvases(*root, canvases);
  }
  // The sort must be stable so that canvases of equal order keep scene order: A, B, C with orders
  // 0, 1, 0 are visited as A, C, B, and B wins where they overlap.
  std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
    return a->GetComponent<Canvas>()->sortingOrder < b->GetComponent<Canvas>()->sortingOrder;
  });
  HitSearch search;
  search.point = canvasPoint;
  // Canvas points are counted from a corner, while the walk starts from the middle: on a 1920 by
  // 1080 canvas, local (0, 0) of the root is the point (960, 540).
  const glm::mat4 centre =
      glm::translate(glm::mat4(1.0f), glm::vec3(CanvasSize(GetEngine()) * 0.5f, 0.0f));
  for (GameObject* canvas : canvases) {
    search.canvas = canvas;
    search.Visit(*canvas, centre, false);
  }
  UiHit hit;
  hit.graphic = search.best;
  // The two targets are sought separately, so a button inside a scroll view can take the press
  // while the scroll view takes the drag. Interactability is not asked here: a greyed-out button
  // still receives the hit instead of letting it through to a parent.
  for (GameObject* o = search.best; o; o = o->Parent()) {
    if (!hit.target && (HasEnabled<Selectable>(*o) || HasEnabled<PointerHandler>(*o))) {
      hit.target = o;
    }
    if (!hit.dragTarget && (HasEnabled<DragHandler>(*o) || HasEnabled<Slider>(*o))) {
      hit.dragTarget = o;
    }
    // Checked after the tests above, so the canvas object itself can be a target, but nothing
    // above it can.
    if (o == search.bestCanvas) {
      break;
    }
  }
  return hit;
}

void UiInput::UpdateHover(const Ref<GameObject>& target, glm::vec2 point) {
  if (hovered_ == target) {
    return;
  }
  PointerEventData data;
  data.position = point;
  // Exit is sent before enter, and an empty target gives an exit alone.
  if (GameObject* old = hovered_.Get()) {
    data.target = Ref<GameObject>(old);
    Send<PointerHandler>(GetEngine(), old, "OnPointerExit",
                         [&](PointerHandler& h) { h.OnPointerExit(data); });
  }
  // An exit handler may have destroyed the new target; it then reads empty.
  hovered_ = target;
  if (GameObject* now = target.Get()) {
    data.target = target;
    Send<PointerHandler>(GetEngine(), now, "OnPointerEnter",
                         [&](PointerHandler& h) { h.OnPointerEnter(data); });
  }
}

void UiInput::PointerMove(glm::vec2 canvasPoint) {
  Observe(UiInputEvent::Kind::Move, canvasPoint);
  // Hover follows the pointer during a press or drag too.
  UpdateHover(HitTest(canvasPoint).target, canvasPoint);
  if (!pressing_) {
    return;
  }
  PointerEventData data;
  data.position = canvasPoint;
  data.pressPosition = pressPosition_;
  // The delta counts from the previous position, the threshold from the press. Pressed at (100,
  // 100), a move to (106, 100) is 6 units and starts nothing; a move on to (112, 100) is 12 units
  // from the press and starts the drag, whose first step has a delta of (6, 0).
  data.delta = canvasPoint - lastPosition_;
  lastPosition_ = canvasPoint;
  GameObject* dragObject = dragTarget_.Get();
  if (!dragging_ && dragObject && glm::distance(canvasPoint, pressPosition_) >= kDragThreshold) {
    StartDrag(*dragObject, data);
  }
  // Read again, since a begin handler may have destroyed the object or unloaded the scene, which
  // clears dragging_.
  dragObject = dragTarget_.Get();
  if (!dragging_ || !dragObject) {
    return;
  }
  data.target = Ref<GameObject>(dragObject);
  data.dragging = true;
  Send<DragHandler>(GetEngine(), dragObject, "OnDrag", [&](DragHandler& h) { h.OnDrag(data); });
  if (GameObject* o = dragTarget_.Get()) {
    if (Slider* s = o->GetComponent<Slider>()) {
      Guarded(GetEngine(), Who(*s), "onValueChanged", [&] { s->SetFromCanvasPoint(canvasPoint); });
    }
  }
}

void UiInput::StartDrag(GameObject& object, PointerEventData& data) {
  // Set before the handlers run, so IsDragging() is already true inside OnBeginDrag.
  dragging_ = true;
  data.target = Ref<GameObject>(object);
  Send<DragHandler>(GetEngine(), &object, "OnBeginDrag",
                    [&](DragHandler& h) { h.OnBeginDrag(data); });
  // A press on something that is not being dragged (a button inside a scroll view) is
  // released now and will not click.
  if (pressed_.Get() != &object) {
    if (GameObject* pressed = pressed_.Get(); pressed && !upSent_) {
      data.target = Ref<GameObject>(pressed);
      Send<PointerHandler>(GetEngine(), pressed, "OnPointerUp",
                           [&](PointerHandler& h) { h.OnPointerUp(data); });
    }
    // Keeps PointerUp from sending a second up. When the pressed object is itself the one dragged,
    // this is skipped and the release still sends up and possibly a click.
    upSent_ = true;
    eligibleForClick_ = false;
  }
}

void UiInput::PointerDown(glm::vec2 canvasPoint) {
  Observe(UiInputEvent::Kind::Down, canvasPoint);
  // A second press during a press is ignored, so the first one keeps its targets until released.
  if (pressing_) {
    return;
  }
  const UiHit hit = HitTest(canvasPoint);
  UpdateHover(hit.target, canvasPoint);
  // The state is stored before OnPointerDown is sent, so handlers see the new press through
  // Pressed().
  pressing_ = true;
  dragging_ = false;
  upSent_ = false;
  eligibleForClick_ = static_cast<bool>(hit.target);
  pressed_ = hit.target;
  dragTarget_ = hit.dragTarget;
  pressPosition_ = lastPosition_ = canvasPoint;
  GameObject* target = pressed_.Get();
  // Returns only after dragTarget_ is stored: a press with no press target can still become a
  // drag.
  if (!target) {
    return;
  }
  PointerEventData data;
  data.position = data.pressPosition = canvasPoint;
  data.target = Ref<GameObject>(target);
  Send<PointerHandler>(GetEngine(), target, "OnPointerDown",
                       [&](PointerHandler& h) { h.OnPointerDown(data); });
  if (GameObject* o = pressed_.Get()) {
    // The slider jumps to the pressed point at once, without waiting for the drag threshold.
    if (Slider* s = o->GetComponent<Slider>()) {
      Guarded(GetEngine(), Who(*s), "onValueChanged", [&] { s->SetFromCanvasPoint(canvasPoint); });
    }
  }
}

void UiInput::PointerUp(glm::vec2 canvasPoint) {
  Observe(UiInputEvent::Kind::Up, canvasPoint);
  if (!pressing_) {
    return;
  }
  // Cleared before any handler runs, so a release made from inside a handler does nothing.
  pressing_ = false;
  PointerEventData data;
  data.position = canvasPoint;
  data.pressPosition = pressPosition_;
  data.delta = canvasPoint - lastPosition_;
  data.dragging = dragging_;
  if (GameObject* pressed = pressed_.Get(); pressed && !upSent_) {
    data.target = Ref<GameObject>(pressed);
    Send<PointerHandler>(GetEngine(), pressed, "OnPointerUp",
                         [&](PointerHandler& h) { h.OnPointerUp(data); });
  }
  // The hit test is repeated after the up handlers, so it sees what they changed. Pressing one
  // button and releasing over another clicks neither.
  if (GameObject* pressed = pressed_.Get();
      pressed && eligibleForClick_ && HitTest(canvasPoint).target == pressed) {
    data.target = Ref<GameObject>(pressed);
    data.clickCount = 1;
    SendClick(*pressed, data);
  }
  if (GameObject* dragged = dragTarget_.Get(); dragged && dragging_) {
    data.target = Ref<GameObject>(dragged);
    Send<DragHandler>(GetEngine(), dragged, "OnEndDrag",
                      [&](DragHandler& h) { h.OnEndDrag(data); });
  }
  // Cleared last, so IsDragging() still holds during the click and OnEndDrag handlers of a release
  // that ends a drag.
  dragging_ = false;
  pressed_ = nullptr;
  dragTarget_ = nullptr;
}

// Drops the press and hover without sending exit, up or end of drag. A release that arrives
// afterwards finds pressing_ false and is ignored.
void UiInput::SceneUnloading() {
  hovered_ = nullptr;
  pressed_ = nullptr;
  dragTarget_ = nullptr;
  pressing_ = dragging_ = eligibleForClick_ = upSent_ = false;
}

// A widget's key is present only when the object has that component, so a reader must test for the
// key first.
nlohmann::json DescribeWidget(const GameObject& object) {
  nlohmann::json out;
  out["path"] = object.Path();
  out["active"] = object.ActiveInHierarchy();
  out["activeSelf"] = object.ActiveSelf();
  if (const auto* r = object.GetComponent<RectTransform>()) {
    out["rect"] = RectJson(r->CanvasBounds());
  }
  if (const auto* t = object.GetComponent<Text>()) {
    out["text"] = {{"text", t->text},
                   {"color", ToHtmlStringRGBA(t->color)},
                   {"fontSize", t->fontSize},
                   {"enabled", t->enabled()}};
  }
  if (const auto* i = object.GetComponent<Image>()) {
    out["image"] = {{"sprite", i->sprite.name},
                    {"color", ToHtmlStringRGBA(i->color)},
                    {"fillAmount", i->fillAmount()},
                    {"enabled", i->enabled()}};
  }
  if (const auto* i = object.GetComponent<RawImage>()) {
    out["rawImage"] = {{"texture", i->texture.name},
                       {"color", ToHtmlStringRGBA(i->color)},
                       {"enabled", i->enabled()}};
  }
  if (const auto* b = object.GetComponent<Button>()) {
    out["button"] = {{"enabled", b->enabled()}, {"interactable", b->IsInteractable()}};
  }
  if (const auto* t = object.GetComponent<Toggle>()) {
    out["toggle"] = {
        {"isOn", t->isOn()}, {"enabled", t->enabled()}, {"interactable", t->IsInteractable()}};
  }
  if (const auto* s = object.GetComponent<Slider>()) {
    out["slider"] = {{"value", s->value()},
                     {"minValue", s->minValue()},
                     {"maxValue", s->maxValue()},
                     {"wholeNumbers", s->wholeNumbers()},
                     {"interactable", s->IsInteractable()}};
  }
  if (const auto* s = object.GetComponent<ScrollRect>()) {
    out["scroll"] = {{"horizontalNormalizedPosition", s->horizontalNormalizedPosition()},
                     {"dragging", s->IsDragging()}};
  }
  // Made as an array explicitly, so an object without children gives an empty list rather than
  // null.
  nlohmann::json children = nlohmann::json::array();
  for (const GameObject* child : object.Children()) {
    children.push_back(child->Name());
  }
  out["children"] = std::move(children);
  return out;
}

}  // namespace platform
