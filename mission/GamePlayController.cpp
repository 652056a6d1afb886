/*
 * Switches objects on and off to move from cut-scene to game: Awake picks the starting set, and
 * _SkipButton and CutSceneManager both end in the same one.
 */
#include "mission/GamePlayController.h"

#include "core/ArchiveData.h"
#include "platform/engine/GameObject.h"

namespace {

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
  if (object) {
    object->SetActive(active);
  }
}

constexpr int kIntroLevel = 1;

}  // namespace

void GamePlayController::Awake() {
  if (ArchiveData::GetInstance().GetCurrentLevel() == kIntroLevel) {
    SetActive(environment, true);
    SetActive(cutScene, true);
    SetActive(gamePlay, false);
    SetActive(crossHair, false);
  } else {
    SetActive(gamePlay, true);
    SetActive(cutScene, false);
  }
}

void GamePlayController::_SkipButton() {
  SetActive(gamePlay, true);
  SetActive(crossHair, true);
  SetActive(cutScene, false);
}

void CutSceneManager::FixedUpdate() {
  // Equality, not >=, so the switch is made once, on step 900, though counting goes on.
  if (++time != kSteps) {
    return;
  }
  SetActive(crossHair, true);
  SetActive(gamePlay, true);
  SetActive(cutScene, false);
}
