/*
 * Grants a reward and presents it in the same call: the save or the weapon catalogue is changed
 * while the dialog is being filled, not when the player closes it. ShowRecievedPlane picks the
 * icon, name and amount by gift kind, and finally has the menu redraw its counters. The goto-panel
 * value in the save links opening and closing: it decides whether the weapon model is hidden and
 * shown again, and whether closing leads back to the main menu.
 */
#include "frontend/ReceiveRewardPlane.h"

#include "core/ArchiveData.h"
#include "core/Balance.h"
#include "core/LogDropped.h"
#include "core/weapons/WeaponItem.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/RewardDialogMenu.h"
#include "frontend/WeaponModelDisplay.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using Gift = SignInGiftType;

// Touches the object only when its own active flag differs, so an icon already in the wanted state
// is not switched again.
void SetShown(const platform::Ref<platform::Image>& image, bool shown) {
  if (image && image->gameObject().ActiveSelf() != shown) {
    image->gameObject().SetActive(shown);
  }
}

}  // namespace

void ReceiveRewardPlane::Awake() { Instance = this; }

void ReceiveRewardPlane::OnDestroy() {
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

// The empty result for Gun and Character matters to ShowRecievedPlane, which takes it to mean that
// there is no amount to show.
std::string ReceiveRewardPlane::KindName(SignInGiftType giftType) {
  switch (giftType) {
    case Gift::Gold:
      return "GOLD";
    case Gift::Grenade:
      return "GRENADE";
    case Gift::MedicalBag:
      return "MEDICAL PACKAGE";
    case Gift::Energy:
      return "ENERGY";
    case Gift::Cash:
      return "CASH";
    case Gift::Gun:
    case Gift::Character:
      break;
  }
  return {};
}

// An empty icon matches none of the six, so passing {} hides them all, as the weapon reward
// without a weapon does.
void ReceiveRewardPlane::ShowOnlyIcon(const platform::Ref<platform::Image>& icon) {
  for (const platform::Ref<platform::Image>* each :
       {&_recieveCashImg, &_recieveGunImg, &_recieveGoldImg, &_recieveEngryImg, &_recieveGrenadeImg,
        &_recieveHealthImg}) {
    SetShown(*each, icon && *each == icon);
  }
}

void ReceiveRewardPlane::ShowAmount(int num) {
  if (!_recieveNumTxt) {
    LogDropped(*this, "ShowAmount", "no _recieveNumTxt");
    return;
  }
  _recieveNumTxt->gameObject().SetActive(true);
  _recieveNumTxt->text = "x" + std::to_string(num);
}

void ReceiveRewardPlane::PopIn() {
  platform::Transform* card = _doAnimationTrans.Get();
  if (!card) {
    LogDropped(*this, "PopIn", "no _doAnimationTrans");
    return;
  }
  // Starting from zero makes the card grow from nothing at each opening, whatever scale an earlier
  // run left. It swells to kPopScale, and the completion callback then starts a second tween to 1.
  // The callback goes through a Ref because the card may be destroyed in between.
  card->SetLocalScale(glm::vec3(0.0f));
  platform::DOScale(*card, kPopScale, kPopSeconds)
      .SetEase(platform::Ease::Linear)
      .OnComplete([ref = _doAnimationTrans] {
        if (platform::Transform* settled = ref.Get()) {
          platform::DOScale(*settled, 1.0f, kSettleSeconds).SetEase(platform::Ease::Linear);
        }
      });
}

// Each call credits the reward, so callers must not add it to the save themselves, and a second
// call grants it again.
void ReceiveRewardPlane::ShowRecievedPlane(SignInGiftType giftType, int num, WeaponItem* weapon) {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int gotoPanel = archive.GetGotoPanel();
  if (gotoPanel == static_cast<int>(GameConfig::PanelName::LevelSelected) && weaponShop) {
    weaponShop->hideWeaponMode();
  }
  // Nothing in this class shows the character again; MainMenuManager::ShowPanel does that when the
  // main menu panel returns.
  if (character && character->ActiveSelf()) {
    character->SetActive(false);
  }
  SetShown(_recieveGunImg, false);
  PopIn();

  // The weapon id is recorded only for a Gun reward that has a weapon; otherwise it is 0.
  lastShown = Shown{giftType, num, giftType == Gift::Gun && weapon ? weapon->id : 0};
  const std::string name = KindName(giftType);
  switch (giftType) {
    case Gift::Gold:
      archive.SetPlayerGold(CreditedBalance(archive.GetPlayerGold(), num));
      ShowOnlyIcon(_recieveGoldImg);
      break;
    case Gift::Grenade:
      archive.SetGrenadeNum(CreditedBalance(archive.GetGrenadeNum(), num));
      ShowOnlyIcon(_recieveGrenadeImg);
      break;
    case Gift::MedicalBag:
      archive.SetHealthNum(CreditedBalance(archive.GetHealthNum(), num));
      ShowOnlyIcon(_recieveHealthImg);
      break;
    case Gift::Energy:
      archive.SetEngeryNum(CreditedBalance(archive.GetEngeryNum(), num));
      ShowOnlyIcon(_recieveEngryImg);
      break;
    case Gift::Cash:
      archive.SetPlayerMoney(CreditedBalance(archive.GetPlayerMoney(), num));
      ShowOnlyIcon(_recieveCashImg);
      break;
    case Gift::Gun:
      if (_recieveNumTxt) {
        _recieveNumTxt->gameObject().SetActive(false);
      }
      // A weapon reward without a weapon still opens the dialog, with a substitute name and no
      // icon, and grants nothing.
      if (!weapon) {
        if (_recieveNameTxt) {
          _recieveNameTxt->text = kUnknownWeaponText;
        }
        ShowOnlyIcon({});
        GetEngine().GetLog().Warning("Reward dialog: a weapon reward came without a weapon");
        break;
      }
      if (_recieveNameTxt) {
        _recieveNameTxt->text = weapon->displayName;
      }
      if (_recieveGunImg) {
        _recieveGunImg->SetSprite(weapon->whiteGunSprite);
      }
      ShowOnlyIcon(_recieveGunImg);
      // Ownership is set before Save2File so that the saved catalogue already includes it. Without
      // a catalogue the flag changes in memory only, and the log says so.
      weapon->owned = true;
      if (WeaponManager* catalogue = WeaponManager::Instance.Get()) {
        catalogue->Save2File(true);
      } else {
        GetEngine().GetLog().Warning("Reward dialog: no weapon catalogue to save weapon " +
                                     std::to_string(weapon->id) + " to");
      }
      break;
    case Gift::Character:
      break;
  }
  // Only the five countable kinds have a name here. Cash with num 1000 shows "x1000" beside
  // "CASH", while a gun has already set its own name and hidden the amount.
  if (!name.empty()) {
    ShowAmount(num);
    if (_recieveNameTxt) {
      _recieveNameTxt->text = name;
    }
    GetEngine().GetLog().Info("Reward dialog: " + name + " x" + std::to_string(num));
  } else if (giftType == Gift::Gun && weapon) {
    GetEngine().GetLog().Info("Reward dialog: " + weapon->displayName);
  }
  // Comes after the switch so that the header counters read the balances already credited.
  if (menu) {
    menu->UpdateText();
  }
}

// DailyRewared and MainMenu go back through the menu, and LevelSelected brings back the weapon
// model hidden on opening. With another value the dialog just closes and what lies beneath stays
// as it was.
void ReceiveRewardPlane::OnClickedCloseRecievedBtn() {
  using Panel = GameConfig::PanelName;
  const int gotoPanel = ArchiveData::GetInstance().GetGotoPanel();
  if (gotoPanel == static_cast<int>(Panel::DailyRewared) ||
      gotoPanel == static_cast<int>(Panel::MainMenu)) {
    if (menu) {
      menu->_BackToMainMenu();
    }
  }
  if (gotoPanel == static_cast<int>(Panel::LevelSelected) && weaponShop) {
    weaponShop->showWeaponMode();
  }
  gameObject().SetActive(false);
}
