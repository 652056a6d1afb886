// Publishing a one-float event to four listeners: the game's event bus beside the same
// dispatch through boost::signals2, with heap allocations per publication counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/signals2.hpp>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/events/EventManager.h"

namespace {

// Heap allocations made by the whole process; read around the timed loop.
std::size_t allocationCount = 0;

constexpr int kListeners = 4;
constexpr float kPayload = 0.65f;

struct Listener {
  float total = 0.0f;
  void OnValue(float value) { total += value; }
};

// On a shared machine the fastest of several repetitions is the figure least disturbed by
// other work; run with --benchmark_repetitions=N.
double Fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void ReportAllocations(benchmark::State& state, std::size_t before) {
  const auto publications = static_cast<double>(state.iterations());
  state.counters["allocs_per_publication"] =
      static_cast<double>(allocationCount - before) / publications;
}

void BM_EventManagerPublish(benchmark::State& state) {
  EventManager bus;
  Listener listeners[kListeners];
  for (Listener& listener : listeners) {
    bus.AddEventListener("ON_SENSITIVITY_VALUE_CHANGED_EVENT", &Listener::OnValue, &listener);
  }
  const std::size_t before = allocationCount;
  for (auto _ : state) {
    bus.TriggerEvent("ON_SENSITIVITY_VALUE_CHANGED_EVENT", kPayload);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(listeners[0].total);
}
BENCHMARK(BM_EventManagerPublish)->ComputeStatistics("min", Fastest);

void BM_Signals2Publish(benchmark::State& state) {
  boost::signals2::signal<void(float)> signal;
  Listener listeners[kListeners];
  for (Listener& listener : listeners) {
    signal.connect([&listener](float value) { listener.OnValue(value); });
  }
  const std::size_t before = allocationCount;
  for (auto _ : state) {
    signal(kPayload);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(listeners[0].total);
}
BENCHMARK(BM_Signals2Publish)->ComputeStatistics("min", Fastest);

}  // namespace

// GCC cannot see that the replaced operator new below is malloc, and warns on the matching
// free as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* p = std::malloc(size ? size : 1)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
