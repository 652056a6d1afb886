/*
 * Runs a popup that advertises one game from the promotion manager's list. Awake finds the parts
 * by name and connects the two buttons; CheckIsShowAdHighlyRecommented then shows or hides the
 * popup according to the menu's play count. Showing picks a game, activates the content object,
 * fills in picture and name, and starts an endless pulse. Hiding switches off only that content
 * object, not the object this component sits on.
 */
#include "frontend/AdHighlyRecommented.h"

#include <vector>

#include <glm/vec3.hpp>

#include "core/LogDropped.h"
#include "frontend/MainMenuManager.h"
#include "frontend/PromotionPicture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "services/PromotionGameManager.h"

namespace {

// The first descendant of root named name, depth first, or nullptr.
platform::GameObject* FindDescendant(const platform::GameObject& root, std::string_view name) {
  // A child is compared before its own descendants, and those before the next sibling, so the
  // order of the hierarchy decides between equal names. The root itself is never matched.
  for (platform::GameObject* child : root.Children()) {
    if (child->Name() == name) {
      return child;
    }
    if (platform::GameObject* found = FindDescendant(*child, name)) {
      return found;
    }
  }
  return nullptr;
}

// Only the first object with the name is asked for a T; a later one of the same name is not tried.
template <class T>
platform::Ref<T> FindPart(const platform::GameObject& root, std::string_view name) {
  platform::GameObject* object = FindDescendant(root, name);
  return object ? platform::Ref<T>(object->GetComponent<T>()) : platform::Ref<T>();
}

}  // namespace

void AdHighlyRecommented::Awake() {
  const platform::GameObject& root = gameObject();
  _recommentedSonTrans = FindDescendant(root, kRecommentedSonName);
  _animationLayerTrans = FindDescendant(root, kAnimationLayerName);
  _recommentedImg = FindPart<platform::RawImage>(root, kRecommentedImgName);
  _closeBtn = FindPart<platform::Button>(root, kCloseBtnName);
  _openBtn = FindPart<platform::Button>(root, kOpenBtnName);
  // The click handlers hold this reference instead of a bare this, so a click that arrives after
  // the popup is gone finds null and does nothing.
  const platform::Ref<AdHighlyRecommented> self(*this);
  if (_closeBtn) {
    EventTriggerListener::OnClickAddListener(*_closeBtn, [self] {
      if (AdHighlyRecommented* popup = self.Get()) {
        popup->HideAdHighlyRecommented();
      }
    });
  }
  if (_openBtn) {
    EventTriggerListener::OnClickAddListener(*_openBtn, [self] {
      if (AdHighlyRecommented* popup = self.Get()) {
        popup->OnClickOpenBtn();
      }
    });
  }
}

// The pulse loops without end, so it has to be stopped here explicitly.
void AdHighlyRecommented::OnDisable() { _animationTweener.Kill(); }

void AdHighlyRecommented::CheckIsShowAdHighlyRecommented() {
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  // With nothing to offer, the popup is left as it is, neither shown nor hidden.
  if (!manager || manager->HighlyPromotionGameInfoList().empty()) {
    return;
  }
  const MainMenuManager* menu = MainMenuManager::Instance.Get();
  if (!menu) {
    return;
  }
  // Counts 0, 4 and 8 show the popup; 1, 2 and 3 hide it.
  if (menu->playtimes % kShowEveryReturns == 0) {
    ShowAdHighlyRecommented();
  } else {
    HideAdHighlyRecommented();
  }
}

void AdHighlyRecommented::ShowAdHighlyRecommented() {
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (!manager) {
    LogDropped(*this, "ShowAdHighlyRecommented", "no promotion manager");
    return;
  }
  const std::vector<HighlyPromotionGameInfo> games = manager->HighlyPromotionGameInfoList();
  if (games.empty()) {
    return;
  }
  // The result is used directly as an index, so the size has to be an excluded bound: three games
  // give 0, 1 or 2.
  const int pick = GetEngine().GetRandom().Range(0, static_cast<int>(games.size()));
  if (_recommentedSonTrans && !_recommentedSonTrans->ActiveSelf()) {
    _recommentedSonTrans->SetActive(true);
  }
  UpdateRecommentedMessage(games[static_cast<std::size_t>(pick)]);
  DoAnimations();
}

void AdHighlyRecommented::HideAdHighlyRecommented() {
  if (_recommentedSonTrans && _recommentedSonTrans->ActiveSelf()) {
    _recommentedSonTrans->SetActive(false);
  }
}

// The name and adhrm change even when info carries no texture; the picture then stays as it was.
void AdHighlyRecommented::UpdateRecommentedMessage(const HighlyPromotionGameInfo& info) {
  adhrm = info;
  if (_recommentedImg && info.highlyGameIconTexture) {
    platform::Texture picture = PromotionRawTexture(GetEngine(), *info.highlyGameIconTexture);
    if (_recommentedImg->texture != picture) {
      _recommentedImg->texture = std::move(picture);
    }
  }
  if (nameText) {
    nameText->text = info.gameName;
  }
}

void AdHighlyRecommented::DoAnimations() {
  // The old pulse goes first, or two tweens would drive the same scale.
  _animationTweener.Kill();
  if (!_animationLayerTrans) {
    LogDropped(*this, "DoAnimations", "no _animationLayerTrans");
    return;
  }
  platform::Transform& layer = _animationLayerTrans->transform;
  // A pulse stopped midway can leave the layer anywhere between 0.97 and 1, and the new one starts
  // from the current scale.
  layer.SetLocalScale(glm::vec3(1.0f));
  _animationTweener = platform::DOScale(layer, kPulseScale, kPulseSeconds)
                          .SetEase(platform::Ease::Linear)
                          .SetLoops(-1, platform::LoopType::Yoyo);
}

// The popup closes even when there is no menu to open the panel.
void AdHighlyRecommented::OnClickOpenBtn() {
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) {
    menu->ShowMoreGamePanle();
  }
  HideAdHighlyRecommented();
}
