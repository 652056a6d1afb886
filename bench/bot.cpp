// The bot's level runs: one whole level played by the expert (its CPU time per run), and, run
// as `bench_bot --table FIRST LAST RUNS [SKILL]`, a table of level runs (wins, stars, time
// taken, CPU seconds per run) for tuning the bot and the levels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/lib/BotRuns.h"

namespace {

app::LevelRunRequest Request(int level, std::uint64_t seed, app::BotSkill skill) {
  app::LevelRunRequest request;
  request.level = level;
  request.seed = seed;
  request.skill = skill;
  request.assetsDir = SNIPER_ASSETS_DIR;
  return request;
}

// The seed goes up with each iteration, so the reported time averages over different runs of the
// level. It starts at 1 again whenever the library calls this function, so equal iteration counts
// play the same seeds.
void BM_ExpertLevelRun(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::uint64_t seed = 1;
  for (auto _ : state) {
    const app::BotRunRecord record = PlayLevelRun(Request(level, seed++, app::BotSkill::Expert));
    benchmark::DoNotOptimize(record.won);
  }
}
BENCHMARK(BM_ExpertLevelRun)->Arg(1)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

// CPU time of the whole process, not wall time; only the difference between two readings is used.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Each level is played with seeds 1 to runs, so tables for different skills or builds compare the
// same seeds.
int Table(int first, int last, int runs, app::BotSkill skill) {
  std::printf(
      "level wins threeStars medianTime limit goal medianCpu kills hs hp shots hit causes\n");
  for (int level = first; level <= last; ++level) {
    int wins = 0;
    int three = 0;
    std::vector<double> times;
    std::vector<double> cpu;
    int kills = 0, headShots = 0, shots = 0, hits = 0;
    double hitPoints = 0.0;
    std::string causes;
    // Declared outside the loop because the row below takes its time limit and goal from the last
    // run.
    app::BotRunRecord record;
    for (int run = 0; run < runs; ++run) {
      const double before = CpuSeconds();
      record = PlayLevelRun(Request(level, static_cast<std::uint64_t>(run) + 1, skill));
      cpu.push_back(CpuSeconds() - before);
      wins += record.won ? 1 : 0;
      three += record.stars == 3 ? 1 : 0;
      times.push_back(record.timeTaken);
      kills += record.kills;
      headShots += record.headShots;
      hitPoints += record.hitPointsAtEnd;
      shots += record.shotsFired;
      hits += record.shotsHit;
      // One letter per lost run, in seed order; an empty cause adds nothing.
      if (!record.won) {
        causes += record.causeOfLoss.substr(0, 1);
      }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // The medians take the upper middle value: with 10 runs, index 5, the sixth smallest. Lost
    // runs count too. Hit points are averaged per run, while kills, head shots, shots and hits are
    // totals.
    std::printf("%5d %4d %10d %10.1f %5.0f %4.0f %9.3f %5d %3d %3.0f %5d %3d %s\n", level, wins,
                three, times[times.size() / 2], record.timeLimit, record.timeGoal,
                cpu[cpu.size() / 2], kills, headShots, hitPoints / runs, shots, hits,
                causes.c_str());
    // Shows each row as soon as its level is done, even through a pipe.
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--table") {
    // A skill name that does not parse falls back to Expert, as a missing one does.
    const auto skill = argc >= 6 ? app::ParseBotSkill(argv[5]) : app::BotSkill::Expert;
    return Table(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                 skill.value_or(app::BotSkill::Expert));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
