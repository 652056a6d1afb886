#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "services/AdJournal.h"

// The first ad network's controller: the network the game asks for every interstitial and
// rewarded video, falling back to the second network (SecondAdNetworkManager) whenever it
// has nothing loaded. It also drives a banner that stays hidden unless ShowBanner is called.
// It keeps one banner, one interstitial and one rewarded-video object at a time and replaces
// the last two after each use or failed show; its loads start only at start-up and from use.
//
// One per process: the first one created becomes instance and keeps its object across
// scenes; a later one destroys its object at once.
class FirstAdNetworkController : public platform::Component {
 public:
  using RewardCallback = std::function<void(bool)>;

  // The live controller, or empty.
  static inline platform::Ref<FirstAdNetworkController> instance;

  // Ad unit identifiers: product configuration, set by whoever builds the object.
  std::string bannerAdUnitId = "first-banner";
  std::string interstitialAdUnitId = "first-interstitial";
  std::string rewardedAdUnitId = "first-rewarded";

  std::shared_ptr<platform::FirstAdNetworkSdk::BannerView> bannerView;
  std::shared_ptr<platform::FirstAdNetworkSdk::InterstitialAd> interstitial;
  std::shared_ptr<platform::FirstAdNetworkSdk::RewardedAd> rewardBasedVideo;
  // The banner has loaded.
  bool IsAdsLoaded = false;
  // Completion callback of the rewarded video requested last.
  RewardCallback ev;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shows the banner, making and loading one first when there is none.
  void ShowBanner();
  void HideBanner();
  // Loads the banner again with a fresh request (makes one when there is none).
  void LoadBannerRequest();
  // Shows this network's interstitial, or the second network's while none is loaded here.
  void ShowInterstitial();
  // Shows this network's rewarded video, or hands callback to the second network while none
  // is loaded here. callback gets true once when the reward is earned; nothing when a video
  // of this network is closed early; false from the second network when it has none.
  void ShowRewardBasedVideo(RewardCallback callback);

  // Each makes a new ad object for its unit, attaches the handlers and starts loading it,
  // replacing the one held.
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  [[nodiscard]] static platform::FirstAdNetworkSdk::AdRequest CreateAdRequest() { return {}; }

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const platform::AdError& error);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const platform::AdError& error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const platform::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const platform::AdError& error);
  void HandleUserEarnedReward(const platform::FirstAdNetworkSdk::Reward& reward);
  void HandleRewardedAdClosed();

  // What this controller was asked and did.
  [[nodiscard]] const AdJournal& Journal() const { return journal_; }
  AdJournal& Journal() { return journal_; }

 private:
  [[nodiscard]] platform::FirstAdNetworkSdk& Sdk() const;
  // Hands callback to the second network, or answers false when there is none live.
  void FallBackToSecondNetwork(RewardCallback callback);
  void Note(AdJournal::Kind kind, std::string call);
  void LogInfo(const std::string& text) const;

  AdJournal journal_;
};
