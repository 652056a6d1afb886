// The mission scene as it runs: setting up a level, and one frame of a level-30 mission with its
// enemies alive and shooting.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/ArchiveData.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "scenes/MissionScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<const GameContent> Content() {
  static const std::shared_ptr<const GameContent> content = [] {
    auto loaded = GameContent::Load(SNIPER_ASSETS_DIR);
    return loaded ? *loaded.value : nullptr;
  }();
  return content;
}

std::unique_ptr<platform::Engine> MakeEngine() {
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  auto engine = std::make_unique<platform::Engine>(std::move(config));
  (void)engine->Get<platform::Audio>().Load(SNIPER_ASSETS_DIR);
  RegisterMissionScene(engine->GetScenes(), Content());
  return engine;
}

// Building the mission scene and its first frame (the level's set-up).
void BM_SetUpLevel(benchmark::State& state) {
  if (!Content()) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  auto engine = MakeEngine();
  ArchiveData::GetInstance().SetCurrentLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine->GetScenes().LoadSceneNow("Game");
    engine->Tick(kFrame);
  }
}
BENCHMARK(BM_SetUpLevel)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// One frame of level 30 with its six enemies alive, seeing and shooting at the player, who does
// not die (so the frames stay alike).
void BM_Level30Frame(benchmark::State& state) {
  if (!Content()) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  auto engine = MakeEngine();
  ArchiveData::GetInstance().SetCurrentLevel(30);
  engine->GetScenes().LoadSceneNow("Game");
  for (int i = 0; i < 180; ++i) {
    engine->Tick(kFrame);  // the first wave arrives
  }
  kit::Player* player = engine->Get<kit::KitWorld>().FindPlayer();
  std::size_t enemies = engine->Get<kit::KitWorld>().Enemies().size();
  for (auto _ : state) {
    if (player) {
      player->hitPoints = player->maximumHitPoints;
    }
    engine->Tick(kFrame);
  }
  state.counters["enemies"] = static_cast<double>(enemies);
  // How much faster than real time a whole mission runs headless.
  state.counters["realtime_x"] = benchmark::Counter(
      kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level30Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
