#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/standins/SecondAdNetworkSdk.h"
#include "services/AdJournal.h"

// The second ad network's manager: the stand-in whenever the first network has nothing
// loaded, and a banner of its own. Once started it keeps an interstitial and a banner loading
// each frame while the device is online, waiting kRetrySeconds of real time after a failed
// load (the game's time scale does not count). Banners are hidden as they load and shown only
// through ShowBanner.
//
// The one created last is instance; whoever builds it keeps its object across scenes.
class SecondAdNetworkManager : public platform::Component {
 public:
  using Callback = std::function<void()>;
  using RewardCallback = std::function<void(bool)>;

  static constexpr float kRetrySeconds = 20.0f;
  static constexpr float kNoFailure = -1.0f;

  // The live manager, or empty.
  static inline platform::Ref<SecondAdNetworkManager> instance;

  // The network's application key: product configuration, set by whoever builds the object.
  std::string appKey = "5e1f2a3b";
  // What the SDK is told identifies this device.
  std::string deviceUniqueIdentifier = "headless-device";

  bool _initialized = false;
  bool _isBannerLoaded = false;
  bool _isBannerShowing = false;
  bool _isBannerLoading = false;
  // Real time of the last banner load failure; kNoFailure for none.
  float _bannerLastFailed = kNoFailure;
  // Called each time an interstitial of this network closes; it stays set.
  Callback InterstitialCallBack;
  bool _intersitialLoading = false;
  // Real time of the last interstitial load failure; kNoFailure for none.
  float _lastInterstitialFailed = kNoFailure;
  // Completion callback of the rewarded video shown last.
  RewardCallback rewardVideoCallBack;
  // The SDK reports a rewarded video available.
  bool _rewardedVideoLoaded = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Hands the application's pause state to the SDK.
  void OnApplicationPause(bool paused) override;

  // Displays a loaded banner, or starts loading one (shown at the next ShowBanner).
  void ShowBanner();
  void HideBanner();
  // Loads a full-width banner at the bottom, hidden, unless one is loaded, showing or loading
  // or the last failure is less than kRetrySeconds old.
  void LoadBanner();
  [[nodiscard]] bool IsBannerLoaded() const { return _isBannerLoaded; }

  // Starts an interstitial load while online, unless one is loading or ready or the last
  // failure is less than kRetrySeconds old.
  void LoadInterstitial();
  // Keeps callback (it may be empty) for the close and asks the SDK to show its interstitial;
  // the SDK shows nothing when none is ready.
  void ShowInterstitial(Callback callback);
  [[nodiscard]] bool IsInterstitialReady() const;

  // Shows the available video, with callback called true once when the reward is earned or
  // false when it fails to show; false at once when no video is available.
  void ShowRewardVedio(RewardCallback callback);
  [[nodiscard]] bool IsRewardVideoReady() const { return _rewardedVideoLoaded; }

  // The SDK's events.
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const platform::AdError& error);
  void InterstitialAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdRewardedEvent(const platform::SecondAdNetworkSdk::Placement& placement);
  void RewardedVideoAdShowFailedEvent(const platform::AdError& error);
  void BannerLoadedEvent();
  void BannerLoadFailedEvent(const platform::AdError& error);

  // What this manager was asked and did.
  [[nodiscard]] const AdJournal& Journal() const { return journal_; }
  AdJournal& Journal() { return journal_; }

 private:
  [[nodiscard]] platform::SecondAdNetworkSdk& Sdk() const;
  [[nodiscard]] bool IsOnline() const;
  [[nodiscard]] float Now() const;
  // Whether a failure at failedAt (a real time; none unless above noneAtOrBelow) still holds
  // the next load back.
  [[nodiscard]] bool WithinRetryWindow(float failedAt, float noneAtOrBelow) const;
  void CallReward(const RewardCallback& callback, bool value);
  void Note(AdJournal::Kind kind, std::string call);
  void Unsubscribe();

  AdJournal journal_;
  // The SDK's subscriptions, each as the event and the id that removes it.
  std::vector<std::function<void()>> unsubscribe_;
};
