#include <nlohmann/json.hpp>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {

// Stand-in until the bot plays: a lost run that took no time.
BotRunRecord PlayLevelRun(const LevelRunRequest& request) {
  BotRunRecord record;
  record.level = request.level;
  record.seed = request.seed;
  record.skill = request.skill;
  record.causeOfLoss = "stuck";
  return record;
}

// Stand-in until the bot plays: wins by killing the live enemies through the kit's damage
// command, one every half second.
BotRunRecord PlayMissionWithBot(HeadlessRunner& runner, int level, std::uint64_t seed,
                                BotSkill skill) {
  BotRunRecord record;
  record.level = level;
  record.seed = seed;
  record.skill = skill;
  Console& console = runner.GetConsole();
  (void)console.Execute("advance seconds 3");
  for (int step = 0; step < 2000; ++step) {
    const Reply state = console.Execute("mission");
    const auto json = nlohmann::json::parse(state.text, nullptr, false);
    if (json.is_discarded()) {
      record.causeOfLoss = "stuck";
      return record;
    }
    if (json.value("complete", false) || json.value("fail", false)) {
      record.won = json.value("complete", false);
      record.kills = json.value("enemyKilled", 0);
      record.headShots = json.value("headShots", 0);
      record.hitPointsAtEnd = json.value("health", 0.0f);
      record.causeOfLoss = record.won ? "" : "killed";
      return record;
    }
    (void)console.Execute("kit damage enemy 0");
    (void)console.Execute("advance seconds 0.5");
  }
  record.causeOfLoss = "stuck";
  return record;
}

}  // namespace app
