/*
 * Plays the part of an ad SDK whose banners, interstitials and rewarded ads are objects owned by
 * the game. Ad methods lock a weak link to the SDK, and the shared templates Load and
 * ShowFullScreen queue the resulting events through After, so handlers run from a later Frame.
 * Queued ad events hold the ad weakly and check its destroyed_ flag, so an ad may be destroyed or
 * released while events are waiting. A full-screen ad must finish loading before each show, which
 * uses it up.
 */
#include "platform/standins/FirstAdNetworkSdk.h"

#include <type_traits>

#include "platform/engine/Engine.h"

namespace platform {

FirstAdNetworkSdk::FirstAdNetworkSdk(Engine& engine)
    : AdNetwork(engine, kNetworkName), link_(std::make_shared<FirstAdNetworkSdk*>(this)) {}

// The ad objects see the link expire and stop reaching the SDK.
FirstAdNetworkSdk::~FirstAdNetworkSdk() = default;

void FirstAdNetworkSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  // Capturing this is sound because the queue belongs to the same object and ends with it.
  // initialized_ is set before the callback, so code called from there finds the SDK ready.
  After(0.0, [this, onComplete = std::move(onComplete)] {
    initialized_ = true;
    LogInfo("First ad network initialised");
    if (onComplete) {
      onComplete(InitializationStatus{});
    }
  });
}

std::shared_ptr<FirstAdNetworkSdk::BannerView> FirstAdNetworkSdk::CreateBanner(
    std::string adUnitId, AdSize size, AdPosition position) {
  // Ads have to be owned by a shared_ptr: Load takes weak_from_this, and without such an owner
  // that pointer is empty and no load result would be delivered.
  return std::shared_ptr<BannerView>(new BannerView(link_, std::move(adUnitId), size, position));
}

std::shared_ptr<FirstAdNetworkSdk::InterstitialAd> FirstAdNetworkSdk::CreateInterstitial(
    std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(link_, std::move(adUnitId)));
}

std::shared_ptr<FirstAdNetworkSdk::RewardedAd> FirstAdNetworkSdk::CreateRewardedAd(
    std::string adUnitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(link_, std::move(adUnitId)));
}

void FirstAdNetworkSdk::StartLoad(AdKind kind, const std::string& adUnitId,
                                  std::function<void(const std::optional<AdError>&)> done) {
  if (adUnitId.empty()) {
    // Even an invalid request fails in a later frame, so handlers subscribed right after LoadAd
    // still hear of it. It takes no fill draw.
    After(0.0, [done = std::move(done)] {
      done(AdError{kErrorInvalidRequest, "Invalid request: no ad unit identifier"});
    });
    return;
  }
  // Both the fill and the delay are fixed at the time of the request; changing the policy while a
  // load is waiting does not affect it.
  const bool filled = DrawFill(kind);
  After(Policy(kind).loadSeconds, [this, filled, done = std::move(done)] {
    if (filled) {
      done(std::nullopt);
    } else {
      done(NoFillError());
    }
  });
}

template <class Ad>
void FirstAdNetworkSdk::Load(Ad& ad, AdKind kind) {
  const std::shared_ptr<FirstAdNetworkSdk*> sdk = ad.sdk_.lock();
  if (!sdk || ad.destroyed_) {
    return;
  }
  ad.loaded_ = false;
  // Each load takes a new number, and a result counts only if its number is still the latest. If
  // two loads carry 1 and 2, the result of 1 finds 2 in the ad and is dropped, so only the last
  // request raises an event.
  const std::uint64_t generation = ++ad.loadGeneration_;
  (*sdk)->StartLoad(kind, ad.adUnitId_,
                    [weak = ad.weak_from_this(), generation](const std::optional<AdError>& error) {
                      // Besides testing that the ad still exists, this keeps it alive while
                      // handlers run, even if one of them releases the game's last pointer.
                      const std::shared_ptr<Ad> self = weak.lock();
                      if (!self || self->destroyed_ || self->loadGeneration_ != generation) {
                        return;
                      }
                      if (error) {
                        self->onAdFailedToLoad.Invoke(*error);
                        return;
                      }
                      // The state is set before the event so that a handler of onAdLoaded can call
                      // Show at once.
                      self->loaded_ = true;
                      if constexpr (std::is_same_v<Ad, BannerView>) {
                        // A loaded banner becomes visible by itself, even if Hide was called while
                        // it was loading.
                        self->visible_ = true;
                      }
                      self->onAdLoaded.Invoke();
                    });
}

template <class Ad>
void FirstAdNetworkSdk::ShowFullScreen(Ad& ad, AdKind kind) {
  const std::shared_ptr<FirstAdNetworkSdk*> sdk = ad.sdk_.lock();
  if (!sdk || ad.destroyed_) {
    return;
  }
  FirstAdNetworkSdk& network = **sdk;
  const std::weak_ptr<Ad> weak = ad.weak_from_this();
  // Each event is dropped once the game has destroyed the object or let it go.
  const auto raise = [&network, weak](double delay, auto event) {
    network.After(delay, [weak, event] {
      if (const std::shared_ptr<Ad> self = weak.lock(); self && !self->destroyed_) {
        event(*self);
      }
    });
  };

  const AdPolicy& policy = network.Policy(kind);
  // Readiness is tested before the policy, so an unloaded rewarded ad reports kErrorNotReady even
  // when the policy says FailedToShow.
  bool failed = !ad.loaded_;
  AdError error{kErrorNotReady, "Ad is not ready to be shown"};
  if constexpr (std::is_same_v<Ad, RewardedAd>) {
    if (!failed && policy.rewardedOutcome == RewardedOutcome::FailedToShow) {
      failed = true;
      error = AdError{kErrorShowFailed, "Ad failed to show"};
    }
  }
  // A shown (or failed) full-screen ad is used up; the game loads a new object.
  ad.loaded_ = false;
  if (failed) {
    raise(0.0, [error](Ad& self) { self.onAdFailedToShow.Invoke(error); });
    return;
  }

  network.RecordShow(kind, ad.adUnitId_);
  // The ad counts as showing from this call on, although onAdOpening follows in a later frame.
  ad.showing_ = true;
  raise(0.0, [](Ad& self) { self.onAdOpening.Invoke(); });
  if constexpr (std::is_same_v<Ad, RewardedAd>) {
    if (policy.rewardedOutcome == RewardedOutcome::Watched) {
      // The reward is queued before the close with the same delay, and equal due times run in
      // queue order, so the game gets the reward first. With openSeconds 0 the opening, reward and
      // close events all arrive in one later frame, in that order. The reward is copied now, so
      // later changes to it do not count.
      raise(policy.openSeconds,
            [reward = network.reward](Ad& self) { self.onUserEarnedReward.Invoke(reward); });
    }
  }
  raise(policy.openSeconds, [](Ad& self) {
    self.showing_ = false;
    self.onAdClosed.Invoke();
  });
}

FirstAdNetworkSdk::BannerView::BannerView(Link sdk, std::string adUnitId, AdSize size,
                                          AdPosition position)
    : sdk_(std::move(sdk)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void FirstAdNetworkSdk::BannerView::LoadAd(const AdRequest& /*request*/) {
  FirstAdNetworkSdk::Load(*this, AdKind::Banner);
}

void FirstAdNetworkSdk::BannerView::Show() {
  if (destroyed_) {
    return;
  }
  // Read before visible_ changes, so that repeating Show on a banner already showing adds no
  // second record.
  const bool wasShowing = IsShowing();
  visible_ = true;
  // Without a loaded ad only the wish to be visible is stored, and nothing is recorded.
  if (wasShowing || !loaded_) {
    return;
  }
  if (const std::shared_ptr<FirstAdNetworkSdk*> sdk = sdk_.lock()) {
    (*sdk)->RecordShow(AdKind::Banner, adUnitId_);
  }
}

void FirstAdNetworkSdk::BannerView::Hide() { visible_ = false; }

void FirstAdNetworkSdk::BannerView::Destroy() {
  // The flag is final: waiting load results see it and are dropped, and later LoadAd and Show
  // calls do nothing.
  destroyed_ = true;
  loaded_ = false;
  visible_ = false;
}

template <class Ad, AdKind kKind>
FirstAdNetworkSdk::FullScreenAd<Ad, kKind>::FullScreenAd(Link sdk, std::string adUnitId)
    : sdk_(std::move(sdk)), adUnitId_(std::move(adUnitId)) {}

template <class Ad, AdKind kKind>
void FirstAdNetworkSdk::FullScreenAd<Ad, kKind>::LoadAd(const AdRequest& /*request*/) {
  // The cast holds because each Ad derives from FullScreenAd<Ad, kKind>; it gives Load the
  // concrete type whose events it raises.
  FirstAdNetworkSdk::Load(static_cast<Ad&>(*this), kKind);
}

template <class Ad, AdKind kKind>
void FirstAdNetworkSdk::FullScreenAd<Ad, kKind>::Show() {
  FirstAdNetworkSdk::ShowFullScreen(static_cast<Ad&>(*this), kKind);
}

template <class Ad, AdKind kKind>
void FirstAdNetworkSdk::FullScreenAd<Ad, kKind>::Destroy() {
  // Destroying an ad while it is open also drops its waiting events, so onAdClosed and a reward
  // not yet delivered never arrive.
  destroyed_ = true;
  loaded_ = false;
  showing_ = false;
}

// The member templates are defined in this source file, so other translation units can link only
// to the instances named here. A new full-screen type needs its own line.
template class FirstAdNetworkSdk::FullScreenAd<FirstAdNetworkSdk::InterstitialAd,
                                               AdKind::Interstitial>;
template class FirstAdNetworkSdk::FullScreenAd<FirstAdNetworkSdk::RewardedAd, AdKind::Rewarded>;

FirstAdNetworkSdk::InterstitialAd::InterstitialAd(Link sdk, std::string adUnitId)
    : FullScreenAd(std::move(sdk), std::move(adUnitId)) {}

FirstAdNetworkSdk::RewardedAd::RewardedAd(Link sdk, std::string adUnitId)
    : FullScreenAd(std::move(sdk), std::move(adUnitId)) {}

}  // namespace platform
