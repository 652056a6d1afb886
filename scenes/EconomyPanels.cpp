#include "scenes/EconomyPanels.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/weapons/WeaponManager.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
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
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuWidgets.h"

namespace {

using menuwidgets::Widget;
using platform::Color;
using platform::Engine;
using platform::GameObject;

constexpr glm::vec2 kFullScreen{kReferenceWidth, kReferenceHeight};
constexpr glm::vec2 kButton{260.0f, 100.0f};
constexpr glm::vec2 kCloseButton{110.0f, 110.0f};
constexpr glm::vec2 kTile{220.0f, 90.0f};
constexpr int kTilesPerRow = 4;
constexpr int kFont = 30;
constexpr int kTitleFont = 64;
const Color kTitleColor{0.96f, 0.85f, 0.45f, 1.0f};
const Color kMetal{0.25f, 0.27f, 0.3f, 1.0f};
const Color kStock{0.4f, 0.28f, 0.18f, 1.0f};

platform::Text& Label(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                      glm::vec2 size, std::string text, int font = kFont,
                      Color color = Color::white) {
  platform::Text& label = Widget(engine, std::move(name), parent, position, size)
                              .AddComponent<platform::Text>(std::move(text));
  label.fontSize = static_cast<int>(std::lround(static_cast<float>(font) * kReferenceToCanvas));
  label.alignment = platform::TextAnchor::MiddleCenter;
  label.color = color;
  return label;
}

GameObject& ButtonAt(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                     glm::vec2 size, std::string_view sprite, std::string text,
                     std::function<void()> action) {
  GameObject& object = Widget(engine, std::move(name), parent, position, size);
  object.AddComponent<platform::Image>().SetSprite(sprite);
  if (!text.empty()) {
    Label(engine, "Text", object, {}, size, std::move(text));
  }
  platform::Button& button = object.AddComponent<platform::Button>();
  EventTriggerListener::OnClickAddListener(button, std::move(action), false);
  return object;
}

// A call on component for as long as it lives.
template <class T, class... Args>
std::function<void()> Call(T& component, void (T::*method)(Args...), Args... args) {
  return [ref = platform::Ref<T>(component), method, args...] {
    if (T* c = ref.Get()) {
      (c->*method)(args...);
    }
  };
}

GameObject& Panel(Engine& engine, const char* name, GameObject& canvas, const char* title) {
  GameObject& panel = Widget(engine, name, canvas, {}, kFullScreen);
  panel.AddComponent<platform::Image>().SetSprite("panel_background");
  panel.AddComponent<platform::CanvasGroup>();
  Label(engine, "Title", panel, {0.0f, 320.0f}, {1200.0f, 110.0f}, title, kTitleFont, kTitleColor);
  return panel;
}

// One display model per weapon, made of primitives and named after its displayName: a body,
// a barrel (longer for a sniper) and a stock; supplies get a single round or boxed shape.
void BuildModels(Engine& engine, GameObject& list, std::vector<platform::Ref<GameObject>>& models) {
  if (!WeaponManager::Instance) {
    return;
  }
  for (std::size_t i = 0; i < WeaponManager::Instance->weapons.size(); ++i) {
    const WeaponItem& item = WeaponManager::Instance->weapons[i];
    GameObject& model = engine.CreateGameObject(item.displayName, &list);
    if (item.isGrenade) {
      model.AddComponent<platform::Shape>(platform::PrimitiveType::Sphere, glm::vec3(0.3f),
                                          Color{0.2f, 0.35f, 0.15f, 1.0f});
    } else if (item.isHealth) {
      model.AddComponent<platform::Shape>(platform::PrimitiveType::Box,
                                          glm::vec3(0.5f, 0.35f, 0.2f), Color::white);
    } else {
      const float barrel = item.isSniper ? 1.1f : 0.6f;
      model.AddComponent<platform::Shape>(platform::PrimitiveType::Box,
                                          glm::vec3(0.7f, 0.18f, 0.1f), kMetal);
      GameObject& tube = engine.CreateGameObject("Barrel", &model);
      tube.transform.SetLocalPosition({0.35f + barrel / 2.0f, 0.04f, 0.0f});
      tube.AddComponent<platform::Shape>(platform::PrimitiveType::Box,
                                         glm::vec3(barrel, 0.05f, 0.05f), kMetal);
      GameObject& stock = engine.CreateGameObject("Stock", &model);
      stock.transform.SetLocalPosition({-0.5f, -0.03f, 0.0f});
      stock.AddComponent<platform::Shape>(platform::PrimitiveType::Box,
                                          glm::vec3(0.3f, 0.16f, 0.08f), kStock);
    }
    model.AddComponent<SlefRotate>();
    model.SetActive(false);
    models.emplace_back(model);
  }
}

void BuildShop(Engine& engine, MainMenuManager& m, GameObject& canvas, ReceiveRewardPlane& dialog,
               GameObject& upgradePanel) {
  GameObject& panel = Panel(engine, "WeaponShopPanel", canvas, "WEAPON SHOP");
  // Built inactive, so the first refresh makes its tiles from the template below.
  panel.SetActive(false);
  ShopManagerPanel& shop = panel.AddComponent<ShopManagerPanel>();
  const char* tabNames[3] = {"ASSAULT", "SNIPER", "SUPPLY"};
  const int tabIndex[3] = {ShopManagerPanel::kAssaultTab, ShopManagerPanel::kSniperTab,
                           ShopManagerPanel::kSupplyTab};
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 at{-700.0f + 270.0f * static_cast<float>(i), 220.0f};
    const auto choose = Call(shop, &ShopManagerPanel::_WeaponPanelBtn, tabIndex[i]);
    // The normal and pressed objects share one place, so they sit under one holder.
    GameObject& holder = Widget(engine, std::string("Tab") + tabNames[i], panel, at, kButton);
    shop.normalTab[i] =
        &ButtonAt(engine, "Normal", holder, {}, kButton, "button_blue", tabNames[i], choose);
    shop.pressedTab[i] =
        &ButtonAt(engine, "Pressed", holder, {}, kButton, "button_green", tabNames[i], choose);
    shop.normalTab[i]->SetActive(i != 0);
    shop.pressedTab[i]->SetActive(i == 0);
  }
  shop._weaponGridContent = &Widget(engine, "Grid", panel, {-500.0f, -60.0f}, {900.0f, 460.0f});
  // The tile template: a button with the name, an owned mark and a lock mark, placed by the
  // order in which the pool grows.
  shop._weaponItem = [&engine](GameObject& grid) -> WeaponShopItem& {
    const int n = static_cast<int>(grid.ChildCount());
    const glm::vec2 at{-337.5f + 225.0f * static_cast<float>(n % kTilesPerRow),
                       185.0f - 100.0f * static_cast<float>(n / kTilesPerRow)};
    GameObject& object = Widget(engine, "WeaponItem" + std::to_string(n), grid, at, kTile);
    object.AddComponent<platform::Image>().SetSprite("button_blue");
    WeaponShopItem& tile = object.AddComponent<WeaponShopItem>();
    tile._weaponNameText = &Label(engine, "Name", object, {0.0f, 0.0f}, kTile, "", 24);
    GameObject& effect = Widget(engine, "Effect", object, {}, kTile);
    effect.AddComponent<platform::Image>().color = Color{1.0f, 0.85f, 0.2f, 0.35f};
    tile._effectObject = &effect;
    tile._updateTipObject =
        &Label(engine, "Owned", object, {80.0f, 30.0f}, {50.0f, 30.0f}, "OK", 20).gameObject();
    tile._lockTipObject = &Label(engine, "Locked", object, {80.0f, 30.0f}, {50.0f, 30.0f}, "LOCK",
                                 20, Color{1.0f, 0.4f, 0.3f, 1.0f})
                               .gameObject();
    platform::Button& button = object.AddComponent<platform::Button>();
    EventTriggerListener::OnClickAddListener(button, Call(tile, &WeaponShopItem::OnClick), true);
    return tile;
  };
  shop.weaponNameText =
      &Label(engine, "WeaponName", panel, {450.0f, 220.0f}, {600.0f, 70.0f}, "", 40, kTitleColor);
  GameObject& specs = Widget(engine, "WeaponSpecsPanel", panel, {450.0f, -40.0f}, {600.0f, 260.0f});
  shop.WeaponSpecsPanel = &specs;
  for (std::size_t i = 0; i < 4; ++i) {
    const float y = 95.0f - 62.0f * static_cast<float>(i);
    Label(engine, std::string(kWeaponAttributeNames[i]), specs, {-150.0f, y}, {280.0f, 56.0f},
          std::string(kWeaponAttributeNames[i]));
    shop.statTextWidget[i] = &Label(engine, std::string(kWeaponAttributeNames[i]) + "Num", specs,
                                    {150.0f, y}, {280.0f, 56.0f}, "");
  }
  shop.grenadeorHealthNum =
      &Widget(engine, "SupplyCount", panel, {450.0f, -40.0f}, {300.0f, 80.0f});
  shop.text_grenadehealthNum =
      &Label(engine, "Text", *shop.grenadeorHealthNum, {}, {300.0f, 80.0f}, "");
  GameObject& cash = ButtonAt(engine, "CashBuyButton", panel, {300.0f, -260.0f}, kButton,
                              "button_green", "", Call(shop, &ShopManagerPanel::_cashBuyButton));
  shop.cashBuyBtn = &cash;
  shop.priceText = &Label(engine, "Price", cash, {}, kButton, "");
  GameObject& gold = ButtonAt(engine, "GoldBuyButton", panel, {600.0f, -260.0f}, kButton,
                              "button_green", "", Call(shop, &ShopManagerPanel::_goldBuyButton));
  shop.goldBuyBtn = &gold;
  shop.goldText = &Label(engine, "Price", gold, {}, kButton, "");
  shop.equipBtn = &ButtonAt(engine, "EquipButton", panel, {300.0f, -380.0f}, kButton, "button_blue",
                            "EQUIP", Call(shop, &ShopManagerPanel::_equidButton));
  shop.upgradeBtn =
      &ButtonAt(engine, "UpgradeButton", panel, {600.0f, -380.0f}, kButton, "button_blue",
                "UPGRADE", Call(shop, &ShopManagerPanel::_upgradeBtnButton));
  ButtonAt(engine, "CloseButton", panel, {860.0f, 320.0f}, kCloseButton, "button_close", "",
           Call(shop, &ShopManagerPanel::_WeaponShopCloseButton));
  GameObject& list = Widget(engine, "WeaponList", panel, {450.0f, 60.0f}, {600.0f, 200.0f});
  shop.weaponModelList = &list;
  GameObject& burst = Widget(engine, "BurstParticle", panel, {450.0f, 60.0f}, {600.0f, 200.0f});
  burst.AddComponent<platform::Image>().color = Color{1.0f, 1.0f, 0.8f, 0.4f};
  burst.SetActive(false);
  shop.burstParticleEffect = &burst;
  BuildModels(engine, list, shop.weapons);
  shop.RewardPanel = m.receiveRewardPlane;
  shop.weaponShopPanel = &panel;
  shop.weaponUpgradePanel = &upgradePanel;
  upgradePanel.GetComponent<WeaponUpgradeManagerPanel>()->weaponShopPanel = &panel;
  m.weaponShopPanel = &panel;
  m.weaponShopPanelWeaponList = &list;
  m.weaponShopController = &shop;
  dialog.weaponShop = &shop;
}

GameObject& BuildUpgrade(Engine& engine, MainMenuManager& m, GameObject& canvas) {
  GameObject& panel = Panel(engine, "WeaponUpgradePanel", canvas, "UPGRADE");
  WeaponUpgradeManagerPanel& upgrade = panel.AddComponent<WeaponUpgradeManagerPanel>();
  upgrade.weaponNameText =
      &Label(engine, "WeaponName", panel, {0.0f, 220.0f}, {600.0f, 70.0f}, "", 40, kTitleColor);
  void (WeaponUpgradeManagerPanel::*select[4])() = {
      &WeaponUpgradeManagerPanel::_clickDamageButton,
      &WeaponUpgradeManagerPanel::_clickFireRateButton,
      &WeaponUpgradeManagerPanel::_clickAccuracyButton,
      &WeaponUpgradeManagerPanel::_clickCapacityButton};
  for (std::size_t i = 0; i < 4; ++i) {
    ButtonAt(engine, std::string(kWeaponAttributeNames[i]) + "Button", panel,
             {-500.0f, 120.0f - 110.0f * static_cast<float>(i)}, {360.0f, 100.0f}, "button_blue",
             std::string(kWeaponAttributeNames[i]), Call(upgrade, select[i]));
    const float y = 120.0f - 110.0f * static_cast<float>(i);
    upgrade.numTextWidget[i] = &Label(engine, std::string(kWeaponAttributeNames[i]) + "Num", panel,
                                      {-150.0f, y}, {260.0f, 80.0f}, "");
    upgrade.totalTextWidget[i] = &Label(engine, std::string(kWeaponAttributeNames[i]) + "Total",
                                        panel, {120.0f, y}, {260.0f, 80.0f}, "");
  }
  GameObject& cash =
      ButtonAt(engine, "CashBuyButton", panel, {200.0f, -300.0f}, kButton, "button_green", "",
               Call(upgrade, &WeaponUpgradeManagerPanel::_cashBuyButton));
  upgrade.cashBuyBtn = &cash;
  upgrade.priceText = &Label(engine, "Price", cash, {}, kButton, "");
  GameObject& gold =
      ButtonAt(engine, "GoldBuyButton", panel, {500.0f, -300.0f}, kButton, "button_green", "",
               Call(upgrade, &WeaponUpgradeManagerPanel::_goldBuyButton));
  upgrade.goldBuyBtn = &gold;
  upgrade.goldText = &Label(engine, "Price", gold, {}, kButton, "");
  ButtonAt(engine, "CloseButton", panel, {860.0f, 320.0f}, kCloseButton, "button_close", "",
           Call(upgrade, &WeaponUpgradeManagerPanel::_BackToWeaponShop));
  GameObject& list = Widget(engine, "WeaponList", panel, {300.0f, 60.0f}, {600.0f, 200.0f});
  GameObject& burst = Widget(engine, "BurstParticle", panel, {300.0f, 60.0f}, {600.0f, 200.0f});
  burst.AddComponent<platform::Image>().color = Color{1.0f, 1.0f, 0.8f, 0.4f};
  burst.SetActive(false);
  upgrade.burstParticleEffect = &burst;
  m.weaponUpgradePanel = &panel;
  m.weaponUpgradePanelWeaponList = &list;
  m.weaponUpgradeController = &upgrade;
  return panel;
}

void BuildWheel(Engine& engine, MainMenuManager& m, GameObject& canvas,
                const std::filesystem::path& assetsFolder) {
  GameObject& panel = Panel(engine, "SpinWheelPanel", canvas, "LUCKY DRAW");
  GameObject& wheelObject = Widget(engine, "Wheel", panel, {0.0f, -20.0f}, {900.0f, 520.0f});
  LuckDraw& wheel = wheelObject.AddComponent<LuckDraw>();
  GameObject& ring = Widget(engine, "ItemParent", wheelObject, {}, {900.0f, 520.0f});
  const std::size_t weaponCount =
      WeaponManager::Instance ? WeaponManager::Instance->weapons.size() : 0;
  const platform::AssetResult<WheelPrizes> prizes =
      WheelPrizes::Load(assetsFolder / WheelPrizes::kFile, weaponCount);
  if (!prizes) {
    engine.GetLog().Error(prizes.error->Message());
  } else {
    // The ring runs clockwise round a rectangle: five across the top, one on the right, five
    // back along the bottom and one on the left.
    const glm::vec2 places[] = {{-440, 200}, {-220, 200},  {0, 200},     {220, 200},
                                {440, 200},  {440, 0},     {440, -200},  {220, -200},
                                {0, -200},   {-220, -200}, {-440, -200}, {-440, 0}};
    for (const WheelPrizes::Tile& tile : prizes.value->tiles) {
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
        item._rewardWeaponItem =
            &WeaponManager::Instance->weapons[static_cast<std::size_t>(tile.weapon - 1)];
        caption = item._rewardWeaponItem->displayName;
      } else {
        caption = "x" + std::to_string(tile.rewardNum) + " " + caption;
      }
      Label(engine, "Text", object, {}, {200.0f, 160.0f}, caption);
      GameObject& frame = Widget(engine, "Image_SelectedFrame", object, {}, {210.0f, 170.0f});
      frame.AddComponent<platform::Image>().color = Color{1.0f, 0.85f, 0.2f, 0.5f};
      frame.SetActive(false);
      item._selectedImg = &frame;
      wheel.AddItem(item);
    }
  }
  LuckDrawPlane& plane = panel.AddComponent<LuckDrawPlane>();
  plane._currentLuckDraw = &wheel;
  plane.rewardPanel = m.receiveRewardPlane;
  plane._luckDrawAudioSources =
      &engine.CreateGameObject("Image_BG", &panel).AddComponent<platform::AudioSource>();
  GameObject& free = ButtonAt(engine, "FreeButton", panel, {-200.0f, -370.0f}, kButton,
                              "button_green", "FREE", Call(plane, &LuckDrawPlane::_FreeButton));
  plane._luckDrawBtnContentWatchImg =
      &Label(engine, "WatchIcon", free, {100.0f, 40.0f}, {60.0f, 40.0f}, "AD").gameObject();
  ButtonAt(engine, "SpinButton", panel, {200.0f, -370.0f}, kButton, "button_green", "SPIN 20",
           Call(plane, &LuckDrawPlane::_SpinButton));
  ButtonAt(engine, "CloseButton", panel, {860.0f, 320.0f}, kCloseButton, "button_close", "",
           Call(m, &MainMenuManager::_BackToMainMenu));
  m.spinWheelPanel = &panel;
  m.spinWheelController = &plane;
}

}  // namespace

void BuildEconomyPanels(Engine& engine, MainMenuManager& menu, GameObject& canvas,
                        ReceiveRewardPlane& dialog, const std::filesystem::path& assetsFolder) {
  GameObject& upgrade = BuildUpgrade(engine, menu, canvas);
  BuildShop(engine, menu, canvas, dialog, upgrade);
  BuildWheel(engine, menu, canvas, assetsFolder);
  for (GameObject* panel :
       {menu.weaponShopPanel.Get(), menu.weaponUpgradePanel.Get(), menu.spinWheelPanel.Get()}) {
    panel->SetActive(false);
  }
}
