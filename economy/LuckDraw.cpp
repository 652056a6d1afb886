/*
 * Runs a prize wheel whose result is drawn by weight before the highlight speeds up, so the walk
 * only shows a decision already made. A button press reaches OnClickStartLuckDrawBtn, which
 * settles the cost and calls StartLuckDraw; Walk then moves the highlight frame by frame until it
 * stops on the drawn tile. That tile blinks and passes its prize through onPrize from tile to
 * wheel to panel, and the panel opens the reward dialog. The panel must have set its callbacks on
 * the wheel by then, or the prize goes nowhere.
 */
#include "economy/LuckDraw.h"

#include <algorithm>

#include "core/ArchiveData.h"
#include "core/LogDropped.h"
#include "core/MusicController.h"
#include "core/weapons/WeaponItem.h"
#include "economy/PanelInput.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/Tips.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "services/AdPlacements.h"

// A gun tile with no weapon attached stays in the draw. The weight total and the pick loop both
// use this test and must agree, or the random number could lie beyond the weights the loop adds
// up.
bool LuckDrawItem::IsLeftOut() const {
  return giftType == SignInGiftType::Gun && _rewardWeaponItem != nullptr &&
         _rewardWeaponItem->owned;
}

void LuckDrawItem::SetIsSelected(bool isSelected, bool isLuckDrawReslutChoose, bool isPlayAudio) {
  _isLuckDrawReslutChoose = isLuckDrawReslutChoose;
  selected = isSelected;
  if (_selectedImg) {
    _selectedImg->SetActive(isSelected);
  }
  if (isSelected && isPlayAudio && onSound) {
    onSound(false);
  }
  if (isLuckDrawReslutChoose) {
    // Refilled before the routine starts, because a finished blink leaves the counter at 0.
    _blingBlingTimes = kBlinkSteps;
    StartRoutine(SetBlingBling());
  }
}

// Six waits of 0.2 s put the prize 1.2 s after the stop. The prize sound plays after the first
// wait, while the counter still holds 6. The counter then runs 5, 4, 3, 2, 1 with a toggle each
// time, and at 0 the prize is handed over without one, so a frame that began lit ends dark.
platform::Routine LuckDrawItem::SetBlingBling() {
  while (true) {
    co_await platform::WaitForSeconds(kBlinkSeconds);
    if (_blingBlingTimes == kBlinkSteps && onSound) {
      onSound(true);
    }
    --_blingBlingTimes;
    if (_blingBlingTimes <= 0) {
      if (onPrize) {
        onPrize(*this);
      }
      co_return;
    }
    selected = !selected;
    if (_selectedImg) {
      _selectedImg->SetActive(selected);
    }
  }
}

void LuckDraw::AddItem(LuckDrawItem& item) {
  // The lambda looks up the wheel's onSound when the tile calls it, so the panel may set or
  // replace its callbacks after the tiles were added. The same holds for onPrize below.
  item.onSound = [this](bool isSuccess) {
    if (onSound) {
      onSound(isSuccess);
    }
  };
  item.onPrize = [this](LuckDrawItem& prize) {
    if (onPrize) {
      onPrize(prize);
    }
  };
  // The ring holds plain pointers, so a tile must live as long as the list refers to it. Tiles
  // with equal itemIndex keep the order in which they were added.
  _luckDrawItemList.push_back(&item);
  std::stable_sort(
      _luckDrawItemList.begin(), _luckDrawItemList.end(),
      [](const LuckDrawItem* a, const LuckDrawItem* b) { return a->itemIndex < b->itemIndex; });
}

void LuckDraw::OnEnable() { StartRoutine(WalkRoutine()); }

platform::Routine LuckDraw::WalkRoutine() {
  while (true) {
    Walk(GetEngine().GetTime().deltaTime);
    co_await platform::NextFrame{};
  }
}

int LuckDraw::GetTotalLuckDrawWeight() {
  _totalLuckDrawWeight = 0;
  for (const LuckDrawItem* item : _luckDrawItemList) {
    if (!item->IsLeftOut()) {
      _totalLuckDrawWeight += item->drawWeight;
    }
  }
  return _totalLuckDrawWeight;
}

// Each tile owns a stretch of numbers as long as its weight. With weights 5, 5 and 10 the total is
// 20; a drawn 7 is not below 5 but is below 10, so the second tile wins.
int LuckDraw::GetLuckDrawItemIndex(platform::Random& random) {
  const int r = random.Range(0, GetTotalLuckDrawWeight());
  int middleWeight = 0;
  for (const LuckDrawItem* item : _luckDrawItemList) {
    if (item->IsLeftOut()) {
      continue;
    }
    middleWeight += item->drawWeight;
    if (r < middleWeight) {
      if (item->itemIndex != -1) {
        return item->itemIndex;
      }
      break;
    }
  }
  // Reached when no tile takes part, since the loop then picks nothing, or when the picked tile's
  // itemIndex is -1.
  GetEngine().GetLog().Error("choose Index = -1 : middleWeight " + std::to_string(middleWeight));
  return 0;
}

// The highlight position and progress are kept, so the spin takes over from wherever the idle walk
// has got to; only the speed and the phase flags start afresh.
void LuckDraw::StartLuckDraw() {
  _chooseLuckDrawItemIndex = GetLuckDrawItemIndex(GetEngine().GetRandom());
  _isAddRotateSpeed = true;
  _isReduceRotateSpeed = false;
  _isNormalRotateSpeed = false;
  _isMaxRotateSpeed = false;
  _isMinRotateSpeed = false;
  _middleRotateSpeed = _normalRoteSpeed;
}

void LuckDraw::AddCurrentIndex() {
  ++_currentSelectedIndex;
  if (_currentSelectedIndex >= static_cast<int>(_luckDrawItemList.size())) {
    _currentSelectedIndex = 0;
  }
}

void LuckDraw::UpdateSelectedItemState(bool isCurrentIndex, bool isPlayAudio) {
  // On an empty ring AddCurrentIndex yields 0, which would index past the end of the list.
  if (_luckDrawItemList.empty()) {
    return;
  }
  for (LuckDrawItem* item : _luckDrawItemList) {
    if (item->selected) {
      item->SetIsSelected(false, false, false);
    }
  }
  _luckDrawItemList[static_cast<std::size_t>(_currentSelectedIndex)]->SetIsSelected(
      true, isCurrentIndex, isPlayAudio);
}

void LuckDraw::SetNormalRotateSpeed() {
  SetNoRotate();
  _isNormalRotateSpeed = true;
}

void LuckDraw::SetNoRotate() {
  _isAddRotateSpeed = false;
  _isReduceRotateSpeed = false;
  _isNormalRotateSpeed = false;
  _isMaxRotateSpeed = false;
  _isMinRotateSpeed = false;
}

// With the default speeds a spin climbs from 1 to 5 in about 4 s, falls back in about 4 s, then
// moves roughly one tile a second until it meets the drawn one. Since progress is set to 0 after a
// step, not lowered by 1, a long frame still moves the highlight by one tile at most.
void LuckDraw::Walk(float dt) {
  if (_isAddRotateSpeed) {
    progress += _middleRotateSpeed * dt;
    if (_middleRotateSpeed >= _maxRotateSpeed) {
      _isMaxRotateSpeed = true;
      _isAddRotateSpeed = false;
      _isReduceRotateSpeed = true;
      _isMinRotateSpeed = false;
    } else {
      _middleRotateSpeed += _addRotateSpeed * dt;
    }
    if (progress > 1.0f) {
      AddCurrentIndex();
      UpdateSelectedItemState(false, true);
      progress = 0.0f;
    }
  } else if (_isReduceRotateSpeed) {
    progress += _middleRotateSpeed * dt;
    if (_middleRotateSpeed <= _minRotateSpeed) {
      _isMinRotateSpeed = true;
    } else {
      _middleRotateSpeed -= _reduceRotateSpeed * dt;
    }
    if (progress > 1.0f) {
      AddCurrentIndex();
      // The drawn tile is passed over until the minimum speed is reached. A list position is
      // compared with an itemIndex here, so the tiles need the indices 0 to n-1 without gaps or
      // duplicates.
      const bool isResult = _isMinRotateSpeed && _currentSelectedIndex == _chooseLuckDrawItemIndex;
      if (isResult) {
        // With the flags cleared Walk does nothing, and the highlight rests here until a new spin
        // or the panel's next enable.
        SetNoRotate();
      }
      UpdateSelectedItemState(isResult, true);
      progress = 0.0f;
    }
  } else if (_isNormalRotateSpeed) {
    progress += _normalRoteSpeed * dt;
    if (progress > 1.0f) {
      AddCurrentIndex();
      UpdateSelectedItemState(false, false);
      progress = 0.0f;
    }
  }
}

void LuckDrawPlane::Awake() {
  instance = this;
  if (rewardPanel) {
    rewardPanel->SetActive(false);
  }
}

void LuckDrawPlane::OnEnable() {
  SetPanelInteractable(gameObject(), true);
  if (rewardPanel) {
    rewardPanel->SetActive(false);
  }
  if (_currentLuckDraw) {
    _currentLuckDraw->onSound = [this](bool isSuccess) { PlayLuckDrawAudioSources(isSuccess); };
    _currentLuckDraw->onPrize = [this](LuckDrawItem& prize) {
      SetLuckDrawItemContent(prize.giftType, prize.rewardNum, prize._rewardWeaponItem);
    };
    _currentLuckDraw->SetNormalRotateSpeed();
  }
  UpdateFreeLuckDrawBtnState();
}

void LuckDrawPlane::OnDisable() {
  SetPanelInteractable(gameObject(), false);
  if (rewardPanel) {
    rewardPanel->SetActive(false);
  }
}

void LuckDrawPlane::OnDestroy() {
  // A newer panel may have put itself into instance in its Awake; that entry must survive the end
  // of this one.
  if (instance.Get() == this) {
    instance = nullptr;
  }
}

int LuckDrawPlane::Today() const { return GetEngine().GetClock().Now().day; }

int LuckDrawPlane::TodaysDate() const {
  const platform::DateTime now = GetEngine().GetClock().Now();
  // Month and day take two digits each, so month 3, day 7 ends in 0307 and no two dates share a
  // number.
  return (now.year * 100 + now.month) * 100 + now.day;
}

bool LuckDrawPlane::IsCanFreeLuckDrawToday() const {
  // The day of the month alone would also block that day of every later month.
  if (GetEngine().GetStore().HasKey(kFreeDateKey)) {
    return ArchiveData::GetInstance().GetLocalArchiveData(kFreeDateKey, 0) != TodaysDate();
  }
  // The default 0 is not a day of the month, so a save with neither key allows the free spin.
  return ArchiveData::GetInstance().GetLocalArchiveData(kFreeDayKey, 0) != Today();
}

void LuckDrawPlane::SetFreeLuckDrawDay() {
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetLocalArchiveData(kFreeDayKey, Today());
  archive.SetLocalArchiveData(kFreeDateKey, TodaysDate());
}

void LuckDrawPlane::UpdateFreeLuckDrawBtnState() {
  if (_luckDrawBtnContentWatchImg) {
    _luckDrawBtnContentWatchImg->SetActive(!IsCanFreeLuckDrawToday());
  }
}

void LuckDrawPlane::OnClickStartLuckDrawBtn(LuckyDrawType type) {
  MusicController::PlayButtonSound();
  if (!_currentLuckDraw) {
    LogDropped(*this, "OnClickStartLuckDrawBtn", "no _currentLuckDraw");
    return;
  }
  // A new start would take the price again and draw over the prize the walk is heading for.
  if (_currentLuckDraw->IsSpinning()) {
    GetEngine().GetLog().Info("Lucky draw: a spin is still running; the press is ignored");
    return;
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  if (type == LuckyDrawType::Uncommon) {
    if (archive.GetPlayerGold() >= kSpinPrice) {
      archive.UseGold(kSpinPrice);
      if (MainMenuManager::Instance) {
        MainMenuManager::Instance->UpdateText();
      }
      _currentLuckDraw->StartLuckDraw();
    } else if (MainMenuManager::Instance) {
      MainMenuManager::Instance->_GoldShopButton();
    }
    return;
  }
  if (type != LuckyDrawType::Common) {
    return;
  }
  if (IsCanFreeLuckDrawToday()) {
    // The free spin counts as used once the wheel starts, not when the prize arrives.
    SetFreeLuckDrawDay();
    _currentLuckDraw->StartLuckDraw();
    // The icon shows again the next time the wheel is enabled.
    if (_luckDrawBtnContentWatchImg) {
      _luckDrawBtnContentWatchImg->SetActive(false);
    }
  } else if (AdPlacements::IsRewardVideoReady()) {
    // The callback runs after this call has set the video going, so it holds its own reference to
    // the wheel instead of the panel and tests it before use.
    platform::Ref<LuckDraw> wheel = _currentLuckDraw;
    AdPlacements::ShowRewardBasedVideo([wheel](bool success) {
      if (success && wheel) {
        wheel->StartLuckDraw();
      }
    });
  } else if (Tips::instance) {
    Tips::instance->ShowTips(kNoAdsText, kTipSeconds);
  }
}

// Muting sets the volume to 0 but still plays and records the sound, so soundsPlayed does not
// depend on the setting or on a source being present.
void LuckDrawPlane::PlayLuckDrawAudioSources(bool isSuccess) {
  lastVolume = ArchiveData::GetInstance().GetSoundIsOn() ? 1.0f : 0.0f;
  soundsPlayed.push_back(isSuccess);
  if (_luckDrawAudioSources) {
    _luckDrawAudioSources->volume = lastVolume;
    _luckDrawAudioSources->PlayOneShot(
        GetEngine().Get<platform::Audio>().Clip(isSuccess ? kSuccessClip : kTickClip));
  }
}

void LuckDrawPlane::SetLuckDrawItemContent(SignInGiftType giftType, int num, WeaponItem* weapon) {
  if (rewardPanel) {
    rewardPanel->SetActive(true);
  }
  if (ReceiveRewardPlane::Instance) {
    ReceiveRewardPlane::Instance->ShowRecievedPlane(giftType, num, weapon);
  }
}
