#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tweener.h"
#include "services/PromotionGameInfo.h"

namespace platform {
class Button;
class GameObject;
class RawImage;
class Text;
class Transform;
}  // namespace platform

// The highly-recommended popup: one of the recommended games not installed on the device,
// picked uniformly, with its large picture pulsing gently; its open button shows the menu's
// more-games panel. It finds its parts by name among its descendants when created. What calls
// CheckIsShowAdHighlyRecommented is the scene's choice.
// AdHighlyRecommented keeps the design's own name: see docs/glossary.md.
class AdHighlyRecommented : public platform::Component {
 public:
  static constexpr std::string_view kRecommentedSonName = "RecommentedSonTrans";
  static constexpr std::string_view kAnimationLayerName = "AnimationLayerTrans";
  static constexpr std::string_view kRecommentedImgName = "Image_App";
  static constexpr std::string_view kCloseBtnName = "Button_Close";
  static constexpr std::string_view kOpenBtnName = "Button_DownLoad";
  // Shown on every multiple of this many returns to the main menu (0 included).
  static constexpr int kShowEveryReturns = 4;
  // The pulse: down to this scale and back, each way over kPulseSeconds, without end.
  static constexpr float kPulseScale = 0.97f;
  static constexpr float kPulseSeconds = 0.5f;

  platform::Ref<platform::GameObject> _recommentedSonTrans;
  platform::Ref<platform::GameObject> _animationLayerTrans;
  platform::Ref<platform::RawImage> _recommentedImg;
  platform::Ref<platform::Button> _closeBtn;
  platform::Ref<platform::Button> _openBtn;
  // The game on show.
  std::optional<HighlyPromotionGameInfo> adhrm;
  platform::TweenHandle _animationTweener;
  // The game's name under its picture, when the scene has one.
  platform::Ref<platform::Text> nameText;

  void Awake() override;
  void OnDisable() override;

  // Without a promotion manager or a game to offer, nothing; else shown when the menu's
  // playtimes is a multiple of kShowEveryReturns and hidden otherwise.
  void CheckIsShowAdHighlyRecommented();
  // Shows a game picked uniformly among those not installed (nothing without one).
  void ShowAdHighlyRecommented();
  void HideAdHighlyRecommented();
  // Makes info the game on show; its picture replaces the one shown when it differs.
  void UpdateRecommentedMessage(const HighlyPromotionGameInfo& info);
  // Restarts the pulse from scale 1.
  void DoAnimations();
  // Shows the menu's more-games panel and hides the popup.
  void OnClickOpenBtn();
};
