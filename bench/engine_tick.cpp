#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {
// A typical light behaviour: reads the frame step and moves a counter.
class Spinner : public Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * GetEngine().GetTime().deltaTime; }
};

void BM_TickThousandComponents(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  // Ten parents with a hundred children each, one component per object.
  for (int p = 0; p < count / 100; ++p) {
    GameObject& parent = engine.CreateGameObject("Group" + std::to_string(p));
    for (int c = 0; c < 100; ++c) {
      GameObject& child = engine.CreateGameObject("Item" + std::to_string(c), &parent);
      child.AddComponent<Spinner>();
    }
  }
  engine.Tick(1.0f / 60.0f);
  for (auto _ : state) {
    engine.Tick(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TickThousandComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
