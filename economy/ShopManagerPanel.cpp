/*
 * Keeps the weapon shop's selection and redraws the panel from it. BuildTabs sorts pointers to the
 * catalogue's entries into three lists; a tab press or tile click then changes currentIndex, and
 * UpdateItemDisplay turns that index into _currentItem and refreshes stats, buttons, model and
 * tiles. Buying, equipping and upgrading act on _currentItem, and a purchase ends in the same
 * refresh. The lists point into WeaponManager's weapons vector, so that vector must not be resized
 * or reordered while they are in use.
 */
#include "economy/ShopManagerPanel.h"

#include <algorithm>

#include "core/ArchiveData.h"
#include "core/LogDropped.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponManager.h"
#include "economy/PanelInput.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MissionSelectionManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/Tips.h"
#include "platform/base/Color.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRefs.h"

// Tiles are reused for other entries, so every field and mark is set anew. The panel reference
// must already be in place, because the highlight comes from comparing the panel's current index
// with this tile's.
void WeaponShopItem::Init(const WeaponItem& item, int index) {
  currentId = index;
  _effect = panel && panel->CurrentIndex() == currentId;
  _weaponName = item.displayName;
  if (item.isGrenade) {
    iconWidth = 54.0f;
    iconHeight = 63.0f;
  } else if (item.isHealth) {
    iconWidth = 70.0f;
    iconHeight = 60.0f;
  } else {
    iconWidth = 205.0f;
    iconHeight = 50.0f;
  }
  // Supplies can be bought again and again, so they carry neither the owned mark nor the lock,
  // even after a purchase has set owned.
  const bool supply = ShopManagerPanel::IsSupply(item);
  _updateTip = item.owned && !supply;
  _lockTip = !item.owned && !supply;
  if (_weaponNameText) {
    _weaponNameText->text = _weaponName;
  }
  if (_weaponImg) {
    _weaponImg->SetSprite(item.whiteGunSprite);
    platform::RectTransform::Ensure(_weaponImg->gameObject()).SetSize({iconWidth, iconHeight});
  }
  SetShown(_updateTipObject, _updateTip);
  SetShown(_lockTipObject, _lockTip);
  SetShown(_effectObject, _effect);
}

void WeaponShopItem::OnClick() {
  // The refresh that follows runs Init on this tile and its neighbours, which is what moves the
  // highlight.
  if (panel) {
    panel->SetCurrentIndex(currentId);
  }
}

bool ShopManagerPanel::IsShown(const platform::Ref<platform::GameObject>& object) {
  return object && object->ActiveSelf();
}

void ShopManagerPanel::Awake() {
  Instance = this;
  BuildTabs();
}

void ShopManagerPanel::OnDestroy() {
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

void ShopManagerPanel::OnDisable() { SetPanelInteractable(gameObject(), false); }

void ShopManagerPanel::OnEnable() {
  SetPanelInteractable(gameObject(), true);
  // Awake may have run before the weapon catalogue existed. BuildTabs then leaves tabsBuilt_
  // false, and the lists are built at a later enable.
  if (!tabsBuilt_) {
    BuildTabs();
  }
  UpdateItemDisplay();
}

void ShopManagerPanel::BuildTabs() {
  lightWeaponList.clear();
  gunWeaponList.clear();
  supplyWeaponList.clear();
  if (!WeaponManager::Instance) {
    LogDropped(*this, "BuildTabs", "no weapon catalogue");
    return;
  }
  // The order of the tests decides the tab: sniper first, then supply, then assault. An entry with
  // none of these flags appears in no tab. The reference is needed because the lists store the
  // address of the catalogue's own entry, not of a copy.
  for (std::size_t i = 0; i < WeaponManager::Instance->weapons.size(); ++i) {
    WeaponItem& item = WeaponManager::Instance->weapons[i];
    // A weapon that is both kinds is listed as a sniper only.
    if (item.isSniper) {
      gunWeaponList.push_back(&item);
    } else if (IsSupply(item)) {
      supplyWeaponList.push_back(&item);
    } else if (item.isAssual) {
      lightWeaponList.push_back(&item);
    }
  }
  tabsBuilt_ = true;
}

const std::vector<WeaponItem*>& ShopManagerPanel::TabList() const {
  if (_gunType == 1) {
    return gunWeaponList;
  }
  if (_gunType == 2) {
    return supplyWeaponList;
  }
  // Tab 0 and any other value fall through to the assault list.
  return lightWeaponList;
}

void ShopManagerPanel::SetCurrentIndex(int index) {
  currentIndex = index;
  UpdateItemDisplay();
}

// The buttons pass 1, 3 and 5, which become tabs 0, 1 and 2. Another argument keeps the current
// tab but still moves the selection to its first entry. The specs panel is hidden for supplies.
void ShopManagerPanel::_WeaponPanelBtn(int index) {
  currentIndex = 0;
  int tab = -1;
  if (index == kAssaultTab) {
    tab = 0;
  } else if (index == kSniperTab) {
    tab = 1;
  } else if (index == kSupplyTab) {
    tab = 2;
  }
  if (tab >= 0) {
    _gunType = tab;
    SetShown(WeaponSpecsPanel, tab != 2);
    for (int i = 0; i < 3; ++i) {
      SetShown(pressedTab[i], i == tab);
      SetShown(normalTab[i], i != tab);
    }
  }
  UpdateItemDisplay();
}

void ShopManagerPanel::UpdateItemDisplay() {
  nowWeaponList.clear();
  const std::vector<WeaponItem*>& list = TabList();
  // Also catches an empty tab, where even index 0 has no entry.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(list.size())) {
    return;
  }
  _currentItem = list[static_cast<std::size_t>(currentIndex)];
  // Must be filled before UpdateWeaponItems, which lays out the tiles from this copy.
  nowWeaponList = list;
  UpdateInfoPlane();
  UpdateMainUI();
  UpdateWeaponItems();
}

void ShopManagerPanel::UpdateInfoPlane() {
  if (_currentItem == nullptr) {
    return;
  }
  // The stat arrays have four slots, so kWeaponAttributeNames must not grow beyond four names
  // without them.
  for (std::size_t i = 0; i < kWeaponAttributeNames.size(); ++i) {
    const std::string_view name = kWeaponAttributeNames[i];
    const float value =
        _currentItem->IsUpgradeable()
            ? ArchiveData::GetInstance().GetWeaponAttributeNum(_currentItem->id, name)
            : 0.0f;
    const float maximum = _currentItem->MaximumValue(name);
    // A value of 30 with a maximum of 40 fills the bar to 0.75 and prints the number; 45 is
    // clamped to 1 and reads MAX. A maximum of 0 gives an empty bar instead of a division by zero.
    statBar[i] = maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
    statMax[i] = statBar[i] >= 1.0f;
    statText[i] = statMax[i] ? kMaxText : WeaponUpgradeManagerPanel::PlainNumber(value);
    if (statTextWidget[i]) {
      statTextWidget[i]->text = statText[i];
      statTextWidget[i]->color = statMax[i] ? platform::Color::red : platform::Color::white;
    }
    if (statBarWidget[i]) {
      statBarWidget[i]->SetFillAmount(statBar[i]);
    }
  }
}

void ShopManagerPanel::UpdateMainUI() {
  if (_currentItem == nullptr) {
    return;
  }
  const WeaponItem& item = *_currentItem;
  ShowBurstParticle();
  SetText(weaponNameText, item.displayName);
  Show3DModel();
  // Supplies stay on sale however many were bought, while a weapon is sold once.
  const bool buyable = IsSupply(item) || !item.owned;
  SetShown(cashBuyBtn, buyable);
  SetShown(goldBuyBtn, buyable);
  const ArchiveData& archive = ArchiveData::GetInstance();
  // Offered only for an owned weapon that is not yet in its slot: assault weapons are compared
  // with the first slot, snipers with the second. An entry with neither flag cannot be equipped.
  const bool equippable =
      item.owned &&
      ((item.isAssual && item.id != archive.GetFirstWeaponIndex()) ||
       (!item.isAssual && item.isSniper && item.id != archive.GetSecondWeaponIndex()));
  SetShown(equipBtn, equippable);
  SetShown(upgradeBtn, item.owned);
  if (buyable) {
    SetText(goldText, std::to_string(item.gold));
    SetText(priceText, std::to_string(item.cash));
  }
  SetShown(grenadeorHealthNum, IsSupply(item));
  if (item.isHealth) {
    SetText(text_grenadehealthNum, std::to_string(archive.GetHealthNum()));
  } else if (item.isGrenade) {
    SetText(text_grenadehealthNum, std::to_string(archive.GetGrenadeNum()));
  }
}

void ShopManagerPanel::Show3DModel() {
  if (_currentItem == nullptr) {
    return;
  }
  for (const platform::Ref<platform::GameObject>& model : weapons) {
    if (!model) {
      continue;
    }
    // Models are found by object name, so each must be named exactly like its weapon's
    // displayName; without a match no model is shown.
    const bool mine = model->Name() == _currentItem->displayName;
    model->SetActive(mine);
    if (mine) {
      // The identity rotation, with w first, undoes any turn the model was given earlier.
      model->transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
  }
}

void ShopManagerPanel::UpdateWeaponItems() {
  // Hiding the whole pool first deals with a shorter tab: with 8 tiles and 3 entries, tiles 0 to 2
  // come back and 3 to 7 stay hidden.
  for (WeaponShopItem* tile : weaponItemList) {
    tile->gameObject().SetActive(false);
  }
  for (std::size_t i = 0; i < nowWeaponList.size(); ++i) {
    WeaponShopItem* tile = nullptr;
    if (i < weaponItemList.size()) {
      tile = weaponItemList[i];
    } else {
      // The pool grows and never shrinks; surplus tiles stay hidden.
      platform::GameObject& grid = _weaponGridContent ? *_weaponGridContent : gameObject();
      tile =
          _weaponItem
              ? &_weaponItem(grid)
              : &GetEngine().CreateGameObject("WeaponItem", &grid).AddComponent<WeaponShopItem>();
      // Set before Init below, which reads the panel's selection, and before any click can reach
      // the tile.
      tile->panel = this;
      weaponItemList.push_back(tile);
    }
    tile->gameObject().SetActive(true);
    tile->Init(*nowWeaponList[i], static_cast<int>(i));
  }
}

bool ShopManagerPanel::OnClickBuyGunBtn(SignInGiftType type) {
  if (_currentItem == nullptr || (_currentItem->owned && !IsSupply(*_currentItem))) {
    return false;
  }
  WeaponItem& item = *_currentItem;
  ArchiveData& archive = ArchiveData::GetInstance();
  // Having exactly the price is enough. A type other than Cash or Gold is never affordable, so the
  // plain else at the payment below can only mean gold.
  const bool affordable = (type == SignInGiftType::Cash && archive.GetPlayerMoney() >= item.cash) ||
                          (type == SignInGiftType::Gold && archive.GetPlayerGold() >= item.gold);
  if (!affordable) {
    if (Tips::instance) {
      Tips::instance->ShowTips(kNotEnoughText, kTipSeconds);
    }
    return false;
  }
  SetShown(RewardPanel, true);
  if (ReceiveRewardPlane::Instance) {
    // Both currencies buy the same number of supplies, grenadeBeSoldNum_Money. The amount is
    // handed to the dialog; this method does not change the archive's supply counts itself.
    if (item.isGrenade) {
      ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Grenade,
                                                      item.grenadeBeSoldNum_Money);
    } else if (item.isHealth) {
      ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::MedicalBag,
                                                      item.grenadeBeSoldNum_Money);
    } else {
      ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Gun, 1, &item);
    }
  }
  if (type == SignInGiftType::Cash) {
    archive.UseMoney(item.cash);
  } else {
    archive.UseGold(item.gold);
  }
  // Set before Save2File so that the saved catalogue includes the purchase.
  item.owned = true;
  if (WeaponManager::Instance) {
    WeaponManager::Instance->Save2File();
  }
  if (MainMenuManager::Instance) {
    MainMenuManager::Instance->UpdateText();
  }
  // Comes last, so the buttons and counts are drawn from the state after payment.
  UpdateItemDisplay();
  return true;
}

void ShopManagerPanel::_equidButton() {
  if (_currentItem == nullptr) {
    return;
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  // The two tests are independent, so a weapon with both flags goes into both slots.
  if (_currentItem->isAssual) {
    archive.SetFirstWeaponIndex(_currentItem->id);
  }
  if (_currentItem->isSniper) {
    archive.SetSecondWeaponIndex(_currentItem->id);
  }
  SetShown(equipBtn, false);
  // The briefing beneath a shop opened from it is not shown again when the shop closes.
  if (MissionSelectionManager* briefing = MissionSelectionManager::Instance.Get()) {
    briefing->InitWeapons();
  }
}

void ShopManagerPanel::_upgradeBtnButton() {
  if (_currentItem == nullptr) {
    return;
  }
  // Stored before the upgrade panel is activated, so the choice is already there when that page
  // opens.
  ArchiveData::GetInstance().SetLocalArchiveData(WeaponUpgradeManagerPanel::kSelectedWeaponKey,
                                                 _currentItem->id);
  SetShown(weaponShopPanel, false);
  SetShown(weaponUpgradePanel, true);
}

void ShopManagerPanel::_WeaponShopCloseButton() {
  MusicController::PlayButtonSound();
  // If the shop was itself the panel to go to, closing it leads back to the main menu; otherwise
  // only the shop is hidden and whatever lies beneath it remains.
  if (ArchiveData::GetInstance().GetGotoPanel() ==
          static_cast<int>(GameConfig::PanelName::WeaponShop) &&
      MainMenuManager::Instance) {
    MainMenuManager::Instance->_BackToMainMenu();
  }
  gameObject().SetActive(false);
}

void ShopManagerPanel::showWeaponMode() {
  if (weaponModelList && !weaponModelList->ActiveSelf()) {
    weaponModelList->SetActive(true);
  }
}

void ShopManagerPanel::hideWeaponMode() {
  if (weaponModelList && weaponModelList->ActiveSelf()) {
    weaponModelList->SetActive(false);
  }
}

void ShopManagerPanel::ShowBurstParticle() {
  if (!burstParticleEffect) {
    LogDropped(*this, "ShowBurstParticle", "no burstParticleEffect");
    return;
  }
  burstParticleEffect->SetActive(true);
  // The delayed call holds its own reference to the effect and tests it when the 0.28 s are over,
  // so it does not rely on this panel's field.
  DelayTimeCallBack(kBurstSeconds, [effect = burstParticleEffect] {
    if (effect) {
      effect->SetActive(false);
    }
  });
}
