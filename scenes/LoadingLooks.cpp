/*
 * Restarts the wait and picks a tip on enable, then sets the bar on enable and on each update
 * through one shared step.
 */
#include "scenes/LoadingLooks.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// A background load's progress holds here until its scene may replace the current one.
constexpr float kLoadedProgress = 0.9f;

}  // namespace

void LoadingLooks::OnEnable() {
  waited_ = 0.0f;
  if (platform::Text* line = tip.Get(); line && !tips.empty()) {
    const auto frame = static_cast<std::size_t>(GetEngine().GetTime().frameCount);
    // At frame 125, ten tips give entry 5; the check for an empty list also prevents a modulo by
    // zero.
    line->text = tips[frame % tips.size()];
  }
  Fill();
}

void LoadingLooks::Update() {
  waited_ += GetEngine().GetTime().deltaTime;
  Fill();
}

void LoadingLooks::Fill() {
  platform::Image* image = bar.Get();
  if (!image) {
    return;
  }
  float progress = 0.0f;
  // A load at 0.45 fills half the bar.
  if (const platform::AsyncOperation* load = GetEngine().GetScenes().Loading()) {
    progress = load->progress / kLoadedProgress;
  } else if (waitSeconds > 0.0f) {
    progress = waited_ / waitSeconds;
  }
  image->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}
