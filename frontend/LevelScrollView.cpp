/*
 * Makes a free horizontal scroll settle on whole pages. Start sizes the content and works out one
 * scroll position per page; the end of a drag picks one of them as the target, and Update moves
 * the view there. isDrag and stopMove keep Update from writing the position while a finger holds
 * the view or after it has arrived.
 */
#include "frontend/LevelScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/LogDropped.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

void LevelScrollView::Start() {
  if (!rect) {
    rect = gameObject().GetComponent<platform::ScrollRect>();
  }
  const platform::RectTransform* view = gameObject().GetComponent<platform::RectTransform>();
  if (!content || !view) {
    LogDropped(*this, "Start", "no content or no RectTransform to page");
    return;
  }
  const auto pages = static_cast<std::size_t>(content->gameObject().ChildCount());
  const glm::vec2 viewSize = view->size();
  content->SetSize({viewSize.x * static_cast<float>(pages), viewSize.y});
  const float contentWidth = content->size().x;
  for (std::size_t i = 0; i < pages; ++i) {
    // With a single page the span is zero; that page sits at 0.
    const float span = contentWidth - viewSize.x;
    // Scrolling covers the content width less one view: three pages 800 wide give a span of 1600
    // and positions 0, 0.5 and 1.
    posList.push_back(span > 0.0f ? viewSize.x * static_cast<float>(i) / span : 0.0f);
  }
}

void LevelScrollView::Update() {
  if (isDrag || stopMove || !rect) {
    return;
  }
  startTime += GetEngine().GetTime().deltaTime;
  const float t = startTime * smooting;
  const float from = Position();
  // The start point is read afresh each frame, so the step is a share of the distance still left;
  // at t = 1 the clamp makes it the whole rest.
  rect->SetHorizontalNormalizedPosition(from +
                                        (targethorizontal - from) * std::clamp(t, 0.0f, 1.0f));
  if (t >= 1.0f) {
    stopMove = true;
  }
}

void LevelScrollView::OnBeginDrag(platform::PointerEventData&) {
  isDrag = true;
  startDragHorizontal = Position();
}

void LevelScrollView::OnEndDrag(platform::PointerEventData&) {
  float p = Position();
  // Dragging from 0.2 to 0.4 with sensitivity 0.5 aims at 0.5; with sensitivity 0 only the release
  // position counts.
  p = std::clamp(p + (p - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
  const int index = NearestPage(p);
  SetPageIndex(index);
  // Without pages the index is -1 and the old target stays.
  if (index >= 0) {
    targethorizontal = posList[static_cast<std::size_t>(index)];
  }
  isDrag = false;
  startTime = 0.0f;
  stopMove = false;
}

void LevelScrollView::pageTo(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= posList.size()) {
    GetEngine().GetLog().Warning("no exist");
    return;
  }
  if (rect) {
    rect->SetHorizontalNormalizedPosition(posList[static_cast<std::size_t>(index)]);
  }
  SetPageIndex(index);
}

void LevelScrollView::SetPageIndex(int index) {
  if (index == currentPageIndex) {
    return;
  }
  // Stored before the callback runs, so a handler reading currentPageIndex sees the new page.
  currentPageIndex = index;
  if (OnPageChanged) {
    OnPageChanged(index);
  }
}

namespace {
constexpr float kTieTolerance = 1e-4f;
}  // namespace

int LevelScrollView::NearestPage(float position) const {
  int best = -1;
  float bestDistance = 0.0f;
  for (std::size_t i = 0; i < posList.size(); ++i) {
    const float distance = std::fabs(posList[i] - position);
    // Clearly nearer only, so a tie keeps the lower page even when the position read back
    // from content's placement is a rounding step off the middle.
    if (best < 0 || distance < bestDistance - kTieTolerance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

float LevelScrollView::Position() const {
  return rect ? rect->horizontalNormalizedPosition() : 0.0f;
}
