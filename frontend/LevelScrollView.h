#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/DragHandler.h"

namespace platform {
class RectTransform;
class ScrollRect;
}  // namespace platform

// The paged scroll view of level selection: each child of content is one page. On release the
// view picks the page nearest to where the flick would carry it and eases there in
// 1 / smooting seconds of game time.
class LevelScrollView : public platform::Component, public platform::DragHandler {
 public:
  platform::Ref<platform::ScrollRect> rect;
  float targethorizontal = 0.0f;
  bool isDrag = false;
  // Normalised scroll position of each page, in page order (filled on the first frame).
  std::vector<float> posList;
  int currentPageIndex = -1;
  // Runs with the new page index on every change of page; may be empty.
  std::function<void(int)> OnPageChanged;
  platform::Ref<platform::RectTransform> content;
  bool stopMove = true;
  float smooting = 4.0f;
  float sensitivity = 0.0f;
  float startTime = 0.0f;
  float startDragHorizontal = 0.0f;

  void Start() override;
  void Update() override;
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;

  // Jumps to page index at once; an index without a page position logs "no exist".
  void pageTo(int index);
  // Stores index and tells OnPageChanged, when it differs from the current page.
  void SetPageIndex(int index);
  // The page whose position is nearest to position; the lower page on a tie.
  [[nodiscard]] int NearestPage(float position) const;

 private:
  [[nodiscard]] float Position() const;
};
