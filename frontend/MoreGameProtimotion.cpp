/*
 * Connects a button to one entry of the promotion manager's fixed game list and opens that game's
 * store page when clicked.
 */
#include "frontend/MoreGameProtimotion.h"

#include "core/LogDropped.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "services/PromotionGameManager.h"

void MoreGameProtimotion::Awake() {
  if (!_unlockLimitBtn) {
    _unlockLimitBtn = gameObject().GetComponent<platform::Button>();
  }
  if (_unlockLimitBtn) {
    // The listener holds a Ref rather than a raw this, so a click that arrives after the component
    // is gone finds it empty and does nothing.
    EventTriggerListener::OnClickAddListener(*_unlockLimitBtn,
                                             [ref = platform::Ref<MoreGameProtimotion>(*this)] {
                                               if (MoreGameProtimotion* button = ref.Get()) {
                                                 button->OnClickBuyBtn();
                                               }
                                             });
  }
}

void MoreGameProtimotion::OnClickBuyBtn() {
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (!manager) {
    LogDropped(*this, "OnClickBuyBtn", "no promotion manager");
    return;
  }
  // The sign is tested first because a negative index cast to size_t would become a huge number.
  // The last usable index is kFixedListSize - 1.
  if (index < 0 || static_cast<std::size_t>(index) >= ProductSettings::kFixedListSize) {
    return;
  }
  const ProductSettings& settings = manager->settings;
  manager->OpenStorePage(settings.fixedList[static_cast<std::size_t>(index)].packageId,
                         settings.fixedListSourceTag);
}
