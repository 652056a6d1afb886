#pragma once

#include <functional>

// The game's ad placements, one call each, for the scenes' components. Each call reaches only
// the controllers that are live and does nothing (a rewarded request: answers false) without
// them, so a scene runs the same with or without the ad services.
class AdPlacements {
 public:
  using RewardCallback = std::function<void(bool)>;

  // An interstitial from whichever network has one (mission results, pause-menu choices,
  // menu returns, quitting).
  static void ShowInterstitial();
  // A rewarded video from whichever network has one; callback gets true once when the reward
  // is earned, false when neither network has a video, and nothing when the player closes a
  // first-network video early. Grant only on true.
  static void ShowRewardBasedVideo(RewardCallback callback);
  // Whether the second network has a rewarded video ready (the lucky draw asks first).
  [[nodiscard]] static bool IsRewardVideoReady();

  // The loading panel's banners: the second network's, then the first's.
  static void ShowLoadingBanners();
  // The banner panel's: the first network's only when its object is tagged "loading", the
  // second network's always.
  static void ShowPanelBanners(bool taggedLoading);
  // Both networks' banners away: the second's, then the first's.
  static void HideBanners();
};
