#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"
#include "services/ProductSettings.h"

namespace platform {
class GameObject;
}

// The rotating banner button: while enabled it steps through its four pictures, one every
// delayTime seconds of real time (so also while the game is paused), from picture 0 each
// time it is enabled (showing the scene's picture until the first step). _IAPButton opens the
// store page of the game of the picture on show, from the product's banner list
// (ProductSettings::banner) with its source tag; the settings are the promotion manager's.
// IAP keeps the design's own name: see docs/glossary.md.
class IAP : public platform::Component {
 public:
  static constexpr std::size_t kPictureCount = ProductSettings::kBannerSize;

  // Real seconds per picture.
  float delayTime = 3.0f;
  // The object whose image shows the pictures.
  platform::Ref<platform::GameObject> ad;
  std::array<platform::Sprite, kPictureCount> ads;
  std::int32_t adIndex = 0;

  void OnEnable() override;

  void _IAPButton();

 private:
  platform::Routine Rotate();
};
