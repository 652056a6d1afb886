#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/lib/BotRuns.h"

namespace app {

struct HeadlessOptions;

// "1-30", "3", "1,4,7" or a mix ("1-5,9"): the levels in the order given. Each level is 1 to
// levelCount (the campaign's levels) and named once; otherwise the answer is the reason, one
// line.
[[nodiscard]] std::variant<std::vector<int>, std::string> ParseLevelList(std::string_view text,
                                                                         int levelCount);
// "I/K" of the hidden worker option: 0 <= I < K.
[[nodiscard]] std::optional<std::pair<int, int>> ParseWorkerShare(std::string_view text);
// "I/N" of --shard: 1 <= I <= N; the answer is 0-based, {I - 1, N}.
[[nodiscard]] std::optional<std::pair<int, int>> ParseShard(std::string_view text);

// One run of a batch, in the batch's order: a level run (level > 0) or a campaign (level 0).
struct BatchItem {
  int level = 0;
  std::uint64_t seed = 0;
};

// The batch's runs in order: for each level in the order given, run i on seed + i; or
// campaign i on seed + i. Seeds wrap past 2^64 - 1. A shard's plan is its slice of the whole
// batch's: of n runs, shard I of N holds those from place (I - 1) n / N up to I n / N, rounded
// down, so the slices differ by one run at most and follow one another.
[[nodiscard]] std::vector<BatchItem> PlanBatch(const HeadlessOptions& options);

// The file a shard's report folder holds beside the report: "shard I/N" and the batch's
// settings, so that a merge takes only slices of one batch, each once.
inline constexpr const char* kShardFile = "shard.txt";

// How the batch reaches its workers and its reader.
struct BatchSetup {
  std::filesystem::path executable;  // started with --bot-worker for each job
  bool progressOnTerminal = false;   // standard error is a terminal: a bar, not lines
};

// `sniper --headless --bot ...`: plays the batch (in this process with --jobs 1, else in
// --jobs worker processes), merges the runs in the batch's order and writes the report
// folder. A worker that dies is named on err with the runs it did not deliver; the report
// then holds what was delivered and the status is 1, as when the report cannot be written.
// A report folder that cannot be made stops it before any run with status 2.
int RunBotBatch(const HeadlessOptions& options, const BatchSetup& setup, std::ostream& out,
                std::ostream& err);

// `sniper --headless --merge-report DIR... --report OUT`: the report folders of every shard of
// one batch, in any order, merged into the report the whole batch writes (the same files, byte
// for byte). A folder that is no shard, shards of different batches, a slice missing or given
// twice stop it with one line naming the folder, status 2, before anything is written.
int MergeBotReports(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

// The worker's side: plays its share of the batch and writes one line per run to out (see
// BotBatch.cpp for the lines), flushed as each run ends. 0, or 1 when a run threw (the line
// on err says which).
int RunBotWorker(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
