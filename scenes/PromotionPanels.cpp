/*
 * Builds the menu's promotion widgets and decides when the recommendation popup may appear. The
 * build functions create objects under the canvas or the main panel and wire the components to
 * their widgets by pointer. Fixed pictures come from the PromotionGameManager if it holds them,
 * and from the assets folder otherwise. The manager has to exist before the builders run: without
 * it they still make the widgets but leave the fixed pictures blank. From then on
 * RecommendOnReturn::Update compares the menu's playtimes with the count it last checked and calls
 * the popup when the two differ.
 */
#include "scenes/PromotionPanels.h"

#include <memory>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "frontend/AdHighlyRecommented.h"
#include "frontend/AdsPromotionIcon.h"
#include "frontend/BlingGif.h"
#include "frontend/GameItem.h"
#include "frontend/IAP.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MoreGameProtimotion.h"
#include "frontend/MoreGamesControllerFull.h"
#include "frontend/PromotionPicture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuWidgets.h"
#include "services/PromotionGameManager.h"
#include "services/PromotionTexture.h"

namespace {

using platform::Engine;
using platform::GameObject;
using Align = platform::TextAnchor;
using menuwidgets::ImageAt;
using menuwidgets::kCloseButton;
using menuwidgets::kFullScreen;
using menuwidgets::kMutedColor;
using menuwidgets::kShade;
using menuwidgets::kTitleColor;
using menuwidgets::Label;
using menuwidgets::Widget;

// The more-games grid: two columns of entries.
constexpr glm::vec2 kGrid{1700.0f, 680.0f};
// Two cells and one gap fill the grid's width, 2 x 830 + 40 = 1700, and four rows with three gaps
// take 4 x 150 + 3 x 26 = 678 of its 680. A change to one of these sizes needs the others worked
// out again.
constexpr glm::vec2 kGridCell{830.0f, 150.0f};
constexpr glm::vec2 kGridSpacing{40.0f, 26.0f};
constexpr int kGridColumns = 2;
constexpr glm::vec2 kEntryIcon{120.0f, 120.0f};
constexpr glm::vec2 kFeaturedIcon{110.0f, 110.0f};
constexpr glm::vec2 kRoundIcon{132.0f, 132.0f};
constexpr glm::vec2 kBanner{420.0f, 210.0f};
constexpr glm::vec2 kCard{1040.0f, 760.0f};
constexpr glm::vec2 kPopupPicture{768.0f, 384.0f};
constexpr float kBannerSeconds = 3.0f;
// The badge's sprites are numbered from 1, so this count is also the last number: bling_1 to
// bling_4.
constexpr int kBlingFrames = 4;

constexpr int kButtonFont = 40;

platform::Button& AddButton(GameObject& object) { return object.AddComponent<platform::Button>(); }

// A button on sprite with an optional label; its action is bound by whoever owns it.
platform::Button& ButtonAt(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                           glm::vec2 size, std::string_view sprite, std::string label) {
  return menuwidgets::ButtonAt(engine, std::move(name), parent, position, size, sprite,
                               std::move(label), kButtonFont);
}

// A shipped picture of the product's fixed lists, as a sprite; none (logged) when it cannot be
// read, which start-up has ruled out for the shipped assets.
platform::Sprite FixedPicture(Engine& engine, std::string_view folder, const std::string& name) {
  // Start-up decoded the shipped pictures already; a bare test scene decodes the file.
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (manager && manager->shippedPictures) {
    // Only the highly folder selects the highly list; another folder name falls to the common one.
    const bool highly = folder == PromotionGameManager::kHighlyIconFolder;
    const PromotionTextureList& list =
        highly ? manager->shippedPictures->highly : manager->shippedPictures->common;
    // Textures are matched without folder or extension, so "games/chess.png" is looked up as
    // "chess". Two pictures that differ only in their extension would find the same texture.
    const std::string wanted = std::filesystem::path(name).stem().string();
    for (const std::shared_ptr<const PromotionTexture>& texture : list) {
      // Empty entries and textures without four channels are passed over, and the search then ends
      // at the file below.
      if (texture && texture->name == wanted && texture->channels == 4) {
        return PromotionSprite(engine, *texture);
      }
    }
  }
  const std::filesystem::path path = engine.GetApplication().assetsPath /
                                     PromotionGameManager::kPromotionFolder / std::string(folder);
  const PromotionPictureLoad load = LoadPromotionPicture(path, name, 4);
  if (!load.texture) {
    engine.GetLog().Warning("Promotion: the fixed page picture " + name +
                            " cannot be shown: " + load.problem);
    return {};
  }
  return PromotionSprite(engine, *load.texture);
}

// Null when there is no manager or its store address is empty, and callers then skip the pictures.
// The pointer leads into the manager itself, so it is for use during the build and not for
// keeping.
const ProductSettings* Settings() {
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  return manager && !manager->settings.storeAddress.empty() ? &manager->settings : nullptr;
}

// One entry of the more-games grid: the whole card is its button.
GameItem& MakeGameItem(Engine& engine, GameObject& grid) {
  GameObject& card = Widget(engine, "GameItem", grid, {}, kGridCell);
  platform::Image& back = card.AddComponent<platform::Image>();
  back.SetSprite("panel_game_item");
  AddButton(card);
  // Half a cell is 415, which puts the icon at x = -415 + 85 = -330. The texts are 830 - 220 = 610
  // wide and moved right by 70 to clear it.
  platform::Image& icon =
      ImageAt(engine, "Icon", card, {-kGridCell.x / 2.0f + 85.0f, 0.0f}, kEntryIcon, "");
  const float textX = 70.0f;
  const glm::vec2 textSize{kGridCell.x - 220.0f, 56.0f};
  platform::Text& name =
      Label(engine, "Name", card, {textX, 28.0f}, textSize, "", 40, Align::MiddleLeft);
  platform::Text& description = Label(engine, "Description", card, {textX, -32.0f}, textSize, "",
                                      26, Align::MiddleLeft, kMutedColor);
  // Icon, name and description are still blank here; these pointers let the entry's owner fill
  // them without a search by name.
  GameItem& item = card.AddComponent<GameItem>();
  item._icon = &icon;
  item._name = &name;
  item._descripition = &description;
  return item;
}

// The fixed-list buttons along the panel's foot.
void BuildFeatured(Engine& engine, GameObject& panel) {
  GameObject& strip = Widget(engine, "Featured", panel, {0.0f, -420.0f}, {1700.0f, 140.0f});
  Label(engine, "Title", strip, {-640.0f, 0.0f}, {360.0f, 80.0f}, "FEATURED", 44,
        Align::MiddleCenter, kTitleColor);
  const ProductSettings* settings = Settings();
  for (std::size_t i = 0; i < ProductSettings::kFixedListSize; ++i) {
    // Buttons step by 170 from -360, so index 0 sits at -360 and index 4 at 320, with 170 - 110 =
    // 60 between neighbouring icons.
    platform::Button& button =
        ButtonAt(engine, "Game" + std::to_string(i), strip,
                 {-360.0f + 170.0f * static_cast<float>(i), 0.0f}, kFeaturedIcon, "", "");
    // Used without a null check, so this depends on ButtonAt putting an Image on the button's own
    // object.
    platform::Image& image = *button.gameObject().GetComponent<platform::Image>();
    image.preserveAspect = true;
    if (settings) {
      image.sprite = FixedPicture(engine, PromotionGameManager::kCommonIconFolder,
                                  settings->fixedList[i].picture);
    }
    // The index must stay the one that chose the picture from fixedList, or a button would show
    // one game and stand for another.
    button.gameObject().AddComponent<MoreGameProtimotion>().index = static_cast<int>(i);
  }
}

}  // namespace

void BuildMoreGamePanel(Engine& engine, MainMenuManager& menu, GameObject& canvas) {
  GameObject& panel = Widget(engine, "MoreGamePanel", canvas, {}, kFullScreen);
  // Built hidden: its controller wakes and fills the grid the first time it is shown.
  panel.SetActive(false);
  panel.AddComponent<platform::Image>().SetSprite("panel_background");
  Label(engine, "Title", panel, {0.0f, 440.0f}, {1200.0f, 110.0f}, "MORE GAMES", 72,
        Align::MiddleCenter, kTitleColor);
  platform::Button& close =
      ButtonAt(engine, "CloseButton", panel, {860.0f, 440.0f}, kCloseButton, "button_close", "");
  GameObject& grid = Widget(engine, "Grid", panel, {0.0f, 30.0f}, kGrid);
  platform::GridLayoutGroup& layout = grid.AddComponent<platform::GridLayoutGroup>();
  // The layout's sizes are scaled to canvas units by hand here, while Widget is given the same
  // constants unscaled.
  layout.cellSize = kGridCell * kReferenceToCanvas;
  layout.spacing = kGridSpacing * kReferenceToCanvas;
  layout.constraintCount = kGridColumns;
  BuildFeatured(engine, panel);

  // Added while the panel is inactive, which leaves time to set the fields below before the
  // controller wakes and uses them.
  MoreGamesControllerFull& controller = panel.AddComponent<MoreGamesControllerFull>();
  controller.closeBtn = &close;
  controller._gameGridContent = &grid;
  // Called once for each entry the controller makes. It holds the engine by reference, so the
  // engine must outlive the controller.
  controller._gameItem = [&engine](GameObject& parent) -> GameItem& {
    return MakeGameItem(engine, parent);
  };
  menu.MoreGamePanel = &panel;
}

void BuildMenuPromotions(Engine& engine, GameObject& mainMenuPanel) {
  // The badge comes first so that the icon finds it when it shows its first entry.
  GameObject& icon =
      Widget(engine, "AdsPromotionIcon", mainMenuPanel, {-310.0f, -400.0f}, kRoundIcon);
  platform::Image& iconImage = icon.AddComponent<platform::Image>();
  iconImage.preserveAspect = true;
  AddButton(icon);
  // The child takes its name from the component's own constant, so the two cannot drift apart when
  // the name changes.
  GameObject& tag = ImageAt(engine, std::string(AdsPromotionIcon::kImageAdsName), icon,
                            {-48.0f, 58.0f}, {72.0f, 36.0f}, "icon_ad_tag")
                        .gameObject();
  Label(engine, "Text", tag, {}, {72.0f, 36.0f}, "AD", 24);
  platform::Image& badgeImage =
      ImageAt(engine, "BlingGif", icon, {56.0f, 56.0f}, {56.0f, 56.0f}, "bling_1");
  // Only the picture is switched off. The object stays active, so its BlingGif can still be found
  // and run.
  badgeImage.SetEnabled(false);
  BlingGif& badge = badgeImage.gameObject().AddComponent<BlingGif>();
  platform::SpriteLibrary& sprites = engine.Get<platform::SpriteLibrary>();
  for (int i = 1; i <= kBlingFrames; ++i) {
    badge._gifSpriteList.push_back(sprites.GetSprite("bling_" + std::to_string(i)));
  }
  icon.AddComponent<AdsPromotionIcon>();

  GameObject& banner = Widget(engine, "IAPButton", mainMenuPanel, {110.0f, 250.0f}, kBanner);
  platform::Image& bannerImage = banner.AddComponent<platform::Image>();
  platform::Button& bannerButton = AddButton(banner);
  IAP& iap = banner.AddComponent<IAP>();
  iap.delayTime = kBannerSeconds;
  iap.ad = &banner;
  // Without settings the pictures stay empty, and the banner is still built with its button and
  // listener.
  if (const ProductSettings* settings = Settings()) {
    for (std::size_t i = 0; i < IAP::kPictureCount; ++i) {
      iap.ads[i] = FixedPicture(engine, PromotionGameManager::kHighlyIconFolder,
                                settings->banner[i].picture);
    }
  }
  // Puts the first picture up at once, so the banner need not wait for its first change to show
  // something.
  bannerImage.sprite = iap.ads[0];
  // The listener keeps a Ref and tests it at each click, so a click that arrives after the IAP
  // component has gone does nothing.
  EventTriggerListener::OnClickAddListener(bannerButton, [ref = platform::Ref<IAP>(iap)] {
    if (IAP* button = ref.Get()) {
      button->_IAPButton();
    }
  });
}

AdHighlyRecommented& BuildRecommendedPopup(Engine& engine, MainMenuManager& menu,
                                           GameObject& canvas) {
  GameObject& root = Widget(engine, "AdHighlyRecommented", canvas, {}, kFullScreen);
  GameObject& son =
      Widget(engine, std::string(AdHighlyRecommented::kRecommentedSonName), root, {}, kFullScreen);
  son.AddComponent<platform::Image>().color = kShade;
  GameObject& card =
      Widget(engine, std::string(AdHighlyRecommented::kAnimationLayerName), son, {}, kCard);
  platform::Image& frame = card.AddComponent<platform::Image>();
  frame.SetSprite("panel_dialog");
  Label(engine, "Title", card, {0.0f, 305.0f}, {800.0f, 90.0f}, "RECOMMENDED FOR YOU", 60,
        Align::MiddleCenter, kTitleColor);
  Widget(engine, std::string(AdHighlyRecommented::kRecommentedImgName), card, {0.0f, 40.0f},
         kPopupPicture)
      .AddComponent<platform::RawImage>();
  platform::Text& name = Label(engine, "NameText", card, {0.0f, -190.0f}, {800.0f, 64.0f}, "", 48);
  ButtonAt(engine, std::string(AdHighlyRecommented::kOpenBtnName), card, {0.0f, -290.0f},
           {460.0f, 120.0f}, "button_green", "MORE GAMES");
  ButtonAt(engine, std::string(AdHighlyRecommented::kCloseBtnName), card, {455.0f, 315.0f},
           kCloseButton, "button_close", "");
  // Only the inner object is hidden. The root has to stay active because RecommendOnReturn sits on
  // it, and its Update is what brings the popup up.
  son.SetActive(false);

  AdHighlyRecommented& popup = root.AddComponent<AdHighlyRecommented>();
  popup.nameText = &name;
  RecommendOnReturn& trigger = root.AddComponent<RecommendOnReturn>();
  trigger.popup = &popup;
  trigger.menu = &menu;
  return popup;
}

// Judges by the siblings of this object, so the popup's root must be a direct child of the canvas.
// With no parent there is nothing to cover the menu, and the answer is true.
bool RecommendOnReturn::MenuIsBare() const {
  const GameObject* root = &gameObject();
  const GameObject* canvas = root->Parent();
  if (!canvas) {
    return true;
  }
  // The menu's own panel, its header and the passing toast are the bare menu; any other
  // panel of the canvas on show covers it.
  for (const GameObject* panel : canvas->Children()) {
    // The popup's own root is active even while the popup is hidden, so counting it would make the
    // menu look covered for good.
    if (panel == root || !panel->ActiveSelf()) {
      continue;
    }
    const std::string& name = panel->Name();
    // Panels are known by exact name. Renaming one of the three, or adding another canvas child
    // that stays on show, would make this return false in each frame and keep the popup away; a
    // new name needs an entry in kBareMenu and a test here.
    if (name != kBareMenu[0] && name != kBareMenu[1] && name != kBareMenu[2]) {
      return false;
    }
  }
  return true;
}

// Runs each frame but asks the popup at most once for each value of playtimes. While the menu is
// covered or the list is empty it leaves the count unrecorded, so the check is put off and not
// lost.
void RecommendOnReturn::Update() {
  MainMenuManager* m = menu.Get();
  const PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (!popup || !m || !manager) {
    return;
  }
  const bool bare = MenuIsBare();
  // Another panel opened over the popup takes its place: one panel at a time.
  if (!bare && popup->_recommentedSonTrans && popup->_recommentedSonTrans->ActiveSelf()) {
    popup->HideAdHighlyRecommented();
  }
  // checkedPlaytimes starts empty and an empty optional equals no number, so the first check goes
  // ahead even when playtimes is 0. After a check at 3, nothing more happens until playtimes
  // changes, say to 4.
  if (!bare || checkedPlaytimes == m->playtimes) {
    return;
  }
  // Must come before the count is recorded: the list may fill some frames after the menu shows,
  // and this return would otherwise have used up the visit.
  if (manager->HighlyPromotionGameInfoList().empty()) {
    return;
  }
  checkedPlaytimes = m->playtimes;
  popup->CheckIsShowAdHighlyRecommented();
}
