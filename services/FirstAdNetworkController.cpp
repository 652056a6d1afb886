/*
 * Keeps one banner, one interstitial and one rewarded video from a single ad SDK, and turns their
 * events back into calls on the controller. Awake settles which controller survives, and the
 * survivor's Start asks for the first load of each kind. The Request methods drop the object held,
 * make a new one, attach handlers through Bind and then load; closing a full-screen ad runs its
 * Request method again. A waiting reward callback sits in ev and is moved out once, either to be
 * told true or to go to the second network. Calls, loads, shows and events are noted in the
 * journal as they happen.
 */
#include "services/FirstAdNetworkController.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/SecondAdNetworkManager.h"

namespace {

// An SDK event handler that reaches the controller only while it lives, guarded like a hook:
// the ad objects may outlive the controller, and their events come from the SDK's frame step.
template <class... Args>
std::function<void(Args...)> Bind(FirstAdNetworkController& controller,
                                  void (FirstAdNetworkController::*method)(Args...)) {
  // Args are deduced from the method pointer, so HandleAdOpened gives a handler without arguments
  // and HandleAdFailedToLoad one that takes a const platform::AdError&.
  return [ref = platform::Ref<FirstAdNetworkController>(controller), method](Args... args) {
    FirstAdNetworkController* self = ref.Get();
    if (!self) {
      return;
    }
    // The inner lambda borrows self and args by reference, so it is valid only during this call
    // and must not be stored.
    self->GetEngine().Guarded(*self, "ad event", [&] { (self->*method)(args...); });
  };
}

}  // namespace

void FirstAdNetworkController::Awake() {
  // A duplicate leaves before it touches instance or DontDestroyOnLoad, so the first controller
  // stays registered.
  if (instance && instance.Get() != this) {
    GetEngine().Destroy(gameObject());
    return;
  }
  instance = this;
  GetEngine().DontDestroyOnLoad(gameObject());
}

void FirstAdNetworkController::Start() {
  // A duplicate turned away in Awake must load nothing, even if Start reaches it before its object
  // is gone.
  if (instance.Get() != this) {
    return;
  }
  // The initialisation result changes nothing: loads are asked for either way.
  Sdk().Initialize({});
  RequestBanner();
  RequestInterstitial();
  RequestRewardBasedVideo();
}

void FirstAdNetworkController::OnDestroy() {
  // The three ad objects are null until their first request, as in a duplicate whose Start
  // returned early, so each is tested before use.
  if (bannerView) {
    bannerView->Destroy();
  }
  if (interstitial) {
    interstitial->Destroy();
  }
  if (rewardBasedVideo) {
    rewardBasedVideo->Destroy();
  }
  // A duplicate can be destroyed while the first controller lives; clearing instance without this
  // test would unregister the survivor.
  if (instance.Get() == this) {
    instance = nullptr;
  }
}

platform::FirstAdNetworkSdk& FirstAdNetworkController::Sdk() const {
  return GetEngine().Get<platform::FirstAdNetworkSdk>();
}

void FirstAdNetworkController::Note(AdJournal::Kind kind, std::string call) {
  journal_.Add(GetEngine(), kind, std::move(call));
}

void FirstAdNetworkController::LogInfo(const std::string& text) const {
  GetEngine().GetLog().Info("First ad network: " + text);
}

void FirstAdNetworkController::ShowBanner() {
  Note(AdJournal::Kind::Request, "ShowBanner");
  if (!bannerView) {
    // RequestBanner leaves bannerView set, which the unchecked use of it below relies on.
    RequestBanner();
  }
  Note(AdJournal::Kind::Show, "banner");
  bannerView->Show();
}

void FirstAdNetworkController::HideBanner() {
  Note(AdJournal::Kind::Request, "HideBanner");
  if (bannerView) {
    bannerView->Hide();
  }
}

void FirstAdNetworkController::LoadBannerRequest() {
  Note(AdJournal::Kind::Request, "LoadBannerRequest");
  if (!bannerView) {
    RequestBanner();
    // RequestBanner has already noted and started a load; going on would load the new banner
    // twice.
    return;
  }
  Note(AdJournal::Kind::Load, "banner");
  // The held object keeps its handlers, so a reload needs no new subscriptions; subscribing again
  // here would run each handler twice per event.
  bannerView->LoadAd(CreateAdRequest());
}

void FirstAdNetworkController::ShowInterstitial() {
  Note(AdJournal::Kind::Request, "ShowInterstitial");
  if (interstitial && interstitial->IsLoaded()) {
    Note(AdJournal::Kind::Show, "interstitial");
    interstitial->Show();
    // No request is made on this path: the replacement is loaded by HandleInterstitialClosed, and
    // asking now would destroy the ad being shown.
    return;
  }
  if (SecondAdNetworkManager* second = SecondAdNetworkManager::instance.Get()) {
    second->ShowInterstitial({});
  }
  // Runs with or without a live second network. With nothing loaded here, this journal gets a
  // Request "ShowInterstitial" and then a Load "interstitial", with no Show between them.
  RequestInterstitial();
}

void FirstAdNetworkController::ShowRewardBasedVideo(RewardCallback callback) {
  Note(AdJournal::Kind::Request, "ShowRewardBasedVideo");
  // Stored before Show, so that the reward event finds it. There is room for one callback: a new
  // call replaces one still waiting, which is then not called.
  ev = std::move(callback);
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    Note(AdJournal::Kind::Show, "rewarded");
    rewardBasedVideo->Show();
    return;
  }
  // The callback moves to the second network rather than staying here too, so a video of
  // this network still open from before cannot pay it a second time.
  FallBackToSecondNetwork(std::exchange(ev, {}));
  RequestRewardBasedVideo();
}

void FirstAdNetworkController::FallBackToSecondNetwork(RewardCallback callback) {
  if (SecondAdNetworkManager* second = SecondAdNetworkManager::instance.Get()) {
    second->ShowRewardVedio(std::move(callback));
    return;
  }
  // Without a second network an empty callback ends here, because calling an empty std::function
  // throws std::bad_function_call.
  if (!callback) {
    return;
  }
  // Noted before the call, so whatever the callback sets off in this controller follows it in the
  // journal.
  journal_.Add(GetEngine(), AdJournal::Kind::Callback, "reward", false);
  callback(false);
}

void FirstAdNetworkController::RequestBanner() {
  if (bannerView) {
    bannerView->Destroy();
  }
  bannerView = Sdk().CreateBanner(bannerAdUnitId, platform::kAdSizeMediumRectangle,
                                  platform::AdPosition::Top);
  // The handlers are attached before LoadAd, so an event raised as soon as loading starts is not
  // missed.
  bannerView->onAdLoaded.Subscribe(Bind(*this, &FirstAdNetworkController::HandleAdLoaded));
  bannerView->onAdFailedToLoad.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleAdFailedToLoad));
  bannerView->onAdOpening.Subscribe(Bind(*this, &FirstAdNetworkController::HandleAdOpened));
  bannerView->onAdClosed.Subscribe(Bind(*this, &FirstAdNetworkController::HandleAdClosed));
  Note(AdJournal::Kind::Load, "banner");
  bannerView->LoadAd(CreateAdRequest());
}

void FirstAdNetworkController::RequestInterstitial() {
  if (interstitial) {
    interstitial->Destroy();
  }
  interstitial = Sdk().CreateInterstitial(interstitialAdUnitId);
  interstitial->onAdLoaded.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleInterstitialLoaded));
  interstitial->onAdFailedToLoad.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleInterstitialFailedToLoad));
  interstitial->onAdOpening.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleInterstitialOpened));
  interstitial->onAdClosed.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleInterstitialClosed));
  Note(AdJournal::Kind::Load, "interstitial");
  interstitial->LoadAd(CreateAdRequest());
}

// Leaves ev alone, so a callback still waiting survives the change of ad object;
// HandleRewardedAdFailedToShow takes it out after calling this.
void FirstAdNetworkController::RequestRewardBasedVideo() {
  if (rewardBasedVideo) {
    rewardBasedVideo->Destroy();
  }
  rewardBasedVideo = Sdk().CreateRewardedAd(rewardedAdUnitId);
  rewardBasedVideo->onAdLoaded.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleRewardedAdLoaded));
  rewardBasedVideo->onAdFailedToLoad.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleRewardedAdFailedToLoad));
  rewardBasedVideo->onAdOpening.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleRewardedAdOpening));
  rewardBasedVideo->onAdFailedToShow.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleRewardedAdFailedToShow));
  rewardBasedVideo->onUserEarnedReward.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleUserEarnedReward));
  rewardBasedVideo->onAdClosed.Subscribe(
      Bind(*this, &FirstAdNetworkController::HandleRewardedAdClosed));
  Note(AdJournal::Kind::Load, "rewarded");
  rewardBasedVideo->LoadAd(CreateAdRequest());
}

// The SDK puts a loaded banner on screen; banners show only while a loading screen asks.
void FirstAdNetworkController::HandleAdLoaded() {
  Note(AdJournal::Kind::Event, "HandleAdLoaded");
  if (bannerView) {
    bannerView->Hide();
  }
  IsAdsLoaded = true;
}

void FirstAdNetworkController::HandleAdFailedToLoad(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "HandleAdFailedToLoad");
  LogInfo("banner failed to load: " + error.message);
  // The failed banner object is kept and nothing is retried here; LoadBannerRequest can ask the
  // same object again.
  IsAdsLoaded = false;
}

void FirstAdNetworkController::HandleAdOpened() {
  Note(AdJournal::Kind::Event, "HandleAdOpened");
  LogInfo("banner opened");
}

void FirstAdNetworkController::HandleAdClosed() {
  Note(AdJournal::Kind::Event, "HandleAdClosed");
  LogInfo("banner closed");
}

void FirstAdNetworkController::HandleInterstitialLoaded() {
  Note(AdJournal::Kind::Event, "HandleInterstitialLoaded");
}

// No retry here: the next ShowInterstitial falls back and asks again.
void FirstAdNetworkController::HandleInterstitialFailedToLoad(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "HandleInterstitialFailedToLoad");
  LogInfo("interstitial failed to load: " + error.message);
}

void FirstAdNetworkController::HandleInterstitialOpened() {
  Note(AdJournal::Kind::Event, "HandleInterstitialOpened");
}

void FirstAdNetworkController::HandleInterstitialClosed() {
  Note(AdJournal::Kind::Event, "HandleInterstitialClosed");
  RequestInterstitial();
}

void FirstAdNetworkController::HandleRewardedAdLoaded() {
  Note(AdJournal::Kind::Event, "HandleRewardedAdLoaded");
}

void FirstAdNetworkController::HandleRewardedAdFailedToLoad(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "HandleRewardedAdFailedToLoad");
  LogInfo("rewarded video failed to load: " + error.message);
}

void FirstAdNetworkController::HandleRewardedAdOpening() {
  Note(AdJournal::Kind::Event, "HandleRewardedAdOpening");
}

void FirstAdNetworkController::HandleRewardedAdFailedToShow(const platform::AdError& error) {
  Note(AdJournal::Kind::Event, "HandleRewardedAdFailedToShow");
  LogInfo("rewarded video failed to show: " + error.message);
  // The new video is requested before the callback is handed on, because without a second network
  // the callback runs at once with false. If it then asks for another video, it meets the new ad
  // object and not the failed one.
  RequestRewardBasedVideo();
  FallBackToSecondNetwork(std::exchange(ev, {}));
}

// Cleared before the call, so a callback that asks for another video keeps its new one.
void FirstAdNetworkController::HandleUserEarnedReward(
    const platform::FirstAdNetworkSdk::Reward& /*reward*/) {
  Note(AdJournal::Kind::Event, "HandleUserEarnedReward");
  // A second reward event finds ev empty and stops below, so one request is paid at most once. The
  // reward's own details are not read: the event itself means true.
  RewardCallback callback = std::exchange(ev, {});
  if (!callback) {
    return;
  }
  journal_.Add(GetEngine(), AdJournal::Kind::Callback, "reward", true);
  callback(true);
}

void FirstAdNetworkController::HandleRewardedAdClosed() {
  Note(AdJournal::Kind::Event, "HandleRewardedAdClosed");
  // ev is not answered here. After an early close the callback stays unanswered, and the next
  // ShowRewardBasedVideo replaces it.
  RequestRewardBasedVideo();
}
