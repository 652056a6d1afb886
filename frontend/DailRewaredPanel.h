#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class GameObject;
}  // namespace platform

struct WeaponItem;

// One day cell of the sign-in calendar: its reward and its collected mark.
// DailRewaredItem keeps the design's own name: see docs/glossary.md.
class DailRewaredItem : public platform::Component {
 public:
  static constexpr std::string_view kReceiveName = "Receive";

  platform::Ref<platform::GameObject> _selectedImg;
  int itemIndex = -1;
  SignInGiftType giftType = SignInGiftType::Cash;
  int rewardNum = 0;
  WeaponItem* _rewardWeaponItem = nullptr;
  // The catalogue id of a Gun reward (0: none). The record is looked up when the cell is
  // created, so the cell points into the catalogue the running game holds.
  int rewardWeaponId = 0;

  void Awake() override;
  void OnEnable() override;

  // Shows the mark exactly when this day lies before "NEXTDAY".
  void SetReceivee();
};

// The sign-in calendar: fourteen cells collected one per new day, in order. A day is due 24
// hours after the last collection; days skipped are not lost, the next collection takes the
// next cell. After day 14 the calendar ends for good.
// DailRewaredPanel keeps the design's own name: see docs/glossary.md.
class DailRewaredPanel : public platform::Component {
 public:
  static constexpr std::string_view kFirstTimeRewardKey = "FIRSTTIMEREWARD";
  static constexpr std::string_view kNextDayKey = "NEXTDAY";
  static constexpr std::string_view kItemParentName = "ItemParent";
  static constexpr int kDays = 14;
  // "NEXTDAY" once the calendar has ended.
  static constexpr int kEndedDay = kDays + 1;
  static constexpr int kOpened = 1;
  static constexpr int kCollected = -1;

  platform::Ref<platform::GameObject> _itemParent;
  platform::Ref<platform::GameObject> RewardPanel;
  platform::Ref<platform::GameObject> colletBtn;
  platform::Ref<platform::GameObject> closeBtn;
  std::vector<platform::Ref<DailRewaredItem>> _dailRewaredItemList;
  std::string updatedDate;

  void Awake() override;
  void OnEnable() override;

  // Opens the next day when one or more whole days passed since "PLAYDATE".
  void CheckDay();
  // Grants cell "NEXTDAY" when the day check has opened that day, marks it collected and moves
  // the calendar on; then only the close button shows. Without an open day nothing is granted.
  void _ReceiveDailyRewardButton();
  // Shows RewardPanel and the reward dialog with the reward, which credits it.
  void SetDailyRewaredItemContent(SignInGiftType giftType, int num, WeaponItem* weapon);

  // "DAY01" to "DAY14".
  [[nodiscard]] static std::string DayKey(int day);

 private:
  // Steps 1 to 3 of the button rule (RewardPanel is left to the caller).
  void SetButtons();
  // The buttons of a calendar with no day to collect: close only.
  void ShowWaitingButtons();
  void WritePlayDate(const std::string& now);
};
