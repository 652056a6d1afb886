#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace platform {
class Image;
}

// The blinking badge of the rotating promotion icon: while on, its image steps through its
// frames, one every _eachWaitingTime seconds of game time, from where it last stopped. It is
// switched by BlingBling and, while enabled, by the event "ON_Promotion_Ads_On" (true on,
// false off).
// BlingGif keeps the design's own name: see docs/glossary.md.
class BlingGif : public platform::Component {
 public:
  static constexpr float kFrameSeconds = 0.1f;

  // The live badge, or empty.
  static inline platform::Ref<BlingGif> instance;

  // Its own image, taken when awake unless set before.
  platform::Ref<platform::Image> _blingImage;
  bool _isBlingBling = false;
  float _eachWaitingTime = kFrameSeconds;
  // Game time of the next frame.
  double _nextChangeTime = 0.0;
  std::int32_t _gifIndex = 0;
  // The frames, in order.
  std::vector<platform::Sprite> _gifSpriteList;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Shows the image and animates it (true), or hides it and stops (false).
  void BlingBling(bool isLoadOk);
};
