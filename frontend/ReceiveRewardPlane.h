#pragma once

#include <optional>
#include <string>

#include "core/GameConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

struct WeaponItem;
class RewardDialogMenu;
class WeaponModelDisplay;

// The one dialog through which every reward outside the missions reaches the player: showing
// it displays the reward with a pop-in and credits it to the player's store at once, each
// kind exactly once per show; closing it returns to where the player came from, as the
// goto-panel value ("GotoPanel") records. Callers activate the dialog's object first.
//
// What each kind shows and credits:
//   Gold        "x<num>", "GOLD", the gold icon; gold + num.
//   Grenade     "x<num>", "GRENADE", the grenade icon; grenades + num.
//   MedicalBag  "x<num>", "MEDICAL PACKAGE", the health icon; health kits + num.
//   Gun         no amount, the weapon's name and icon; the weapon owned and the ownership saved
//               (without a weapon: "UnKnow Error", no icon, nothing credited).
//   Energy      "x<num>", "ENERGY", the energy icon; energy + num.
//   Cash        "x<num>", "CASH", the cash icon; cash + num.
//   Character and any other value: texts unchanged, only the gun icon hidden, nothing credited.
// Counters saturate at the store's bounds (never below 0).
// ReceiveRewardPlane keeps the design's own name: see docs/glossary.md.
class ReceiveRewardPlane : public platform::Component {
 public:
  // The pop-in: the card grows from 0 to kPopScale over kPopSeconds, then settles at 1 over
  // kSettleSeconds, both linear.
  static constexpr float kPopScale = 1.5f;
  static constexpr float kPopSeconds = 0.5f;
  static constexpr float kSettleSeconds = 0.1f;
  static constexpr const char* kUnknownWeaponText = "UnKnow Error";

  // The dialog created last, while it lives.
  static inline platform::Ref<ReceiveRewardPlane> Instance;

  // Scene references.
  platform::Ref<platform::GameObject> character;
  platform::Ref<platform::Transform> _doAnimationTrans;
  platform::Ref<platform::Text> _recieveNumTxt;
  platform::Ref<platform::Text> _recieveNameTxt;
  platform::Ref<platform::Image> _recieveCashImg;
  platform::Ref<platform::Image> _recieveGunImg;
  platform::Ref<platform::Image> _recieveGoldImg;
  platform::Ref<platform::Image> _recieveEngryImg;
  platform::Ref<platform::Image> _recieveGrenadeImg;
  platform::Ref<platform::Image> _recieveHealthImg;
  // The weapon shop's controller, whose models the dialog hides over a shop opened from the
  // briefing; empty when the scene has none.
  platform::Ref<WeaponModelDisplay> weaponShop;
  // The menu controller whose header the dialog refreshes and to whose main menu it returns;
  // empty when the scene has none.
  platform::Ref<RewardDialogMenu> menu;

  // What was shown last, for the console and the log.
  struct Shown {
    SignInGiftType giftType = SignInGiftType::Gold;
    int num = 0;
    int weaponId = 0;  // Gun only; 0 without a weapon
  };
  std::optional<Shown> lastShown;

  void Awake() override;
  void OnDestroy() override;

  // Shows the reward and credits it (table above); weapon is used by Gun only.
  void ShowRecievedPlane(SignInGiftType giftType, int num, WeaponItem* weapon = nullptr);
  // The close control: back to the main menu when the dialog was opened from it (goto-panel
  // MainMenu or DailyRewared), the shop's models again over the briefing (LevelSelected), then
  // the dialog away.
  void OnClickedCloseRecievedBtn();

  // The reward kind's name in the dialog ("CASH"), or empty for a kind with none.
  [[nodiscard]] static std::string KindName(SignInGiftType giftType);

 private:
  // Shows exactly icon among the six kind icons (none when icon is empty).
  void ShowOnlyIcon(const platform::Ref<platform::Image>& icon);
  void ShowAmount(int num);
  void PopIn();
};
