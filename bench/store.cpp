// The settings store on a real file: reads from memory, one transaction per frame versus one
// per write, and how a frame's commit grows with the size of the store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace {

using platform::SettingsStore;

constexpr int kKeysPerFrame = 100;
constexpr int kStoredKeys = 1000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// A store in a fresh folder under the temp directory, removed with the fixture.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      folder_ = pattern;
      store_ = SettingsStore::Open(folder_).store;
    }
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;
  ~TempStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  [[nodiscard]] SettingsStore* Get() const { return store_.get(); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<SettingsStore> store_;
};

std::vector<std::string> Keys(int count, const std::string& prefix) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    keys.push_back(prefix + std::to_string(i));
  }
  return keys;
}

bool Ready(benchmark::State& state, const TempStore& temp) {
  if (temp.Get() == nullptr || !temp.Get()->IsPersistent()) {
    state.SkipWithError("no persistent store in the temp folder");
    return false;
  }
  return true;
}

void BM_ReadExistingKey(benchmark::State& state) {
  TempStore temp;
  if (!Ready(state, temp)) {
    return;
  }
  SettingsStore& store = *temp.Get();
  const auto keys = Keys(kStoredKeys, "WEAPON_ATTRIBUTE_");
  for (int i = 0; i < kStoredKeys; ++i) {
    store.SetInt(keys[i], i);
  }
  store.CommitFrame();
  const std::string& key = keys[kStoredKeys / 2];
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(key, -1));
  }
}
BENCHMARK(BM_ReadExistingKey);

void BM_Set100KeysCommitOnce(benchmark::State& state) {
  TempStore temp;
  if (!Ready(state, temp)) {
    return;
  }
  SettingsStore& store = *temp.Get();
  const auto keys = Keys(kKeysPerFrame, "key");
  std::int32_t round = 0;
  // Frames of a 60 Hz run, so the once-a-second checkpoint is part of the cost, as in play.
  double realTime = 0.0;
  for (auto _ : state) {
    ++round;
    realTime += kFrameSeconds;
    for (const auto& key : keys) {
      store.SetInt(key, round);
    }
    if (!store.CommitFrame(realTime)) {
      state.SkipWithError("commit failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(BM_Set100KeysCommitOnce)->Unit(benchmark::kMicrosecond);

void BM_Set100KeysCommitEach(benchmark::State& state) {
  TempStore temp;
  if (!Ready(state, temp)) {
    return;
  }
  SettingsStore& store = *temp.Get();
  const auto keys = Keys(kKeysPerFrame, "key");
  std::int32_t round = 0;
  double realTime = 0.0;
  for (auto _ : state) {
    ++round;
    realTime += kFrameSeconds;
    for (const auto& key : keys) {
      store.SetInt(key, round);
      if (!store.CommitFrame(realTime)) {
        state.SkipWithError("commit failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(BM_Set100KeysCommitEach)->Unit(benchmark::kMicrosecond);

// One frame's commit of 100 changed keys in a store of range(0) keys, the changed keys spread
// evenly over the store (every stored/100-th), as a save's scattered counters and flags are.
void BM_Commit100ChangedKeysInStoreOf(benchmark::State& state) {
  TempStore temp;
  if (!Ready(state, temp)) {
    return;
  }
  SettingsStore& store = *temp.Get();
  const int stored = static_cast<int>(state.range(0));
  const auto keys = Keys(stored, "WEAPON_ATTRIBUTE_");
  for (const auto& key : keys) {
    store.SetInt(key, -1);
  }
  if (!store.CommitFrame()) {
    state.SkipWithError("commit failed");
    return;
  }
  const std::size_t stride = keys.size() / kKeysPerFrame;
  std::int32_t round = 0;
  double realTime = 0.0;
  for (auto _ : state) {
    ++round;
    realTime += kFrameSeconds;
    for (std::size_t i = 0; i < kKeysPerFrame; ++i) {
      store.SetInt(keys[i * stride], round);
    }
    if (!store.CommitFrame(realTime)) {
      state.SkipWithError("commit failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(BM_Commit100ChangedKeysInStoreOf)
    ->ArgName("stored")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
