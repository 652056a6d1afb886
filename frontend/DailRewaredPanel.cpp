/*
 * Runs the daily bonus calendar, whose progress lives in the save store: NEXTDAY names the day to
 * collect next, one key per day holds its state, and the play date marks when the current wait
 * began. Awake seeds these on first use and gathers the day cells. A press on the collect button
 * first lets CheckDay open a day that has come due, then grants it and moves the calendar on. Each
 * cell works out its own received mark from NEXTDAY when enabled.
 */
#include "frontend/DailRewaredPanel.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/ArchiveData.h"
#include "core/GameUtility.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "platform/base/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/WidgetRefs.h"

// Only a Gun prize with a weapon id needs the catalogue. Ids count from 1, so id 5 is weapons[4];
// an id outside the list logs a warning and leaves _rewardWeaponItem as it was.
void DailRewaredItem::Awake() {
  _selectedImg = GameUtility::FindDeepChild(gameObject(), kReceiveName);
  if (giftType != SignInGiftType::Gun || rewardWeaponId == 0) {
    return;
  }
  WeaponManager* catalogue = WeaponManager::Instance.Get();
  if (catalogue && rewardWeaponId >= 1 &&
      rewardWeaponId <= static_cast<int>(catalogue->weapons.size())) {
    _rewardWeaponItem = &catalogue->weapons[static_cast<std::size_t>(rewardWeaponId - 1)];
  } else {
    GetEngine().GetLog().Warning("Daily bonus: day " + std::to_string(itemIndex) +
                                 " names weapon " + std::to_string(rewardWeaponId) +
                                 ", which the catalogue does not hold");
  }
}

void DailRewaredItem::OnEnable() { SetReceivee(); }

void DailRewaredItem::SetReceivee() {
  if (_selectedImg) {
    const int next =
        ArchiveData::GetInstance().GetLocalArchiveData(DailRewaredPanel::kNextDayKey, 1);
    // With NEXTDAY at 3, cells 1 and 2 are marked and cell 3 is not.
    _selectedImg->SetActive(itemIndex < next);
  }
}

// Day 3 gives "DAY03". The buffer has room for four digits after the prefix.
std::string DailRewaredPanel::DayKey(int day) {
  char key[8];
  std::snprintf(key, sizeof key, "DAY%02d", day);
  return key;
}

void DailRewaredPanel::Awake() {
  ArchiveData& archive = ArchiveData::GetInstance();
  // Runs once per save, since the flag is set at once. Day 1 starts out opened, so the first bonus
  // needs no waiting.
  if (archive.GetLocalArchiveData(kFirstTimeRewardKey, 0) == 0) {
    archive.SetLocalArchiveData(kFirstTimeRewardKey, 1);
    archive.SetLocalArchiveData(kNextDayKey, 1);
    archive.SetLocalArchiveData(DayKey(1), kOpened);
  }
  _itemParent = GameUtility::FindDeepChild(gameObject(), kItemParentName);
  _dailRewaredItemList.clear();
  if (_itemParent) {
    // The list is indexed by day minus 1, so the cells must stand under their parent in day order.
    // Children without a DailRewaredItem are skipped and take no place.
    for (platform::GameObject* cell : _itemParent->Children()) {
      if (auto* item = cell->GetComponent<DailRewaredItem>()) {
        _dailRewaredItemList.emplace_back(*item);
      }
    }
  }
  SetButtons();
}

void DailRewaredPanel::OnEnable() {
  SetButtons();
  SetShown(RewardPanel, false);
}

// The menu decides first whether a bonus is due. If none is due and no play date is stored either,
// both buttons keep their state.
void DailRewaredPanel::SetButtons() {
  const MainMenuManager* menu = MainMenuManager::Instance.Get();
  if (menu && menu->IsShowDailyPanel()) {
    SetShown(colletBtn, true);
    SetShown(closeBtn, false);
  } else if (GetEngine().GetStore().HasKey(MainMenuManager::kPlayDateKey)) {
    SetShown(colletBtn, false);
    SetShown(closeBtn, true);
  }
}

// Opens at most one day per call and restarts the wait from now, so five days away still open a
// single day. NEXTDAY moves only on collection; a day left uncollected is opened again, not
// skipped.
void DailRewaredPanel::CheckDay() {
  platform::Engine& engine = GetEngine();
  ArchiveData& archive = ArchiveData::GetInstance();
  const platform::DateTime now = engine.GetClock().Now();
  if (!engine.GetStore().HasKey(MainMenuManager::kPlayDateKey)) {
    WritePlayDate(now.ToString());
    return;
  }
  const std::string stored =
      archive.GetLocalArchiveData(MainMenuManager::kPlayDateKey, std::string_view{});
  const std::optional<platform::DateTime> playDate = platform::DateTime::Parse(stored);
  if (!playDate) {
    // An unreadable date restarts the wait from now rather than blocking the calendar.
    engine.GetLog().Warning("Stored " + std::string(MainMenuManager::kPlayDateKey) + " \"" +
                            stored + "\" is not a date and time; the day starts again now");
    WritePlayDate(now.ToString());
    return;
  }
  // Counts whole periods of elapsed time, not changes of date: 1.9 periods count as 1. A clock set
  // back gives 0 or less, and the check below then changes nothing.
  const std::int64_t days =
      (now.ToSeconds() - playDate->ToSeconds()) / MainMenuManager::kSecondsPerDay;
  if (days <= 0 || archive.GetLocalArchiveData(MainMenuManager::kSignInOverKey, 0) == 1) {
    return;
  }
  // A missing NEXTDAY reads as 0 here, and any value outside 1 to kDays ends the calendar.
  const int next = archive.GetLocalArchiveData(kNextDayKey, 0);
  if (next >= 1 && next <= kDays) {
    archive.SetLocalArchiveData(DayKey(next), kOpened);
  } else {
    archive.SetLocalArchiveData(MainMenuManager::kSignInOverKey, 1);
  }
  WritePlayDate(now.ToString());
}

void DailRewaredPanel::WritePlayDate(const std::string& now) {
  updatedDate = now;
  ArchiveData::GetInstance().SetLocalArchiveData(MainMenuManager::kPlayDateKey,
                                                 std::string_view{now});
}

void DailRewaredPanel::_ReceiveDailyRewardButton() {
  // Has to come before the reads below, so that a day falling due right now is already open when
  // its state is tested.
  CheckDay();
  ArchiveData& archive = ArchiveData::GetInstance();
  const int next = archive.GetLocalArchiveData(kNextDayKey, 1);
  if (next == kEndedDay || next < 1 || next > static_cast<int>(_dailRewaredItemList.size())) {
    return;
  }
  // Only a day the check opened is granted: a second press on the same day, or after the clock
  // went back, would otherwise grant cell "NEXTDAY" again without moving the calendar on.
  if (archive.GetLocalArchiveData(DayKey(next), 0) != kOpened) {
    GetEngine().GetLog().Info("Daily bonus: day " + std::to_string(next) +
                              " is not open yet; nothing is granted");
    ShowWaitingButtons();
    return;
  }
  MusicController::PlayBonusSound();
  if (const DailRewaredItem* cell =
          _dailRewaredItemList[static_cast<std::size_t>(next - 1)].Get()) {
    SetDailyRewaredItemContent(cell->giftType, cell->rewardNum, cell->_rewardWeaponItem);
  }
  // The day granted is the day marked collected, so the two can never part.
  archive.SetLocalArchiveData(DayKey(next), kCollected);
  // The following day is only named here, not opened; that waits for CheckDay. After the last day
  // the day keys are cleared and both end marks set, so later presses stop at the range test above
  // and CheckDay opens nothing more.
  if (next < kDays) {
    archive.SetLocalArchiveData(kNextDayKey, next + 1);
  } else {
    for (int reset = 1; reset <= kDays; ++reset) {
      archive.SetLocalArchiveData(DayKey(reset), 0);
    }
    archive.SetLocalArchiveData(kNextDayKey, kEndedDay);
    archive.SetLocalArchiveData(MainMenuManager::kSignInOverKey, 1);
  }
  ShowWaitingButtons();
}

void DailRewaredPanel::ShowWaitingButtons() {
  SetShown(colletBtn, false);
  SetShown(closeBtn, true);
}

// weapon may be null, as it is for a prize that is not a gun. Without a live dialog, only
// RewardPanel is shown.
void DailRewaredPanel::SetDailyRewaredItemContent(SignInGiftType giftType, int num,
                                                  WeaponItem* weapon) {
  SetShown(RewardPanel, true);
  if (ReceiveRewardPlane* dialog = ReceiveRewardPlane::Instance.Get()) {
    dialog->ShowRecievedPlane(giftType, num, weapon);
  }
}
