#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

struct WeaponItem;

// The upgrade page of the weapon shop: raises one attribute of the weapon stored under
// "SELECTEDWEAPONFORUPGRADE" a step at a time for cash or gold. All upgrade data lives in the
// save store; the panel holds only the selection. Widget references may be left empty.
class WeaponUpgradeManagerPanel : public platform::Component {
 public:
  static constexpr std::string_view kSelectedWeaponKey = "SELECTEDWEAPONFORUPGRADE";
  static constexpr const char* kNotEnoughText = "Not Enough Money/Gold";
  static constexpr float kTipSeconds = 3.0f;
  static constexpr const char* kMaxText = "MAX";

  // Scene references.
  platform::Ref<platform::GameObject> weaponShopPanel;
  platform::Ref<platform::Text> weaponNameText;
  platform::Ref<platform::GameObject> cashBuyBtn;
  // The short flash shown for kBurstSeconds after a change.
  platform::Ref<platform::GameObject> burstParticleEffect;
  static constexpr float kBurstSeconds = 0.28f;
  platform::Ref<platform::GameObject> goldBuyBtn;
  platform::Ref<platform::Text> priceText;
  platform::Ref<platform::Text> goldText;
  // The 3D display models, each named after its weapon's displayName.
  std::vector<platform::Ref<platform::GameObject>> weapons;

  int _currentIndex = 1;
  WeaponItem* _currentItem = nullptr;
  int pressType = 0;
  // The four number texts and maximum texts as last drawn, and the bars, in attribute order.
  std::string numText[4];
  std::string totalText[4];
  float bar[4] = {};
  // Optional widgets that show them: the number and maximum texts and the bar of each
  // attribute.
  platform::Ref<platform::Text> numTextWidget[4];
  platform::Ref<platform::Text> totalTextWidget[4];
  platform::Ref<platform::Image> barWidget[4];
  // The highlights of the four attributes (damageSelectedImg and the others); the selected
  // one shows.
  platform::Ref<platform::GameObject> selectedImg[4];

  void OnEnable() override;
  void OnDisable() override;

  void _clickDamageButton() { SelectAttribute(0); }
  void _clickFireRateButton() { SelectAttribute(1); }
  void _clickAccuracyButton() { SelectAttribute(2); }
  void _clickCapacityButton() { SelectAttribute(3); }
  void _cashBuyButton() { OnClickBuyGunBtn(SignInGiftType::Cash); }
  void _goldBuyButton() { OnClickBuyGunBtn(SignInGiftType::Gold); }
  void _BackToWeaponShop();

  // Shows the buy buttons and prices of attributeName, or hides the buttons at its maximum.
  void JudgeWeaponAttributesMax(std::string_view attributeName, bool isUpdateInfo);
  void UpdateInfoPlane();
  // Shows the model named after the weapon on show, turned back to its rest, and hides the
  // others.
  void Show3DModel();
  // Buys one step of the selected attribute; true when it was bought.
  bool OnClickBuyGunBtn(SignInGiftType type);
  // Copies the texts above into their widgets; red marks the selected or maxed number.
  void ShowTexts();
  void SelectAttribute(int attribute);
  // Shows the highlight of pressType and hides the others.
  void ShowHighlight();

  // What one upgrade adds to attribute for item.
  void ShowBurstParticle();

  [[nodiscard]] static float Step(const WeaponItem& item, std::string_view attribute);
  // Whether the stored value of attribute is at its maximum (never for an unknown name).
  [[nodiscard]] static bool IsAtMaximum(const WeaponItem& item, std::string_view attribute);
  // Plain decimal form of a value: 1200, 10.25.
  [[nodiscard]] static std::string PlainNumber(float value);
  [[nodiscard]] bool BuyButtonsShown() const;
};
