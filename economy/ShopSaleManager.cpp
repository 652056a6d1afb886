/*
 * Pages the banner sideways with one routine that OnEnable starts and OnDisable stops. Each pass
 * waits, measures the content again, picks a direction and tweens to the next stop.
 */
#include "economy/ShopSaleManager.h"

#include <glm/vec3.hpp>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

void ShopSaleManager::OnEnable() {
  nowPosition = 0.0f;
  if (_content) {
    _content->transform().SetLocalPosition(glm::vec3(0.0f));
  }
  StartRoutine(MoveLoop());
}

void ShopSaleManager::OnDisable() {
  // The routine stops with the component; a step under way stops where it is.
  StopAllRoutines();
  move_.Kill();
}

platform::Routine ShopSaleManager::MoveLoop() {
  while (true) {
    co_await platform::WaitForSeconds(_moveTime + kStepPause);
    if (!_content) {
      co_return;
    }
    widthContent = _content->size().x;
    if (widthContent <= _moveLength) {
      _content->transform().SetLocalPosition(glm::vec3(0.0f));
      co_return;
    }
    // With content 816 wide and a page of 272 the stops are 0, -272 and -544. At -272 neither test
    // holds, so the last direction stays.
    if (nowPosition >= 0.0f) {
      _speedScale = -1;
    } else if (nowPosition <= _moveLength - widthContent) {
      _speedScale = 1;
    }
    nowPosition += _moveLength * static_cast<float>(_speedScale);
    move_ = platform::DOLocalMoveX(_content->transform(), nowPosition, kStepSeconds);
  }
}
