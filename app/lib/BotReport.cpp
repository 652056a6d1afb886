/*
 * Turns the records of automated play into a report folder: CSV tables, gnuplot data and script,
 * plots and a Markdown page. WriteReportFolder drives it: it writes the CSV files first, then the
 * plot inputs, runs gnuplot if asked, and writes report.md last because the page must say how the
 * plotting went. The judgement works per level: runs are grouped by level number, compared with
 * that level's goals and with the shares in CurveBands, and each shortfall is given worded causes
 * ordered by how many runs they explain. The CSV half also reads its own rows back, so each Format
 * function and its Parse partner must agree on column order. Nothing is kept between calls apart
 * from constant tables; many helpers pass pointers into the caller's records, which must stay
 * unchanged meanwhile.
 */
#include "app/lib/BotReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>

#include "core/GameConfig.h"
#include "core/weapons/WeaponManager.h"
#include "mission/LevelCatalogue.h"

// posix_spawnp takes the environment as an argument, so the child is handed this process's own
// variables through this pointer.
extern char** environ;

namespace app {

namespace {

// Decimals kept in the CSV files. A value read back has been rounded to this many places, so a
// time of 12.34567 returns as 12.346.
constexpr int kTimeDecimals = 3;
constexpr int kHitPointDecimals = 2;
constexpr int kRateDecimals = 3;
// Shared by FormatCampaignRow, which joins the purchases with it, and ParseCampaignRow, which cuts
// at it; the single field can only be taken apart again while both use the same text.
constexpr std::string_view kPurchaseSeparator = "; ";
// The highest star count, and so also the last index used in LevelSummary's stars counts, which
// run from 0 to this value.
constexpr int kFullStars = 3;

// Where the judgement of a cause draws its lines.
constexpr double kMostRuns = 0.5;        // "most": more than this share of the runs concerned
constexpr double kLowHitRate = 0.5;      // hits per shot below this is a poor aim
constexpr double kLongLevelShare = 0.5;  // a win taking more than this share of the limit
constexpr double kSecondsPerMinute = 60.0;
constexpr int kNextRifles = 3;  // sniper rifles listed after the default one

// The columns of runs.csv and campaigns.csv, in order.
constexpr std::string_view kRunColumns[] = {
    "level",       "seed",        "skill",     "won",        "cause_of_loss",     "time_taken",
    "time_limit",  "time_goal",   "kills",     "head_shots", "hit_points_at_end", "stars",
    "cash_earned", "shots_fired", "shots_hit", "hit_rate",   "campaign",          "mission"};
// ParseCampaignRow reads its fields by position, f[0] to f[16], and FormatCampaignRow lists its
// values in this order. A column added or moved here must be changed in both, or values land under
// the wrong heading.
constexpr std::string_view kCampaignColumns[] = {"seed",
                                                 "skill",
                                                 "finished",
                                                 "stop_reason",
                                                 "missions",
                                                 "play_time",
                                                 "highest_level_won",
                                                 "energy_spent",
                                                 "unlock_level",
                                                 "current_level",
                                                 "levels_past_last",
                                                 "total_stars",
                                                 "best_stars_sum",
                                                 "double_taps",
                                                 "double_tap_energy_lost",
                                                 "double_tap_cash_lost",
                                                 "purchases"};

// Uses to_chars, which ignores the locale, so the decimal mark is a point even where the user's
// locale has a comma; a comma would break the CSV and gnuplot files. Fixed(2.5, 3) gives "2.500".
std::string Fixed(double value, int decimals) {
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A number too long for the buffer in fixed notation makes to_chars report an error, and the
  // text then becomes "0".
  if (ec != std::errc()) {
    return "0";
  }
  return std::string(buffer, end);
}

// A field as CSV needs it: quoted when it holds a comma, a quote or a space at an end.
std::string Field(std::string_view text) {
  const bool quote = text.find_first_of(",\"\n\r") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    return std::string(text);
  }
  // Quotes inside the text are doubled, which SplitCsvLine undoes. The text a "b" becomes "a
  // ""b""" with the outer pair added.
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// Each field goes through Field first, so a comma inside a value cannot be taken for a column
// break. The line has no line end; the writers add it.
std::string JoinLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      line += ',';
    }
    line += Field(fields[i]);
  }
  return line;
}

// N is deduced from the array, so the header follows the column table without a separate count.
// The names are joined as they stand, without quoting, so a column name must not need any.
template <std::size_t N>
std::string HeaderOf(const std::string_view (&columns)[N]) {
  std::string line;
  for (std::size_t i = 0; i < N; ++i) {
    line += (i > 0 ? "," : "") + std::string(columns[i]);
  }
  return line;
}

// The whole text must be a number: from_chars stops at the first character it cannot use, and the
// check on ptr then rejects "12x". Empty text, a leading space or plus sign, and a number out of
// range for T also give false.
template <typename T>
bool ReadNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Accepts just the two spellings the Format functions write, so "true" or "2" makes the row
// invalid. The value is left alone on failure.
bool ReadFlag(const std::string& text, bool& value) {
  if (text != "0" && text != "1") {
    return false;
  }
  value = text == "1";
  return true;
}

// Zero for a run that fired nothing, which avoids a division by zero. Callers that take a median
// leave such runs out first, since that zero would look like bad aim.
double HitRate(const BotRunRecord& run) {
  return run.shotsFired == 0 ? 0.0 : double(run.shotsHit) / run.shotsFired;
}

// Lines of a file after its header, which must be header; nullopt on another header.
std::optional<std::vector<std::string>> BodyLines(std::istream& in, const std::string& header) {
  std::string line;
  // The header must match to the letter, so a file whose columns differ in name or order is
  // refused as a whole instead of being read into the wrong fields. An empty stream is refused
  // too.
  if (!std::getline(in, line) || line != header) {
    return std::nullopt;
  }
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    // Blank lines are dropped, so one at the end of the file does not count as a malformed row.
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Rounds to a whole percent, halves away from zero: 0.125 becomes "13 %". Comparisons are made on
// the unrounded share, so a rate just under a limit can print as the limit itself.
std::string Percent(double share) { return std::to_string(int(std::lround(share * 100.0))) + " %"; }

std::string Seconds(double seconds) { return Fixed(seconds, 1) + " s"; }

}  // namespace

// Walks the line once with two states, inside or outside quotes, and gives nullopt for malformed
// quoting. The line a,"b,""c""" gives two fields, a and b,"c": the comma inside the quotes is text
// and each doubled quote stands for one.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line) {
  // Starts with one empty field, because a line has one more field than it has separating commas.
  // An empty line therefore gives one empty field, and a trailing comma gives an empty last one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  bool fieldWasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
        fieldWasQuoted = true;
      }
    } else if (c == ',') {
      fields.emplace_back();
      fieldWasQuoted = false;
    } else if (c == '"') {
      // A quote opens a field only at its start.
      if (!fields.back().empty() || fieldWasQuoted) {
        return std::nullopt;
      }
      quoted = true;
    } else if (fieldWasQuoted) {
      return std::nullopt;
    } else {
      fields.back() += c;
    }
  }
  // The line ended while still inside quotes, so the last field was never closed.
  if (quoted) {
    return std::nullopt;
  }
  return fields;
}

std::string RunsCsvHeader() { return HeaderOf(kRunColumns); }

// The order of the values must stay that of kRunColumns. The hit rate is worked out here from
// shots hit and fired, for the reader of the table; ParseRunRow does not store it.
std::string FormatRunRow(const RunRow& row) {
  const BotRunRecord& r = row.run;
  // Missions are counted from 1, so 0 marks a level run. The campaign value cannot serve as the
  // mark, since RowsOf puts a seed there and nothing here keeps a seed from being 0.
  const bool inCampaign = row.mission > 0;
  return JoinLine(
      {std::to_string(r.level), std::to_string(r.seed), BotSkillName(r.skill), r.won ? "1" : "0",
       r.causeOfLoss, Fixed(r.timeTaken, kTimeDecimals), Fixed(r.timeLimit, kTimeDecimals),
       Fixed(r.timeGoal, kTimeDecimals), std::to_string(r.kills), std::to_string(r.headShots),
       Fixed(r.hitPointsAtEnd, kHitPointDecimals), std::to_string(r.stars),
       std::to_string(r.cashEarned), std::to_string(r.shotsFired), std::to_string(r.shotsHit),
       Fixed(HitRate(r), kRateDecimals), inCampaign ? std::to_string(row.campaign) : "",
       inCampaign ? std::to_string(row.mission) : ""});
}

// The reverse of FormatRunRow. It gives nullopt unless the line has exactly the expected number of
// fields and every number, flag and skill reads in full; a half-filled row is never handed out.
std::optional<RunRow> ParseRunRow(std::string_view line) {
  const std::optional<std::vector<std::string>> split = SplitCsvLine(line);
  if (!split || split->size() != std::size(kRunColumns)) {
    return std::nullopt;
  }
  const std::vector<std::string>& f = *split;
  RunRow row;
  BotRunRecord& r = row.run;
  const std::optional<BotSkill> skill = ParseBotSkill(f[2]);
  double hitPoints = 0.0;
  // Read just to check that the column holds a number, then dropped, because HitRate works it out
  // again from the shot counts.
  double hitRate = 0.0;
  // The skill is tested first and the chain stops at the first failure. Fields before that point
  // may already be set in row, which does no harm because row is discarded.
  bool ok = skill && ReadNumber(f[0], r.level) && ReadNumber(f[1], r.seed) &&
            ReadFlag(f[3], r.won) && ReadNumber(f[5], r.timeTaken) &&
            ReadNumber(f[6], r.timeLimit) && ReadNumber(f[7], r.timeGoal) &&
            ReadNumber(f[8], r.kills) && ReadNumber(f[9], r.headShots) &&
            ReadNumber(f[10], hitPoints) && ReadNumber(f[11], r.stars) &&
            ReadNumber(f[12], r.cashEarned) && ReadNumber(f[13], r.shotsFired) &&
            ReadNumber(f[14], r.shotsHit) && ReadNumber(f[15], hitRate);
  // A level run leaves both campaign fields empty; a mission fills both.
  if (f[16].empty() != f[17].empty()) {
    return std::nullopt;
  }
  if (!f[16].empty()) {
    // A mission of 0 is refused here because 0 is the mark of a level run; accepting it would turn
    // a campaign's mission into one.
    ok = ok && ReadNumber(f[16], row.campaign) && ReadNumber(f[17], row.mission) && row.mission > 0;
  }
  if (!ok) {
    return std::nullopt;
  }
  // Dereferenced only after the check on ok, which includes that the skill was recognised.
  r.skill = *skill;
  r.causeOfLoss = f[4];
  r.hitPointsAtEnd = static_cast<float>(hitPoints);
  return row;
}

std::string CampaignsCsvHeader() { return HeaderOf(kCampaignColumns); }

// One row holds the campaign's totals. Its separate runs are not in it; they go to runs.csv, where
// RowsOf tags them with the campaign's seed.
std::string FormatCampaignRow(const CampaignRecord& c) {
  // All purchases share one column, joined in the order they were made in the record. Two
  // purchases A and B give "A; B", and none gives an empty field.
  std::string purchases;
  for (std::size_t i = 0; i < c.purchases.size(); ++i) {
    purchases += (i > 0 ? std::string(kPurchaseSeparator) : "") + c.purchases[i];
  }
  return JoinLine({std::to_string(c.seed), BotSkillName(c.skill), c.finished ? "1" : "0",
                   c.stopReason, std::to_string(c.missions), Fixed(c.playTime, kTimeDecimals),
                   std::to_string(c.highestLevelWon), std::to_string(c.energySpent),
                   std::to_string(c.unlockLevel), std::to_string(c.currentLevel),
                   std::to_string(c.levelsPastLast), std::to_string(c.totalStars),
                   std::to_string(c.bestStarsSum), std::to_string(c.doubleTaps),
                   std::to_string(c.doubleTapEnergyLost), std::to_string(c.doubleTapCashLost),
                   purchases});
}

// The reverse of FormatCampaignRow, with the same strictness as ParseRunRow. The result carries no
// runs, because the row has none to read.
std::optional<CampaignRecord> ParseCampaignRow(std::string_view line) {
  const std::optional<std::vector<std::string>> split = SplitCsvLine(line);
  if (!split || split->size() != std::size(kCampaignColumns)) {
    return std::nullopt;
  }
  const std::vector<std::string>& f = *split;
  CampaignRecord c;
  const std::optional<BotSkill> skill = ParseBotSkill(f[1]);
  if (!skill || !ReadNumber(f[0], c.seed) || !ReadFlag(f[2], c.finished) ||
      !ReadNumber(f[4], c.missions) || !ReadNumber(f[5], c.playTime) ||
      !ReadNumber(f[6], c.highestLevelWon) || !ReadNumber(f[7], c.energySpent) ||
      !ReadNumber(f[8], c.unlockLevel) || !ReadNumber(f[9], c.currentLevel) ||
      !ReadNumber(f[10], c.levelsPastLast) || !ReadNumber(f[11], c.totalStars) ||
      !ReadNumber(f[12], c.bestStarsSum) || !ReadNumber(f[13], c.doubleTaps) ||
      !ReadNumber(f[14], c.doubleTapEnergyLost) || !ReadNumber(f[15], c.doubleTapCashLost)) {
    return std::nullopt;
  }
  c.skill = *skill;
  c.stopReason = f[3];
  // A view into the split fields, which outlive the loop; each purchase is copied into its own
  // string as it is added.
  std::string_view rest = f[16];
  // Takes one name per turn. For "A; B" the first turn finds the separator at 1, adds A and leaves
  // "B"; the second finds none, so substr takes all that is left and the empty remainder ends the
  // loop. An empty field adds no purchase.
  while (!rest.empty()) {
    const std::size_t cut = rest.find(kPurchaseSeparator);
    c.purchases.emplace_back(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? "" : rest.substr(cut + kPurchaseSeparator.size());
  }
  return c;
}

void WriteRunsCsv(std::ostream& out, const std::vector<RunRow>& rows) {
  out << RunsCsvHeader() << '\n';
  for (const RunRow& row : rows) {
    out << FormatRunRow(row) << '\n';
  }
}

// All or nothing: one bad row makes the whole result nullopt, so a caller cannot mistake part of a
// file for the full batch. A file with just its header gives an empty list.
std::optional<std::vector<RunRow>> ReadRunsCsv(std::istream& in) {
  const std::optional<std::vector<std::string>> lines = BodyLines(in, RunsCsvHeader());
  if (!lines) {
    return std::nullopt;
  }
  std::vector<RunRow> rows;
  for (const std::string& line : *lines) {
    std::optional<RunRow> row = ParseRunRow(line);
    if (!row) {
      return std::nullopt;
    }
    rows.push_back(std::move(*row));
  }
  return rows;
}

void WriteCampaignsCsv(std::ostream& out, const std::vector<CampaignRecord>& campaigns) {
  out << CampaignsCsvHeader() << '\n';
  for (const CampaignRecord& campaign : campaigns) {
    out << FormatCampaignRow(campaign) << '\n';
  }
}

// Follows ReadRunsCsv: a wrong header or a single bad row refuses the file.
std::optional<std::vector<CampaignRecord>> ReadCampaignsCsv(std::istream& in) {
  const std::optional<std::vector<std::string>> lines = BodyLines(in, CampaignsCsvHeader());
  if (!lines) {
    return std::nullopt;
  }
  std::vector<CampaignRecord> campaigns;
  for (const std::string& line : *lines) {
    std::optional<CampaignRecord> campaign = ParseCampaignRow(line);
    if (!campaign) {
      return std::nullopt;
    }
    campaigns.push_back(std::move(*campaign));
  }
  return campaigns;
}

// Level runs come first with campaign and mission 0, then each campaign's runs in the order
// played. A campaign with seed 7 and two runs gives rows tagged (7, 1) and (7, 2).
std::vector<RunRow> RowsOf(const std::vector<BotRunRecord>& levelRuns,
                           const std::vector<CampaignRecord>& campaigns) {
  std::vector<RunRow> rows;
  rows.reserve(levelRuns.size());
  for (const BotRunRecord& run : levelRuns) {
    rows.push_back({run, 0, 0});
  }
  for (const CampaignRecord& campaign : campaigns) {
    // Starts again for each campaign and is raised before use, so the first mission is 1 and never
    // the 0 that stands for a level run.
    int mission = 0;
    for (const BotRunRecord& run : campaign.runs) {
      rows.push_back({run, campaign.seed, ++mission});
    }
  }
  return rows;
}

// Zero means that a goal is not set, and the code that judges runs tests for values above zero. An
// unknown level gets default goals.
LevelGoals GameLevelGoals(const LevelCatalogue& levels, int level) {
  if (!levels.Has(level)) {
    return {};
  }
  const LevelMission& mission = levels.MissionOf(level);
  LevelGoals goals;
  goals.timeLimit = mission.totalTime;
  // The catalogue keeps a target time beside a flag; folding the two into one number lets users of
  // LevelGoals test timeGoal alone.
  goals.timeGoal = mission.timeGoal ? mission.targetTime : 0.0;
  goals.healthGoal = mission.healthGoal;
  goals.headShotGoal = mission.headShotGoal;
  return goals;
}

// Takes its own copy because it sorts. With an even count it averages the two middle values: 1, 2,
// 4 and 10 give 3. An empty list gives 0, so callers that must tell "no data" from a true zero
// check for emptiness themselves.
double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Gives one summary per level that has a run, in ascending level order because the map is sorted;
// the plot data and PlotScript's axis range rely on that order. A group exists only once a run was
// put in it, so s.runs is at least 1 in the divisions below.
std::vector<LevelSummary> SummariseLevels(const std::vector<BotRunRecord>& runs) {
  std::map<int, std::vector<const BotRunRecord*>> byLevel;
  for (const BotRunRecord& run : runs) {
    byLevel[run.level].push_back(&run);
  }
  std::vector<LevelSummary> summaries;
  for (const auto& [level, levelRuns] : byLevel) {
    LevelSummary s;
    s.level = level;
    std::vector<double> winTimes;
    std::vector<double> allTimes;
    std::vector<double> hitRates;
    double cash = 0.0;
    double seconds = 0.0;
    for (const BotRunRecord* run : levelRuns) {
      ++s.runs;
      allTimes.push_back(run->timeTaken);
      seconds += run->timeTaken;
      cash += run->cashEarned;
      if (run->won) {
        ++s.wins;
        winTimes.push_back(run->timeTaken);
      } else if (run->causeOfLoss == "time") {
        ++s.timeouts;
      } else if (run->causeOfLoss == "killed") {
        ++s.deaths;
      } else {
        ++s.stuck;
      }
      // A run without a shot says nothing about aim, so it is left out and does not pull the
      // median down.
      if (run->shotsFired > 0) {
        hitRates.push_back(HitRate(*run));
      }
      // The clamp keeps a star count outside 0 to 3 from indexing past the counters.
      ++s.stars[std::clamp(run->stars, 0, kFullStars)];
    }
    // Losses would distort the time a level needs, so they are used only where no run won; the
    // report's text above the table says the same.
    s.medianTime = Median(winTimes.empty() ? allTimes : winTimes);
    s.meanCash = cash / s.runs;
    // Pools cash and time over all runs, losses included, so long runs weigh more than short ones.
    // Cash of 300 over 90 seconds is 300 / 1.5 = 200 a minute.
    s.cashPerMinute = seconds > 0.0 ? cash / (seconds / kSecondsPerMinute) : 0.0;
    s.medianHitRate = Median(hitRates);
    summaries.push_back(s);
  }
  return summaries;
}

namespace {

// Enemies out of head-shot range: the wins lack head shots, or on a long level the aim
// mostly misses.
std::optional<std::string> HeadShotCause(const std::vector<const BotRunRecord*>& runs,
                                         const LevelGoals& goals, int shortOfHeadShots) {
  // Also the base of the second test below: the share without head shots is taken of the runs that
  // killed, not of all runs.
  int killed = 0;  // runs that killed at all: a run that never met an enemy says nothing
  int withoutHeadShots = 0;
  std::vector<double> times;
  std::vector<double> hitRates;
  for (const BotRunRecord* run : runs) {
    killed += run->kills > 0 ? 1 : 0;
    withoutHeadShots += run->kills > 0 && run->headShots == 0 ? 1 : 0;
    times.push_back(run->timeTaken);
    if (run->shotsFired > 0) {
      hitRates.push_back(HitRate(*run));
    }
  }
  const double n = double(runs.size());
  const double hitRate = Median(hitRates);
  // A level without a time limit never counts as long, whatever its times; with a limit of 60
  // seconds the median must be above 30.
  const bool longLevel = goals.timeLimit > 0.0 && Median(times) > kLongLevelShare * goals.timeLimit;
  // Three tests in order, and the first that holds gives the text. This one needs strictly more
  // than half: of 4 wins, 2 falling short is not enough but 3 is. It can only hold for StarCauses,
  // because LossCauses passes 0.
  if (shortOfHeadShots > kMostRuns * n) {
    return "enemies out of head-shot range: " + std::to_string(shortOfHeadShots) + " of " +
           std::to_string(runs.size()) + " wins fell short of " +
           std::to_string(goals.headShotGoal) + " head shots (median hit rate " + Percent(hitRate) +
           ")";
  }
  if (killed > 0 && withoutHeadShots > kMostRuns * killed) {
    return "enemies out of head-shot range: " + std::to_string(withoutHeadShots) + " of " +
           std::to_string(killed) + " runs that killed made no head shot";
  }
  // The weakest sign, so it comes last and needs both a long level and poor aim. The check for an
  // empty list matters because the median of nothing is 0, which would read as the worst possible
  // aim.
  if (longLevel && !hitRates.empty() && hitRate < kLowHitRate) {
    return "enemies out of head-shot range: median hit rate " + Percent(hitRate) +
           " on a level whose runs take " + Seconds(Median(times)) + " of " +
           Seconds(goals.timeLimit);
  }
  return std::nullopt;
}

}  // namespace

namespace {

// A cause with the count of runs it explains; the most telling is listed first.
using CountedCauses = std::vector<std::pair<int, std::string>>;

// The sort is stable, so causes with equal counts stay in the order the caller added them. Counts
// of 3 for time and 5 for damage put damage first; 4 and 4 leave time first.
std::vector<std::string> Ordered(CountedCauses causes) {
  std::stable_sort(causes.begin(), causes.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> texts;
  for (auto& [count, text] : causes) {
    texts.push_back(std::move(text));
  }
  return texts;
}

// Why runs were lost: each cause of loss among losses, and head shots over every run of the
// level (those that lost and those that won).
std::vector<std::string> LossCauses(const std::vector<const BotRunRecord*>& losses,
                                    const std::vector<const BotRunRecord*>& levelRuns,
                                    const LevelGoals& goals) {
  CountedCauses causes;
  int timeouts = 0;
  int deaths = 0;
  int stuck = 0;
  for (const BotRunRecord* run : losses) {
    if (run->causeOfLoss == "time") {
      ++timeouts;
    } else if (run->causeOfLoss == "killed") {
      ++deaths;
    } else {
      ++stuck;
    }
  }
  // The same ending for each sentence, built once. The base is the losses, so the counts of the
  // three causes below add up to it.
  const std::string of = " of " + std::to_string(losses.size()) + " losses";
  if (timeouts > 0) {
    causes.emplace_back(timeouts, "time limit too short: " + std::to_string(timeouts) + of +
                                      " ran out of the " + Seconds(goals.timeLimit));
  }
  if (deaths > 0) {
    causes.emplace_back(deaths,
                        "enemy damage too high: " + std::to_string(deaths) + of + " were deaths");
  }
  if (stuck > 0) {
    causes.emplace_back(
        stuck, "the bot got stuck (no result within its frame cap): " + std::to_string(stuck) + of);
  }
  // Entered with a count of 0 so that it sorts behind the true causes of loss: it is a hint taken
  // from all runs of the level and does not explain a number of losses.
  if (std::optional<std::string> headShots = HeadShotCause(levelRuns, goals, 0)) {
    causes.emplace_back(0, *headShots);
  }
  return Ordered(std::move(causes));
}

// Why wins fell short of three stars: each three-star condition they missed.
std::vector<std::string> StarCauses(const std::vector<const BotRunRecord*>& wins,
                                    const LevelGoals& goals) {
  CountedCauses causes;
  int slow = 0;
  int hurt = 0;
  int shortOfHeadShots = 0;
  std::vector<double> times;
  std::vector<double> hitPoints;
  for (const BotRunRecord* run : wins) {
    times.push_back(run->timeTaken);
    hitPoints.push_back(run->hitPointsAtEnd);
    // Each test first asks whether the level has that goal at all. One win can miss several goals
    // and is then counted under each, so these counts may add up to more than the number of wins.
    slow += goals.timeGoal > 0.0 && run->timeTaken > goals.timeGoal ? 1 : 0;
    hurt +=
        goals.healthGoal > 0 && run->hitPointsAtEnd < static_cast<float>(goals.healthGoal) ? 1 : 0;
    shortOfHeadShots += goals.headShotGoal > 0 && run->headShots < goals.headShotGoal ? 1 : 0;
  }
  const std::string of = " of " + std::to_string(wins.size()) + " wins";
  if (slow > 0) {
    causes.emplace_back(slow, "time goal too short: " + std::to_string(slow) + of +
                                  " took longer than " + Seconds(goals.timeGoal) + " (median " +
                                  Seconds(Median(times)) + ")");
  }
  if (hurt > 0) {
    causes.emplace_back(hurt, "enemy damage too high: " + std::to_string(hurt) + of +
                                  " ended below " + std::to_string(goals.healthGoal) +
                                  " hit points (median " + Fixed(Median(hitPoints), 1) + ")");
  }
  // May also return a text when few or no wins fell short, through its other tests. The count
  // still decides its place, so such a hint sorts low.
  if (std::optional<std::string> headShots = HeadShotCause(wins, goals, shortOfHeadShots)) {
    causes.emplace_back(shortOfHeadShots, *headShots);
  }
  return Ordered(std::move(causes));
}

// The groups hold pointers into runs, so the result must not outlive that vector or survive a
// change to it. Levels come out in ascending order and no group is empty.
std::map<int, std::vector<const BotRunRecord*>> ByLevel(const std::vector<BotRunRecord>& runs) {
  std::map<int, std::vector<const BotRunRecord*>> byLevel;
  for (const BotRunRecord& run : runs) {
    byLevel[run.level].push_back(&run);
  }
  return byLevel;
}

// Who plays at a skill, as the report's sentences name them.
std::string Player(BotSkill skill) {
  return skill == BotSkill::Average ? std::string("the average player")
                                    : std::string("the ") + BotSkillName(skill);
}

// An upper bound of 100 % cannot be exceeded, so it is not mentioned: 0.95 and 1.0 give "at least
// 95 %", while 0.40 and 0.70 give "40 % to 70 %".
std::string Bounds(double low, double high) {
  return high >= 1.0 ? "at least " + Percent(low) : Percent(low) + " to " + Percent(high);
}

}  // namespace

// Looks for levels where no run at all earned full stars, using every run whatever its skill. A
// level without runs is not judged and does not appear. A level never won gets the causes of its
// losses; one that was won gets the goals its wins missed.
std::vector<BalanceProblem> FindBalanceProblems(const std::vector<BotRunRecord>& runs,
                                                const GoalsOf& goalsOf) {
  std::vector<BalanceProblem> problems;
  for (const auto& [level, levelRuns] : ByLevel(runs)) {
    const LevelGoals goals = goalsOf(level);
    std::vector<const BotRunRecord*> wins;
    bool threeStars = false;
    for (const BotRunRecord* run : levelRuns) {
      if (run->won) {
        wins.push_back(run);
      }
      threeStars = threeStars || run->stars >= kFullStars;
    }
    // A single three-star run proves the level can be done in full, so it is no problem here; how
    // often that happens is FindCurveMisses' concern.
    if (threeStars) {
      continue;
    }
    BalanceProblem problem;
    problem.level = level;
    // With no win, every run of the level is a loss, which is why levelRuns can stand for both
    // arguments of LossCauses below.
    problem.neverWon = wins.empty();
    problem.causes =
        problem.neverWon ? LossCauses(levelRuns, levelRuns, goals) : StarCauses(wins, goals);
    problems.push_back(std::move(problem));
  }
  return problems;
}

// Each band gives a skill, the first and last level (both included), the lowest and highest win
// share and the lowest and highest three-star share. A pair of 0.0 and 1.0 can never be missed, so
// it leaves that share unjudged. Bands of one skill may overlap; each is checked by itself.
const std::vector<CurveBand>& CurveBands() {
  // A new player is carried through the first levels and meets a slope, not a cliff, on the
  // last ten; the expert wins everywhere but must earn the late levels' third star.
  static const std::vector<CurveBand> kBands = {
      {BotSkill::Novice, 1, 5, 0.95, 1.0, 0.0, 1.0},
      {BotSkill::Novice, 21, 30, 0.40, 0.70, 0.0, 1.0},
      {BotSkill::Average, 21, 30, 0.60, 0.90, 0.0, 1.0},
      {BotSkill::Expert, 1, 30, 0.90, 1.0, 0.0, 1.0},
      {BotSkill::Expert, 1, 10, 0.0, 1.0, 0.90, 1.0},
      {BotSkill::Expert, 21, 30, 0.0, 1.0, 0.30, 0.70},
  };
  return kBands;
}

// Compares the shares of each level with every band for this skill. The runs are not filtered by
// skill, so the caller must pass runs of that skill only. An expert's level 25 lies in two bands:
// 10 wins of 10 with 8 at three stars meets the 90 % win share but tops the 70 % star limit,
// giving one miss marked too easy.
std::vector<CurveMiss> FindCurveMisses(const std::vector<BotRunRecord>& runs, BotSkill skill,
                                       const GoalsOf& goalsOf) {
  std::vector<CurveMiss> misses;
  const std::string who = Player(skill);
  for (const auto& [level, levelRuns] : ByLevel(runs)) {
    std::vector<const BotRunRecord*> wins;
    std::vector<const BotRunRecord*> losses;
    std::vector<const BotRunRecord*> winsShort;  // won without three stars
    for (const BotRunRecord* run : levelRuns) {
      (run->won ? wins : losses).push_back(run);
      if (run->won && run->stars < kFullStars) {
        winsShort.push_back(run);
      }
    }
    const std::size_t runCount = levelRuns.size();
    const double n = double(runCount);
    const double winRate = double(wins.size()) / n;
    // The share is of all runs, not of wins: 10 runs with 8 wins, 3 of them short of full stars,
    // give 5 / 10. The subtraction cannot go below zero, as winsShort is a part of wins.
    const double threeStarRate = double(wins.size() - winsShort.size()) / n;
    for (const CurveBand& band : CurveBands()) {
      if (band.skill != skill || level < band.first || level > band.last) {
        continue;
      }
      // "the novice won 80 % of 5 runs; the curve asks at least 95 % on levels 1-5"
      const auto asked = [&](const std::string& did, double low, double high) {
        std::string text = who;
        text += did;
        text += " of ";
        text += std::to_string(runCount);
        text += " runs; the curve asks ";
        text += Bounds(low, high);
        text += " on levels ";
        text += std::to_string(band.first);
        text += "-";
        text += std::to_string(band.last);
        return text;
      };
      // The limits themselves are allowed. A level can miss on wins and on stars in the same band
      // and then gives two entries.
      if (winRate < band.minWin || winRate > band.maxWin) {
        CurveMiss miss{level,
                       asked(" won " + Percent(winRate), band.minWin, band.maxWin),
                       winRate > band.maxWin,
                       {}};
        // Causes explain why a level is too hard, so one that is too easy keeps an empty list.
        if (!miss.tooEasy) {
          miss.causes = LossCauses(losses, levelRuns, goalsOf(level));
        }
        misses.push_back(std::move(miss));
      }
      if (threeStarRate < band.minThreeStars || threeStarRate > band.maxThreeStars) {
        CurveMiss miss{level,
                       asked(" earned three stars in " + Percent(threeStarRate), band.minThreeStars,
                             band.maxThreeStars),
                       threeStarRate > band.maxThreeStars,
                       {}};
        if (!miss.tooEasy) {
          // If every win had full stars, the share can only be low because of losses, so those are
          // explained; otherwise the wins that fell short are.
          miss.causes = winsShort.empty() ? LossCauses(losses, levelRuns, goalsOf(level))
                                          : StarCauses(winsShort, goalsOf(level));
        }
        misses.push_back(std::move(miss));
      }
    }
  }
  return misses;
}

// This prose restates the tests in FindBalanceProblems, LossCauses, StarCauses and HeadShotCause.
// It is fixed text, so a change to kMostRuns, kLowHitRate, kLongLevelShare or those tests needs a
// matching change here.
std::string BalanceRules() {
  return "A level is a balance problem when no run won it, or no run earned its three stars. "
         "For a level never won, each cause of loss in the records is a likely cause, the "
         "commonest first: losses by time (the countdown ran out) point to a time limit too "
         "short, deaths to enemy damage too high, runs with no result to the bot getting "
         "stuck. For a level won without three stars, the wins are held against the level's "
         "three-star conditions: wins slower than the time goal point to a time goal too "
         "short, wins below the hit points asked to enemy damage too high, wins short of the "
         "head shots asked to enemies out of head-shot range. Enemies out of head-shot range "
         "is also named when most runs that killed made no head shot, or when the runs take more "
         "than half the time limit and hit less than half their shots.";
}

// Built from the bands themselves, so the printed rules follow the table. For each band only one
// share is named: wins if that pair is narrowed, otherwise three stars. A band that narrowed both
// would show just its win share.
std::string CurveRules() {
  std::string text = "The curve the game aims at, as shares of a skill's runs on a band of levels:";
  for (const CurveBand& band : CurveBands()) {
    const std::string levels =
        " on levels " + std::to_string(band.first) + "-" + std::to_string(band.last);
    text += " " + Player(band.skill) +
            (band.minWin > 0.0 || band.maxWin < 1.0
                 ? " wins " + Bounds(band.minWin, band.maxWin)
                 : " earns three stars in " + Bounds(band.minThreeStars, band.maxThreeStars)) +
            levels + ";";
  }
  // Each band's clause ends in a semicolon, and the last one is turned into the full stop of the
  // sentence.
  text.back() = '.';
  return text +
         " A level outside a band of this report's skill is listed with the likely causes "
         "of its losses or missing stars when it is too hard.";
}

// Lists purchases in a fixed order: all damage steps of the default rifle, the first step of its
// three other attributes, then up to three further sniper rifles. The entries are not sorted by
// price.
std::vector<UpgradeCost> NextUpgradeCosts(const std::vector<WeaponItem>& catalogue) {
  std::vector<UpgradeCost> costs;
  // The id is used as a place in the catalogue counted from 1, so the index is one less. A
  // catalogue too short to hold it gives an empty list.
  const std::size_t sniperPosition = GameConfig::defaultSecondWeaponId - 1;
  if (sniperPosition >= catalogue.size()) {
    return costs;
  }
  const WeaponItem& rifle = catalogue[sniperPosition];
  const int id = rifle.id;
  const int firstDamage = WeaponManager::FirstUpgradeCash(id, 0);
  // The last step stops at the maximum, so a part step still costs a whole upgrade.
  const int damageSteps =
      int(std::ceil((rifle.damageNumTotal - rifle.damageNum) / GameConfig::u_damage_base));
  // Each step costs upgradeBase more than the one before. A gap worth 2.5 steps rounds up to 3
  // entries, at firstDamage, firstDamage + upgradeBase and firstDamage + 2 * upgradeBase.
  for (int step = 0; step < damageSteps; ++step) {
    costs.push_back({rifle.displayName + " damage " + std::to_string(step + 1),
                     firstDamage + GameConfig::upgradeBase * step});
  }
  // The other attributes, by their place in kWeaponAttributeNames.
  const std::pair<const char*, std::size_t> firsts[] = {
      {"fire rate", 1}, {"accuracy", 2}, {"capacity", 3}};
  for (const auto& [attribute, position] : firsts) {
    costs.push_back({rifle.displayName + " " + attribute + " 1",
                     WeaponManager::FirstUpgradeCash(id, position)});
  }
  int rifles = 0;
  // Searches only behind the default rifle, in catalogue order, and counts just the sniper rifles,
  // so other weapons in between are passed over without using up a place.
  for (std::size_t i = sniperPosition + 1; i < catalogue.size() && rifles < kNextRifles; ++i) {
    if (catalogue[i].isSniper) {
      costs.push_back({"buy " + catalogue[i].displayName, catalogue[i].cash});
      ++rifles;
    }
  }
  return costs;
}

namespace {

constexpr const char* kPlotsFolder = "plots";
constexpr const char* kWinPlot = "win-rate-and-stars.svg";
constexpr const char* kTimePlot = "time.svg";
constexpr const char* kCashPlot = "cash.svg";
constexpr const char* kCampaignCashPlot = "campaign-cash.svg";

std::string Row(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const std::string& cell : cells) {
    line += " " + cell + " |";
  }
  return line + "\n";
}

// The line Markdown needs between a table's head and its body. It must have as many columns as the
// head row, or the table is not recognised; two columns give "|---|---|".
std::string Rule(std::size_t columns) {
  std::string line = "|";
  for (std::size_t i = 0; i < columns; ++i) {
    line += "---|";
  }
  return line + "\n";
}

// Puts level runs and campaign missions into one list of copies, in the same order as RowsOf. The
// judgements and plots are made on this joint list, so a campaign batch is assessed by level as
// well.
std::vector<BotRunRecord> AllRuns(const ReportInput& input) {
  std::vector<BotRunRecord> runs = input.levelRuns;
  for (const CampaignRecord& campaign : input.campaigns) {
    runs.insert(runs.end(), campaign.runs.begin(), campaign.runs.end());
  }
  return runs;
}

double MeanCashPerRun(const std::vector<BotRunRecord>& runs) {
  if (runs.empty()) {
    return 0.0;
  }
  double cash = 0.0;
  for (const BotRunRecord& run : runs) {
    cash += run.cashEarned;
  }
  return cash / double(runs.size());
}

// The gnuplot data: one line per level.
std::string LevelsData(const std::vector<LevelSummary>& levels, const GoalsOf& goalsOf,
                       const std::vector<BotRunRecord>& runs) {
  std::map<int, std::pair<double, double>> range;
  for (const BotRunRecord& run : runs) {
    // The first run of a level sets both ends of its range to its own time, so no artificial
    // starting value is needed; later runs widen it.
    auto [it, added] = range.try_emplace(run.level, run.timeTaken, run.timeTaken);
    it->second.first = std::min(it->second.first, run.timeTaken);
    it->second.second = std::max(it->second.second, run.timeTaken);
  }
  // PlotScript picks these columns by number, for instance 4:5:6 for the time with its range and 9
  // for the cash. A column inserted in the middle means renumbering there; the leading # makes
  // gnuplot skip this line.
  std::string text =
      "# level win_rate_percent mean_stars median_time min_time max_time time_limit time_goal "
      "cumulative_mean_cash three_star_percent\n";
  double cumulativeCash = 0.0;
  for (const LevelSummary& s : levels) {
    const LevelGoals goals = goalsOf(s.level);
    double stars = 0.0;
    // Weights each star count by its runs: two runs with 3 stars, one with 1 and one with 0 give
    // 7, and over 4 runs a mean of 1.75.
    for (int n = 0; n <= kFullStars; ++n) {
      stars += n * s.stars[n];
    }
    // Adds the mean of one run per level as the levels go by in ascending order, so level 3 shows
    // what playing levels 1 to 3 once each would bring if all three were played.
    cumulativeCash += s.meanCash;
    text += std::to_string(s.level) + " " + Fixed(s.WinRate() * 100.0, 1) + " " +
            Fixed(s.runs ? stars / s.runs : 0.0, 3) + " " + Fixed(s.medianTime, 3) + " " +
            Fixed(range[s.level].first, 3) + " " + Fixed(range[s.level].second, 3) + " " +
            Fixed(goals.timeLimit, 1) + " " +
            (goals.timeGoal > 0.0 ? Fixed(goals.timeGoal, 1) : std::string("NaN")) + " " +
            Fixed(cumulativeCash, 1) + " " +
            Fixed(s.runs ? 100.0 * s.stars[kFullStars] / s.runs : 0.0, 1) + "\n";
  }
  return text;
}

// A gnuplot string: single quotes, none inside.
std::string PlotString(std::string text) {
  std::replace(text.begin(), text.end(), '\'', ' ');
  return "'" + text + "'";
}

// Names are relative to the plots folder, where gnuplot runs, so the script does not depend on
// where the report is.
// Lines of constant cash at each upgrade's price, as further plot clauses.
std::string UpgradeLines(const std::vector<UpgradeCost>& upgrades) {
  // Every clause begins with a comma because it is appended to a plot command that already has a
  // curve. Without upgrades the result is empty and the command stays whole.
  std::string s;
  for (const UpgradeCost& upgrade : upgrades) {
    s += ", " + std::to_string(upgrade.cash) + " with lines dashtype 2 title " +
         PlotString(upgrade.name + " (" + std::to_string(upgrade.cash) + ")");
  }
  return s;
}

// The campaigns that played a mission.
std::vector<const CampaignRecord*> PlayedCampaigns(const std::vector<CampaignRecord>& campaigns) {
  std::vector<const CampaignRecord*> played;
  for (const CampaignRecord& campaign : campaigns) {
    if (!campaign.runs.empty()) {
      played.push_back(&campaign);
    }
  }
  return played;
}

// The gnuplot data of the campaigns: a block per campaign of its missions and the cash earned
// up to each.
std::string CampaignsData(const std::vector<const CampaignRecord*>& campaigns) {
  std::string text = "# mission cumulative_cash, a block per campaign\n";
  for (const CampaignRecord* campaign : campaigns) {
    double cash = 0.0;
    int mission = 0;
    for (const BotRunRecord& run : campaign->runs) {
      cash += run.cashEarned;
      text += std::to_string(++mission) + " " + Fixed(cash, 1) + "\n";
    }
    // The last row has ended its own line, so this adds two blank lines, which is how gnuplot
    // tells one indexed block from the next.
    text += "\n\n";
  }
  return text;
}

// Settings in a gnuplot script last until changed, so the order of the plots matters: each section
// sets what it needs and undoes what the earlier ones left. The list of levels must not be empty,
// since the axis range is taken from its first and last entry.
std::string PlotScript(const std::vector<LevelSummary>& levels,
                       const std::vector<const CampaignRecord*>& campaigns,
                       const std::vector<UpgradeCost>& upgrades) {
  const std::string data = PlotString("levels.dat");
  std::string s;
  s += "set terminal svg size 960,540 font 'sans,12' background '#ffffff'\n";
  s += "set grid ytics\nset key outside right top\nset xlabel 'level'\nset xtics 1\n";
  // Half a level either side, so the first and last bars show whole.
  s += "set xrange [" + Fixed(levels.front().level - 0.5, 1) + ":" +
       Fixed(levels.back().level + 0.5, 1) + "]\n";
  s += "set output " + PlotString(kWinPlot) + "\n";
  s += "set title 'Win rate and stars by level'\nset ylabel 'win rate (%)'\n";
  s += "set yrange [0:100]\nset ytics nomirror\nset y2label 'mean stars'\n";
  s += "set y2range [0:3]\nset y2tics 1\nset style fill solid 0.5\nset boxwidth 0.8\n";
  s += "plot " + data +
       " using 1:2 with boxes title 'win rate', '' using 1:3 axes x1y2 with "
       "linespoints pointtype 7 title 'mean stars'\n";
  // Removes the second axis and the fixed 0 to 100 scale of the win-rate plot, which would
  // otherwise carry over and cut off times and cash above 100.
  s += "unset y2label\nunset y2tics\nset ytics mirror\nset autoscale y\nset yrange [0:*]\n";
  s += "set output " + PlotString(kTimePlot) + "\n";
  s += "set title 'Time taken against the time limit and goal'\nset ylabel 'seconds'\n";
  s += "plot " + data +
       " using 1:4:5:6 with yerrorbars pointtype 7 title 'median time (range)', "
       "'' using 1:7 with linespoints title 'time limit', '' using 1:8 with linespoints title "
       "'time goal'\n";
  s += "set output " + PlotString(kCashPlot) + "\n";
  s += "set title 'Cash earned, one run of each level in turn, against the next upgrades'\n";
  s += "set ylabel 'cash'\n";
  s += "plot " + data + " using 1:9 with linespoints pointtype 7 title 'cash earned so far'" +
       UpgradeLines(upgrades) + "\n";
  if (!campaigns.empty()) {
    s += "set output " + PlotString(kCampaignCashPlot) + "\n";
    s += "set title 'Cash earned through each campaign against the next upgrades'\n";
    // The axis now counts missions, so the range and the tick at every whole number set for levels
    // are given up.
    s += "set xlabel 'mission'\nset xtics autofreq\nset autoscale x\n";
    s += "plot ";
    for (std::size_t i = 0; i < campaigns.size(); ++i) {
      // The block number is the campaign's place in this list, counted from 0 as gnuplot does.
      s += std::string(i > 0 ? ", " : "") + "'campaigns.dat' index " + std::to_string(i) +
           " using 1:2 with steps title 'seed " + std::to_string(campaigns[i]->seed) + "'";
    }
    s += UpgradeLines(upgrades) + "\n";
  }
  // Closes the last picture, so that it is written out in full.
  s += "set output\n";
  return s;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Closing before the check brings out errors that show up only when buffered text is flushed,
  // such as a full disk. A file that could not be opened is caught by the same check.
  file.close();
  if (!file) {
    err << "sniper: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

// Runs gnuplot on script in folder, its output to log; empty when it drew, else what went
// wrong.
std::string RunGnuplot(const std::string& gnuplot, const std::filesystem::path& folder,
                       const std::filesystem::path& script, const std::filesystem::path& log) {
  // The actions run in order in the child: the log is opened after the change of folder, so a
  // relative report folder must not be taken relative to the plots folder.
  std::error_code ec;
  const std::filesystem::path logPath = std::filesystem::absolute(log, ec);
  posix_spawn_file_actions_t actions;
  // The actions are carried out in the order added, and the calls below depend on it.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Gives gnuplot an empty input, so it cannot wait for or take text from the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (ec ? log : logPath).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of the log, because it copies what standard output points to at that
  // moment; gnuplot's error messages then reach the log as well.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const std::string scriptPath = script.string();
  // The array must end in a null pointer, and the strings it points into are kept in variables
  // that live past the spawn call. The first entry is the program's own name by convention.
  std::vector<char*> argv = {const_cast<char*>(gnuplot.c_str()),
                             const_cast<char*>(scriptPath.c_str()), nullptr};
  pid_t pid = 0;
  // Searches PATH when the name has no slash. It returns the error number itself and does not
  // promise to set errno, so the checks below use the returned value.
  const int spawned = posix_spawnp(&pid, gnuplot.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The returned notes have no full stop at the end, because ReportMarkdown puts the note inside a
  // sentence and adds its own.
  const std::string kept = "; their data and script are in plots/";
  // The log is opened before the program is looked for: with the log there, a missing file is
  // the program.
  if (spawned == ENOENT && std::filesystem::exists(logPath, ec)) {
    return "gnuplot was not found (" + gnuplot +
           "; Debian's gnuplot-nox, which scripts/install-deps installs): no plots were drawn" +
           kept;
  }
  if (spawned != 0) {
    return "gnuplot could not be started (" + gnuplot + ": " + std::strerror(spawned) +
           "): no plots were drawn" + kept;
  }
  int status = 0;
  // Waits for gnuplot to end, which also clears the finished child away. A signal arriving here
  // can interrupt the wait, so it is started again in that case.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The exit status is meaningful only for a normal exit, so that is tested first; a child ended
  // by a signal is reported by the signal's number below.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return {};
  }
  return "gnuplot failed (" +
         (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                            : "signal " + std::to_string(WTERMSIG(status))) +
         ", plots/gnuplot.log says why): the plots may be missing" + kept;
}

// " Likely cause: a; b.", or that none stands out.
std::string CausesSentence(const std::vector<std::string>& causes) {
  if (causes.empty()) {
    return " No cause stands out in the records.";
  }
  std::string text = " Likely cause: ";
  for (std::size_t i = 0; i < causes.size(); ++i) {
    text += (i > 0 ? "; " : "") + causes[i];
  }
  return text + ".";
}

}  // namespace

// Builds the page as one string and touches no file. An empty plotNote means that the plots were
// drawn and links them; otherwise the note takes their place as the reason. The judgements are
// worked out afresh from the same joined runs as the plot data, so page and plots agree.
std::string ReportMarkdown(const ReportInput& input, const std::string& plotNote) {
  const std::vector<BotRunRecord> runs = AllRuns(input);
  const std::vector<LevelSummary> levels = SummariseLevels(runs);
  const std::vector<BalanceProblem> problems = FindBalanceProblems(runs, input.goals);
  std::string md = "# Bot report: " + std::string(BotSkillName(input.skill)) + ", ";
  // With campaigns the heading counts missions over the joined list; without them it counts level
  // runs.
  md += input.campaigns.empty() ? std::to_string(input.levelRuns.size()) + " level runs"
                                : std::to_string(input.campaigns.size()) + " campaigns, " +
                                      std::to_string(runs.size()) + " missions";
  md += "\n\nEvery run is a row of runs.csv";
  md += input.campaigns.empty() ? ".\n" : "; every campaign a row of campaigns.csv.\n";
  if (!input.failures.empty()) {
    md += "\n## Runs lost\n\nThe batch is incomplete: these runs gave no record.\n\n";
    for (const std::string& failure : input.failures) {
      md += "- " + failure + "\n";
    }
  }

  md += "\n## Balance problems\n\n";
  if (problems.empty()) {
    md += "None: every level played was won and earned three stars at least once.\n";
  }
  for (const BalanceProblem& p : problems) {
    md += "- Level " + std::to_string(p.level) +
          (p.neverWon ? ": no run won it." : ": no run earned three stars.");
    md += CausesSentence(p.causes) + "\n";
  }
  md += "\n" + BalanceRules() + "\n";

  const std::vector<CurveMiss> misses = FindCurveMisses(runs, input.skill, input.goals);
  md += "\n## Outside the curve\n\n";
  if (misses.empty()) {
    md += std::string("None: every level played lies within the curve for the ") +
          BotSkillName(input.skill) + ".\n";
  }
  for (const CurveMiss& miss : misses) {
    md += "- Level " + std::to_string(miss.level) + ": " + miss.what + ".";
    // A level that is too easy has no causes, and passing its empty list on would print that none
    // stands out, so it gets its own words.
    md += (miss.tooEasy ? std::string(" Too easy.") : CausesSentence(miss.causes)) + "\n";
  }
  md += "\n" + CurveRules() + "\n";

  md += "\n## Levels\n\n";
  md +=
      "Median time is of the wins (of every run where none won); cash per minute is the "
      "cash earned over the minutes played.\n\n";
  const std::vector<std::string> head = {
      "Level",   "Runs",   "Win rate", "Median time", "Time limit",   "Time goal",
      "0 stars", "1 star", "2 stars",  "3 stars",     "Cash per run", "Cash per minute"};
  md += Row(head) + Rule(head.size());
  for (const LevelSummary& s : levels) {
    const LevelGoals goals = input.goals(s.level);
    md += Row({std::to_string(s.level), std::to_string(s.runs), Percent(s.WinRate()),
               Seconds(s.medianTime), Seconds(goals.timeLimit),
               goals.timeGoal > 0.0 ? Seconds(goals.timeGoal) : "none", std::to_string(s.stars[0]),
               std::to_string(s.stars[1]), std::to_string(s.stars[2]), std::to_string(s.stars[3]),
               Fixed(s.meanCash, 0), Fixed(s.cashPerMinute, 0)});
  }

  if (!input.upgrades.empty()) {
    // The mean covers losses and all levels played, so it is what a typical run of this batch
    // brings, not a typical win.
    const double meanCash = MeanCashPerRun(runs);
    md += "\n## Upgrades and missions\n\n";
    md += "Missions each purchase costs at this batch's mean cash per run (" + Fixed(meanCash, 0) +
          "), at the prices a new save starts with.\n\n";
    md += Row({"Purchase", "Cash", "Missions"}) + Rule(3);
    for (const UpgradeCost& upgrade : input.upgrades) {
      // Rounds up, as a part of a mission cannot be played: a price of 500 at a mean of 120 is
      // 4.17, so 5 missions. If the batch earned nothing, the division is skipped and the cell
      // says "never".
      md +=
          Row({upgrade.name, std::to_string(upgrade.cash),
               meanCash > 0.0 ? std::to_string(int(std::ceil(upgrade.cash / meanCash))) : "never"});
    }
  }

  if (!input.campaigns.empty()) {
    md += "\n## Campaigns\n\n";
    md += Row({"Seed", "Finished", "Missions", "Play time", "Highest level won", "Purchases",
               "Stopped because", "Save at the end", "Double taps"}) +
          Rule(9);
    for (const CampaignRecord& c : input.campaigns) {
      std::string purchases;
      for (std::size_t i = 0; i < c.purchases.size(); ++i) {
        purchases += (i > 0 ? ", " : "") + c.purchases[i];
      }
      md += Row(
          {std::to_string(c.seed), c.finished ? "yes" : "no", std::to_string(c.missions),
           Fixed(c.playTime / kSecondsPerMinute, 1) + " min", std::to_string(c.highestLevelWon),
           std::to_string(c.purchases.size()) + (purchases.empty() ? "" : ": " + purchases),
           c.finished ? "" : c.stopReason,
           "unlock " + std::to_string(c.unlockLevel) + ", current " +
               std::to_string(c.currentLevel) + ", " + std::to_string(c.levelsPastLast) +
               " past the last; stars " + std::to_string(c.totalStars) + " of best " +
               std::to_string(c.bestStarsSum),
           std::to_string(c.doubleTaps) + ", short by " + std::to_string(c.doubleTapEnergyLost) +
               " energy and " + std::to_string(c.doubleTapCashLost) + " cash"});
    }
  }

  md += "\n## Plots\n\n";
  if (!plotNote.empty()) {
    md += "No plots: " + plotNote + ".\n";
  } else {
    md += std::string("![Win rate and stars by level](plots/") + kWinPlot + ")\n\n";
    md += std::string("![Time taken against the time limit and goal](plots/") + kTimePlot + ")\n\n";
    md += std::string("![Cash earned against the next upgrades](plots/") + kCashPlot + ")\n";
    // Uses the same test as the plot script, so the page links the campaign picture only when the
    // script was told to draw it.
    if (!PlayedCampaigns(input.campaigns).empty()) {
      md += std::string("\n![Cash earned through each campaign against the next upgrades](plots/") +
            kCampaignCashPlot + ")\n";
    }
  }
  return md;
}

// Returns false as soon as a folder or file cannot be written, leaving the files written before it
// in place. Trouble with gnuplot is no such failure: it becomes a note in the report, and the data
// and script stay for drawing by hand.
bool WriteReportFolder(const std::filesystem::path& folder, const ReportInput& input,
                       std::ostream& err, const std::string& gnuplot) {
  std::error_code ec;
  const std::filesystem::path plots = folder / kPlotsFolder;
  // Makes the report folder and the plots folder inside it in one call; folders that already exist
  // are no error.
  std::filesystem::create_directories(plots, ec);
  if (ec) {
    err << "sniper: cannot make the report folder " << plots.string() << " (" << ec.message()
        << ")\n";
    return false;
  }
  std::ostringstream runsCsv;
  WriteRunsCsv(runsCsv, RowsOf(input.levelRuns, input.campaigns));
  if (!WriteText(folder / "runs.csv", runsCsv.str(), err)) {
    return false;
  }
  // Asks whether there are campaigns at all, while campaigns.dat below needs one that played a
  // mission. A batch of campaigns that all stopped before their first mission gets the CSV file
  // but no campaign plot.
  if (!input.campaigns.empty()) {
    std::ostringstream campaignsCsv;
    WriteCampaignsCsv(campaignsCsv, input.campaigns);
    if (!WriteText(folder / "campaigns.csv", campaignsCsv.str(), err)) {
      return false;
    }
  }
  const std::vector<BotRunRecord> runs = AllRuns(input);
  std::string plotNote;
  // Besides having nothing to draw, PlotScript cannot work without a level, so this test must come
  // before it.
  if (runs.empty()) {
    plotNote = "no run to plot";
  } else {
    const std::filesystem::path script = plots / "report.gp";
    const std::vector<LevelSummary> levels = SummariseLevels(runs);
    const std::vector<const CampaignRecord*> campaigns = PlayedCampaigns(input.campaigns);
    // The conditions stop at the first failure, and WriteText has then already told the user which
    // file it was. All data files are in place before the script is run.
    if (!WriteText(plots / "levels.dat", LevelsData(levels, input.goals, runs), err) ||
        (!campaigns.empty() &&
         !WriteText(plots / "campaigns.dat", CampaignsData(campaigns), err)) ||
        !WriteText(script, PlotScript(levels, campaigns, input.upgrades), err)) {
      return false;
    }
    plotNote = gnuplot.empty()
                   ? "they are drawn with --plots; their data and script are in plots/"
                   : RunGnuplot(gnuplot, plots, script.filename(), plots / "gnuplot.log");
  }
  // Comes last because the page reports the outcome of the plotting.
  return WriteText(folder / "report.md", ReportMarkdown(input, plotNote), err);
}

}  // namespace app
