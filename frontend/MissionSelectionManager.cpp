/*
 * Fills the briefing from the save and turns its buttons into purchases or a mission start. Awake
 * picks the level to brief, while OnEnable rereads the equipped weapons and the stock each time
 * the screen opens. Starting and buying both check the balance first, write the save, and then
 * refresh the menu's header counters if a menu controller exists. Stock and balances are read from
 * ArchiveData at each use, so a change to the save needs UpdateText or RefreshHeader to become
 * visible.
 */
#include "frontend/MissionSelectionManager.h"

#include <algorithm>
#include <string>

#include "core/ArchiveData.h"
#include "core/Balance.h"
#include "core/GameConfig.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/Tips.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRefs.h"

namespace {

// Weapon indices in the save count from 1, so index 3 reads weapons[2]. Index 0, an index past the
// catalogue or a missing catalogue leaves the current picture in place.
void ShowIcon(const platform::Ref<platform::Image>& image, int weaponIndex) {
  WeaponManager* catalogue = WeaponManager::Instance.Get();
  if (!image || !catalogue || weaponIndex < 1 ||
      static_cast<std::size_t>(weaponIndex) > catalogue->weapons.size()) {
    return;
  }
  image->SetSprite(catalogue->weapons[static_cast<std::size_t>(weaponIndex - 1)].whiteGunSprite);
}

void RefreshHeader() {
  if (MainMenuManager* menu = MainMenuManager::Instance.Get()) {
    menu->UpdateText();
  }
}

}  // namespace

void MissionSelectionManager::Awake() {
  Instance = this;
  ArchiveData& archive = ArchiveData::GetInstance();
  // A save from before the campaign stopped at its last level may hold one past it.
  // The briefing holds one entry of objectives per level.
  const int unlocked =
      objectives.empty() ? archive.GetUnlockLevel()
                         : std::min(archive.GetUnlockLevel(), static_cast<int>(objectives.size()));
  // With objectives for 10 levels, a saved unlock level of 11 is briefed as 10; without objectives
  // the saved value is used as it is.
  InitMissions(unlocked);
  archive.SetLastSelectedLevel(unlocked);
}

void MissionSelectionManager::OnEnable() {
  InitWeapons();
  UpdateText();
}

// A start stopped by the screen closing leaves the button free again.
void MissionSelectionManager::OnDisable() { starting_ = false; }

void MissionSelectionManager::OnDestroy() {
  // Clears the reference only while it still points here, so a briefing that has since taken it
  // over stays reachable.
  if (Instance.Get() == this) {
    Instance = nullptr;
  }
}

void MissionSelectionManager::InitMissions(int index) {
  current_level = index;
  SetText(missionNumberText, "Mission " + std::to_string(index));
  SetText(firstObjectiveText, std::string(kFirstObjective));
  // The lower bound is tested before the cast, since 0 - 1 would otherwise wrap to a huge
  // position. For a level outside the list, lines two and three keep their former text.
  if (index >= 1 && static_cast<std::size_t>(index) <= objectives.size()) {
    const Objectives& lines = objectives[static_cast<std::size_t>(index - 1)];
    SetText(secondObjectiveText, lines.second);
    SetText(thirdObjectiveText, lines.third);
  }
}

void MissionSelectionManager::InitWeapons() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  ShowIcon(primaryWeapons, archive.GetFirstWeaponIndex());
  ShowIcon(secondaryWeapons, archive.GetSecondWeaponIndex());
}

void MissionSelectionManager::UpdateText() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  SetText(grenadeAmountText, std::string(kOwnPrefix) + std::to_string(archive.GetGrenadeNum()));
  SetText(healthKitAmountText, std::string(kOwnPrefix) + std::to_string(archive.GetHealthNum()));
}

void MissionSelectionManager::ShowPanel(const platform::Ref<platform::GameObject>& panelToShow) {
  SetShown(weaponShopPanel, false);
  SetShown(weaponUpgradePanel, false);
  SetShown(loadingPanel, false);
  SetShown(panelToShow, true);
}

void MissionSelectionManager::_StartButton() {
  // Taps while the start plays are the same press: they neither spend nor start again.
  if (starting_) {
    return;
  }
  MusicController::PlayButtonSound();
  ArchiveData& archive = ArchiveData::GetInstance();
  // Exactly kEnergyCost is enough: 5 energy starts and leaves 0, while 4 only shows the tip. A
  // refused press leaves starting_ false, so the button works again at once.
  if (archive.GetEngeryNum() < kEnergyCost) {
    if (Tips* tips = Tips::instance.Get()) {
      tips->ShowTips(std::string(kNotEnoughEnergy), kTipSeconds);
    }
    return;
  }
  archive.SetEngeryNum(archive.GetEngeryNum() - kEnergyCost);
  // Set before the routine begins, so a second tap during the energy animation cannot spend
  // another 5.
  starting_ = true;
  RefreshHeader();
  StartRoutine(LoadLoadingPanel());
}

platform::Routine MissionSelectionManager::LoadLoadingPanel() {
  SetShown(energyAnim, true);
  co_await platform::WaitForSeconds(kEnergyAnimSeconds);
  SetShown(energyAnim, false);
  ShowPanel(loadingPanel);
  time = GetEngine().GetTime().realtimeSinceStartup;
  co_await platform::WaitForSecondsRealtime(kLoadingSeconds -
                                            (GetEngine().GetTime().realtimeSinceStartup - time));
}

void MissionSelectionManager::_BuyGrenadeButton() {
  BuyConsumable([] { return ArchiveData::GetInstance().GetGrenadeNum(); },
                [](int n) { ArchiveData::GetInstance().SetGrenadeNum(n); });
}

void MissionSelectionManager::_BuyHealthKitButton() {
  BuyConsumable([] { return ArchiveData::GetInstance().GetHealthNum(); },
                [](int n) { ArchiveData::GetInstance().SetHealthNum(n); });
}

// Both purchases share this path and differ only in the stock accessors, which are lambdas without
// captures so that they convert to plain function pointers. Exactly 100 gold is enough; with less,
// the gold shop opens and neither gold nor stock changes.
void MissionSelectionManager::BuyConsumable(int (*read)(), void (*write)(int)) {
  MusicController::PlayButtonSound();
  ArchiveData& archive = ArchiveData::GetInstance();
  if (archive.GetPlayerGold() < kConsumablePrice) {
    if (MainMenuManager* menu = MainMenuManager::Instance.Get()) {
      menu->_GoldShopButton();
    }
    return;
  }
  archive.UseGold(kConsumablePrice);
  write(CreditedBalance(read(), kConsumableAmount));
  RefreshHeader();
  UpdateText();
}

void MissionSelectionManager::_WeaponShopButton() {
  MusicController::PlayButtonSound();
  ShowPanel(weaponShopPanel);
  // ReceiveRewardPlane compares this value with LevelSelected to decide whether to hide the weapon
  // model behind the reward dialog and bring it back on closing.
  ArchiveData::GetInstance().SetGotoPanel(static_cast<int>(GameConfig::PanelName::LevelSelected));
}
