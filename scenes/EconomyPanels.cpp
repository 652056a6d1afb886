/*
 * Builds the weapon shop, the weapon upgrade panel and the prize wheel of the main menu in code,
 * and wires their widgets to the controllers that run them. Each builder creates the objects,
 * stores handles to them in its controller, binds the buttons to the controller's methods and then
 * registers panel and controller with the menu. The upgrade panel comes first because the shop
 * links itself into that panel's controller. Two small components keep a badge and a video mark in
 * step with the controllers' state each frame. All three panels are left hidden at the end.
 */
#include "scenes/EconomyPanels.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponManager.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "economy/ShopSaleManager.h"
#include "economy/SlefRotate.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "economy/WheelPrizes.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Color.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ModelView.h"
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuWidgets.h"

namespace {

using menuwidgets::kCloseButton;
using menuwidgets::kFullScreen;
using menuwidgets::kTitleColor;
using menuwidgets::Widget;
using platform::Color;
using platform::Engine;
using platform::GameObject;

constexpr glm::vec2 kButton{260.0f, 100.0f};
// Tiles stand 225 apart across and 118 down, so a tile of this size leaves gaps of 5 and 8. A
// change here needs the same change in the spacing of the tile template.
constexpr glm::vec2 kTile{220.0f, 110.0f};
// The catalogue's icon sizes (205 x 50 for a gun) into a tile.
constexpr float kTileIconScale = 0.6f;
// Also the size of the burst flash in the shop, which has to cover the stage exactly.
constexpr glm::vec2 kStage{700.0f, 230.0f};
constexpr glm::vec2 kUpgradeStage{700.0f, 300.0f};
// Far enough back that the longest gun fits the stage's width with some room.
constexpr float kStageDistance = 1.8f;
constexpr float kStageElevation = 12.0f;
constexpr glm::vec2 kBar{300.0f, 24.0f};
// The banner's window, one page wide, under the grid.
constexpr glm::vec2 kBannerPage{408.0f, 150.0f};
// The centre of the banner, on the same x as the grid. The grid's lower edge is at -60 - 230 =
// -290 and the banner's upper edge at -420 + 75 = -345, so 55 units stay free between them.
constexpr glm::vec2 kBannerAt{-480.0f, -420.0f};
constexpr int kTilesPerRow = 4;
constexpr int kFont = 30;
constexpr int kTitleFont = 64;
const Color kMetal{0.42f, 0.45f, 0.5f, 1.0f};
const Color kStock{0.55f, 0.36f, 0.2f, 1.0f};
const Color kDarkMetal{0.2f, 0.21f, 0.24f, 1.0f};
// A light backdrop, so the dark metal of the models stands out.
const Color kStageTint{0.56f, 0.62f, 0.68f, 1.0f};
const Color kGrenade{0.2f, 0.35f, 0.15f, 1.0f};

platform::Text& Label(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                      glm::vec2 size, std::string text, int font = kFont,
                      Color color = Color::white) {
  return menuwidgets::Label(engine, std::move(name), parent, position, size, std::move(text), font,
                            platform::TextAnchor::MiddleCenter, color);
}

// Binds the action as well as making the button, and returns the object rather than the button,
// since callers switch it on and off or hang more widgets on it.
GameObject& ButtonAt(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                     glm::vec2 size, std::string_view sprite, std::string text,
                     std::function<void()> action) {
  platform::Button& button = menuwidgets::ButtonAt(engine, std::move(name), parent, position, size,
                                                   sprite, std::move(text), kFont);
  EventTriggerListener::OnClickAddListener(button, std::move(action), false);
  return button.gameObject();
}

// A call on component for as long as it lives.
template <class T, class... Args>
std::function<void()> Call(T& component, void (T::*method)(Args...), Args... args) {
  // Holds a handle to the component, not a plain reference, so a click that arrives after the
  // component is destroyed does nothing. The arguments are copied into the closure. Their types
  // are deduced from the method and from the call together, so the two must agree exactly.
  return [ref = platform::Ref<T>(component), method, args...] {
    if (T* c = ref.Get()) {
      (c->*method)(args...);
    }
  };
}

// The shared frame of the three panels. The background goes on the panel object itself, so what
// the builders add later as children is drawn over it.
GameObject& Panel(Engine& engine, const char* name, GameObject& canvas, const char* title) {
  GameObject& panel = Widget(engine, name, canvas, {}, kFullScreen);
  panel.AddComponent<platform::Image>().SetSprite("panel_background");
  panel.AddComponent<platform::CanvasGroup>();
  Label(engine, "Title", panel, {0.0f, 320.0f}, {1200.0f, 110.0f}, title, kTitleFont, kTitleColor);
  return panel;
}

// One display model per weapon, made of primitives and named after its displayName, centred
// on the stage's origin: a body, a barrel (longer for a sniper, which also has a scope), a
// magazine, a grip and a stock; a grenade is a round body with its lever, a health kit a white
// box with a red cross.
void BuildModels(Engine& engine, GameObject& stage,
                 std::vector<platform::Ref<GameObject>>& models) {
  // Without a weapon catalogue the stage stays empty and the panel is still built.
  if (!WeaponManager::Instance) {
    return;
  }
  // Makes one primitive as a child of the model, so at is measured from the model's own origin and
  // the part moves and turns with it.
  const auto part = [&engine](GameObject& parent, const char* name, platform::PrimitiveType type,
                              glm::vec3 at, glm::vec3 size, Color color) -> GameObject& {
    GameObject& object = engine.CreateGameObject(name, &parent);
    object.transform.SetLocalPosition(at);
    object.AddComponent<platform::Shape>(type, size, color);
    return object;
  };
  using platform::PrimitiveType;
  // Models are appended in catalogue order, so with a list that starts empty the model at an index
  // belongs to the weapon at that index. Skipping a weapon here would shift all the later ones.
  for (const WeaponItem& item : WeaponManager::Instance->weapons) {
    GameObject& model = engine.CreateGameObject(item.displayName, &stage);
    // The grenade and health flags are tested first; a weapon with neither gets the gun shape.
    if (item.isGrenade) {
      model.AddComponent<platform::Shape>(PrimitiveType::Sphere, glm::vec3(0.5f, 0.6f, 0.5f),
                                          kGrenade);
      part(model, "Lever", PrimitiveType::Box, {0.08f, 0.3f, 0.0f}, {0.12f, 0.12f, 0.1f}, kMetal);
    } else if (item.isHealth) {
      model.AddComponent<platform::Shape>(PrimitiveType::Box, glm::vec3(0.8f, 0.55f, 0.3f),
                                          Color::white);
      // The box is 0.3 deep, so its front face lies at z = -0.15. The bars are 0.02 thick and
      // centred at -0.16, which puts them right on that face rather than inside the box.
      part(model, "CrossAcross", PrimitiveType::Box, {0.0f, 0.0f, -0.16f}, {0.36f, 0.1f, 0.02f},
           Color::red);
      part(model, "CrossDown", PrimitiveType::Box, {0.0f, 0.0f, -0.16f}, {0.1f, 0.36f, 0.02f},
           Color::red);
    } else {
      // Lengths along x; the whole gun is centred, so it turns about its middle.
      const float barrel = item.isSniper ? 1.1f : 0.6f;
      const float body = 0.7f;
      const float stock = 0.4f;
      // The stock end lies at -0.35 - 0.4 = -0.75 and a rifle's muzzle at 0.35 + 0.6 = 0.95, so
      // the middle is at 0.1 and the shift is -0.1. For a sniper the muzzle is at 1.45 and the
      // shift is -0.35.
      const float shift = (stock - barrel) * 0.5f;
      model.AddComponent<platform::Shape>(PrimitiveType::Box, glm::vec3(body, 0.18f, 0.1f), kMetal);
      model.transform.SetLocalPosition({shift, 0.0f, 0.0f});
      // Half the body plus half the barrel puts the barrel's near end on the body's front end:
      // centre 0.65 for a rifle, reaching from 0.35 to 0.95. The stock mirrors this at the back.
      part(model, "Barrel", PrimitiveType::Box, {(body + barrel) * 0.5f, 0.04f, 0.0f},
           {barrel, 0.05f, 0.05f}, kMetal);
      part(model, "Stock", PrimitiveType::Box, {-(body + stock) * 0.5f, -0.03f, 0.0f},
           {stock, 0.16f, 0.08f}, kStock);
      // The top of the grip, at -0.07, reaches a little above the body's underside at -0.09, so no
      // gap shows between them.
      part(model, "Grip", PrimitiveType::Box, {-0.2f, -0.16f, 0.0f}, {0.08f, 0.18f, 0.07f}, kStock);
      part(model, "Magazine", PrimitiveType::Box, {0.12f, -0.18f, 0.0f},
           {0.1f, item.isSniper ? 0.12f : 0.22f, 0.06f}, kDarkMetal);
      if (item.isSniper) {
        // The cylinder is 0.42 long along its own y, so a quarter turn about z lays it along the
        // barrel.
        part(model, "Scope", PrimitiveType::Cylinder, {0.05f, 0.16f, 0.0f}, {0.07f, 0.42f, 0.07f},
             kDarkMetal)
            .transform.SetLocalRotation(
                glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
      }
    }
    model.AddComponent<SlefRotate>();
    // All the models share the stage's origin, so they start hidden; two active at once would be
    // drawn through each other.
    model.SetActive(false);
    models.emplace_back(model);
  }
}

// The rectangle the models are shown in: a backdrop that takes the pointer, so a drag over it
// turns the model, and the stage its models are drawn on.
GameObject& Stage(Engine& engine, GameObject& panel, glm::vec2 position, glm::vec2 size) {
  GameObject& stage = Widget(engine, "WeaponList", panel, position, size);
  platform::Image& backdrop = stage.AddComponent<platform::Image>();
  backdrop.color = kStageTint;
  platform::ModelView& view = stage.AddComponent<platform::ModelView>();
  view.distance = kStageDistance;
  view.elevation = kStageElevation;
  stage.AddComponent<ModelDragArea>();
  return stage;
}

// A stat row: its name, a bar and the number text; the bar and the text are returned.
std::pair<platform::Image*, platform::Text*> StatRow(Engine& engine, GameObject& parent,
                                                     std::string_view name, float y, float nameX,
                                                     float barX, float numberX) {
  // The name does three jobs: it is the visible caption and, with Bar and Num added, the stem of
  // the names of the row's other objects.
  Label(engine, std::string(name), parent, {nameX, y}, {220.0f, 50.0f}, std::string(name));
  GameObject& back = Widget(engine, std::string(name) + "Bar", parent, {barX, y}, kBar);
  back.AddComponent<platform::Image>().SetSprite("slider_back");
  // The fill has the size of the bar behind it, so an amount of 1 covers that bar exactly.
  platform::Image& fill = Widget(engine, "Fill", back, {}, kBar).AddComponent<platform::Image>();
  fill.SetSprite("slider_fill");
  // A filled image is cut off at its fill amount, so the controller changes the bar by that amount
  // and not by resizing it. It starts empty.
  fill.type = platform::Image::Type::Filled;
  fill.fillMethod = platform::Image::FillMethod::Horizontal;
  fill.SetFillAmount(0.0f);
  platform::Text& number =
      Label(engine, std::string(name) + "Num", parent, {numberX, y}, {200.0f, 50.0f}, "");
  // Both pointers refer to components owned by the objects just made; the caller stores them in
  // its controller's handles and deletes neither.
  return {&fill, &number};
}

// A buy button: the currency's icon at its left and the price text beside it.
GameObject& BuyButton(Engine& engine, const char* name, GameObject& panel, glm::vec2 at,
                      const char* icon, std::function<void()> action,
                      platform::Ref<platform::Text>& price) {
  // The button's own caption stays empty, because the price needs a label of its own that leaves
  // room for the icon.
  GameObject& button =
      ButtonAt(engine, name, panel, at, kButton, "button_green", "", std::move(action));
  menuwidgets::ImageAt(engine, "Icon", button, {-80.0f, 0.0f}, {60.0f, 60.0f}, icon);
  // Hands the label back through the price parameter, so the controller can write the amount
  // later. The icon covers x from -110 to -50 and the label -60 to 120, both inside the button's
  // 260 units.
  price = &Label(engine, "Price", button, {30.0f, 0.0f}, {180.0f, kButton.y}, "");
  return button;
}

// The sale banner: pages of the shop's news that slide by themselves behind a window one page
// wide.
void BuildSaleBanner(Engine& engine, GameObject& panel) {
  static constexpr const char* kPages[] = {"NEW: DOMINATOR SR\nTOP SNIPER",
                                           "UPGRADE EVERY\nWEAPON TO MAX", "FREE SPIN\nEVERY DAY"};
  // The window and the content both hold their left edge at their origin, so the content's
  // local x is how far it has paged.
  const float page = kBannerPage.x * kReferenceToCanvas;
  // Created at the origin because the pivot changes next. With the pivot on the left edge, the
  // position must be the banner's centre less half a page, -480 - 204 = -684 in reference units.
  GameObject& window = Widget(engine, "SaleBanner", panel, {}, kBannerPage);
  platform::RectTransform& frame = *window.GetComponent<platform::RectTransform>();
  frame.SetPivot({0.0f, 0.5f});
  frame.SetAnchoredPosition((kBannerAt - glm::vec2(kBannerPage.x * 0.5f, 0.0f)) *
                            kReferenceToCanvas);
  // Clips the pages to the window; without the mask the neighbouring pages would show beside it.
  window.AddComponent<platform::RectMask>();
  GameObject& content = engine.CreateGameObject("Content", &window);
  platform::RectTransform& rect = platform::RectTransform::Ensure(content);
  rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  rect.SetPivot({0.0f, 0.5f});
  // Wide enough for all the pages in a row. The width follows the length of kPages, so a new text
  // there needs no other change.
  rect.SetSize(page * static_cast<float>(std::size(kPages)), kBannerPage.y * kReferenceToCanvas);
  rect.SetAnchoredPosition({0.0f, 0.0f});
  for (std::size_t i = 0; i < std::size(kPages); ++i) {
    GameObject& card = Widget(engine, "Page" + std::to_string(i), content, {}, kBannerPage);
    platform::RectTransform& at = *card.GetComponent<platform::RectTransform>();
    at.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    // Measured from the content's left edge to the card's centre: half a page for the first card,
    // one and a half for the second. Each page therefore starts at a whole multiple of page.
    at.SetAnchoredPosition({page * (static_cast<float>(i) + 0.5f), 0.0f});
    card.AddComponent<platform::Image>().SetSprite("panel_banner");
    Label(engine, "Text", card, {}, kBannerPage, kPages[i], 30, kTitleColor);
  }
  ShopSaleManager& sale = window.AddComponent<ShopSaleManager>();
  sale._content = &rect;
  // One step is one page in canvas units, already multiplied by kReferenceToCanvas like the
  // content's own position. A step in reference units would stop between pages.
  sale._moveLength = page;
}

// Scene glue of the weapon shop: the weapon on show, when it is the rifle or the sniper rifle
// the player has equipped, says so where its EQUIP button would stand.
class EquippedBadge : public platform::Component {
 public:
  // Set by BuildShop. If either handle reads empty, the update leaves everything as it is.
  platform::Ref<ShopManagerPanel> shop;
  platform::Ref<GameObject> badge;

  void LateUpdate() override {
    const ShopManagerPanel* panel = shop.Get();
    GameObject* mark = badge.Get();
    if (!panel || !mark) {
      return;
    }
    const WeaponItem* item = panel->_currentItem;
    const ArchiveData& archive = ArchiveData::GetInstance();
    // The rifle is compared with the first weapon slot and the sniper rifle with the second. An
    // item that is neither, such as a supply, never counts as equipped.
    const bool equipped = item && ((item->isAssual && item->id == archive.GetFirstWeaponIndex()) ||
                                   (item->isSniper && item->id == archive.GetSecondWeaponIndex()));
    // The badge stands exactly where the EQUIP button does, so it gives way whenever that button
    // is active.
    const bool shown = equipped && !(panel->equipBtn && panel->equipBtn->ActiveSelf());
    if (mark->ActiveSelf() != shown) {
      mark->SetActive(shown);
    }
  }
};

// The upgrade panel must already carry its controller, since the shop fetches that component and
// writes into it without a test. The menu must likewise have its reward dialog set, because the
// handle is copied from it here.
void BuildShop(Engine& engine, MainMenuManager& m, GameObject& canvas, ReceiveRewardPlane& dialog,
               GameObject& upgradePanel) {
  GameObject& panel = Panel(engine, "WeaponShopPanel", canvas, "WEAPON SHOP");
  // Built inactive, so the first refresh makes its tiles from the template below.
  panel.SetActive(false);
  ShopManagerPanel& shop = panel.AddComponent<ShopManagerPanel>();
  const char* tabNames[3] = {"ASSAULT", "SNIPER", "SUPPLY"};
  // Ties each tab's place on the screen to the controller's own tab number, so the order of the
  // tabs can change without touching the controller. tabNames must keep the same order.
  const int tabIndex[3] = {ShopManagerPanel::kAssaultTab, ShopManagerPanel::kSniperTab,
                           ShopManagerPanel::kSupplyTab};
  for (int i = 0; i < 3; ++i) {
    // The tab centres fall at -725, -455 and -185. Buttons 260 wide then stand 10 apart.
    const glm::vec2 at{-725.0f + 270.0f * static_cast<float>(i), 230.0f};
    const auto choose = Call(shop, &ShopManagerPanel::_WeaponPanelBtn, tabIndex[i]);
    // The normal and pressed objects share one place, so they sit under one holder.
    GameObject& holder = Widget(engine, std::string("Tab") + tabNames[i], panel, at, kButton);
    shop.normalTab[i] =
        &ButtonAt(engine, "Normal", holder, {}, kButton, "button_blue", tabNames[i], choose);
    shop.pressedTab[i] =
        &ButtonAt(engine, "Pressed", holder, {}, kButton, "button_green", tabNames[i], choose);
    // The first tab starts out pressed. Both looks of a tab carry the same action, so a click
    // works whichever one is active.
    shop.normalTab[i]->SetActive(i != 0);
    shop.pressedTab[i]->SetActive(i == 0);
  }
  shop._weaponGridContent = &Widget(engine, "Grid", panel, {-480.0f, -60.0f}, {900.0f, 460.0f});
  // The tile template: a button with the icon, the name, an owned mark and a lock mark,
  // placed by the order in which the pool grows.
  shop._weaponItem = [&engine](GameObject& grid) -> WeaponShopItem& {
    // The place follows from the number of tiles already in the grid. The sixth tile finds n = 5,
    // so column 1 and row 1, and goes to x = -112.5, y = 57. Another kind of child in the grid
    // would shift every later tile.
    const int n = static_cast<int>(grid.ChildCount());
    const int column = n % kTilesPerRow;
    const int row = n / kTilesPerRow;
    const glm::vec2 at{-337.5f + 225.0f * static_cast<float>(column),
                       175.0f - 118.0f * static_cast<float>(row)};
    GameObject& object = Widget(engine, "WeaponItem" + std::to_string(n), grid, at, kTile);
    object.AddComponent<platform::Image>().SetSprite("button_blue");
    WeaponShopItem& tile = object.AddComponent<WeaponShopItem>();
    // The icon is sized by the tile's entry in the catalogue's picture units; the holder
    // scales those into the tile.
    GameObject& holder = Widget(engine, "Icon", object, {0.0f, 14.0f}, {kTile.x, 70.0f});
    // A gun picture of 205 x 50 comes out at 123 x 30. The scale sits on the holder, so the icon's
    // own size can stay in catalogue units.
    holder.transform.SetLocalScale(glm::vec3(kTileIconScale));
    platform::Image& icon =
        engine.CreateGameObject("WeaponImg", &holder).AddComponent<platform::Image>();
    platform::RectTransform::Ensure(icon.gameObject());
    icon.preserveAspect = true;
    tile._weaponImg = &icon;
    tile._weaponNameText = &Label(engine, "Name", object, {0.0f, -34.0f}, {kTile.x, 36.0f}, "", 22);
    // The chosen tile wears a gold frame over it, leaving its face as bright as the others'.
    GameObject& effect = Widget(engine, "Effect", object, {}, kTile);
    platform::Image& frame = effect.AddComponent<platform::Image>();
    frame.SetSprite("tile_selected_frame");
    // The frame lies over the whole tile, so it must let the pointer through or a chosen tile
    // could no longer be clicked.
    frame.raycastTarget = false;
    tile._effectObject = &effect;
    // The owned mark and the lock mark share one corner of the tile, so they would cover each
    // other if both were active.
    tile._updateTipObject =
        &menuwidgets::ImageAt(engine, "Owned", object, {88.0f, 33.0f}, {34.0f, 34.0f}, "icon_owned")
             .gameObject();
    tile._lockTipObject =
        &menuwidgets::ImageAt(engine, "Locked", object, {88.0f, 33.0f}, {30.0f, 34.0f}, "icon_lock")
             .gameObject();
    platform::Button& button = object.AddComponent<platform::Button>();
    // Bound to this tile's own component, so each click reaches the tile that was hit, and a tile
    // that has been destroyed is ignored.
    EventTriggerListener::OnClickAddListener(button, Call(tile, &WeaponShopItem::OnClick), true);
    return tile;
  };
  BuildSaleBanner(engine, panel);
  shop.weaponNameText =
      &Label(engine, "WeaponName", panel, {450.0f, 235.0f}, {700.0f, 64.0f}, "", 44, kTitleColor);
  GameObject& list = Stage(engine, panel, {450.0f, 85.0f}, kStage);
  // The stat rows and the supply count below are centred on the same point of the panel, one for
  // weapons and one for supplies, so showing both would put them on top of each other.
  GameObject& specs =
      Widget(engine, "WeaponSpecsPanel", panel, {450.0f, -125.0f}, {700.0f, 200.0f});
  shop.WeaponSpecsPanel = &specs;
  for (std::size_t i = 0; i < 4; ++i) {
    // The four rows fall at 72, 24, -24 and -72, evenly about the middle of the 200 unit high box.
    const float y = 72.0f - 48.0f * static_cast<float>(i);
    auto [bar, number] =
        StatRow(engine, specs, kWeaponAttributeNames[i], y, -230.0f, 30.0f, 250.0f);
    // Bar and number keep the index of the attribute's name; the controller must use the same
    // order.
    shop.statBarWidget[i] = bar;
    shop.statTextWidget[i] = number;
  }
  shop.grenadeorHealthNum =
      &Widget(engine, "SupplyCount", panel, {450.0f, -125.0f}, {400.0f, 90.0f});
  menuwidgets::ImageAt(engine, "Back", *shop.grenadeorHealthNum, {}, {400.0f, 90.0f}, "panel_tip");
  shop.text_grenadehealthNum =
      &Label(engine, "Text", *shop.grenadeorHealthNum, {}, {400.0f, 90.0f}, "", 40);
  shop.cashBuyBtn = &BuyButton(engine, "CashBuyButton", panel, {300.0f, -300.0f}, "icon_cash",
                               Call(shop, &ShopManagerPanel::_cashBuyButton), shop.priceText);
  shop.goldBuyBtn = &BuyButton(engine, "GoldBuyButton", panel, {600.0f, -300.0f}, "icon_gold",
                               Call(shop, &ShopManagerPanel::_goldBuyButton), shop.goldText);
  shop.equipBtn = &ButtonAt(engine, "EquipButton", panel, {300.0f, -420.0f}, kButton, "button_blue",
                            "EQUIP", Call(shop, &ShopManagerPanel::_equidButton));
  // Where EQUIP stood: the weapon on show is the one equipped.
  GameObject& equipped =
      menuwidgets::ImageAt(engine, "EquippedBadge", panel, {300.0f, -420.0f}, kButton, "panel_tip")
          .gameObject();
  // The badge background should fill the full button rectangle, so it is allowed to stretch.
  equipped.GetComponent<platform::Image>()->preserveAspect = false;
  menuwidgets::ImageAt(engine, "Check", equipped, {-kButton.x * 0.5f + 40.0f, 0.0f}, {48.0f, 48.0f},
                       "icon_check");
  Label(engine, "Text", equipped, {24.0f, 0.0f}, {kButton.x - 70.0f, kButton.y}, "EQUIPPED", 32,
        kTitleColor);
  equipped.SetActive(false);
  // Added to the panel and not to the badge object, because the component switches that object off
  // and on.
  EquippedBadge& badge = panel.AddComponent<EquippedBadge>();
  badge.shop = shop;
  badge.badge = &equipped;
  shop.upgradeBtn =
      &ButtonAt(engine, "UpgradeButton", panel, {600.0f, -420.0f}, kButton, "button_orange",
                "UPGRADE", Call(shop, &ShopManagerPanel::_upgradeBtnButton));
  ButtonAt(engine, "CloseButton", panel, {860.0f, 320.0f}, kCloseButton, "button_close", "",
           Call(shop, &ShopManagerPanel::_WeaponShopCloseButton));
  shop.weaponModelList = &list;
  // A pale, half-transparent flash with the place and size of the stage. It is created after the
  // stage, so it lies over it, and it stays hidden until the controller wants it.
  GameObject& burst = Widget(engine, "BurstParticle", panel, {450.0f, 85.0f}, kStage);
  burst.AddComponent<platform::Image>().color = Color{1.0f, 1.0f, 0.8f, 0.4f};
  burst.SetActive(false);
  shop.burstParticleEffect = &burst;
  // The shop gets a set of models of its own, apart from the upgrade panel's, because each model
  // is a child of the stage that draws it.
  BuildModels(engine, list, shop.weapons);
  shop.RewardPanel = m.receiveRewardPlane;
  shop.weaponShopPanel = &panel;
  shop.weaponUpgradePanel = &upgradePanel;
  // The other half of the link made just above: each panel's controller can now reach the other
  // panel.
  upgradePanel.GetComponent<WeaponUpgradeManagerPanel>()->weaponShopPanel = &panel;
  m.weaponShopPanel = &panel;
  m.weaponShopPanelWeaponList = &list;
  m.weaponShopController = &shop;
  dialog.weaponShop = &shop;
}

// Returns the panel so that BuildShop can link to it. The panel stays active while it is being
// built and is hidden by BuildEconomyPanels.
GameObject& BuildUpgrade(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& panel = Panel(engine, "WeaponUpgradePanel", canvas, "UPGRADE");
  WeaponUpgradeManagerPanel& upgrade = panel.AddComponent<WeaponUpgradeManagerPanel>();
  upgrade.weaponNameText =
      &Label(engine, "WeaponName", panel, {300.0f, 235.0f}, {700.0f, 64.0f}, "", 44, kTitleColor);
  // The order matters: entry i handles the click on the row captioned with
  // kWeaponAttributeNames[i], so both lists must name the stats in the same order.
  void (WeaponUpgradeManagerPanel::*select[4])() = {
      &WeaponUpgradeManagerPanel::_clickDamageButton,
      &WeaponUpgradeManagerPanel::_clickFireRateButton,
      &WeaponUpgradeManagerPanel::_clickAccuracyButton,
      &WeaponUpgradeManagerPanel::_clickCapacityButton};
  for (std::size_t i = 0; i < 4; ++i) {
    // The rows fall at 190, 70, -50 and -170. At 104 high and 120 apart, they leave 16 units
    // between them.
    const float y = 190.0f - 120.0f * static_cast<float>(i);
    const std::string name(kWeaponAttributeNames[i]);
    // Drawn before its row, so it shows as a rim round it.
    GameObject& highlight =
        Widget(engine, name + "SelectedImg", panel, {-520.0f, y}, {700.0f, 124.0f});
    // The highlight is 700 x 124 behind a row of 680 x 104, so 10 units of it show on each side.
    highlight.AddComponent<platform::Image>().SetSprite("button_orange");
    upgrade.selectedImg[i] = &highlight;
    // The whole row is the button, and the name, bar and numbers are its children. Its own caption
    // is empty, since that would sit in the middle of the row.
    GameObject& row = ButtonAt(engine, name + "Button", panel, {-520.0f, y}, {680.0f, 104.0f},
                               "button_blue", "", Call(upgrade, select[i]));
    Label(engine, "Name", row, {-220.0f, 20.0f}, {220.0f, 50.0f}, name, 30);
    GameObject& back = Widget(engine, name + "Bar", row, {-20.0f, -24.0f}, {560.0f, 22.0f});
    back.AddComponent<platform::Image>().SetSprite("slider_back");
    platform::Image& fill =
        Widget(engine, "Fill", back, {}, {560.0f, 22.0f}).AddComponent<platform::Image>();
    // Gold, as the blue fill would not show on the blue row.
    fill.color = kTitleColor;
    // The amount, not the width, shows the level, as in the shop's stat rows. It is zero until the
    // controller sets it.
    fill.type = platform::Image::Type::Filled;
    fill.SetFillAmount(0.0f);
    upgrade.barWidget[i] = &fill;
    // Two texts side by side on the row's upper line, handed to the controller separately so that
    // it can change either without the other.
    upgrade.numTextWidget[i] =
        &Label(engine, name + "Num", row, {60.0f, 20.0f}, {220.0f, 50.0f}, "", 30);
    upgrade.totalTextWidget[i] =
        &Label(engine, name + "Total", row, {220.0f, 20.0f}, {160.0f, 50.0f}, "", 30);
  }
  GameObject& list = Stage(engine, panel, {300.0f, 60.0f}, kUpgradeStage);
  upgrade.cashBuyBtn =
      &BuyButton(engine, "CashBuyButton", panel, {150.0f, -300.0f}, "icon_cash",
                 Call(upgrade, &WeaponUpgradeManagerPanel::_cashBuyButton), upgrade.priceText);
  upgrade.goldBuyBtn =
      &BuyButton(engine, "GoldBuyButton", panel, {450.0f, -300.0f}, "icon_gold",
                 Call(upgrade, &WeaponUpgradeManagerPanel::_goldBuyButton), upgrade.goldText);
  ButtonAt(engine, "CloseButton", panel, {860.0f, 320.0f}, kCloseButton, "button_close", "",
           Call(upgrade, &WeaponUpgradeManagerPanel::_BackToWeaponShop));
  // Has the rectangle of this panel's larger stage; if the stage moves, this has to move with it.
  GameObject& burst = Widget(engine, "BurstParticle", panel, {300.0f, 60.0f}, kUpgradeStage);
  burst.AddComponent<platform::Image>().color = Color{1.0f, 1.0f, 0.8f, 0.4f};
  burst.SetActive(false);
  upgrade.burstParticleEffect = &burst;
  BuildModels(engine, list, upgrade.weapons);
  // Registered with the menu under three handles: the panel to show, the stage with the models and
  // the controller.
  m.weaponUpgradePanel = &panel;
  m.weaponUpgradePanelWeaponList = &list;
  m.weaponUpgradeController = &upgrade;
  return panel;
}

// The picture of a prize: its currency or supply, or the weapon's own icon.
std::string_view PrizeIcon(const LuckDrawItem& item) {
  switch (item.giftType) {
    case SignInGiftType::Cash:
      return "icon_cash";
    case SignInGiftType::Gold:
      return "icon_gold";
    case SignInGiftType::Energy:
      return "icon_energy";
    case SignInGiftType::Grenade:
      return "icon_grenade";
    case SignInGiftType::MedicalBag:
      return "icon_health_kit";
    case SignInGiftType::Gun:
      // The view points at the weapon's own sprite name and not at a copy, so that weapon must
      // outlive its use. A gun prize with no weapon attached falls back to the lock.
      return item._rewardWeaponItem ? std::string_view(item._rewardWeaponItem->whiteGunSprite)
                                    : std::string_view("icon_lock");
    default:
      return "icon_lock";
  }
}

// Scene glue of the wheel's free button: once a spin has stopped, the video mark shows
// whether today's free spin is used, at once rather than at the panel's next showing.
class FreeSpinShown : public platform::Component {
 public:
  platform::Ref<LuckDrawPlane> plane;

  void LateUpdate() override {
    LuckDrawPlane* p = plane.Get();
    // The mark is left alone while the wheel turns, so it does not give the change away early. At
    // rest it is refreshed every frame, which makes the change visible in the frame the spin ends.
    if (p && p->_currentLuckDraw && !p->_currentLuckDraw->IsSpinning()) {
      p->UpdateFreeLuckDrawBtnState();
    }
  }
};

void BuildWheel(Engine& engine, MainMenuManager& m, GameObject& canvas,
                const std::filesystem::path& assetsFolder) {
  GameObject& panel = Panel(engine, "SpinWheelPanel", canvas, "LUCKY DRAW");
  GameObject& wheelObject = Widget(engine, "Wheel", panel, {0.0f, -20.0f}, {900.0f, 520.0f});
  LuckDraw& wheel = wheelObject.AddComponent<LuckDraw>();
  GameObject& ring = Widget(engine, "ItemParent", wheelObject, {}, {900.0f, 520.0f});
  // Counts as zero when there is no weapon manager, so the prize table can still be loaded.
  const std::size_t weaponCount =
      WeaponManager::Instance ? WeaponManager::Instance->weapons.size() : 0;
  const platform::AssetResult<WheelPrizes> prizes =
      WheelPrizes::Load(assetsFolder / WheelPrizes::kFile, weaponCount);
  // A prize file that cannot be loaded is logged and leaves the ring without tiles. The rest of
  // the panel, its close button included, is built all the same.
  if (!prizes) {
    engine.GetLog().Error(prizes.error->Message());
  } else {
    // The ring runs clockwise round a rectangle: five across the top, one on the right, five
    // back along the bottom and one on the left.
    const glm::vec2 places[] = {{-440, 200}, {-220, 200},  {0, 200},     {220, 200},
                                {440, 200},  {440, 0},     {440, -200},  {220, -200},
                                {0, -200},   {-220, -200}, {-440, -200}, {-440, 0}};
    for (const WheelPrizes::Tile& tile : prizes.value->tiles) {
      // There are 12 places. An index of 12 wraps round to place 0 and lands on top of the tile
      // there, so a full ring uses 0 to 11 once each.
      const glm::vec2 at = places[static_cast<std::size_t>(tile.itemIndex) % std::size(places)];
      GameObject& object =
          Widget(engine, "Item" + std::to_string(tile.itemIndex), ring, at, {200.0f, 160.0f});
      object.AddComponent<platform::Image>().SetSprite("panel_dialog");
      LuckDrawItem& item = object.AddComponent<LuckDrawItem>();
      item.itemIndex = tile.itemIndex;
      item.giftType = tile.giftType;
      item.rewardNum = tile.rewardNum;
      item.drawWeight = tile.drawWeight;
      std::string caption = ReceiveRewardPlane::KindName(tile.giftType);
      if (tile.giftType == SignInGiftType::Gun && WeaponManager::Instance) {
        // The weapon number in the prize table counts from 1, so 3 means weapons[2], and it must
        // lie within the list. The item keeps a pointer into that list, which therefore must not
        // be resized while the wheel exists.
        item._rewardWeaponItem =
            &WeaponManager::Instance->weapons[static_cast<std::size_t>(tile.weapon - 1)];
        caption = item._rewardWeaponItem->displayName;
      } else {
        // Puts the amount before the kind's name, so a reward of 5 starts with x5. A gun shows
        // just its name, with no amount.
        caption.insert(0, "x" + std::to_string(tile.rewardNum) + " ");
      }
      // Has to follow the assignment of _rewardWeaponItem above, as PrizeIcon reads the gun's
      // picture from it.
      menuwidgets::ImageAt(engine, "Icon", object, {0.0f, 25.0f}, {150.0f, 70.0f}, PrizeIcon(item));
      Label(engine, "Text", object, {0.0f, -45.0f}, {200.0f, 60.0f}, caption, 26);
      // Five units larger than the tile on each side and half transparent, so the prize stays
      // readable under the highlight.
      GameObject& frame = Widget(engine, "Image_SelectedFrame", object, {}, {210.0f, 170.0f});
      frame.AddComponent<platform::Image>().color = Color{1.0f, 0.85f, 0.2f, 0.5f};
      frame.SetActive(false);
      item._selectedImg = &frame;
      // Joined to the wheel last, when its prize, weight and frame are all filled in.
      wheel.AddItem(item);
    }
  }
  LuckDrawPlane& plane = panel.AddComponent<LuckDrawPlane>();
  // The plane runs the buttons and the wheel does the drawing of prizes; this handle is also what
  // FreeSpinShown reads to see whether the wheel is turning.
  plane._currentLuckDraw = &wheel;
  plane.rewardPanel = m.receiveRewardPlane;
  plane._luckDrawAudioSources =
      &engine.CreateGameObject("Image_BG", &panel).AddComponent<platform::AudioSource>();
  GameObject& free = ButtonAt(engine, "FreeButton", panel, {-200.0f, -420.0f}, kButton,
                              "button_green", "FREE", Call(plane, &LuckDrawPlane::_FreeButton));
  // A child of the free button, so it moves and hides together with it.
  plane._luckDrawBtnContentWatchImg =
      &menuwidgets::ImageAt(engine, "WatchIcon", free, {95.0f, 34.0f}, {64.0f, 48.0f}, "icon_video")
           .gameObject();
  // The 20 is part of a fixed caption and is not read from the controller, so a changed price
  // needs a changed text here.
  ButtonAt(engine, "SpinButton", panel, {200.0f, -420.0f}, kButton, "button_green", "SPIN 20",
           Call(plane, &LuckDrawPlane::_SpinButton));
  ButtonAt(engine, "CloseButton", panel, {860.0f, 320.0f}, kCloseButton, "button_close", "",
           Call(m, &MainMenuManager::_BackToMainMenu));
  m.spinWheelPanel = &panel;
  m.spinWheelController = &plane;
  panel.AddComponent<FreeSpinShown>().plane = plane;
}

}  // namespace

// Expects menu to have its reward dialog already, since the shop and the wheel both copy that
// handle while they are built.
void BuildEconomyPanels(Engine& engine, MainMenuManager& menu, GameObject& canvas,
                        ReceiveRewardPlane& dialog, const std::filesystem::path& assetsFolder) {
  // Must run before BuildShop, which needs the finished upgrade panel and its controller.
  GameObject& upgrade = BuildUpgrade(engine, menu, canvas);
  BuildShop(engine, menu, canvas, dialog, upgrade);
  BuildWheel(engine, menu, canvas, assetsFolder);
  // These handles were set by the three builders and are used without a test, so each builder has
  // to register its panel even when its data is missing.
  for (GameObject* panel :
       {menu.weaponShopPanel.Get(), menu.weaponUpgradePanel.Get(), menu.spinWheelPanel.Get()}) {
    // Done after all the wiring, so every panel starts hidden and it is left to the menu to show
    // one.
    panel->SetActive(false);
  }
}
