#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {
class AudioSource;
class GameObject;
class Random;
struct DateTime;
}  // namespace platform

struct WeaponItem;

// One prize tile of the wheel's ring. The highlight frame is an optional child object.
// LuckDrawItem keeps the design's own name: see docs/glossary.md.
class LuckDrawItem : public platform::Component {
 public:
  static constexpr int kBlinkSteps = 6;
  static constexpr float kBlinkSeconds = 0.2f;

  platform::Ref<platform::GameObject> _selectedImg;
  int itemIndex = 0;
  int drawWeight = 5;
  SignInGiftType giftType = SignInGiftType::Gold;
  int rewardNum = 0;
  WeaponItem* _rewardWeaponItem = nullptr;
  bool _isLuckDrawReslutChoose = false;
  int _blingBlingTimes = kBlinkSteps;
  bool selected = false;
  // Called with the tile when the prize is due; set by the wheel.
  std::function<void(LuckDrawItem&)> onPrize;
  std::function<void(bool isSuccess)> onSound;

  // Whether the draw leaves this tile out: a weapon prize whose weapon is owned.
  [[nodiscard]] bool IsLeftOut() const;
  void SetIsSelected(bool isSelected, bool isLuckDrawReslutChoose, bool isPlayAudio);

 private:
  platform::Routine SetBlingBling();
};

// The wheel: the weighted draw over the ring and the highlight walk that speeds up, slows down
// and stops on the drawn tile. The walk is a routine stepped each frame by game time, so a
// headless run gives the same walk for the same frames.
// LuckDraw keeps the design's own name: see docs/glossary.md.
class LuckDraw : public platform::Component {
 public:
  std::vector<LuckDrawItem*> _luckDrawItemList;  // sorted by itemIndex
  LuckyDrawType _luckyDrawType = LuckyDrawType::Common;
  int _totalLuckDrawWeight = 0;
  int _chooseLuckDrawItemIndex = -1;
  float _maxRotateSpeed = 5.0f;
  float _minRotateSpeed = 1.0f;
  float _normalRoteSpeed = 1.0f;
  float _addRotateSpeed = 1.0f;
  float _reduceRotateSpeed = 1.0f;
  float _middleRotateSpeed = 0.0f;
  float progress = 0.0f;
  int _currentSelectedIndex = 0;
  bool _isAddRotateSpeed = false;
  bool _isReduceRotateSpeed = false;
  bool _isMaxRotateSpeed = false;
  bool _isMinRotateSpeed = false;
  bool _isNormalRotateSpeed = false;
  // The walk's tick and prize sounds and the prize hand-over, set by the panel.
  std::function<void(bool isSuccess)> onSound;
  std::function<void(LuckDrawItem&)> onPrize;

  // Adds a tile to the ring, keeping the ring sorted by itemIndex.
  void AddItem(LuckDrawItem& item);
  void OnEnable() override;

  [[nodiscard]] int GetTotalLuckDrawWeight();
  // The drawn itemIndex (0, with an error log line, when nothing can be drawn).
  [[nodiscard]] int GetLuckDrawItemIndex(platform::Random& random);
  void StartLuckDraw();
  void AddCurrentIndex();
  void UpdateSelectedItemState(bool isCurrentIndex, bool isPlayAudio);
  void SetNormalRotateSpeed();
  void SetNoRotate();
  // One frame of the walk by dt seconds.
  void Walk(float dt);
  [[nodiscard]] bool IsWalking() const {
    return _isAddRotateSpeed || _isReduceRotateSpeed || _isNormalRotateSpeed;
  }
  // Whether a spin's walk runs (speeding up or slowing down to the drawn tile), as opposed to
  // the idle walk or a stopped wheel.
  [[nodiscard]] bool IsSpinning() const { return _isAddRotateSpeed || _isReduceRotateSpeed; }

 private:
  platform::Routine WalkRoutine();
};

// The wheel's panel: the free spin once per calendar date (by the engine's clock), the 20-gold
// spin, the video spin and the prize hand-over through the reward dialog. A press while a spin
// walks is refused, so it neither costs anything nor replaces the drawn prize.
// LuckDrawPlane keeps the design's own name: see docs/glossary.md.
class LuckDrawPlane : public platform::Component {
 public:
  // The day of the month (1 to 31) of the last free spin, as saves have always held it.
  static constexpr std::string_view kFreeDayKey = "LastFreeLuckDrawDay";
  // The calendar date of the last free spin as yyyymmdd, written beside kFreeDayKey. A save
  // without it (from before it was kept) is read by the day of the month alone.
  static constexpr std::string_view kFreeDateKey = "LastFreeLuckDrawDate";
  static constexpr int kSpinPrice = 20;
  static constexpr const char* kNoAdsText = "No Ads Fill";
  static constexpr float kTipSeconds = 3.0f;
  static constexpr const char* kTickClip = "wheel_tick";
  static constexpr const char* kSuccessClip = "wheel_prize";

  static inline platform::Ref<LuckDrawPlane> instance;

  platform::Ref<platform::GameObject> rewardPanel;
  // The panel's sound source (may be empty: the sounds are then only recorded).
  platform::Ref<platform::AudioSource> _luckDrawAudioSources;
  platform::Ref<LuckDraw> _currentLuckDraw;
  platform::Ref<platform::GameObject> _luckDrawBtnContentWatchImg;
  // The sounds as played, for the console and tests: true for the prize sound.
  std::vector<bool> soundsPlayed;
  float lastVolume = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void _FreeButton() { OnClickStartLuckDrawBtn(LuckyDrawType::Common); }
  void _SpinButton() { OnClickStartLuckDrawBtn(LuckyDrawType::Uncommon); }
  void OnClickStartLuckDrawBtn(LuckyDrawType type);

  [[nodiscard]] bool IsCanFreeLuckDrawToday() const;
  void SetFreeLuckDrawDay();
  void UpdateFreeLuckDrawBtnState();
  void PlayLuckDrawAudioSources(bool isSuccess);
  void SetLuckDrawItemContent(SignInGiftType giftType, int num, WeaponItem* weapon);

 private:
  // Today's day of the month, and today's date as yyyymmdd.
  [[nodiscard]] int Today() const;
  [[nodiscard]] int TodaysDate() const;
};
