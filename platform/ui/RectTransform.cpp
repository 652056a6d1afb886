/*
 * Answers layout and hit questions by walking up the object tree on each call: only anchors, pivot
 * and size delta are stored here, and the position stays in the object's Transform. rect() needs
 * ParentRect(), which asks the parent's rect() in turn until the canvas rectangle ends the chain.
 * A change to a rectangle moves the reference points its children are measured from, so setters
 * read anchored positions before changing a field and write them back afterwards. Hit tests and
 * bounds both go through LocalToCanvasMatrix.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

// A collapsed rectangle (scale near 0) has no inverse and cannot be hit.
constexpr float kMinDeterminant = 1e-12f;

bool IsScreenCanvasObject(const GameObject& object) {
  const Canvas* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
}

// The outermost screen-space canvas at or above object, or nullptr.
const GameObject* OutermostCanvas(const GameObject& object) {
  // The walk goes on to the root and overwrites earlier finds, so a canvas nested in another is
  // laid out as an ordinary rectangle of the outer one.
  const GameObject* found = nullptr;
  for (const GameObject* o = &object; o; o = o->Parent()) {
    if (IsScreenCanvasObject(*o)) {
      found = o;
    }
  }
  return found;
}

// The 2D affine part of a canvas matrix (a plane rotated about z, scaled and moved).
glm::mat3 Affine2D(const glm::mat4& m) {
  // Takes columns 0, 1 and 3 without their z, so a point (x, y, 1) is mapped by the plane's two
  // axes and the translation.
  return glm::mat3(glm::vec3(m[0][0], m[0][1], 0.0f), glm::vec3(m[1][0], m[1][1], 0.0f),
                   glm::vec3(m[3][0], m[3][1], 1.0f));
}

}  // namespace

glm::mat4 LocalMatrix(const GameObject& object) {
  const Transform& t = object.transform;
  return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(glm::mat4(1.0f), t.LocalScale());
}

std::optional<glm::vec2> InverseMapPoint(const glm::mat4& localToCanvas, glm::vec2 canvasPoint) {
  const glm::mat3 affine = Affine2D(localToCanvas);
  // The determinant is the factor by which areas scale: 1e-7 on both axes gives 1e-14 and no
  // result. The absolute value keeps mirrored rectangles, whose determinant is negative, mappable.
  if (std::fabs(glm::determinant(affine)) < kMinDeterminant) {
    return std::nullopt;
  }
  return glm::vec2(glm::inverse(affine) * glm::vec3(canvasPoint, 1.0f));
}

Rect CanvasRect(const Engine& engine) {
  const glm::vec2 size = CanvasSize(engine);
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

RectTransform& RectTransform::Ensure(GameObject& object) {
  if (auto* existing = object.GetComponent<RectTransform>()) {
    return *existing;
  }
  return object.AddComponent<RectTransform>();
}

// Example: this rectangle, pivot centred, grows from 100 to 200 wide. The reference of a child
// anchored to its right edge moves from 50 to 100, so writing back the anchored position -10 moves
// the child from 40 to 90. This rectangle itself is skipped; setters that move its own reference
// restore it themselves.
template <class F>
void RectTransform::KeepChildren(F&& change) {
  std::vector<std::pair<RectTransform*, glm::vec2>> kept;
  for (RectTransform* r : gameObject().GetComponentsInChildren<RectTransform>(true)) {
    if (r != this) {
      kept.emplace_back(r, r->anchoredPosition());
    }
  }
  change();
  for (auto& [r, position] : kept) {
    r->SetAnchoredPosition(position);
  }
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) { SetAnchors(anchor, anchorMax_); }
void RectTransform::SetAnchorMax(glm::vec2 anchor) { SetAnchors(anchorMin_, anchor); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  // The object keeps its anchored position under new anchors, as the layout engine does.
  const glm::vec2 position = anchoredPosition();
  KeepChildren([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
  SetAnchoredPosition(position);
}

// With equal anchors the pivot point stays put and the rectangle shifts around it: at 100 wide,
// going from pivot 0.5 to 0 moves the left edge from -50 to 0.
void RectTransform::SetPivot(glm::vec2 pivot) {
  const glm::vec2 position = anchoredPosition();
  KeepChildren([&] { pivot_ = pivot; });
  SetAnchoredPosition(position);
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  KeepChildren([&] { sizeDelta_ = sizeDelta; });
}

void RectTransform::SetSize(glm::vec2 size) {
  // Solves the size formula of rect() for sizeDelta: 1260 wide in a 1280 wide parent with anchors
  // 0 and 1 gives -20.
  SetSizeDelta(size - ParentRect().size() * (anchorMax_ - anchorMin_));
}

bool RectTransform::IsScreenCanvas() const {
  return OutermostCanvas(gameObject()) == &gameObject();
}

Rect RectTransform::ParentRect() const {
  const GameObject* parent = gameObject().Parent();
  if (!parent) {
    return CanvasRect(GetEngine());
  }
  const RectTransform* parentRect = parent->GetComponent<RectTransform>();
  return parentRect ? parentRect->rect() : CanvasRect(GetEngine());
}

glm::vec2 RectTransform::AnchorReference() const {
  const Rect parent = ParentRect();
  // The pivot matters here only where the anchors differ. With both at (1, 1) in a 1280 x 720
  // canvas the reference is (640, 360).
  const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min() + parent.size() * anchor;
}

glm::vec2 RectTransform::anchoredPosition() const {
  return glm::vec2(transform().LocalPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  // Starts from the current position so that z survives.
  glm::vec3 local = transform().LocalPosition();
  const glm::vec2 xy = AnchorReference() + position;
  local.x = xy.x;
  local.y = xy.y;
  transform().SetLocalPosition(local);
}

Rect RectTransform::rect() const {
  if (IsScreenCanvas()) {
    return CanvasRect(GetEngine());
  }
  const glm::vec2 size = ParentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::mat4 RectTransform::LocalToCanvasMatrix() const {
  const GameObject* canvas = OutermostCanvas(gameObject());
  glm::mat4 m(1.0f);
  for (const GameObject* o = &gameObject(); o && o != canvas; o = o->Parent()) {
    m = LocalMatrix(*o) * m;
  }
  // Layout measures from the canvas centre, canvas points from its lower left corner, so the
  // centre of a 1280 x 720 canvas maps to (640, 360).
  const glm::vec2 half = CanvasSize(GetEngine()) * 0.5f;
  return glm::translate(glm::mat4(1.0f), glm::vec3(half, 0.0f)) * m;
}

std::optional<glm::vec2> RectTransform::CanvasToLocal(glm::vec2 canvasPoint) const {
  return InverseMapPoint(LocalToCanvasMatrix(), canvasPoint);
}

bool RectTransform::ContainsCanvasPoint(glm::vec2 canvasPoint) const {
  const std::optional<glm::vec2> local = CanvasToLocal(canvasPoint);
  return local && rect().Contains(*local);
}

glm::vec2 RectTransform::CanvasCenter() const {
  return glm::vec2(LocalToCanvasMatrix() * glm::vec4(rect().center(), 0.0f, 1.0f));
}

Rect RectTransform::CanvasBounds() const {
  const glm::mat4 m = LocalToCanvasMatrix();
  const Rect r = rect();
  // Inverted start values let the first corner set both limits. All four corners are needed under
  // rotation: a 100 x 100 square turned by 45 degrees has bounds about 141.4 wide.
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(-std::numeric_limits<float>::max());
  for (glm::vec2 corner : {r.min(), glm::vec2(r.xMax(), r.y), glm::vec2(r.x, r.yMax()), r.max()}) {
    const glm::vec2 p(m * glm::vec4(corner, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace platform
