/*
 * Runs one damage arrow through its cycle: shown, held for a time, faded, hidden. ShowIndicator
 * starts the timer, the timer calls HideDamageIndicatorImg, and the fade ends in Faded, which
 * switches the object off. ShowIndicator does not switch it on again; that is left to the caller.
 */
#include "mission/Indicators.h"

#include <glm/gtc/quaternion.hpp>

#include "core/GameUtility.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

void Indicators::Awake() {
  if (platform::GameObject* first = gameObject().Child(0)) {
    _indicator = &first->transform;
  }
  if (platform::GameObject* image = GameUtility::FindDeepChild(gameObject(), kDamageImageName)) {
    _damageImg = image->GetComponent<platform::Image>();
  }
  if (platform::Image* image = _damageImg.Get()) {
    initDamageImgColor = image->color;
  }
}

void Indicators::ShowIndicator(platform::Ref<platform::Transform> target) {
  // A fade left running would go on lowering the image's alpha and then call Faded, hiding the
  // arrow just shown for the new target.
  doFade.Kill();
  _target = std::move(target);
  isDoFade = false;
  isUed = true;
  if (platform::Image* image = _damageImg.Get()) {
    image->color = initDamageImgColor;
  }
  StartTimeTimer(true);
}

void Indicators::SetIndicatorRotation(float angle) {
  if (platform::Transform* arrow = _indicator.Get()) {
    arrow->SetRotation(
        glm::angleAxis(glm::radians(angle * kDegreesPerRadian), glm::vec3(0.0f, 0.0f, 1.0f)));
  }
}

void Indicators::StartTimeTimer(bool isStart) {
  StopRoutine(timer_);
  timer_ = {};
  if (isStart) {
    timer_ = DelayTimeCallBack(_damageShowTime, [this] {
      // Over: the hiding below must not stop the routine that is running it.
      timer_ = {};
      HideDamageIndicatorImg(false);
    });
  }
}

void Indicators::HideDamageIndicatorImg(bool destroy) {
  isDoFade = true;
  // Hiding may come before the timer runs out; stopping it keeps it from starting a second fade.
  StartTimeTimer(false);
  // Holds a Ref, not a bare this, because the fade may end after the component is destroyed.
  const auto faded = [self = platform::Ref<Indicators>(this), destroy] {
    if (Indicators* arrow = self.Get()) {
      arrow->Faded(destroy);
    }
  };
  platform::Image* image = _damageImg.Get();
  if (!image) {
    faded();
    return;
  }
  image->color = initDamageImgColor;
  doFade = platform::DOFade(*image, image->color, 0.0f, _damageDofadeTime)
               .SetEase(platform::Ease::Linear)
               .OnComplete(faded);
}

void Indicators::Faded(bool destroy) {
  isUed = false;
  isDoFade = false;
  if (destroy) {
    _target = nullptr;
  }
  gameObject().SetActive(false);
}
