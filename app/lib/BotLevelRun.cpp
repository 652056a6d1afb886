#include "app/lib/BotRuns.h"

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

}  // namespace app
