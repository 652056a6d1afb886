#include "platform/ui/Canvas.h"

#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Canvas::Awake() { GetEngine().Get<CanvasScreen>(); }

glm::vec2 CanvasSizeFor(glm::vec2 screenPixels) {
  if (!(screenPixels.x > 0.0f) || !(screenPixels.y > 0.0f)) {
    return {Canvas::kWidth, Canvas::kHeight};
  }
  const float aspect = screenPixels.x / screenPixels.y;
  if (aspect >= Canvas::kWidth / Canvas::kHeight) {
    return {Canvas::kHeight * aspect, Canvas::kHeight};
  }
  return {Canvas::kWidth, Canvas::kWidth / aspect};
}

glm::vec2 CanvasSize(const Engine& engine) {
  const CanvasScreen* screen = engine.Find<CanvasScreen>();
  return screen ? screen->Size() : glm::vec2{Canvas::kWidth, Canvas::kHeight};
}

void CanvasScreen::Follow() {
  const Screen& screen = GetEngine().Get<Screen>();
  const glm::vec2 size =
      CanvasSizeFor({static_cast<float>(screen.Width()), static_cast<float>(screen.Height())});
  if (size == size_) {
    return;
  }
  // The anchored positions are read under the old size and set under the new one; a parent's
  // position does not move its children's anchored positions, so the order does not matter.
  std::vector<std::pair<RectTransform*, glm::vec2>> kept;
  for (GameObject* root : GetEngine().Roots()) {
    for (RectTransform* rect : root->GetComponentsInChildren<RectTransform>(true)) {
      kept.emplace_back(rect, rect->anchoredPosition());
    }
  }
  size_ = size;
  for (auto& [rect, position] : kept) {
    rect->SetAnchoredPosition(position);
  }
}

}  // namespace platform
