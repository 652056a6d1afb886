/*
 * Starts a mission from the console and reports on the one that is running.
 * RegisterMissionCommands ties the command words to handlers that each answer with one line, which
 * for the two reports is JSON. The reports read live values from the GameManager that Mission()
 * finds, so nothing is kept here between calls. Starting takes another path: it writes the level
 * to ArchiveData and loads the scene, and needs no GameManager. A handler that cannot answer
 * throws ConsoleError instead of returning a reply.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/ArchiveData.h"
#include "mission/GameManager.h"
#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

constexpr platform::EnumName<GameStatu> kStates[] = {
    {GameStatu::NONE, "NONE"},   {GameStatu::PENDING, "PENDING"}, {GameStatu::INGAME, "INGAME"},
    {GameStatu::FAILD, "FAILD"}, {GameStatu::SUCCESS, "SUCCESS"}, {GameStatu::PAUSED, "PAUSED"},
    {GameStatu::INIT, "INIT"},
};

// Looks the instance up anew on each call. An absent manager ends the command here, so the reports
// use the reference without a null check.
GameManager& Mission() {
  GameManager* mission = GameManager::Instance.Get();
  if (!mission) {
    throw ConsoleError("no mission is running");
  }
  return *mission;
}

// An unset reference gives an empty string, so the JSON keys stay present and hold strings.
std::string TextOf(const platform::Ref<platform::Text>& text) { return text ? text->text : ""; }

// Stores the level as the current one and loads the mission scene at once.
Reply Start(Console& console, const Args& args) {
  const std::int32_t level = args.Int32(0);
  // Stored before the load, so the new level is already current while the scene comes up; a failed
  // load leaves it stored.
  ArchiveData::GetInstance().SetCurrentLevel(level);
  if (!console.GetEngine().GetScenes().LoadSceneNow("Game")) {
    throw ConsoleError("the mission scene could not be loaded");
  }
  return Reply::Line("level " + std::to_string(level));
}

Reply State(Console&, const Args&) {
  const GameManager& m = Mission();
  const nlohmann::json state = {
      {"level", m.level},
      {"state", std::string(platform::NameOf(kStates, m.CurState()))},
      {"timeLeft", FloatValue(m.GetTimeLeft())},
      {"timeText", TextOf(m.timeText)},
      {"enemyKilled", m.enemyKilled},
      {"enemyGenerated", m.enemyGenerated},
      {"totalEnemies", m.totalEnemies},
      {"livePeople", m.livePeople},
      {"headShots", m.headShots},
      {"health", m.GetPlayerHealth()},
      {"complete", m.isLevelComplete},
      {"fail", m.isLevelFail},
      {"paused", m.isLevelPause},
  };
  return Reply::Line(state.dump());
}

Reply Objectives(Console&, const Args&) {
  const GameManager& m = Mission();
  // Three plain strings in braces become a JSON array; nlohmann makes an object only when each
  // element is a pair led by a string.
  const nlohmann::json lines = {TextOf(m.firstObjectiveText), TextOf(m.secondObjectiveText),
                                TextOf(m.thirdObjectiveText)};
  return Reply::Line(nlohmann::json{{"objectives", lines},
                                    {"totalTime", FloatValue(m.totalTime)},
                                    {"targetTime", FloatValue(m._targetTime)}}
                         .dump());
}

}  // namespace

void RegisterMissionCommands(Console& console) {
  console.Register("mission start", "LEVEL",
                   "stores LEVEL as the current level and loads the mission scene", Start);
  console.Register("mission", "",
                   "the running mission as JSON: level, state, time, counters, health", State);
  console.Register("mission objectives", "", "the three objective lines and the time limits",
                   Objectives);
}

}  // namespace app
