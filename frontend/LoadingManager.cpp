/*
 * Shows the loading banners when enabled and starts a routine that waits kDelay, then loads the
 * mission scene; disabling hides the banners.
 */
#include "frontend/LoadingManager.h"

#include "platform/engine/Engine.h"
#include "services/AdPlacements.h"

void LoadingManager::OnEnable() {
  AdPlacements::ShowLoadingBanners();
  StartRoutine(LoadMission());
}

void LoadingManager::OnDisable() { AdPlacements::HideBanners(); }

platform::Routine LoadingManager::LoadMission() {
  co_await platform::WaitForSeconds(kDelay);
  GetEngine().GetScenes().LoadScene(kMissionScene);
}
