/*
 * Advances a picture index on a timer and uses the same index, on a click, to choose which store
 * page opens.
 */
#include "frontend/IAP.h"

#include "core/LogDropped.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "services/PromotionGameManager.h"

void IAP::OnEnable() {
  adIndex = 0;
  StartRoutine(Rotate());
}

platform::Routine IAP::Rotate() {
  while (true) {
    co_await platform::WaitForSecondsRealtime(delayTime);
    // The index runs 0, 1, 2, 3 and back to 0. The wait comes first, so ads[0] is first assigned
    // when the index wraps. The index moves even without ad, so a click still follows the count.
    adIndex = adIndex >= static_cast<std::int32_t>(kPictureCount) - 1 ? 0 : adIndex + 1;
    if (ad) {
      if (auto* image = ad->GetComponent<platform::Image>()) {
        image->sprite = ads[static_cast<std::size_t>(adIndex)];
      }
    }
  }
}

void IAP::_IAPButton() {
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (!manager) {
    LogDropped(*this, "_IAPButton", "no promotion manager");
    return;
  }
  // 0, 1 and 2 as they are; the last page for anything else.
  const std::size_t page = adIndex >= 0 && adIndex < static_cast<std::int32_t>(kPictureCount) - 1
                               ? static_cast<std::size_t>(adIndex)
                               : kPictureCount - 1;
  const ProductSettings& settings = manager->settings;
  manager->OpenStorePage(settings.banner[page].packageId, settings.bannerSourceTag);
}
