#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/System.h"

namespace platform {

class Engine;

// The root of a user-interface tree. A screen-space canvas covers the whole screen whatever its
// own transform says (origin at the bottom left, y up): kWidth x kHeight canvas units at the
// reference shape, grown along one side at any other (see CanvasSizeFor), so widgets anchored
// to the canvas's edges sit on the screen's edges. The desktop front end scales it to its window.
// Canvases are drawn and hit in ascending sortingOrder (ties in scene order); a canvas under
// another canvas is drawn as part of the outer one. World-space canvases are laid out by their
// transform and are not hit by the screen pointer.
class Canvas final : public Component {
 public:
  static constexpr float kWidth = 1280.0f;
  static constexpr float kHeight = 720.0f;

  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;

  // A canvas brings the engine's CanvasScreen, so its tree follows the screen's shape.
  void Awake() override;
};

// The canvas units of a screen of that many pixels: kHeight units high and as wide as the
// screen's shape makes them when it is at least as wide as the reference (2340x1080 gives
// 1560x720), kWidth wide and as high as its shape makes them when it is narrower (portrait
// 1080x1920 gives 1280x2275.6). A screen without area counts as the reference shape.
[[nodiscard]] glm::vec2 CanvasSizeFor(glm::vec2 screenPixels);
// The canvas units the engine's interface is laid out at (CanvasScreen's; the reference shape
// before there is one).
[[nodiscard]] glm::vec2 CanvasSize(const Engine& engine);

// Keeps the canvas at the shape of render's Screen (the window's drawable size; 1280x720
// headless unless set). When the shape changes, every rectangle keeps its anchored position
// under the new size, so widgets anchored to an edge or corner of the canvas move with it and
// stretched ones grow with it. It follows at the start of each frame, before the pointer is
// read, and whenever Follow is called (a renderer before it draws).
class CanvasScreen final : public System {
 public:
  static constexpr int kOrder = -200;  // before input is latched and hit

  explicit CanvasScreen(Engine& engine) : System(engine) {}
  [[nodiscard]] int Order() const override { return kOrder; }
  void BeginFrame() override { Follow(); }

  [[nodiscard]] glm::vec2 Size() const { return size_; }
  // Lays the interface out again when the screen's shape has changed since the last time.
  void Follow();

 private:
  glm::vec2 size_{Canvas::kWidth, Canvas::kHeight};
};

}  // namespace platform
