#pragma once

#include <deque>

#include <glm/vec2.hpp>

#include "platform/base/Color.h"
#include "platform/desktop/UiGeometry.h"
#include "platform/engine/Fwd.h"
#include "platform/render/Fwd.h"
#include "platform/ui/Fwd.h"

struct ImDrawCmd;
struct ImDrawList;

namespace platform::desktop {

class DrawLayer;
class SceneRenderer;
class SpriteTextures;

// How a selectable's own image is tinted by its state, as an engine's default colour block.
struct SelectableTints {
  Color normal = Color::white;
  Color highlighted = Color::FromBytes(0xF5, 0xF5, 0xF5);
  Color pressed = Color::FromBytes(0xC8, 0xC8, 0xC8);
  Color disabled = Color::FromBytes(0xC8, 0xC8, 0xC8, 0x80);
};

// Draws the user-interface model over the world: every enabled screen-space canvas in
// ascending sortingOrder (ties in scene order), each object's graphics before its children's,
// CanvasGroup alphas multiplied down the tree, RectMask clipping its subtree. The canvas is
// fitted to the window by CanvasMapping.
//
// Images draw their sprite (or a flat rectangle without one) tinted by their colour, filled as
// FillTriangles says when Filled, fitted to the sprite's shape with preserveAspect; Sliced and
// Tiled images draw as Simple (sprites carry no borders). A Button, Toggle or Slider tints the
// image on its own object by its state (SelectableTints). A toggle without a check-mark graphic
// and a slider without fill and handle rectangles get a drawn look of their own, so every
// widget shows. Texts are DejaVu Sans at fontSize canvas units, wrapped to their rectangle and
// aligned in it. An enabled ModelView is drawn by stages in its place in that order, after its
// own object's graphics and before its children's; without stages it is passed over.
class UiRenderer {
 public:
  UiRenderer(DrawLayer& layer, SpriteTextures& sprites, SceneRenderer* stages = nullptr)
      : layer_(layer), sprites_(sprites), stages_(stages) {}

  // Draws over the viewport of size pixels (blending onto what is there).
  void Draw(Engine& engine, glm::ivec2 size);

  SelectableTints tints;

  // What the last Draw drew.
  struct Stats {
    int images = 0;  // images, raw images and the drawn looks of toggles and sliders
    int texts = 0;
    int stages = 0;
  };
  [[nodiscard]] const Stats& LastStats() const { return stats_; }

 private:
  void DrawObject(GameObject& object, float alpha);
  void DrawImage(const Image& image, const RectTransform& rect, Color tint);
  void DrawRawImage(const RawImage& image, const RectTransform& rect, Color tint);
  void DrawText(const Text& text, const RectTransform& rect, float alpha);
  void DrawToggleLook(const Toggle& toggle, const RectTransform& rect, Color tint);
  void DrawSliderLook(const Slider& slider, const RectTransform& rect, Color tint);
  [[nodiscard]] Color StateTint(const Selectable& selectable) const;
  void AddStage(const ModelView& stage, const RectTransform& rect);
  // Runs a stage's drawing from inside the draw list.
  static void DrawPendingStage(const ImDrawList* list, const ImDrawCmd* command);

  // A stage to draw when the draw list reaches it; kept at a fixed address until the list is
  // drawn.
  struct PendingStage {
    UiRenderer* renderer = nullptr;
    const ModelView* stage = nullptr;
    glm::vec2 topLeft{0.0f};
    glm::vec2 bottomRight{0.0f};
  };

  DrawLayer& layer_;
  SpriteTextures& sprites_;
  SceneRenderer* stages_ = nullptr;
  std::deque<PendingStage> pendingStages_;
  glm::ivec2 size_{0};
  ImDrawList* list_ = nullptr;
  const UiInput* input_ = nullptr;
  CanvasMapping map_;
  Stats stats_;
};

}  // namespace platform::desktop
