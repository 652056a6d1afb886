#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tweener.h"

namespace platform {
class RectTransform;
}  // namespace platform

// The shop's sale banner: while enabled it pages its content sideways by itself, one page of
// _moveLength every _moveTime + kStepPause seconds (game time), left until the content's right
// end has come into view, then right back to 0, and so on. A content no wider than a page
// stays at 0. Lengths are in the content's local units.
class ShopSaleManager : public platform::Component {
 public:
  static constexpr float kStepPause = 0.5f;
  static constexpr float kStepSeconds = 0.5f;

  platform::Ref<platform::RectTransform> _content;
  float _moveLength = 272.0f;
  int _speedScale = 1;
  float _moveTime = 5.0f;
  float nowPosition = 0.0f;
  float widthContent = 0.0f;

  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine MoveLoop();
  platform::TweenHandle move_;
};
