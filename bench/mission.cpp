// The mission scene as it runs: setting up a level, one frame of a level-30 mission with its
// enemies alive and shooting, and a whole level-30 run of the bot.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/lib/BotRuns.h"
#include "core/ArchiveData.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "mission/GameManager.h"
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

// Loads level 30 and plays its first three seconds, in which the first wave arrives.
void StartLevel30(platform::Engine& engine) {
  ArchiveData::GetInstance().SetCurrentLevel(30);
  engine.GetScenes().LoadSceneNow("Game");
  for (int i = 0; i < 180; ++i) {
    engine.Tick(kFrame);
  }
}

// Whether the mission is being played: neither won nor failed, and game time runs.
bool MissionRuns(const platform::Engine& engine) {
  const GameManager* manager = GameManager::Instance.Get();
  return manager && !manager->isLevelFail && !manager->isLevelComplete &&
         engine.GetTime().timeScale > 0.0f;
}

// One frame of level 30 with its six enemies alive, seeing and shooting at the player, who does
// not die (so the frames stay alike). Only frames of a running mission are timed: when the
// countdown has run out the level is loaded again, untimed. The counters give the game time the
// timed frames covered (less than a frame's step while slow motion runs) and how often the
// mission was started again.
void BM_Level30Frame(benchmark::State& state) {
  if (!Content()) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  auto engine = MakeEngine();
  StartLevel30(*engine);
  const std::size_t enemies = engine->Get<kit::KitWorld>().Enemies().size();
  int restarts = 0;
  double gameSeconds = 0.0;
  for (auto _ : state) {
    if (!MissionRuns(*engine)) {
      state.PauseTiming();
      StartLevel30(*engine);
      ++restarts;
      state.ResumeTiming();
    }
    if (kit::Player* player = engine->Get<kit::KitWorld>().FindPlayer()) {
      player->hitPoints = player->maximumHitPoints;
    }
    engine->Tick(kFrame);
    gameSeconds += engine->GetTime().deltaTime;
  }
  state.counters["enemies"] = static_cast<double>(enemies);
  state.counters["game_s"] = gameSeconds;
  state.counters["restarts"] = restarts;
  // How much faster than real time the frames of a running mission go headless.
  state.counters["realtime_x"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level30Frame)->Unit(benchmark::kMicrosecond);

// The whole of a level-30 run as the bot batch plays it: a fresh save on disk, the start-up
// scene, the mission played by the expert to its result. The counter is the game time played
// over the wall time taken, all of it (loading, the save's commits) included.
void BM_Level30BotRun(benchmark::State& state) {
  std::uint64_t seed = 1;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  for (auto _ : state) {
    app::LevelRunRequest request;
    request.level = 30;
    request.seed = seed++;
    request.assetsDir = SNIPER_ASSETS_DIR;
    const auto start = std::chrono::steady_clock::now();
    const app::BotRunRecord record = app::PlayLevelRun(request);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    gameSeconds += record.timeTaken;
    wallSeconds += wall;
  }
  state.counters["game_s"] = gameSeconds;
  state.counters["game_per_wall_x"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
}
BENCHMARK(BM_Level30BotRun)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
