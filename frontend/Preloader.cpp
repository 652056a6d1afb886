/*
 * Starts a timed routine on waking, which then loads the menu scene.
 */
#include "frontend/Preloader.h"

#include "platform/engine/Engine.h"

void Preloader::Awake() { StartRoutine(LoadMenu()); }

platform::Routine Preloader::LoadMenu() {
  co_await platform::WaitForSeconds(kDelay);
  GetEngine().GetScenes().LoadScene(kMenuScene);
}
