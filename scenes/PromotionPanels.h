#pragma once

#include <optional>

#include "frontend/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

// The menu's cross-promotion displays, from the promotion manager's lists and the product's
// fixed store pages (ProductSettings):
//   Canvas/MoreGamePanel        MoreGamesControllerFull: Title, CloseButton, Grid (GameItem
//                               entries, each Icon, Name, Description; made at its first
//                               show), Featured/Game0..Game4 (MoreGameProtimotion, index 0-4)
//   Canvas/AdHighlyRecommented  the popup: RecommentedSonTrans/AnimationLayerTrans with Title,
//                               Image_App, NameText, Button_DownLoad, Button_Close
//   MainMenuPanel/AdsPromotionIcon   the rotating icon: Image_Ads (Text), BlingGif (the badge)
//   MainMenuPanel/IAPButton     the rotating banner (IAP, 3 s a picture)
// The panel and the popup start hidden.

// The more-games panel, handed to the menu as its MoreGamePanel.
void BuildMoreGamePanel(platform::Engine& engine, MainMenuManager& menu,
                        platform::GameObject& canvas);
// The rotating icon with its badge and the banner button, on the main menu panel.
void BuildMenuPromotions(platform::Engine& engine, platform::GameObject& mainMenuPanel);
// The popup, with the trigger that checks it (RecommendOnReturn).
AdHighlyRecommented& BuildRecommendedPopup(platform::Engine& engine, MainMenuManager& menu,
                                           platform::GameObject& canvas);

// What shows the popup in the menu: CheckIsShowAdHighlyRecommented each time the bare main
// menu is on show (no panel of the canvas but the menu's own, the header and the toast) with a
// return count (playtimes) not checked yet, once the promotion manager has games to offer. So
// the popup comes with the menu's first showing and on every fourth return, never over another
// panel, and it hides itself the frame another panel opens over it.
class RecommendOnReturn : public platform::Component {
 public:
  platform::Ref<AdHighlyRecommented> popup;
  platform::Ref<MainMenuManager> menu;
  // The return count last checked.
  std::optional<int> checkedPlaytimes;

  void Update() override;

 private:
  static constexpr const char* kBareMenu[] = {"MainMenuPanel", "Header", "Tips"};
  [[nodiscard]] bool MenuIsBare() const;
};
