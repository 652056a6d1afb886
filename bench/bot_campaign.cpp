#include <benchmark/benchmark.h>

#include "app/lib/BotRuns.h"

namespace {

constexpr int kLastLevel = 30;

// One expert campaign from a fresh install to level 30 (or wherever it stops), menus and all.
// The counters say how far it got, so a fast run that stopped early reads as such.
void BM_ExpertCampaign(benchmark::State& state) {
  app::CampaignRequest request;
  request.seed = 1;
  request.skill = app::BotSkill::Expert;
  request.assetsDir = SNIPER_ASSETS_DIR;
  request.lastLevel = kLastLevel;
  app::CampaignRecord record;
  for (auto _ : state) {
    record = app::PlayCampaign(request);
    benchmark::DoNotOptimize(record.missions);
  }
  state.counters["missions"] = record.missions;
  state.counters["highestLevelWon"] = record.highestLevelWon;
  state.counters["gameSeconds"] = record.playTime;
  state.SetLabel(record.finished ? "finished" : record.stopReason);
}
BENCHMARK(BM_ExpertCampaign)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
