#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/PromotionGameInfo.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

// The rotating promotion icon of the menu: the icon of one more-games entry (not this game),
// the "Image_Ads" tag beside it and a button that shows the menu's more-games panel. It shows
// the next entry when enabled and then every _updateSpakeTime seconds of game time while
// there are entries; once the list has none it stops, keeping its last picture. Until the
// first entry shows, image, tag and button stay disabled; if no entry could be had when
// enabled, the icon tries again at game time 2 s (the initial _nextUpdateTime). 0.1 s after
// each change the blinking badge is switched on.
class AdsPromotionIcon : public platform::Component {
 public:
  static constexpr std::string_view kImageAdsName = "Image_Ads";
  static constexpr float kUpdateSpakeTime = 5.0f;
  static constexpr float kFirstUpdateTime = 2.0f;
  static constexpr float kBlingDelay = 0.1f;

  platform::Ref<platform::Image> _iconImage;
  platform::Ref<platform::Image> _image_Ads;
  platform::Ref<platform::Button> _iconBtn;
  // The entry on show.
  std::optional<MoreGameInfo> _adsMessageItem;
  float _updateSpakeTime = kUpdateSpakeTime;
  // Game time of the next change.
  double _nextUpdateTime = kFirstUpdateTime;
  bool _isStartTiming = true;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Asks the promotion manager for the next entry and shows it; without a manager, shows the
  // entry kept from before, if any.
  void UpdateShowMessage();
  // Shows _adsMessageItem's icon with the tag and the button, and times the next change.
  void ChangeSprite();
  // Shows the menu's more-games panel.
  void OnClickIconBtn();
};
