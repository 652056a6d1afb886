/*
 * Runs interstitials, rewarded videos and a banner on top of an ad SDK that answers through
 * events. Start initialises the SDK and connects the handlers; after that Update keeps trying to
 * load the interstitial and the banner while the device is online. Flags and failure times link
 * the two sides: a load sets its loading flag, and the matching event clears it and either resets
 * the failure time or starts a retry pause. Rewarded videos are not loaded here; their
 * availability comes from the SDK. Requests, loads, shows, events and reward callbacks are noted
 * in the journal.
 */
#include "services/SecondAdNetworkManager.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"

namespace {

using SdkApi = platform::SecondAdNetworkSdk;

// The SDK is process-wide and outlives the manager: each handler reaches the manager only
// while it lives, guarded like a hook.
template <class... Args>
std::function<void(Args...)> Bind(SecondAdNetworkManager& manager,
                                  void (SecondAdNetworkManager::*method)(Args...)) {
  return [ref = platform::Ref<SecondAdNetworkManager>(manager), method](Args... args) {
    SecondAdNetworkManager* self = ref.Get();
    if (!self) {
      return;
    }
    self->GetEngine().Guarded(*self, "ad event", [&] { (self->*method)(args...); });
  };
}

template <class... Args, class... Params>
std::function<void()> Subscribe(platform::AdEvent<Args...>& event, SecondAdNetworkManager& manager,
                                void (SecondAdNetworkManager::*method)(Params...)) {
  // The event's and the method's parameter types are deduced separately, so a handler may take by
  // const reference what the event declares by value.
  const int id = event.Subscribe(Bind(manager, method));
  // Holds the event by reference, which is sound only because the SDK outlives the manager. The id
  // picks out this one subscription for removal.
  return [&event, id] { event.Unsubscribe(id); };
}

}  // namespace

void SecondAdNetworkManager::Awake() { instance = this; }

void SecondAdNetworkManager::Start() {
  SdkApi& sdk = Sdk();
  sdk.Init(appKey,
           {SdkApi::AdUnit::RewardedVideo, SdkApi::AdUnit::Interstitial, SdkApi::AdUnit::Banner});
  sdk.ValidateIntegration();
  sdk.SetUserId(deviceUniqueIdentifier);
  sdk.ShouldTrackNetworkState(true);
  // Assigning a new list would discard the old removers while their handlers stayed connected, and
  // each event would then arrive twice.
  Unsubscribe();
  unsubscribe_ = {
      ::Subscribe(sdk.onInterstitialAdReady, *this,
                  &SecondAdNetworkManager::InterstitialAdReadyEvent),
      ::Subscribe(sdk.onInterstitialAdLoadFailed, *this,
                  &SecondAdNetworkManager::InterstitialAdLoadFailedEvent),
      ::Subscribe(sdk.onInterstitialAdClosed, *this,
                  &SecondAdNetworkManager::InterstitialAdClosedEvent),
      ::Subscribe(sdk.onRewardedVideoAvailabilityChanged, *this,
                  &SecondAdNetworkManager::RewardedVideoAvailabilityChangedEvent),
      ::Subscribe(sdk.onRewardedVideoAdRewarded, *this,
                  &SecondAdNetworkManager::RewardedVideoAdRewardedEvent),
      ::Subscribe(sdk.onRewardedVideoAdShowFailed, *this,
                  &SecondAdNetworkManager::RewardedVideoAdShowFailedEvent),
      ::Subscribe(sdk.onBannerAdLoaded, *this, &SecondAdNetworkManager::BannerLoadedEvent),
      ::Subscribe(sdk.onBannerAdLoadFailed, *this, &SecondAdNetworkManager::BannerLoadFailedEvent),
  };
  // Set last, so Update requests nothing before the SDK is initialised and the handlers are
  // connected.
  _initialized = true;
}

void SecondAdNetworkManager::Update() {
  if (!_initialized || !IsOnline()) {
    return;
  }
  // Can be called on every update because both loaders return at once while a load is running, an
  // ad is ready or a recent failure is still within its pause.
  LoadInterstitial();
  LoadBanner();
}

void SecondAdNetworkManager::OnDestroy() {
  Unsubscribe();
  if (instance.Get() == this) {
    instance = nullptr;
  }
}

void SecondAdNetworkManager::OnApplicationPause(bool paused) { Sdk().OnApplicationPause(paused); }

void SecondAdNetworkManager::Unsubscribe() {
  for (const auto& remove : unsubscribe_) {
    remove();
  }
  unsubscribe_.clear();
}

platform::SecondAdNetworkSdk& SecondAdNetworkManager::Sdk() const {
  return GetEngine().Get<platform::SecondAdNetworkSdk>();
}

bool SecondAdNetworkManager::IsOnline() const {
  return GetEngine().Get<platform::AndroidBridge>().InternetReachability() !=
         platform::NetworkReachability::NotReachable;
}

float SecondAdNetworkManager::Now() const {
  return static_cast<float>(GetEngine().GetTime().realtimeSinceStartup);
}

bool SecondAdNetworkManager::WithinRetryWindow(float failedAt, float noneAtOrBelow) const {
  // The first test asks whether there was a failure at all, as times at or below noneAtOrBelow
  // mean none. With a failure at 20 and the clock at 25, the 5 seconds passed are compared with
  // kRetrySeconds.
  return failedAt > noneAtOrBelow && Now() - failedAt < kRetrySeconds;
}

void SecondAdNetworkManager::Note(AdJournal::Kind kind, std::string call) {
  journal_.Add(GetEngine(), kind, std::move(call));
}

void SecondAdNetworkManager::CallReward(const RewardCallback& callback, bool value) {
  // A request made without a callback leaves no "reward" note in the journal.
  if (!callback) {
    return;
  }
  // Noted before the call, so whatever the callback triggers appears after it in the journal.
  journal_.Add(GetEngine(), AdJournal::Kind::Callback, "reward", value);
  callback(value);
}

void SecondAdNetworkManager::ShowBanner() {
  Note(AdJournal::Kind::Request, "ShowBanner");
  if (_isBannerLoaded) {
    Note(AdJournal::Kind::Show, "banner");
    Sdk().DisplayBanner();
    _isBannerShowing = true;
    return;
  }
  // Only starts a load. BannerLoadedEvent keeps the finished banner hidden, so the caller has to
  // ask again to see it.
  LoadBanner();
  _isBannerShowing = false;
}

void SecondAdNetworkManager::HideBanner() {
  Note(AdJournal::Kind::Request, "HideBanner");
  if (!_isBannerShowing) {
    return;
  }
  Sdk().HideBanner();
  _isBannerShowing = false;
}

void SecondAdNetworkManager::LoadBanner() {
  // _isBannerLoaded stays set after HideBanner, so one loaded banner serves repeated shows without
  // a new load.
  if (_isBannerLoaded || _isBannerShowing || _isBannerLoading) {
    return;
  }
  if (WithinRetryWindow(_bannerLastFailed, kNoFailure)) {
    return;
  }
  _isBannerLoading = true;
  _isBannerLoaded = false;
  Note(AdJournal::Kind::Load, "banner");
  SdkApi& sdk = Sdk();
  sdk.DestroyBanner();
  sdk.LoadBanner(platform::kAdSizeSmartBanner, platform::AdPosition::Bottom);
  // Keeps the new banner off screen from the start; BannerLoadedEvent hides it again once it has
  // arrived.
  sdk.HideBanner();
}

void SecondAdNetworkManager::LoadInterstitial() {
  // Update has already checked the connection, but InterstitialAdClosedEvent calls this directly.
  if (!IsOnline() || _intersitialLoading || IsInterstitialReady()) {
    return;
  }
  if (WithinRetryWindow(_lastInterstitialFailed, 0.0f)) {
    return;
  }
  _intersitialLoading = true;
  Note(AdJournal::Kind::Load, "interstitial");
  Sdk().LoadInterstitial();
}

void SecondAdNetworkManager::ShowInterstitial(Callback callback) {
  Note(AdJournal::Kind::Request, "ShowInterstitial");
  // Kept until InterstitialAdClosedEvent runs it; a further request before then replaces it.
  InterstitialCallBack = std::move(callback);
  Note(AdJournal::Kind::Show, "interstitial");
  Sdk().ShowInterstitial();
}

bool SecondAdNetworkManager::IsInterstitialReady() const { return Sdk().IsInterstitialReady(); }

void SecondAdNetworkManager::ShowRewardVedio(RewardCallback callback) {
  Note(AdJournal::Kind::Request, "ShowRewardVedio");
  if (!_rewardedVideoLoaded) {
    // Answered without being kept, so a video still open from an earlier request cannot pay
    // this callback as well.
    CallReward(callback, false);
    return;
  }
  // Held for whichever comes first, the rewarded or the show-failed event, which answers true or
  // false.
  rewardVideoCallBack = std::move(callback);
  Note(AdJournal::Kind::Show, "rewarded");
  Sdk().ShowRewardedVideo();
  // Until the SDK reports again, so a second request does not try the same video.
  _rewardedVideoLoaded = false;
}

void SecondAdNetworkManager::InterstitialAdReadyEvent() {
  Note(AdJournal::Kind::Event, "InterstitialAdReadyEvent");
  _intersitialLoading = false;
  _lastInterstitialFailed = kNoFailure;
}

void SecondAdNetworkManager::InterstitialAdLoadFailedEvent(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "InterstitialAdLoadFailedEvent");
  GetEngine().GetLog().Info("Second ad network: interstitial failed to load: " + error.message);
  _intersitialLoading = false;
  // Starts the pause that LoadInterstitial honours; the next attempt then comes from Update.
  _lastInterstitialFailed = Now();
}

void SecondAdNetworkManager::InterstitialAdClosedEvent() {
  Note(AdJournal::Kind::Event, "InterstitialAdClosedEvent");
  if (InterstitialCallBack) {
    InterstitialCallBack();
  }
  // Prepares the next interstitial right after the callback, without waiting for Update.
  LoadInterstitial();
}

void SecondAdNetworkManager::RewardedVideoAvailabilityChangedEvent(bool available) {
  Note(AdJournal::Kind::Event, "RewardedVideoAvailabilityChangedEvent");
  _rewardedVideoLoaded = available;
}

void SecondAdNetworkManager::RewardedVideoAdRewardedEvent(
    const platform::SecondAdNetworkSdk::Placement& /*placement*/) {
  Note(AdJournal::Kind::Event, "RewardedVideoAdRewardedEvent");
  // std::exchange empties the member before the callback runs. A repeated event therefore pays
  // nothing, and a callback that requests another video can store its successor without having it
  // wiped afterwards.
  CallReward(std::exchange(rewardVideoCallBack, {}), true);
  // ShowRewardVedio cleared the flag, so the SDK is asked whether another video is ready.
  _rewardedVideoLoaded = Sdk().IsRewardedVideoAvailable();
}

void SecondAdNetworkManager::RewardedVideoAdShowFailedEvent(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "RewardedVideoAdShowFailedEvent");
  GetEngine().GetLog().Info("Second ad network: rewarded video failed to show: " + error.message);
  // The flag stays false here, so further requests are answered false until the SDK reports a
  // video available.
  CallReward(std::exchange(rewardVideoCallBack, {}), false);
}

// The SDK puts a loaded banner on screen; banners show only while a loading screen asks.
void SecondAdNetworkManager::BannerLoadedEvent() {
  Note(AdJournal::Kind::Event, "BannerLoadedEvent");
  Sdk().HideBanner();
  _isBannerLoaded = true;
  _isBannerShowing = false;
  // Clears the failure mark, so an earlier failure no longer delays a load.
  _bannerLastFailed = kNoFailure;
  _isBannerLoading = false;
}

void SecondAdNetworkManager::BannerLoadFailedEvent(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "BannerLoadFailedEvent");
  GetEngine().GetLog().Info("Second ad network: banner failed to load: " + error.message);
  // LoadBanner measures its pause from this moment. With all three flags cleared below, only that
  // pause holds back the next attempt from Update.
  _bannerLastFailed = Now();
  _isBannerLoaded = false;
  _isBannerShowing = false;
  _isBannerLoading = false;
}
