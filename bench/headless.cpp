#include <benchmark/benchmark.h>

#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kFramesPerIteration = 1000;

// The headless runner as the executable sets it up, switched to a scene with no objects.
app::HeadlessRunner& EmptyRunner(std::unique_ptr<app::HeadlessRunner>& holder) {
  app::HeadlessOptions options;
  options.headless = true;
  options.fresh = true;
  holder = std::make_unique<app::HeadlessRunner>(options);
  platform::Engine& engine = holder->GetEngine();
  engine.GetScenes().RegisterScene("Empty", [](platform::Engine&) {});
  engine.GetScenes().LoadSceneNow("Empty");
  return *holder;
}

// Idle frames per second: the items rate is frames per second.
void BM_IdleHeadlessFrames(benchmark::State& state) {
  std::unique_ptr<app::HeadlessRunner> holder;
  app::Console& console = EmptyRunner(holder).GetConsole();
  for (auto _ : state) {
    console.AdvanceFrames(kFramesPerIteration);
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
}
BENCHMARK(BM_IdleHeadlessFrames)->Unit(benchmark::kMicrosecond);

// One frame per console line, as a driving program does it: parsing and answering included.
void BM_ConsoleAdvanceLine(benchmark::State& state) {
  std::unique_ptr<app::HeadlessRunner> holder;
  app::Console& console = EmptyRunner(holder).GetConsole();
  for (auto _ : state) {
    benchmark::DoNotOptimize(console.Execute("advance frames 1"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleAdvanceLine);

}  // namespace

BENCHMARK_MAIN();
