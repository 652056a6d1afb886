#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/weapons/WeaponItem.h"
#include "frontend/WeaponModelDisplay.h"
#include "platform/engine/Object.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

struct WeaponItem;
class ShopManagerPanel;

// One tile of the shop's item grid.
class WeaponShopItem : public platform::Component {
 public:
  platform::Ref<ShopManagerPanel> panel;
  int currentId = 0;
  std::string _weaponName;
  // Optional widgets of the tile: its name text, icon, owned mark and lock mark.
  platform::Ref<platform::Text> _weaponNameText;
  platform::Ref<platform::Image> _weaponImg;
  platform::Ref<platform::GameObject> _updateTipObject;
  platform::Ref<platform::GameObject> _lockTipObject;
  platform::Ref<platform::GameObject> _effectObject;
  bool _effect = false;
  bool _updateTip = false;
  bool _lockTip = false;
  float iconWidth = 0.0f;
  float iconHeight = 0.0f;

  void Init(const WeaponItem& item, int index);
  // The tile's click: selects it, which refreshes the whole panel.
  void OnClick();
};

// The weapon shop: the catalogue in three tabs (assault, sniper, supplies), the selected item's
// stats, buying with cash or gold, equipping into the two slots and the way to the upgrade
// page. Widget references may be left empty; the panel then keeps only its state.
class ShopManagerPanel : public WeaponModelDisplay {
 public:
  static constexpr const char* kNotEnoughText = "Not Enough Money/Gold";
  static constexpr float kTipSeconds = 3.0f;
  static constexpr const char* kMaxText = "MAX";
  // The tab buttons' index arguments.
  static constexpr int kAssaultTab = 1;
  static constexpr int kSniperTab = 3;
  static constexpr int kSupplyTab = 5;

  static inline platform::Ref<ShopManagerPanel> Instance;

  std::vector<WeaponItem*> lightWeaponList;
  std::vector<WeaponItem*> gunWeaponList;
  std::vector<WeaponItem*> supplyWeaponList;
  std::vector<WeaponItem*> nowWeaponList;
  int _gunType = 0;
  WeaponItem* _currentItem = nullptr;
  std::vector<WeaponShopItem*> weaponItemList;
  // Makes one tile under the grid (the scene's tile template); without it a tile is a bare
  // object.
  std::function<WeaponShopItem&(platform::GameObject& grid)> _weaponItem;

  // Scene references.
  platform::Ref<platform::Text> weaponNameText;
  platform::Ref<platform::GameObject> WeaponSpecsPanel;
  platform::Ref<platform::GameObject> cashBuyBtn;
  // The short flash shown for kBurstSeconds after a change.
  platform::Ref<platform::GameObject> burstParticleEffect;
  static constexpr float kBurstSeconds = 0.28f;
  platform::Ref<platform::GameObject> goldBuyBtn;
  platform::Ref<platform::GameObject> equipBtn;
  platform::Ref<platform::GameObject> upgradeBtn;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> goldText;
  platform::Ref<platform::GameObject> grenadeorHealthNum;
  platform::Ref<platform::Text> text_grenadehealthNum;
  platform::Ref<platform::GameObject> weaponModelList;
  std::vector<platform::Ref<platform::GameObject>> weapons;
  platform::Ref<platform::GameObject> RewardPanel;
  platform::Ref<platform::GameObject> weaponShopPanel;
  platform::Ref<platform::GameObject> weaponUpgradePanel;
  platform::Ref<platform::GameObject> _weaponGridContent;
  // Pressed objects of the three tabs, in tab order.
  platform::Ref<platform::GameObject> pressedTab[3];
  platform::Ref<platform::GameObject> normalTab[3];
  // The stat texts and bars as last drawn, in attribute order.
  std::string statText[4];
  bool statMax[4] = {};
  float statBar[4] = {};
  // Optional widgets showing the stat texts (red at a maximum, white otherwise) and bars.
  platform::Ref<platform::Text> statTextWidget[4];
  platform::Ref<platform::Image> statBarWidget[4];

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  [[nodiscard]] int CurrentIndex() const { return currentIndex; }
  void SetCurrentIndex(int index);

  void _WeaponPanelBtn(int index);
  void _cashBuyButton() { OnClickBuyGunBtn(SignInGiftType::Cash); }
  void _goldBuyButton() { OnClickBuyGunBtn(SignInGiftType::Gold); }
  void _equidButton();
  void _upgradeBtnButton();
  void _WeaponShopCloseButton();
  void showWeaponMode() override;
  void hideWeaponMode() override;

  void BuildTabs();
  void UpdateItemDisplay();
  void UpdateInfoPlane();
  void UpdateMainUI();
  void UpdateWeaponItems();
  void Show3DModel();
  // Buys the selected entry; true when it was bought.
  bool OnClickBuyGunBtn(SignInGiftType type);

  void ShowBurstParticle();

  [[nodiscard]] static bool IsSupply(const WeaponItem& item) {
    return item.isGrenade || item.isHealth;
  }
  [[nodiscard]] static bool IsShown(const platform::Ref<platform::GameObject>& object);

 private:
  [[nodiscard]] const std::vector<WeaponItem*>& TabList() const;
  int currentIndex = 0;
  bool tabsBuilt_ = false;
};
