/*
 * Cycles promotion entries through a menu icon and makes it clickable while one is on show.
 * OnEnable and the timer in Update both go through UpdateShowMessage, which fetches an entry and
 * hands it to ChangeSprite. ChangeSprite alone re-arms the timer, so a timed fetch that finds no
 * entry ends the cycle until UpdateShowMessage is called again, as OnEnable does.
 */
#include "frontend/AdsPromotionIcon.h"

#include "frontend/BlingGif.h"
#include "frontend/MainMenuManager.h"
#include "frontend/PromotionPicture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "services/PromotionGameManager.h"

namespace {

void Enable(platform::Component* component, bool enabled) {
  if (component && component->enabled() != enabled) {
    component->SetEnabled(enabled);
  }
}

}  // namespace

void AdsPromotionIcon::Awake() {
  _iconImage = gameObject().GetComponent<platform::Image>();
  _iconBtn = gameObject().GetComponent<platform::Button>();
  if (platform::GameObject* tag = gameObject().FindChild(kImageAdsName)) {
    _image_Ads = tag->GetComponent<platform::Image>();
  }
  Enable(_iconImage.Get(), false);
  Enable(_image_Ads.Get(), false);
  Enable(_iconBtn.Get(), false);
  if (_iconBtn) {
    // The callback holds a Ref instead of a bare pointer, so a click after the icon is gone finds
    // null and does nothing.
    EventTriggerListener::OnClickAddListener(
        *_iconBtn,
        [ref = platform::Ref<AdsPromotionIcon>(*this)] {
          if (AdsPromotionIcon* icon = ref.Get()) {
            icon->OnClickIconBtn();
          }
        },
        false);
  }
}

void AdsPromotionIcon::OnEnable() { UpdateShowMessage(); }

void AdsPromotionIcon::Update() {
  if (_isStartTiming && GetEngine().GetTime().time > _nextUpdateTime) {
    // Cleared before the fetch because ChangeSprite sets it again; clearing it afterwards would
    // cancel the new wait.
    _isStartTiming = false;
    UpdateShowMessage();
  }
}

void AdsPromotionIcon::UpdateShowMessage() {
  if (PromotionGameManager* manager = PromotionGameManager::instance.Get()) {
    _adsMessageItem = manager->GetIconAdsMessageItem();
    if (_adsMessageItem) {
      ChangeSprite();
    }
  } else if (_adsMessageItem) {
    ChangeSprite();
  }
}

void AdsPromotionIcon::ChangeSprite() {
  if (!_adsMessageItem) {
    return;
  }
  if (_iconImage) {
    Enable(_iconImage.Get(), true);
    const auto& texture = _adsMessageItem->commonGameIconTexture;
    // An entry without a texture empties the picture, so the previous game's icon does not stay on
    // show.
    _iconImage->sprite = texture ? PromotionSprite(GetEngine(), *texture) : platform::Sprite{};
  }
  Enable(_image_Ads.Get(), true);
  Enable(_iconBtn.Get(), true);
  // With the default interval, an entry shown at 10 s is replaced in the first Update past 15 s.
  _nextUpdateTime = GetEngine().GetTime().time + _updateSpakeTime;
  _isStartTiming = true;
  DelayTimeCallBack(kBlingDelay, [] {
    if (BlingGif* badge = BlingGif::instance.Get()) {
      badge->BlingBling(true);
    }
  });
}

void AdsPromotionIcon::OnClickIconBtn() {
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) {
    menu->ShowMoreGamePanle();
  }
}
