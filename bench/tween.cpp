/*
 * Times Tweener::Frame alone with 100 or 1000 tweens running, after one untimed engine tick, and
 * reports the throughput in tweens through the item count.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/tween/Tweener.h"

using namespace platform;

namespace {

class Tinted : public Component {
 public:
  Color color;
};

// The tween pass alone for state.range(0) endless tweens, half scale pulses, half alpha fades.
void BM_AdvanceRunningTweens(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject& object = engine.CreateGameObject("Item" + std::to_string(i));
    if (i % 2 == 0) {
      DOScale(object.transform, 0.97f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    } else {
      Tinted& tint = object.AddComponent<Tinted>();
      DOFade(tint, tint.color, 0.0f, 1.0f).SetLoops(-1, LoopType::Restart);
    }
  }
  Tweener& tweener = engine.Get<Tweener>();
  engine.Tick(1.0f / 60.0f);
  for (auto _ : state) {
    tweener.Frame();
  }
  // Loops of -1 never run out, so the count must be unchanged here. Had some tweens ended, the
  // timed frames would have advanced fewer than the item count below claims, so the run is marked
  // as an error.
  if (tweener.ActiveCount() != static_cast<std::size_t>(count)) {
    state.SkipWithError("tweens ended");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AdvanceRunningTweens)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
