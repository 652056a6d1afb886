// Our kit at work in the firing range (200 colliders): one whole frame with the six enemies
// thinking (sight and hearing included) and the player walking in circles, one frame with a
// crowd of enemies, and one hitscan shot.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMover.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "scenes/FiringRange.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Degrees the player turns each frame while walking: a circle of about 1.3 m every 2 seconds.
constexpr float kTurnPerFrame = 3.0f;
constexpr int kSettleFrames = 120;

std::shared_ptr<const GameContent> Content() {
  static const std::shared_ptr<const GameContent> content = [] {
    auto loaded = GameContent::Load(SNIPER_ASSETS_DIR);
    return loaded ? *loaded.value : nullptr;
  }();
  return content;
}

struct Range {
  std::unique_ptr<platform::Engine> engine;
  kit::basic::BasicPlayer* player = nullptr;
  kit::Input* input = nullptr;
  kit::basic::BasicLookController* look = nullptr;
  kit::basic::BasicWeaponSet* weapons = nullptr;
};

Range MakeRange() {
  Range range;
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  range.engine = std::make_unique<platform::Engine>(std::move(config));
  (void)range.engine->Get<platform::Audio>().Load(SNIPER_ASSETS_DIR);
  BuildFiringRange(*range.engine, *Content());
  kit::Player* player = range.engine->Get<kit::KitWorld>().FindPlayer();
  range.player = dynamic_cast<kit::basic::BasicPlayer*>(player);
  if (!range.player) {
    return range;
  }
  platform::GameObject& object = range.player->gameObject();
  range.input = object.GetComponent<kit::Input>();
  range.look = object.GetComponent<kit::basic::BasicLookController>();
  range.weapons = object.GetComponent<kit::basic::BasicWeaponSet>();
  return range;
}

// One frame of the range: six enemies seeing, hearing and acting, the player walking forward
// while turning, and everything else the kit runs. The player never dies, so frames stay alike.
void BM_RangeFrame(benchmark::State& state) {
  if (!Content()) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  Range range = MakeRange();
  if (!range.player || !range.input || !range.look) {
    state.SkipWithError("the range has no kit player");
    return;
  }
  range.input->moveY = 1.0f;
  for (int i = 0; i < kSettleFrames; ++i) {
    range.look->yawAngle += kTurnPerFrame;
    range.engine->Tick(kFrame);
  }
  for (auto _ : state) {
    range.player->hitPoints = range.player->maximumHitPoints;
    range.look->yawAngle += kTurnPerFrame;
    range.engine->Tick(kFrame);
  }
  const auto* mover = dynamic_cast<const kit::basic::BasicMover*>(range.player->mover.Get());
  state.counters["enemies"] =
      static_cast<double>(range.engine->Get<kit::KitWorld>().Enemies().size());
  state.counters["colliders"] =
      static_cast<double>(range.engine->Get<platform::Physics>().ColliderCount());
  state.counters["grounded"] = mover && mover->IsGrounded() ? 1.0 : 0.0;
}
BENCHMARK(BM_RangeFrame)->Unit(benchmark::kMicrosecond);

// One hitscan shot down the range: the fire interval zeroed and the magazine refilled each
// time, so every call fires.
void BM_HitscanShot(benchmark::State& state) {
  if (!Content()) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  Range range = MakeRange();
  if (!range.weapons || !range.look) {
    state.SkipWithError("the range has no weapon set");
    return;
  }
  range.engine->Tick(kFrame);
  kit::basic::BasicWeapon* weapon = range.weapons->CurrentBasicWeapon();
  if (!weapon || weapon->IsProjectileWeapon()) {
    state.SkipWithError("no hitscan weapon in hand");
    return;
  }
  weapon->fireInterval = 0.0f;
  std::int64_t fired = 0;
  for (auto _ : state) {
    weapon->bulletsInMagazine = weapon->magazineSize;
    fired += weapon->Fire() ? 1 : 0;
  }
  state.counters["fired"] =
      benchmark::Counter(static_cast<double>(fired), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HitscanShot)->Unit(benchmark::kNanosecond);

// The range with enemies added, to enemies in all: the six of the range, then rows of 24 from
// 20 units out, 2.2 units apart, each with a cover point beside it in the range's area. The
// crowd is as dense whatever its size, and every enemy is in sight range of the player.
Range MakeCrowdedRange(int enemies) {
  Range range = MakeRange();
  platform::Engine& engine = *range.engine;
  platform::GameObject* parent = engine.Find("Enemies");
  auto* area = parent ? parent->GetComponent<kit::basic::BasicEnemyArea>() : nullptr;
  const auto& kinds = Content()->enemies.kinds;
  if (!area || kinds.empty()) {
    return range;
  }
  constexpr int kRow = 24;
  constexpr float kSpacing = 2.2f;
  for (int i = 0; i + FiringRange::kEnemies < enemies; ++i) {
    const float x = (static_cast<float>(i % kRow) - kRow / 2.0f) * kSpacing;
    const float z = 20.0f + static_cast<float>(i / kRow) * kSpacing;
    kit::basic::AreaPoint stand;
    stand.position = {x, 0.0f, z};
    const int standing = area->AddPoint(stand);
    kit::basic::AreaPoint cover;
    cover.position = {x + 1.0f, 0.0f, z};
    cover.cover = true;
    cover.facing = {0.0f, 0.0f, -1.0f};
    cover.peekPosition = stand.position;
    area->Link(standing, area->AddPoint(cover));
    area->Link(standing, standing - 2);
    kit::basic::EnemyBuild build;
    build.position = stand.position;
    build.yawDegrees = 180.0f;
    build.area = area;
    build.parent = parent;
    kit::basic::BuildBasicEnemy(engine, kinds[static_cast<std::size_t>(i) % kinds.size()], build);
  }
  return range;
}

// A timed frame in a function of its own, so that a profiler can count the timed frames apart
// from the set-up: valgrind --tool=callgrind --toggle-collect='*TimedFrame*'.
[[gnu::noinline]] void TimedFrame(const std::function<void()>& frame) { frame(); }

// One frame of the range with 6, 24, 96 or 384 enemies seeing, taking cover and shooting at the
// player, who stands still and does not die. The enemies' hit points are restored each frame
// (their shots cross each other), so the crowd stays whole and the frames alike.
void BM_EnemiesFrame(benchmark::State& state) {
  if (!Content()) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  Range range = MakeCrowdedRange(static_cast<int>(state.range(0)));
  if (!range.player) {
    state.SkipWithError("the range has no kit player");
    return;
  }
  // The enemies register on their first frame.
  range.engine->Tick(kFrame);
  std::vector<kit::EnemyHealth*> healths;
  for (kit::EnemyAI* enemy : range.engine->Get<kit::KitWorld>().Enemies()) {
    healths.push_back(enemy->gameObject().GetComponent<kit::EnemyHealth>());
  }
  const auto frame = [&] {
    range.player->hitPoints = range.player->maximumHitPoints;
    for (kit::EnemyHealth* health : healths) {
      health->hitPoints = health->initialHitPoints;
    }
    range.engine->Tick(kFrame);
  };
  for (int i = 0; i < kSettleFrames; ++i) {
    frame();
  }
  for (auto _ : state) {
    TimedFrame(frame);
  }
  state.counters["enemies"] =
      static_cast<double>(range.engine->Get<kit::KitWorld>().Enemies().size());
  state.counters["colliders"] =
      static_cast<double>(range.engine->Get<platform::Physics>().ColliderCount());
}
// The same ten seconds of game time for every count and build: the crowd's work comes in waves
// (alerts, moves to cover, peeks), so a window of its own length would time other frames.
BENCHMARK(BM_EnemiesFrame)
    ->Arg(6)
    ->Arg(24)
    ->Arg(96)
    ->Arg(384)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
