// Record and replay: the bytes a minute of play takes (a bot mission recorded as the window
// records it, at a steady and at a varied frame step) and how fast a recorded mission replays
// headless, in recorded seconds per real second (x real time).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "app/lib/Replay.h"
#include "app/lib/SessionRecorder.h"
#include "platform/base/Random.h"
#include "platform/engine/Engine.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kJitter = 0.3f;  // a varied step is up to this share longer or shorter
constexpr int kCheckEvery = 60;  // frames between looks at the mission's state
constexpr double kMaxSeconds = 1200.0;
constexpr double kAfterResult = 2.0;  // seconds recorded once the result shows

struct Recorded {
  std::string bytes;
  double seconds = 0.0;  // real seconds the recorded frames took
  std::int64_t frames = 0;
};

// Level played by the expert bot as the window plays it (--bot --levels L), recorded.
Recorded Record(int level, bool varied) {
  app::HeadlessOptions options;
  options.fresh = true;
  options.assetsDir = SNIPER_ASSETS_DIR;
  options.bot.enabled = true;
  options.bot.levels = {level};
  app::HeadlessRunner runner(options);
  std::ostringstream err;
  if (!app::StartMissionWithBot(runner, level, options.seed, options.bot.skill) ||
      !app::StartSessionRecording(runner, err)) {
    return {};
  }
  platform::Random jitter(7);
  app::Console& console = runner.GetConsole();
  Recorded recorded;
  double ended = -1.0;
  while (recorded.seconds < kMaxSeconds && (ended < 0.0 || recorded.seconds < ended)) {
    const float step = varied ? kStep * (1.0f + jitter.Range(-kJitter, kJitter)) : kStep;
    console.AdvanceFrames(1, step);
    recorded.seconds += step;
    if (++recorded.frames % kCheckEvery == 0 && ended < 0.0) {
      const std::string state = console.Execute("mission").text;
      if (state.find("\"SUCCESS\"") != std::string::npos ||
          state.find("\"FAIL\"") != std::string::npos) {
        ended = recorded.seconds + kAfterResult;
      }
    }
  }
  recorded.bytes = runner.GetEngine().Get<app::SessionRecorder>().Bytes();
  return recorded;
}

const Recorded& Recording(int level, bool varied) {
  static std::map<std::pair<int, bool>, Recorded> made;
  auto it = made.find({level, varied});
  if (it == made.end()) {
    it = made.emplace(std::pair{level, varied}, Record(level, varied)).first;
  }
  return it->second;
}

void BM_RecordedBytesPerMinute(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool varied = state.range(1) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Recording(level, varied).bytes.size());
  }
  const Recorded& r = Recording(level, varied);
  state.counters["bytes_per_minute"] = static_cast<double>(r.bytes.size()) / (r.seconds / 60.0);
  state.counters["played_seconds"] = r.seconds;
  state.counters["frames"] = static_cast<double>(r.frames);
}
BENCHMARK(BM_RecordedBytesPerMinute)
    ->Args({30, 0})
    ->Args({30, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReplayHeadless(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const Recorded& r = Recording(level, true);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("sniper-bench-replay-" + std::to_string(level));
  std::ofstream(file, std::ios::binary) << r.bytes;
  app::HeadlessOptions options;
  options.headless = true;
  options.assetsDir = SNIPER_ASSETS_DIR;
  options.recording.replay = file;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = app::RunReplay(options, in, out, err);
    if (status != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  std::filesystem::remove(file);
  state.counters["x_real_time"] = benchmark::Counter(
      r.seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayHeadless)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
