/*
 * Plays a looping frame animation on an image. BlingBling sets the flag that lets Update step the
 * frames; it is called directly or through the promotion event, to which OnEnable and OnDisable
 * tie it. Awake and OnDestroy maintain the shared instance through which other code reaches the
 * badge.
 */
#include "frontend/BlingGif.h"

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

void BlingGif::Awake() {
  instance = this;
  if (!_blingImage) {
    _blingImage = gameObject().GetComponent<platform::Image>();
  }
}

void BlingGif::OnEnable() {
  EventDispatcher::GetInstance().GetEventManagerInstance().AddEventListener(
      EventStringEnum::OnPromotionAdsOn, &BlingGif::BlingBling, this);
}

void BlingGif::OnDisable() {
  EventDispatcher::GetInstance().GetEventManagerInstance().RemoveEventListener(
      EventStringEnum::OnPromotionAdsOn, &BlingGif::BlingBling, this);
}

void BlingGif::OnDestroy() {
  // Another badge may have taken over instance since; only the current holder clears it.
  if (instance.Get() == this) {
    instance = nullptr;
  }
}

void BlingGif::Update() {
  if (!_isBlingBling || _gifSpriteList.empty()) {
    return;
  }
  const double now = GetEngine().GetTime().time;
  if (now <= _nextChangeTime) {
    return;
  }
  if (_gifIndex < 0 || static_cast<std::size_t>(_gifIndex) >= _gifSpriteList.size()) {
    _gifIndex = 0;
  }
  if (_blingImage) {
    _blingImage->sprite = _gifSpriteList[static_cast<std::size_t>(_gifIndex)];
  }
  // Timed from now, so a late frame shifts the next one instead of causing a burst.
  _nextChangeTime = now + _eachWaitingTime;
  // With three frames the index runs 0, 1, 2, 0.
  _gifIndex = static_cast<std::size_t>(_gifIndex) + 1 >= _gifSpriteList.size() ? 0 : _gifIndex + 1;
}

void BlingGif::BlingBling(bool isLoadOk) {
  if (_blingImage && _blingImage->enabled() != isLoadOk) {
    _blingImage->SetEnabled(isLoadOk);
  }
  _isBlingBling = isLoadOk;
}
