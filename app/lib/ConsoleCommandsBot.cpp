/*
 * Console commands that put a bot into the running game, take it out, and report what it sees and
 * does as one line of JSON. The bot is reached through the engine on each call: On attaches it,
 * Off detaches it and State looks it up again, so no pointer to it is kept here between commands.
 * Off and State throw a ConsoleError when no bot is playing.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "bot/BotPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace app {

namespace {

// Does no rounding of its own: FloatValue gives a number, or text such as "NaN" for a value JSON
// cannot hold.
nlohmann::json Rounded(float value) { return FloatValue(value); }

// Becomes a two-element array, [x, y].
nlohmann::json Point(glm::vec2 point) { return {Rounded(point.x), Rounded(point.y)}; }

// What the bot sees and does, on one line.
nlohmann::json Describe(const bot::BotPlayer& bot) {
  const bot::View& view = bot.CurrentView();
  // Made an array up front so that no enemies prints as [] and not null.
  nlohmann::json enemies = nlohmann::json::array();
  for (const bot::Sighting& seen : view.enemies) {
    // The figure may be gone while its sighting is still in the view; the entry then stays, with
    // an empty name.
    const platform::Transform* figure = seen.figure.Get();
    enemies.push_back({{"name", figure ? figure->gameObject().Name() : ""},
                       {"head", Point(seen.head)},
                       {"body", Point(seen.body)},
                       {"height", Rounded(seen.height)},
                       {"headClear", seen.headClear},
                       {"bodyClear", seen.bodyClear},
                       {"plate", seen.plate},
                       {"healthBar", Rounded(seen.healthBar)}});
  }
  // There may be no brain yet: doing is then "waiting", target null and head false.
  const bot::BotBrain* brain = bot.Brain();
  const platform::Transform* target = brain ? brain->Target().Get() : nullptr;
  const bot::Controls& controls = bot.LastControls();
  return {{"skill", bot::NameOf(bot.skill)},
          {"doing", brain ? brain->DoingName() : "waiting"},
          {"target", target ? nlohmann::json(target->gameObject().Name()) : nlohmann::json()},
          {"head", brain && brain->AimsAtHead()},
          {"enemies", enemies},
          {"fieldOfView", Rounded(view.fieldOfView)},
          {"magazine", view.magazine},
          {"reserve", view.reserve},
          {"health", view.health},
          {"timeLeft", view.timeLeft},
          {"kills", view.kills},
          {"damageArrows", view.damageArrows},
          {"look", Point(controls.look)},
          {"crouch", controls.crouch},
          {"holdBreath", controls.holdBreath},
          {"shotsFired", bot.ShotsFired()},
          {"shotsHit", bot.ShotsHit()},
          {"won", view.won},
          {"lost", view.lost}};
}

Reply On(Console& console, const Args& args) {
  const std::string name = args.TextOr(0, "expert");
  // Checked before anything is attached, so an unknown name changes nothing.
  const std::optional<bot::Skill> skill = bot::SkillNamed(name);
  if (!skill) {
    throw ConsoleError("no bot skill " + name + " (novice, average or expert)");
  }
  platform::Engine& engine = console.GetEngine();
  // The bot's seed is the engine's own random seed, so it follows the seed of the run.
  bot::AttachBot(engine, *skill, engine.GetRandom().seed());
  return Reply::Line(std::string("bot ") + bot::NameOf(*skill));
}

Reply Off(Console& console, const Args&) {
  if (!bot::DetachBot(console.GetEngine())) {
    throw ConsoleError("no bot is playing");
  }
  return Reply::Line("ok");
}

Reply State(Console& console, const Args&) {
  const bot::BotPlayer* bot = bot::FindBot(console.GetEngine());
  if (!bot) {
    throw ConsoleError("no bot is playing");
  }
  return Reply::Line(Describe(*bot).dump());
}

}  // namespace

// The longest registered name wins, so "bot on novice" reaches On with one argument, while plain
// "bot" reaches State.
void RegisterBotCommands(Console& console) {
  console.Register("bot on", "[SKILL]",
                   "the bot plays the current scene from the next frame (novice, average or "
                   "expert; default expert)",
                   On);
  console.Register("bot off", "", "takes the bot out; the controls it held are let go", Off);
  console.Register("bot", "", "what the bot sees and is doing, as JSON", State);
}

}  // namespace app
