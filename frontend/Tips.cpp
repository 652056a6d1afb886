/*
 * Awake looks up the background and text by name, and ShowTips fills the text, switches the
 * background on and starts a routine that ends in hideTipsView. Visibility is kept nowhere but in
 * the background's active flag. Either child may be missing; its steps are then skipped.
 */
#include "frontend/Tips.h"

#include <algorithm>
#include <utility>

#include "core/GameUtility.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

void Tips::Awake() {
  instance = this;
  bg = GameUtility::FindDeepChild(gameObject(), kBackgroundName);
  if (platform::GameObject* content = GameUtility::FindDeepChild(gameObject(), kContentName)) {
    stringContent = content->GetComponent<platform::Text>();
  }
  if (bg) {
    bg->SetActive(false);
  }
}

void Tips::OnEnable() {
  if (bg) {
    bg->SetActive(false);
  }
}

void Tips::OnDestroy() {
  StopAllRoutines();
  // A toast created later may already have taken the slot, which must survive this one's
  // destruction.
  if (instance.Get() == this) {
    instance = nullptr;
  }
}

void Tips::ShowTips(std::string content, float waittingTime) {
  if (bg) {
    bg->SetActive(true);
  }
  if (stringContent) {
    stringContent->text = std::move(content);
  }
  // The earlier message's timer would otherwise hide this one before its time.
  StopRoutine(hideTimer);
  hideTimer = StartRoutine(DelayTimeCallback(waittingTime, [this] { hideTipsView(); }));
}

void Tips::hideTipsView() {
  if (bg && bg->ActiveSelf()) {
    bg->SetActive(false);
  }
}

platform::Routine Tips::DelayTimeCallback(float time, std::function<void()> callBack) {
  // A time that is not a number would never be reached; it counts as none.
  if (!(time >= 0.0f)) {
    time = 0.0f;
  }
  if (GetEngine().GetTime().timeScale != 0.0f) {
    co_await platform::WaitForSeconds(time);
    if (callBack) {
      callBack();
    }
    co_return;
  }
  float t = 0.0f;
  while (true) {
    // Exact equality is reached because the step below clamps: with time 1, t 0.9 and a 0.25
    // frame, min(1.15, 1) gives 1. A time of 0 calls back without waiting a frame.
    if (t == time) {
      if (callBack) {
        callBack();
      }
      co_return;
    }
    t = std::min(t + GetEngine().GetTime().unscaledDeltaTime, time);
    co_await platform::NextFrame{};
  }
}

bool Tips::IsShowing() const { return bg && bg->ActiveSelf(); }

// Hiding leaves the text in place, so this still returns the last message afterwards.
std::string Tips::Content() const { return stringContent ? stringContent->text : std::string(); }
