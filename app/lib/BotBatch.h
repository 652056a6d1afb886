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

// One run of a batch, in the batch's order: a level run (level > 0) or a campaign (level 0).
struct BatchItem {
  int level = 0;
  std::uint64_t seed = 0;
};

// The batch's runs in order: for each level in the order given, run i on seed + i; or
// campaign i on seed + i. Seeds wrap past 2^64 - 1.
[[nodiscard]] std::vector<BatchItem> PlanBatch(const HeadlessOptions& options);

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

// The worker's side: plays its share of the batch and writes one line per run to out (see
// BotBatch.cpp for the lines), flushed as each run ends. 0, or 1 when a run threw (the line
// on err says which).
int RunBotWorker(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
