#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/standins/AdNetwork.h"

namespace platform {

// Stand-in for the first ad network's SDK: ad objects made per ad unit, each loaded with a
// request and raising its own events. The game keeps one object of each kind and replaces
// it after use. Objects are shared: the SDK holds none of them, so an object the game lets go
// raises nothing more, and an object kept past the engine does nothing.
//
// Behaviour follows Policy(kind): a load ends in loaded or failed-to-load after loadSeconds
// of real time; a shown interstitial opens on the next frame and closes openSeconds later; a
// shown rewarded video plays out as rewardedOutcome says (opened, reward earned, closed; or
// opened, closed; or failed to show). A banner that loads shows itself, as the real SDK's do,
// until hidden.
class FirstAdNetworkSdk : public AdNetwork {
 public:
  static constexpr const char* kNetworkName = "first";

  // A default request with no extra parameters.
  struct AdRequest {};
  struct Reward {
    std::string type;
    double amount = 0.0;
  };
  struct InitializationStatus {
    bool complete = true;
  };

  class BannerView;
  template <class Ad, AdKind kKind>
  class FullScreenAd;
  class InterstitialAd;
  class RewardedAd;

  explicit FirstAdNetworkSdk(Engine& engine);
  ~FirstAdNetworkSdk() override;

  // Starts the SDK; onComplete (may be empty) runs on the next frame.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  [[nodiscard]] bool IsInitialized() const { return initialized_; }

  // Makes an ad object for an ad unit; it loads when asked to. An empty unit fails its loads.
  [[nodiscard]] std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size,
                                                         AdPosition position);
  [[nodiscard]] std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId);
  [[nodiscard]] std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId);

  // What a watched rewarded video pays.
  Reward reward{"Reward", 1.0};

 private:
  using Link = std::weak_ptr<FirstAdNetworkSdk*>;
  // Starts a load of kind for adUnitId; done runs later with no error on a fill.
  void StartLoad(AdKind kind, const std::string& adUnitId,
                 std::function<void(const std::optional<AdError>&)> done);
  // The load of any ad object: marks it unloaded and raises its loaded or failed event later.
  template <class Ad>
  static void Load(Ad& ad, AdKind kind);
  // The show of an interstitial or rewarded object, as Policy(kind) says.
  template <class Ad>
  static void ShowFullScreen(Ad& ad, AdKind kind);

  std::shared_ptr<FirstAdNetworkSdk*> link_;
  bool initialized_ = false;
};

// A banner of the first network.
class FirstAdNetworkSdk::BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  // Loads (again) with a fresh request; an earlier load still in flight is forgotten.
  void LoadAd(const AdRequest& request);
  // Puts the banner on screen (once loaded) or takes it off.
  void Show();
  void Hide();
  // Ends the banner: nothing more is shown or raised.
  void Destroy();

  [[nodiscard]] bool IsLoaded() const { return loaded_; }
  [[nodiscard]] bool IsShowing() const { return loaded_ && visible_ && !destroyed_; }
  [[nodiscard]] bool IsDestroyed() const { return destroyed_; }
  [[nodiscard]] const std::string& adUnitId() const { return adUnitId_; }
  [[nodiscard]] AdSize size() const { return size_; }
  [[nodiscard]] AdPosition position() const { return position_; }

  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
  // A banner opens and closes when the player taps it, which never happens here.
  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;

 private:
  friend class FirstAdNetworkSdk;
  BannerView(Link sdk, std::string adUnitId, AdSize size, AdPosition position);

  Link sdk_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  std::uint64_t loadGeneration_ = 0;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
};

// What an interstitial and a rewarded video of the first network share: loaded with a
// request, shown at most once, following Policy(kKind). Ad is the class deriving from it, so
// shared_from_this() and the events' delivery see the ad as its own type.
template <class Ad, AdKind kKind>
class FirstAdNetworkSdk::FullScreenAd : public std::enable_shared_from_this<Ad> {
 public:
  void LoadAd(const AdRequest& request);
  // Shows a loaded ad; one that is not loaded raises failed-to-show instead.
  void Show();
  void Destroy();

  [[nodiscard]] bool IsLoaded() const { return loaded_ && !destroyed_; }
  [[nodiscard]] bool IsShowing() const { return showing_; }
  [[nodiscard]] const std::string& adUnitId() const { return adUnitId_; }

  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<const AdError&> onAdFailedToShow;
  AdEvent<> onAdClosed;

 protected:
  FullScreenAd(Link sdk, std::string adUnitId);

 private:
  friend class FirstAdNetworkSdk;

  Link sdk_;
  std::string adUnitId_;
  std::uint64_t loadGeneration_ = 0;
  bool loaded_ = false;
  bool showing_ = false;
  bool destroyed_ = false;
};

// An interstitial of the first network; shown at most once.
class FirstAdNetworkSdk::InterstitialAd
    : public FullScreenAd<InterstitialAd, AdKind::Interstitial> {
 private:
  friend class FirstAdNetworkSdk;
  InterstitialAd(Link sdk, std::string adUnitId);
};

// A rewarded video of the first network; shown at most once.
class FirstAdNetworkSdk::RewardedAd : public FullScreenAd<RewardedAd, AdKind::Rewarded> {
 public:
  AdEvent<const Reward&> onUserEarnedReward;

 private:
  friend class FirstAdNetworkSdk;
  RewardedAd(Link sdk, std::string adUnitId);
};

}  // namespace platform
