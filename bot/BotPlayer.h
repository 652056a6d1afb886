#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bot/BotBrain.h"
#include "bot/BotHands.h"
#include "bot/BotView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"

namespace bot {

// The bot at play: each frame, after every other component's frame, it looks (the engine's
// view::Screen, all it knows of the mission), decides (BotBrain) and writes the controls
// (BotHands), which the game reads from the next frame on, as it would a person's. It also
// counts its own shots (the magazine going down) and the hits it sees (a health bar dropping, a
// figure in sight losing its plate as it falls, or the kill counter rising soon after a shot).
class BotPlayer : public platform::Component {
 public:
  static constexpr const char* kObjectName = "Bot";
  // A hit counts for a shot seen this long before it.
  static constexpr float kHitWindow = 0.6f;
  static constexpr int kMostShotsPerFrame = 3;

  Skill skill = Skill::Expert;
  std::uint64_t seed = 1;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  [[nodiscard]] const View& CurrentView() const { return view_; }
  [[nodiscard]] const BotBrain* Brain() const { return brain_ ? &*brain_ : nullptr; }
  [[nodiscard]] const Controls& LastControls() const { return controls_; }
  [[nodiscard]] int ShotsFired() const { return shotsFired_; }
  [[nodiscard]] int ShotsHit() const { return shotsHit_; }

 private:
  void Count();

  BotHands hands_;
  std::optional<BotBrain> brain_;
  View view_;
  Controls controls_;
  int shotsFired_ = 0;
  int shotsHit_ = 0;
  int unansweredShots_ = 0;
  float sinceShot_ = 0.0f;
  int lastMagazine_ = -1;
  int lastKills_ = -1;
  // Held as handles: a figure gone between frames must not match a new one at its address.
  struct Bar {
    platform::Ref<platform::Transform> figure;
    float fill = 1.0f;
  };
  std::vector<Bar> bars_;
  std::vector<Bar> nextBars_;
};

// Puts a bot of skill on a new object of the current scene (replacing one already there);
// it plays from the next frame.
BotPlayer& AttachBot(platform::Engine& engine, Skill skill, std::uint64_t seed);
// The bot playing in the current scene, or nullptr.
[[nodiscard]] BotPlayer* FindBot(platform::Engine& engine);
// Takes the bot out of the current scene; false when none plays.
bool DetachBot(platform::Engine& engine);

}  // namespace bot
