/*
 * Drives the page where one attribute of a weapon is raised a step at a time. Enabling it turns
 * the saved weapon id into a pointer into WeaponManager's list, and the drawing and buying code
 * works from that pointer and from pressType. Values and prices are read from ArchiveData at each
 * use, so a purchase writes the store first and then redraws from it. UpdateInfoPlane and
 * SelectAttribute fill numText, and ShowTexts copies the prepared texts and bars into the widgets.
 */
#include "economy/WeaponUpgradeManagerPanel.h"

#include <algorithm>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "core/ArchiveData.h"
#include "core/LogDropped.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponManager.h"
#include "economy/PanelInput.h"
#include "frontend/MainMenuManager.h"
#include "frontend/Tips.h"
#include "platform/base/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRefs.h"

namespace {

// The highest weapon id accepted from the save; ids start at 1.
constexpr int kLastWeaponId = 23;

// An index outside 1 to 3 falls back to the first name, so the array is never read out of bounds.
std::string_view AttributeOf(int pressType) {
  return pressType >= 1 && pressType <= 3 ? kWeaponAttributeNames[pressType]
                                          : kWeaponAttributeNames[0];
}

}  // namespace

// The fixed four decimals guarantee a point in the text, so stripping zeros cannot eat into a
// whole number: 1200 becomes "1200.0000", then "1200.", then "1200".
std::string WeaponUpgradeManagerPanel::PlainNumber(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
  std::string text = buffer;
  // Trailing zeros and a bare point carry nothing for the player.
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') {
    text.pop_back();
  }
  return text;
}

// Capacity is the one attribute whose step depends on the weapon; the others use fixed amounts. A
// name that matches none of the three tests gets the damage step.
float WeaponUpgradeManagerPanel::Step(const WeaponItem& item, std::string_view attribute) {
  if (attribute == kWeaponAttributeNames[1]) {
    return GameConfig::u_fireRate_base;
  }
  if (attribute == kWeaponAttributeNames[2]) {
    return GameConfig::u_accuracy_base;
  }
  if (attribute == kWeaponAttributeNames[3]) {
    return GameConfig::CapacityUpgradeStep(item.capacityNumTotal);
  }
  return GameConfig::u_damage_base;
}

bool WeaponUpgradeManagerPanel::IsAtMaximum(const WeaponItem& item, std::string_view attribute) {
  if (std::find(kWeaponAttributeNames.begin(), kWeaponAttributeNames.end(), attribute) ==
      kWeaponAttributeNames.end()) {
    return false;
  }
  return ArchiveData::GetInstance().GetWeaponAttributeNum(item.id, attribute) >=
         item.MaximumValue(attribute);
}

void WeaponUpgradeManagerPanel::OnDisable() { SetPanelInteractable(gameObject(), false); }

// pressType is reset before ShowHighlight and the final redraw because both read it. The weapon is
// looked up again on each enable, so the pointer follows the saved selection.
void WeaponUpgradeManagerPanel::OnEnable() {
  SetPanelInteractable(gameObject(), true);
  SetShown(weaponShopPanel, false);
  pressType = 0;
  ShowHighlight();
  int selected = ArchiveData::GetInstance().GetLocalArchiveData(kSelectedWeaponKey, 1);
  // A saved id outside 1 to 23 selects weapon 1; 24 and 0 both do.
  if (selected > kLastWeaponId || selected < 1) {
    selected = 1;
  }
  _currentIndex = selected;
  // A flash still active from an earlier visit must not show when the page opens.
  SetShown(burstParticleEffect, false);
  _currentItem = nullptr;
  if (WeaponManager::Instance &&
      static_cast<std::size_t>(selected) <= WeaponManager::Instance->weapons.size()) {
    // Ids count from 1 and the list from 0, so id 7 is weapons[6]. The pointer is borrowed from
    // that vector and holds only while the vector keeps its elements in place.
    _currentItem = &WeaponManager::Instance->weapons[static_cast<std::size_t>(selected - 1)];
  }
  if (_currentItem == nullptr) {
    return;
  }
  SetText(weaponNameText, _currentItem->displayName);
  Show3DModel();
  JudgeWeaponAttributesMax(kWeaponAttributeNames[0], true);
}

void WeaponUpgradeManagerPanel::Show3DModel() {
  for (const platform::Ref<platform::GameObject>& model : weapons) {
    if (!model) {
      continue;
    }
    // Model and weapon are matched by name alone, so renaming either one hides the model.
    const bool mine = _currentItem && model->Name() == _currentItem->displayName;
    model->SetActive(mine);
    if (mine) {
      // glm takes w first, so this is the identity rotation.
      model->transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
  }
}

// Pass false for isUpdateInfo to keep the "+step" preview that SelectAttribute has put into
// numText; UpdateInfoPlane would overwrite it with the plain value.
void WeaponUpgradeManagerPanel::JudgeWeaponAttributesMax(std::string_view attributeName,
                                                         bool isUpdateInfo) {
  if (_currentItem == nullptr) {
    return;
  }
  SetShown(cashBuyBtn, true);
  SetShown(goldBuyBtn, true);
  if (IsAtMaximum(*_currentItem, attributeName)) {
    SetShown(cashBuyBtn, false);
    SetShown(goldBuyBtn, false);
  } else {
    ArchiveData& archive = ArchiveData::GetInstance();
    SetText(goldText,
            std::to_string(archive.GetWeaponUpgradeGold(_currentItem->id, attributeName)));
    SetText(priceText,
            std::to_string(archive.GetWeaponUpgradeMoney(_currentItem->id, attributeName)));
  }
  if (isUpdateInfo) {
    UpdateInfoPlane();
  }
}

// Rebuilds the texts and bars of the four attributes from the store. A value of 45 with a maximum
// of 60 gives bar 0.75 and the texts "45" and "/60"; a full bar gives an empty number and "MAX". A
// maximum of 0 gives an empty bar instead of a division by zero.
void WeaponUpgradeManagerPanel::UpdateInfoPlane() {
  if (_currentItem == nullptr) {
    return;
  }
  for (std::size_t i = 0; i < kWeaponAttributeNames.size(); ++i) {
    const std::string_view name = kWeaponAttributeNames[i];
    const float value = ArchiveData::GetInstance().GetWeaponAttributeNum(_currentItem->id, name);
    const float maximum = _currentItem->MaximumValue(name);
    // A bar runs from 0 to 1, so the read-back is clamped.
    bar[i] = maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
    if (bar[i] >= 1.0f) {
      numText[i].clear();
      totalText[i] = kMaxText;
    } else {
      numText[i] = PlainNumber(value);
      totalText[i] = "/" + PlainNumber(maximum);
    }
  }
  ShowTexts();
}

void WeaponUpgradeManagerPanel::ShowTexts() {
  for (std::size_t i = 0; i < 4; ++i) {
    if (numTextWidget[i]) {
      numTextWidget[i]->text = numText[i];
      numTextWidget[i]->color = bar[i] >= 1.0f || static_cast<int>(i) == pressType
                                    ? platform::Color::red
                                    : platform::Color::white;
    }
    if (totalTextWidget[i]) {
      totalTextWidget[i]->text = totalText[i];
    }
    if (barWidget[i]) {
      barWidget[i]->SetFillAmount(bar[i]);
    }
  }
}

void WeaponUpgradeManagerPanel::ShowHighlight() {
  for (int i = 0; i < 4; ++i) {
    SetShown(selectedImg[i], i == pressType);
  }
}

// The number texts are all rewritten, not just the chosen one, so the preview of the attribute
// selected before disappears. With a value of 10 and a step of 2 the chosen one reads "10+2". Bars
// and maximum texts stay as UpdateInfoPlane last left them.
void WeaponUpgradeManagerPanel::SelectAttribute(int attribute) {
  pressType = attribute;
  ShowHighlight();
  if (_currentItem == nullptr) {
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string_view name = kWeaponAttributeNames[static_cast<std::size_t>(i)];
    const float value = ArchiveData::GetInstance().GetWeaponAttributeNum(_currentItem->id, name);
    numText[i] = PlainNumber(value);
    if (i == attribute) {
      numText[i] += "+" + PlainNumber(Step(*_currentItem, name));
    }
  }
  JudgeWeaponAttributesMax(AttributeOf(attribute), false);
  ShowTexts();
}

// Refuses silently without an owned weapon, and with a tip when the balance is too low. Nothing is
// written to the store before both checks have passed.
bool WeaponUpgradeManagerPanel::OnClickBuyGunBtn(SignInGiftType type) {
  if (_currentItem == nullptr || !_currentItem->owned) {
    return false;
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  const int id = _currentItem->id;
  const std::string_view attribute = AttributeOf(pressType);
  const int cashPrice = archive.GetWeaponUpgradeMoney(id, attribute);
  const int goldPrice = archive.GetWeaponUpgradeGold(id, attribute);
  // A type other than Cash or Gold is never affordable, so the else branch of the payment below
  // can only mean Cash.
  const bool affordable = (type == SignInGiftType::Cash && archive.GetPlayerMoney() >= cashPrice) ||
                          (type == SignInGiftType::Gold && archive.GetPlayerGold() >= goldPrice);
  if (!affordable) {
    if (Tips::instance) {
      Tips::instance->ShowTips(kNotEnoughText, kTipSeconds);
    }
    return false;
  }
  // The last step is cut to fit: 58 plus 5 with a maximum of 60 stores 60, which IsAtMaximum then
  // recognises.
  const float maximum = _currentItem->MaximumValue(attribute);
  const float value = std::min(
      archive.GetWeaponAttributeNum(id, attribute) + Step(*_currentItem, attribute), maximum);
  // Only the price in the currency paid goes up, by a fixed amount; the price in the other
  // currency stays.
  if (type == SignInGiftType::Gold) {
    archive.UseGold(goldPrice);
    archive.SetWeaponUpgradeGold(id, attribute, goldPrice + GameConfig::g_upgradeBase);
  } else {
    archive.UseMoney(cashPrice);
    archive.SetWeaponUpgradeMoney(id, attribute, cashPrice + GameConfig::upgradeBase);
  }
  archive.SetWeaponUpgradeTimes(id, attribute, archive.GetWeaponUpgradeTimes(id, attribute) + 1);
  archive.SetWeaponAttributeNum(id, attribute, value);
  // Must follow the writes above, since it reads the new value and price back from the store, and
  // hides the buy buttons if the maximum is now reached.
  JudgeWeaponAttributesMax(attribute, true);
  ShowBurstParticle();
  if (MainMenuManager::Instance) {
    MainMenuManager::Instance->UpdateText();
  }
  return true;
}

void WeaponUpgradeManagerPanel::_BackToWeaponShop() {
  MusicController::PlayButtonSound();
  SetShown(weaponShopPanel, true);
  gameObject().SetActive(false);
}

// The cash button answers for both, because JudgeWeaponAttributesMax switches the two together.
// Without a cash button the answer is false.
bool WeaponUpgradeManagerPanel::BuyButtonsShown() const {
  return cashBuyBtn && cashBuyBtn->ActiveSelf();
}

void WeaponUpgradeManagerPanel::ShowBurstParticle() {
  if (!burstParticleEffect) {
    LogDropped(*this, "ShowBurstParticle", "no burstParticleEffect");
    return;
  }
  burstParticleEffect->SetActive(true);
  // The callback holds its own reference to the effect rather than the panel, and tests it again
  // because the object may be gone when the delay ends.
  DelayTimeCallBack(kBurstSeconds, [effect = burstParticleEffect] {
    if (effect) {
      effect->SetActive(false);
    }
  });
}
