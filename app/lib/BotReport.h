#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/BotRuns.h"
#include "core/weapons/WeaponItem.h"

class LevelCatalogue;

namespace app {

// A row of runs.csv: a run and, for a campaign's mission, the campaign's seed and the
// mission's place in it (from 1). A level run has mission 0.
struct RunRow {
  BotRunRecord run;
  std::uint64_t campaign = 0;
  int mission = 0;
};

// The fields of one CSV line (RFC 4180 quoting, no line breaks inside fields); nullopt when a
// quote is left open or stray.
[[nodiscard]] std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// runs.csv: the header line and one row per run, each without its line break. Times have
// three decimals, hit points two; a row read back formats to the same text.
[[nodiscard]] std::string RunsCsvHeader();
[[nodiscard]] std::string FormatRunRow(const RunRow& row);
[[nodiscard]] std::optional<RunRow> ParseRunRow(std::string_view line);
// campaigns.csv: one row per campaign (its runs go to runs.csv); purchases joined by "; ".
[[nodiscard]] std::string CampaignsCsvHeader();
[[nodiscard]] std::string FormatCampaignRow(const CampaignRecord& campaign);
[[nodiscard]] std::optional<CampaignRecord> ParseCampaignRow(std::string_view line);

// Whole files: the header, then the rows. Reading answers nullopt on a wrong header or any bad
// row.
void WriteRunsCsv(std::ostream& out, const std::vector<RunRow>& rows);
[[nodiscard]] std::optional<std::vector<RunRow>> ReadRunsCsv(std::istream& in);
void WriteCampaignsCsv(std::ostream& out, const std::vector<CampaignRecord>& campaigns);
[[nodiscard]] std::optional<std::vector<CampaignRecord>> ReadCampaignsCsv(std::istream& in);

// Every run of a batch as rows: the level runs, then each campaign's missions in order.
[[nodiscard]] std::vector<RunRow> RowsOf(const std::vector<BotRunRecord>& levelRuns,
                                         const std::vector<CampaignRecord>& campaigns);

// What a level asks: its countdown and its three-star conditions.
struct LevelGoals {
  double timeLimit = 0.0;
  double timeGoal = 0.0;  // seconds the time objective allows; 0 when it is no condition
  int healthGoal = 0;     // hit points at the win, 0 when no condition
  int headShotGoal = 0;   // head-shot kills, 0 when no condition
};
using GoalsOf = std::function<LevelGoals(int level)>;
// The goals of a level of the game's catalogue; none for a level outside it.
[[nodiscard]] LevelGoals GameLevelGoals(const LevelCatalogue& levels, int level);

[[nodiscard]] double Median(std::vector<double> values);  // 0 for none

// One level's line of the report, from every run of that level.
struct LevelSummary {
  int level = 0;
  int runs = 0;
  int wins = 0;
  int timeouts = 0;  // losses by cause
  int deaths = 0;
  int stuck = 0;
  double medianTime = 0.0;     // of the wins; of every run when none won
  std::array<int, 4> stars{};  // runs with 0, 1, 2 and 3 stars
  double meanCash = 0.0;       // per run
  double cashPerMinute = 0.0;  // cash over minutes of play, 0 without play
  double medianHitRate = 0.0;  // of the runs that fired
  [[nodiscard]] double WinRate() const { return runs == 0 ? 0.0 : double(wins) / runs; }
};
// By level, ascending.
[[nodiscard]] std::vector<LevelSummary> SummariseLevels(const std::vector<BotRunRecord>& runs);

// A level no run won, or whose three stars no run earned, with its likely causes (most
// telling first; none when nothing in the records points to one).
struct BalanceProblem {
  int level = 0;
  bool neverWon = false;  // else: won, never with three stars
  std::vector<std::string> causes;
};
[[nodiscard]] std::vector<BalanceProblem> FindBalanceProblems(const std::vector<BotRunRecord>& runs,
                                                              const GoalsOf& goals);
// How the causes are judged, for the report's readers.
[[nodiscard]] std::string BalanceRules();

// The difficulty curve the game aims at: on levels first to last, the share of a skill's runs
// that win, and that earn three stars, lies within these bounds (0 to 1).
struct CurveBand {
  BotSkill skill = BotSkill::Expert;
  int first = 1;
  int last = 1;
  double minWin = 0.0;
  double maxWin = 1.0;
  double minThreeStars = 0.0;
  double maxThreeStars = 1.0;
};
[[nodiscard]] const std::vector<CurveBand>& CurveBands();

// A level whose runs of one skill fall outside a band of the curve: what the curve asks and
// what the runs did, with the likely causes when the level is too hard (as a balance problem's).
struct CurveMiss {
  int level = 0;
  std::string what;
  bool tooEasy = false;  // above the band, so no cause is looked for
  std::vector<std::string> causes;
};
[[nodiscard]] std::vector<CurveMiss> FindCurveMisses(const std::vector<BotRunRecord>& runs,
                                                     BotSkill skill, const GoalsOf& goals);
// The curve's bands in words, for the report's readers.
[[nodiscard]] std::string CurveRules();

// A purchase a player saves for, with its cash price.
struct UpgradeCost {
  std::string name;
  int cash = 0;
};
// The upgrades a new player meets next: the default sniper rifle's damage upgrades up to its
// maximum, the first upgrade of its other attributes, and the next sniper rifles of the
// catalogue, priced as the weapon catalogue first seeds them (core/GameConfig.h).
[[nodiscard]] std::vector<UpgradeCost> NextUpgradeCosts(const std::vector<WeaponItem>& catalogue);

struct ReportInput {
  BotSkill skill = BotSkill::Expert;
  std::vector<BotRunRecord> levelRuns;
  std::vector<CampaignRecord> campaigns;
  GoalsOf goals;  // the level catalogue's (GameLevelGoals)
  std::vector<UpgradeCost> upgrades;
  std::vector<std::string> failures;  // runs the batch lost, one line each
};

// report.md's text; plotNote says what became of the plots (empty: they were drawn).
[[nodiscard]] std::string ReportMarkdown(const ReportInput& input, const std::string& plotNote);

// Writes runs.csv, campaigns.csv (when there are campaigns), the plots (plots/*.svg, drawn by
// running gnuplot with their data and script beside them) and report.md into folder, making
// it when needed. False, with one line on err, when a file cannot be written; a missing or
// failing gnuplot only notes so in report.md. With gnuplot empty the plots' data and script
// are written but not drawn (gnuplot's start is most of a short batch's report).
bool WriteReportFolder(const std::filesystem::path& folder, const ReportInput& input,
                       std::ostream& err, const std::string& gnuplot = "gnuplot");

}  // namespace app
