/*
 * Keeps the fixed table of skill rows and looks it up by skill for values or a name, and by name
 * for a skill.
 */
#include "bot/BotSkill.h"

#include <array>

namespace bot {

namespace {

struct Row {
  Skill skill;
  const char* name;
  SkillValues values;
};

// The values follow SkillValues' field order; autoShoot is left out of each row and so stays
// false.
constexpr std::array<Row, 3> kSkills = {{
    {Skill::Novice, "novice", {0.7f, 0.45f, 0.0f, 90.0f, 0.35f}},
    {Skill::Average, "average", {0.4f, 0.15f, 0.5f, 150.0f, 0.15f}},
    {Skill::Expert, "expert", {0.2f, 0.02f, 1.0f, 240.0f, 0.05f}},
}};

}  // namespace

const SkillValues& ValuesOf(Skill skill) {
  for (const Row& row : kSkills) {
    if (row.skill == skill) {
      return row.values;
    }
  }
  // A value outside the table plays as the last row, expert.
  return kSkills.back().values;
}

const char* NameOf(Skill skill) {
  for (const Row& row : kSkills) {
    if (row.skill == skill) {
      return row.name;
    }
  }
  return "expert";
}

// The match is exact and case-sensitive: "Expert" gives nullopt.
std::optional<Skill> SkillNamed(std::string_view name) {
  for (const Row& row : kSkills) {
    if (name == row.name) {
      return row.skill;
    }
  }
  return std::nullopt;
}

}  // namespace bot
