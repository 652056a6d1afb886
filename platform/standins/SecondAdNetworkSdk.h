#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/standins/AdNetwork.h"

namespace platform {

// Stand-in for the second ad network's SDK: one process-wide agent, started with an
// application key for a set of ad units, with one interstitial, one banner and a rewarded
// video that it keeps loaded by itself, reporting through its events.
//
// Behaviour follows Policy(kind), times in real seconds: an interstitial or banner load ends
// in ready or failed after loadSeconds; a rewarded video loads after loadSeconds and is
// announced by an availability change (an unfilled load is tried again kRewardedRetrySeconds
// later); a shown ad opens on the next frame and closes openSeconds later; a rewarded video
// plays out as rewardedOutcome says. A banner that loads shows itself until hidden.
class SecondAdNetworkSdk : public AdNetwork {
 public:
  static constexpr const char* kNetworkName = "second";
  static constexpr double kRewardedRetrySeconds = 30.0;
  static constexpr std::size_t kMaxAppKeyLength = 64;

  enum class AdUnit : std::uint8_t { RewardedVideo, Interstitial, Banner };

  // The placement a rewarded event names.
  struct Placement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
  };

  explicit SecondAdNetworkSdk(Engine& engine);

  // Starts the SDK for adUnits. An application key that is empty, too long or not printable
  // is refused (logged, false). A rewarded video starts loading when that unit is asked for.
  bool Init(std::string appKey, const std::vector<AdUnit>& adUnits);
  [[nodiscard]] bool IsInitialized() const { return initialized_; }
  [[nodiscard]] bool IsInitialized(AdUnit unit) const;
  [[nodiscard]] const std::string& AppKey() const { return appKey_; }
  // Logs the set-up, as the real SDK's integration check does.
  void ValidateIntegration();
  void SetUserId(std::string userId) { userId_ = std::move(userId); }
  [[nodiscard]] const std::string& UserId() const { return userId_; }
  void ShouldTrackNetworkState(bool track) { trackNetworkState_ = track; }
  [[nodiscard]] bool IsTrackingNetworkState() const { return trackNetworkState_; }
  // The application's pause state, handed on by the game.
  void OnApplicationPause(bool paused);
  [[nodiscard]] bool IsApplicationPaused() const { return applicationPaused_; }

  // Starts loading an interstitial unless one is loading or ready.
  void LoadInterstitial();
  [[nodiscard]] bool IsInterstitialReady() const { return interstitialReady_; }
  [[nodiscard]] bool IsInterstitialLoading() const { return interstitialLoading_; }
  // Shows the ready interstitial, or raises show-failed when there is none.
  void ShowInterstitial();

  [[nodiscard]] bool IsRewardedVideoAvailable() const { return rewardedAvailable_; }
  // Shows the available video, or raises show-failed when there is none.
  void ShowRewardedVideo();

  // Replaces any banner with a new one and loads it.
  void LoadBanner(AdSize size, AdPosition position);
  void DisplayBanner();
  void HideBanner();
  void DestroyBanner();
  [[nodiscard]] bool IsBannerLoaded() const { return bannerLoaded_; }
  [[nodiscard]] bool IsBannerLoading() const { return bannerLoading_; }
  [[nodiscard]] bool IsBannerShowing() const { return bannerLoaded_ && bannerVisible_; }
  [[nodiscard]] AdSize BannerSize() const { return bannerSize_; }
  [[nodiscard]] AdPosition BannerPosition() const { return bannerPosition_; }

  // What a watched rewarded video names.
  Placement rewardedPlacement{"DefaultRewardedVideo", "Reward", 1};

  AdEvent<> onInterstitialAdReady;
  AdEvent<const AdError&> onInterstitialAdLoadFailed;
  AdEvent<> onInterstitialAdOpened;
  AdEvent<const AdError&> onInterstitialAdShowFailed;
  AdEvent<> onInterstitialAdClosed;
  AdEvent<bool> onRewardedVideoAvailabilityChanged;
  AdEvent<> onRewardedVideoAdOpened;
  AdEvent<const Placement&> onRewardedVideoAdRewarded;
  AdEvent<const AdError&> onRewardedVideoAdShowFailed;
  AdEvent<> onRewardedVideoAdClosed;
  AdEvent<> onBannerAdLoaded;
  AdEvent<const AdError&> onBannerAdLoadFailed;

 private:
  void LoadRewardedVideo();
  void SetRewardedAvailable(bool available);
  [[nodiscard]] AdError NotInitialisedError() const;

  std::string appKey_;
  std::string userId_;
  std::vector<AdUnit> units_;
  bool initialized_ = false;
  bool trackNetworkState_ = false;
  bool applicationPaused_ = false;

  bool interstitialLoading_ = false;
  bool interstitialReady_ = false;

  bool rewardedLoading_ = false;
  bool rewardedAvailable_ = false;
  bool rewardedShowing_ = false;

  std::uint64_t bannerGeneration_ = 0;
  AdSize bannerSize_ = kAdSizeSmartBanner;
  AdPosition bannerPosition_ = AdPosition::Bottom;
  bool bannerLoading_ = false;
  bool bannerLoaded_ = false;
  bool bannerVisible_ = false;
};

}  // namespace platform
