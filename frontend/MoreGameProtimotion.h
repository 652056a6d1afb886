#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Button;
}

// A button that opens the store page of game number index of the product's fixed list of
// five (ProductSettings::fixedList), tagged with its source tag; any other index does
// nothing. The settings are the promotion manager's; without one nothing opens.
// MoreGameProtimotion keeps the design's own name: see docs/glossary.md.
class MoreGameProtimotion : public platform::Component {
 public:
  // Its own button, taken when awake unless set before.
  platform::Ref<platform::Button> _unlockLimitBtn;
  std::int32_t index = 0;

  void Awake() override;

  void OnClickBuyBtn();
};
