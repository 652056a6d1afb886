/*
 * Plays the bot as a component: each LateUpdate reads the screen into view_, updates the shot and
 * hit counts, asks the brain for controls and has the hands apply them. Hits are inferred from the
 * view alone, by matching recent magazine drops with falling health bars, vanished plates or new
 * kills. AttachBot and DetachBot keep one enabled bot at a time.
 */
#include "bot/BotPlayer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/TouchControls.h"
#include "view/Screen.h"

namespace bot {

// Built here rather than on construction, because AttachBot sets skill and seed only after
// AddComponent.
void BotPlayer::Start() { brain_.emplace(ValuesOf(skill), seed); }

void BotPlayer::LateUpdate() {
  if (!brain_) {
    return;
  }
  platform::Engine& engine = GetEngine();
  engine.Get<view::Screen>().Look(view_);
  Count();
  controls_ = brain_->Think(view_, engine.GetTime().deltaTime);
  hands_.Apply(controls_, engine.Get<platform::TouchControls>(), engine);
}

void BotPlayer::OnDisable() { hands_.Release(GetEngine().Get<platform::TouchControls>()); }

void BotPlayer::Count() {
  sinceShot_ += GetEngine().GetTime().deltaTime;
  // A bigger drop is a change of weapon, not shots.
  if (lastMagazine_ >= 0 && view_.magazine >= 0 && view_.magazine < lastMagazine_ &&
      lastMagazine_ - view_.magazine <= kMostShotsPerFrame) {
    const int shots = lastMagazine_ - view_.magazine;
    shotsFired_ += shots;
    unansweredShots_ += shots;
    sinceShot_ = 0.0f;
  }
  lastMagazine_ = view_.magazine;
  // Each new shot restarts the window, so a steady burst keeps its earlier shots open to a hit.
  if (sinceShot_ > kHitWindow) {
    unansweredShots_ = 0;
  }
  bool hit = lastKills_ >= 0 && view_.kills > lastKills_;
  lastKills_ = view_.kills;
  nextBars_.clear();
  for (const Sighting& seen : view_.enemies) {
    const auto before = std::find_if(bars_.begin(), bars_.end(), [&](const Bar& bar) {
      return bar.figure && bar.figure == seen.figure;
    });
    // The figure is not carried into nextBars_, so its fall counts in one frame only.
    if (!seen.plate) {
      // A figure still in sight whose plate went out fell: a kill too quick for its bar to drop.
      hit = hit || before != bars_.end();
      continue;
    }
    nextBars_.push_back({seen.figure, seen.healthBar});
    hit = hit || (before != bars_.end() && seen.healthBar < before->fill);
  }
  bars_.swap(nextBars_);
  // At most one hit a frame, each using up a shot: with three shots open and two bars dropping
  // together, one hit is counted and two shots stay open.
  if (hit && unansweredShots_ > 0) {
    ++shotsHit_;
    --unansweredShots_;
  }
}

BotPlayer& AttachBot(platform::Engine& engine, Skill skill, std::uint64_t seed) {
  DetachBot(engine);
  platform::GameObject& object = engine.CreateGameObject(BotPlayer::kObjectName);
  BotPlayer& bot = object.AddComponent<BotPlayer>();
  bot.skill = skill;
  bot.seed = seed;
  return bot;
}

BotPlayer* FindBot(platform::Engine& engine) {
  // A detached bot stays until the frame ends, disabled.
  for (BotPlayer* bot : engine.FindObjectsOfType<BotPlayer>()) {
    if (bot->enabled()) {
      return bot;
    }
  }
  return nullptr;
}

bool DetachBot(platform::Engine& engine) {
  BotPlayer* bot = FindBot(engine);
  if (!bot) {
    return false;
  }
  // Disabled before Destroy so that FindBot passes over it for the rest of the frame, which lets
  // AttachBot replace a bot at once.
  bot->SetEnabled(false);
  engine.Destroy(bot->gameObject());
  return true;
}

}  // namespace bot
