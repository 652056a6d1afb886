/*
 * Turns one frame's Controls into presses, releases and axis values on the touch layer. Apply
 * writes the look at once and also hands it to BotLookFeed, which writes it again in BeginFrame,
 * so the axes still carry it when the touch controls latch. Taps go down and up within one call,
 * while crouch and breath stay down across frames until Hold sees a change or Release lets go.
 */
#include "bot/BotHands.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"

namespace bot {

namespace {

// A press and a release fed in one frame still give one frame down, then one up.
void Tap(platform::TouchControls& touch, std::string_view name) {
  touch.Press(name);
  touch.Release(name);
}

void TapOnScreen(platform::Engine& engine, const char* path) {
  // A button that is missing or inactive in the hierarchy is skipped, so the tap is simply lost.
  if (platform::GameObject* object = engine.Find(path); object && object->ActiveInHierarchy()) {
    if (auto* button = object->GetComponent<platform::Button>()) {
      (void)button->Press();
    }
  }
}

}  // namespace

void BotLookFeed::Hold(glm::vec2 look) {
  look_ = look;
  holding_ = true;
  lettingGo_ = false;
}

void BotLookFeed::LetGo() {
  look_ = glm::vec2(0.0f);
  // Read before holding_ is cleared: a feed that held nothing has no rest to write.
  lettingGo_ = holding_;
  holding_ = false;
}

void BotLookFeed::BeginFrame() {
  if (!holding_ && !lettingGo_) {
    return;
  }
  platform::TouchControls& touch = GetEngine().Get<platform::TouchControls>();
  touch.SetAxis(BotHands::kLookX, look_.x);
  touch.SetAxis(BotHands::kLookY, look_.y);
  lettingGo_ = false;
}

void BotHands::Apply(const Controls& controls, platform::TouchControls& touch,
                     platform::Engine& engine) {
  touch.SetAxis(kLookX, controls.look.x);
  touch.SetAxis(kLookY, controls.look.y);
  engine.Get<BotLookFeed>().Hold(controls.look);
  if (controls.fire) {
    Tap(touch, kFire);
  }
  if (controls.zoom) {
    Tap(touch, kZoom);
  }
  if (controls.reload) {
    Tap(touch, kReload);
  }
  if (controls.switchWeapon) {
    Tap(touch, kSwitchWeapon);
  }
  if (controls.selectGrenade) {
    Tap(touch, kSelectGrenade);
  }
  Hold(touch, kCrouch, controls.crouch, crouching_);
  Hold(touch, kHoldBreath, controls.holdBreath, holdingBreath_);
  if (controls.healthKit) {
    TapOnScreen(engine, kHealthKitButton);
  }
  if (controls.autoShoot) {
    TapOnScreen(engine, kAutoShootButton);
  }
}

void BotHands::Release(platform::TouchControls& touch) {
  touch.SetAxis(kLookX, 0.0f);
  touch.SetAxis(kLookY, 0.0f);
  if (BotLookFeed* feed = touch.GetEngine().Find<BotLookFeed>()) {
    feed->LetGo();
  }
  Hold(touch, kCrouch, false, crouching_);
  Hold(touch, kHoldBreath, false, holdingBreath_);
}

void BotHands::Hold(platform::TouchControls& touch, std::string_view name, bool wanted,
                    bool& down) {
  // Only a change reaches the touch layer: wanted for three frames in a row gives one Press, and
  // the first unwanted frame gives one Release.
  if (wanted == down) {
    return;
  }
  if (wanted) {
    touch.Press(name);
  } else {
    touch.Release(name);
  }
  down = wanted;
}

}  // namespace bot
