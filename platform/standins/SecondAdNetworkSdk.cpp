/*
 * Plays out interstitials, rewarded videos and one banner with state flags and callbacks delayed
 * through After, from which the events are raised. Init comes first: interstitial and banner loads
 * for a unit that was not asked for end in a load-failed event. Whether a load fills is drawn when
 * it starts and acted on when its delay is over. Rewarded videos form a loop that Init starts and
 * the end of each accepted show continues, while a generation number ties a banner's callback to
 * the banner it was loaded for.
 */
#include "platform/standins/SecondAdNetworkSdk.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

// Rejects spaces, control characters and bytes outside ASCII. An empty key passes here, so Init
// tests for that itself.
bool IsPrintableKey(const std::string& key) {
  return std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

SecondAdNetworkSdk::SecondAdNetworkSdk(Engine& engine) : AdNetwork(engine, kNetworkName) {}

bool SecondAdNetworkSdk::Init(std::string appKey, const std::vector<AdUnit>& adUnits) {
  if (appKey.empty() || appKey.size() > kMaxAppKeyLength || !IsPrintableKey(appKey)) {
    GetEngine().GetLog().Error("Second ad network: refused application key of " +
                               std::to_string(appKey.size()) + " characters");
    return false;
  }
  appKey_ = std::move(appKey);
  for (AdUnit unit : adUnits) {
    if (!IsInitialized(unit)) {
      units_.push_back(unit);
    }
  }
  // Must be set before the check below, because IsInitialized(unit) is false for every unit until
  // then and the first rewarded load would not start.
  initialized_ = true;
  LogInfo("Second ad network initialised with " + std::to_string(units_.size()) + " ad units");
  if (IsInitialized(AdUnit::RewardedVideo)) {
    LoadRewardedVideo();
  }
  return true;
}

bool SecondAdNetworkSdk::IsInitialized(AdUnit unit) const {
  return initialized_ && std::find(units_.begin(), units_.end(), unit) != units_.end();
}

void SecondAdNetworkSdk::ValidateIntegration() {
  LogInfo("Second ad network integration: " +
          std::string(initialized_ ? "initialised" : "not initialised") + ", " +
          std::to_string(units_.size()) + " ad units, user id '" + userId_ + "'");
}

void SecondAdNetworkSdk::OnApplicationPause(bool paused) {
  applicationPaused_ = paused;
  LogInfo(std::string("Second ad network: application ") + (paused ? "paused" : "resumed"));
}

AdError SecondAdNetworkSdk::NotInitialisedError() const {
  return {kErrorNotInitialised, "Ad unit not initialised"};
}

void SecondAdNetworkSdk::LoadInterstitial() {
  if (!IsInitialized(AdUnit::Interstitial)) {
    After(0.0, [this, error = NotInitialisedError()] { onInterstitialAdLoadFailed.Invoke(error); });
    return;
  }
  // A repeated request is dropped without an event; the caller hears only from the load already
  // under way.
  if (interstitialLoading_ || interstitialReady_) {
    return;
  }
  interstitialLoading_ = true;
  const bool filled = DrawFill(AdKind::Interstitial);
  After(Policy(AdKind::Interstitial).loadSeconds, [this, filled] {
    // Cleared before the events, so a listener told of a failure can call LoadInterstitial again
    // straight away.
    interstitialLoading_ = false;
    if (filled) {
      interstitialReady_ = true;
      onInterstitialAdReady.Invoke();
    } else {
      onInterstitialAdLoadFailed.Invoke(NoFillError());
    }
  });
}

void SecondAdNetworkSdk::ShowInterstitial() {
  if (!interstitialReady_) {
    After(0.0, [this] {
      onInterstitialAdShowFailed.Invoke(AdError{kErrorNotReady, "No interstitial to show"});
    });
    return;
  }
  // Dropped at once, not when the ad opens, so a second show in the same frame fails and the next
  // load can already start.
  interstitialReady_ = false;
  RecordShow(AdKind::Interstitial, "DefaultInterstitial");
  After(0.0, [this] { onInterstitialAdOpened.Invoke(); });
  After(Policy(AdKind::Interstitial).openSeconds, [this] { onInterstitialAdClosed.Invoke(); });
}

void SecondAdNetworkSdk::LoadRewardedVideo() {
  if (rewardedLoading_ || rewardedAvailable_) {
    return;
  }
  rewardedLoading_ = true;
  const bool filled = DrawFill(AdKind::Rewarded);
  // An unfilled load raises no event. With loadSeconds at 2, unfilled attempts start about 32
  // seconds apart: 2 to load and 30 to wait.
  After(Policy(AdKind::Rewarded).loadSeconds, [this, filled] {
    if (filled) {
      rewardedLoading_ = false;
      SetRewardedAvailable(true);
      return;
    }
    // Still counts as loading until the retry, so no second chain of loads starts.
    After(kRewardedRetrySeconds, [this] {
      rewardedLoading_ = false;
      LoadRewardedVideo();
    });
  });
}

// Raises the event only on a real change, so listeners get no repeats.
void SecondAdNetworkSdk::SetRewardedAvailable(bool available) {
  if (rewardedAvailable_ == available) {
    return;
  }
  rewardedAvailable_ = available;
  onRewardedVideoAvailabilityChanged.Invoke(available);
}

void SecondAdNetworkSdk::ShowRewardedVideo() {
  if (!rewardedAvailable_ || rewardedShowing_) {
    After(0.0, [this] {
      onRewardedVideoAdShowFailed.Invoke(AdError{kErrorNotReady, "No rewarded video to show"});
    });
    return;
  }
  const AdPolicy& policy = Policy(AdKind::Rewarded);
  // The video is used up either way: the availability drops now and is announced on the next
  // frame, and a new video loads once this one is over.
  rewardedAvailable_ = false;
  After(0.0, [this] { onRewardedVideoAvailabilityChanged.Invoke(false); });
  // A failed show is not recorded and raises neither opened nor closed; the next load starts from
  // the failure callback instead of the closing one.
  if (policy.rewardedOutcome == RewardedOutcome::FailedToShow) {
    After(0.0, [this] {
      onRewardedVideoAdShowFailed.Invoke(
          AdError{kErrorShowFailed, "Rewarded video failed to show"});
      LoadRewardedVideo();
    });
    return;
  }
  rewardedShowing_ = true;
  RecordShow(AdKind::Rewarded, rewardedPlacement.placementName);
  After(0.0, [this] { onRewardedVideoAdOpened.Invoke(); });
  // The outcome is read at the call, so a later policy change does not affect this video. The
  // placement is read when the reward is raised, so a change made during the video does reach the
  // listener.
  if (policy.rewardedOutcome == RewardedOutcome::Watched) {
    After(policy.openSeconds, [this] { onRewardedVideoAdRewarded.Invoke(rewardedPlacement); });
  }
  After(policy.openSeconds, [this] {
    // Cleared before the closed event, so a listener no longer finds a video showing. The next
    // load begins after the listeners have run.
    rewardedShowing_ = false;
    onRewardedVideoAdClosed.Invoke();
    LoadRewardedVideo();
  });
}

void SecondAdNetworkSdk::LoadBanner(AdSize size, AdPosition position) {
  if (!IsInitialized(AdUnit::Banner)) {
    After(0.0, [this, error = NotInitialisedError()] { onBannerAdLoadFailed.Invoke(error); });
    return;
  }
  // Must come before the generation is copied, since it raises the number. If this load holds 5
  // and another LoadBanner makes it 6, this load's callback finds the mismatch and returns without
  // an event.
  DestroyBanner();
  bannerSize_ = size;
  bannerPosition_ = position;
  bannerLoading_ = true;
  const std::uint64_t generation = bannerGeneration_;
  const bool filled = DrawFill(AdKind::Banner);
  After(Policy(AdKind::Banner).loadSeconds, [this, filled, generation] {
    if (generation != bannerGeneration_) {
      return;
    }
    bannerLoading_ = false;
    if (filled) {
      bannerLoaded_ = true;
      bannerVisible_ = true;
      onBannerAdLoaded.Invoke();
    } else {
      onBannerAdLoadFailed.Invoke(NoFillError());
    }
  });
}

void SecondAdNetworkSdk::DisplayBanner() {
  // Only a loaded, hidden banner gets past this, so calling again while it is visible records no
  // second show.
  if (!bannerLoaded_ || bannerVisible_) {
    return;
  }
  bannerVisible_ = true;
  RecordShow(AdKind::Banner, "DefaultBanner");
}

// The banner stays loaded, so DisplayBanner can bring it back without a new load.
void SecondAdNetworkSdk::HideBanner() { bannerVisible_ = false; }

void SecondAdNetworkSdk::DestroyBanner() {
  // A load still in flight for the old banner is forgotten.
  ++bannerGeneration_;
  // Has to be cleared here, because the outdated callback returns before it reaches the flag.
  bannerLoading_ = false;
  bannerLoaded_ = false;
  bannerVisible_ = false;
}

}  // namespace platform
