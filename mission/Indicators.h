#pragma once

#include "platform/base/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tweener.h"

namespace platform {
class Image;
class Transform;
}  // namespace platform

// One damage-direction arrow of EnemyIndicator: its first child is the pointer that turns, and
// its descendant "Image_Indicator" the damage image. Shown for an enemy, the image stays fully
// visible for _damageShowTime seconds of game time, then fades out over _damageDofadeTime and
// the arrow is free again. Build the children before adding this component: it takes them
// when it wakes.
class Indicators : public platform::Component {
 public:
  static constexpr const char* kDamageImageName = "Image_Indicator";
  // Degrees per radian, as the arrow's turn is written.
  static constexpr float kDegreesPerRadian = 57.29578f;

  float _damageShowTime = 1.0f;
  float _damageDofadeTime = 1.0f;
  platform::Ref<platform::Transform> _indicator;
  platform::Ref<platform::Transform> _target;
  platform::Ref<platform::Image> _damageImg;
  platform::Color initDamageImgColor = platform::Color::white;
  bool isDoFade = false;
  bool isUed = false;
  platform::Tween doFade;

  // Points at target afresh: any fade stops, the image is fully visible, the timer restarts.
  void ShowIndicator(platform::Ref<platform::Transform> target);
  // Turns the pointer to angle radians about the screen's z axis.
  void SetIndicatorRotation(float angle);
  // Starts (true) or stops the display timer that ends in HideDamageIndicatorImg(false).
  void StartTimeTimer(bool isStart);
  // Fades the image out; then the arrow is free and hidden. With destroy it also leaves its
  // enemy (_target empties), so the manager drops the pair and may give the arrow to another;
  // without, it waits for that enemy's next hit.
  void HideDamageIndicatorImg(bool destroy);

  void Awake() override;

 private:
  void Faded(bool destroy);

  platform::RoutineHandle timer_;
};
