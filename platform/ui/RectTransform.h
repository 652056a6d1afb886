#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/base/Rect.h"
#include "platform/engine/Component.h"

namespace platform {

class Engine;
class GameObject;

// The rectangle of a widget, laid out against its parent's rectangle (the canvas, sized to the
// screen's shape, when the parent has none, or when this object is a screen-space canvas).
//
// Anchors are fractions of the parent's rectangle (0,0 lower left, 1,1 upper right); the
// pivot is a fraction of this rectangle. The rectangle's size is the parent size times
// (anchorMax - anchorMin) plus sizeDelta. The object's Transform stays the one source of its
// position, rotation and scale: the anchored position is the pivot's local position measured
// from the anchors' reference point, so moving either moves both. Changing a rectangle's size,
// anchors or pivot keeps the anchored positions of the rectangles beneath it, as a layout
// engine does.
class RectTransform final : public Component {
 public:
  // The object's RectTransform, added when missing.
  static RectTransform& Ensure(GameObject& object);

  [[nodiscard]] glm::vec2 anchorMin() const { return anchorMin_; }
  [[nodiscard]] glm::vec2 anchorMax() const { return anchorMax_; }
  [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
  [[nodiscard]] glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 anchor);
  void SetAnchorMax(glm::vec2 anchor);
  // Both anchors at once (a stretched rectangle when they differ).
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 pivot);
  void SetSizeDelta(glm::vec2 sizeDelta);
  // Sets the rectangle's size under the current anchors.
  void SetSize(glm::vec2 size);
  void SetSize(float width, float height) { SetSize({width, height}); }

  // The pivot's position relative to the anchors' reference point.
  [[nodiscard]] glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);

  // The rectangle in this object's local space (the pivot at the origin).
  [[nodiscard]] Rect rect() const;
  [[nodiscard]] glm::vec2 size() const { return rect().size(); }
  // The parent's rectangle in the parent's local space.
  [[nodiscard]] Rect ParentRect() const;

  // Local space to canvas space: through the transforms up to the canvas (whose own transform
  // is not used) or the root, then to the canvas centre.
  [[nodiscard]] glm::mat4 LocalToCanvasMatrix() const;
  // A canvas point in this object's local space; empty when the rectangle is collapsed (a
  // zero scale).
  [[nodiscard]] std::optional<glm::vec2> CanvasToLocal(glm::vec2 canvasPoint) const;
  // True when the canvas point lies on this rectangle.
  [[nodiscard]] bool ContainsCanvasPoint(glm::vec2 canvasPoint) const;
  // The rectangle's centre in canvas space.
  [[nodiscard]] glm::vec2 CanvasCenter() const;
  // The canvas-space bounds of the (possibly rotated) rectangle.
  [[nodiscard]] Rect CanvasBounds() const;

 private:
  // Runs change while the anchored positions of every rectangle beneath are kept.
  template <class F>
  void KeepChildren(F&& change);
  [[nodiscard]] glm::vec2 AnchorReference() const;
  [[nodiscard]] bool IsScreenCanvas() const;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
};

// The local matrix of a transform (translation, rotation, scale).
[[nodiscard]] glm::mat4 LocalMatrix(const GameObject& object);
// A canvas point mapped through the inverse of a local-to-canvas matrix (its plane part);
// empty when the matrix collapses the plane.
[[nodiscard]] std::optional<glm::vec2> InverseMapPoint(const glm::mat4& localToCanvas,
                                                       glm::vec2 canvasPoint);
// The engine's canvas rectangle around its centre: (-640, -360, 1280, 720) at the reference
// shape.
[[nodiscard]] Rect CanvasRect(const Engine& engine);

}  // namespace platform
