/*
 * Turns bot skills into lower-case names and back, the switch holding the spelling for both
 * directions.
 */
#include "app/lib/BotRuns.h"

namespace app {

const char* BotSkillName(BotSkill skill) {
  switch (skill) {
    case BotSkill::Novice:
      return "novice";
    case BotSkill::Average:
      return "average";
    case BotSkill::Expert:
      return "expert";
  }
  // Reached only when skill holds no named enumerator.
  return "expert";
}

std::optional<BotSkill> ParseBotSkill(const std::string& text) {
  // A skill left out of this list would never parse, even with a name above.
  for (BotSkill skill : {BotSkill::Novice, BotSkill::Average, BotSkill::Expert}) {
    if (text == BotSkillName(skill)) {
      return skill;
    }
  }
  return std::nullopt;
}

}  // namespace app
