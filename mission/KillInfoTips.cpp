/*
 * Fills a kill notice, shows it and starts the delay that ends in CloseTip, which hides the notice
 * and passes it to onClosed.
 */
#include "mission/KillInfoTips.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr const char* kKiller = "You";
}

int KillInfoTips::GotTypeNum(KillType killType) {
  switch (killType) {
    case KillType::Sniper:
      return 2;
    case KillType::Grenda:
      return 1;
    default:
      return 0;
  }
}

void KillInfoTips::InitInfoNormalMode(std::string_view name, KillType killType) {
  if (killerName) {
    killerName->color = blueColor;
    killerName->text = kKiller;
  }
  if (dieName) {
    dieName->color = redColor;
    dieName->text = std::string(name);
  }
  if (killTypeImg) {
    killTypeImg->SetSprite(typeImgList[static_cast<std::size_t>(GotTypeNum(killType))]);
  }
  gameObject().SetActive(true);
  DelayTimeCallBack(kShowSeconds, [this] { CloseTip(); });
}

void KillInfoTips::CloseTip() {
  gameObject().SetActive(false);
  // Hidden first, so the receiver gets an inactive notice; with no receiver set, the notice is
  // only hidden.
  if (onClosed) {
    onClosed(*this);
  }
}
