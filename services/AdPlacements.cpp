/*
 * Passes each ad request to the controllers that are live at that moment. They are looked up
 * afresh on every call and nothing is stored here, so they may come and go between calls.
 */
#include "services/AdPlacements.h"

#include <utility>

#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

namespace {

FirstAdNetworkController* First() { return FirstAdNetworkController::instance.Get(); }
SecondAdNetworkManager* Second() { return SecondAdNetworkManager::instance.Get(); }

}  // namespace

void AdPlacements::ShowInterstitial() {
  // The first controller takes the call whenever it is live; the second is reached from here only
  // when it is not.
  if (FirstAdNetworkController* first = First()) {
    first->ShowInterstitial();
  } else if (SecondAdNetworkManager* second = Second()) {
    second->ShowInterstitial({});
  }
}

void AdPlacements::ShowRewardBasedVideo(RewardCallback callback) {
  if (FirstAdNetworkController* first = First()) {
    first->ShowRewardBasedVideo(std::move(callback));
  } else if (SecondAdNetworkManager* second = Second()) {
    // Just one branch runs, so the callback is moved at most once.
    second->ShowRewardVedio(std::move(callback));
  } else if (callback) {
    // Calling an empty std::function throws, hence the test before it.
    callback(false);
  }
}

bool AdPlacements::IsRewardVideoReady() {
  const SecondAdNetworkManager* second = Second();
  return second && second->IsRewardVideoReady();
}

void AdPlacements::ShowLoadingBanners() {
  if (SecondAdNetworkManager* second = Second()) {
    second->ShowBanner();
  }
  if (FirstAdNetworkController* first = First()) {
    first->ShowBanner();
  }
}

void AdPlacements::ShowPanelBanners(bool taggedLoading) {
  // The tag governs the first network alone.
  if (taggedLoading) {
    if (FirstAdNetworkController* first = First()) {
      first->ShowBanner();
    }
  }
  if (SecondAdNetworkManager* second = Second()) {
    second->ShowBanner();
  }
}

void AdPlacements::HideBanners() {
  if (SecondAdNetworkManager* second = Second()) {
    second->HideBanner();
  }
  if (FirstAdNetworkController* first = First()) {
    first->HideBanner();
  }
}
