/*
 * Registers the console commands that read, change and report on the engine's settings store. A
 * stored value is a variant of a 32-bit integer, a float or a string, and the helpers here turn it
 * into plain text, JSON or a type name. Commands look keys up in the store on each call and keep
 * no copy, so they see the changes made by the game as well as by earlier commands.
 */
#include <variant>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// Turns the store's null for an absent key into a ConsoleError, so callers can use the reference
// without a check. It refers to the store's own value, so use it before the store changes.
const platform::SettingsStore::Value& ValueAt(Console& console, const std::string& key) {
  const platform::SettingsStore::Value* value = console.GetEngine().GetStore().Find(key);
  if (!value) {
    throw ConsoleError("no key " + JsonString(key));
  }
  return *value;
}

// Text comes back raw, without quotes or escapes, which suits a reply holding a single value. The
// last line assumes a string: a new alternative in the variant would need its own branch, or
// std::get throws.
std::string Plain(const platform::SettingsStore::Value& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    return std::to_string(*i);
  }
  if (const auto* f = std::get_if<float>(&value)) {
    return FormatFloat(*f);
  }
  return std::get<std::string>(value);
}

// Same branches as Plain, but the result must be valid inside a JSON document: the text hi becomes
// "hi" with quotes, and floats go through FloatJson.
std::string Json(const platform::SettingsStore::Value& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    return std::to_string(*i);
  }
  if (const auto* f = std::get_if<float>(&value)) {
    return FloatJson(*f);
  }
  return JsonString(std::get<std::string>(value));
}

// The names match the TYPE words that Set accepts, so the answer of "store type" can be passed
// back to "store set".
const char* TypeName(const platform::SettingsStore::Value& value) {
  if (std::holds_alternative<std::int32_t>(value)) {
    return "int";
  }
  if (std::holds_alternative<float>(value)) {
    return "float";
  }
  return "text";
}

Reply Set(Console& console, const Args& args) {
  platform::SettingsStore& store = console.GetEngine().GetStore();
  const std::string& key = args.Text(1);
  // The case numbers are positions in this word list, so reordering the words means reordering the
  // cases. The value is read as the chosen type before the setter runs.
  switch (args.Choice(0, {"int", "float", "text"})) {
    case 0:
      store.SetInt(key, args.Int32(2));
      break;
    case 1:
      store.SetFloat(key, args.Float(2));
      break;
    default:
      store.SetString(key, args.Text(2));
      break;
  }
  return Reply::Ok();
}

// Whether changes reach the disk, and what the player would be told while they do not.
Reply Health(Console& console, const Args&) {
  using State = platform::SettingsStore::SaveHealth::State;
  const platform::SettingsStore::SaveHealth& health = console.GetEngine().GetStore().Health();
  // Any state other than Ok or Failing is reported as read-only, so a state added later would show
  // up under that name until it gets a branch.
  const char* state = health.state == State::Ok        ? "ok"
                      : health.state == State::Failing ? "failing"
                                                       : "read-only";
  return Reply::Line(std::string("{\"state\":\"") + state +
                     "\",\"saveProblem\":" + JsonString(console.GetEngine().SaveProblem()) + "}");
}

Reply Dump(Console& console, const Args&) {
  std::string json = "{";
  for (const auto& [key, value] : console.GetEngine().GetStore().Entries()) {
    // Only the opening brace is present before the first entry, so a size above 1 means a comma is
    // needed. An empty store gives "{}".
    if (json.size() > 1) {
      json += ',';
    }
    json.append(JsonString(key)).append(":").append(Json(value));
  }
  return Reply::Line(json + "}");
}

}  // namespace

void RegisterStoreCommands(Console& console) {
  console.Register(
      "store get", "KEY", "the key's value (an error when the key is absent)",
      [](Console& c, const Args& a) { return Reply::Line(Plain(ValueAt(c, a.Text(0)))); });
  console.Register("store type", "KEY", "int, float, text, or none when absent",
                   [](Console& c, const Args& a) {
                     // Uses Find directly instead of ValueAt, so an absent key is answered with
                     // "none" rather than an error.
                     const auto* value = c.GetEngine().GetStore().Find(a.Text(0));
                     return Reply::Line(value ? TypeName(*value) : "none");
                   });
  console.Register("store has", "KEY", "whether the key is present", [](Console& c, const Args& a) {
    return Reply::Line(FormatBool(c.GetEngine().GetStore().HasKey(a.Text(0))));
  });
  console.Register("store set", "TYPE KEY VALUE", "sets the key to an int, float or text value",
                   Set);
  console.Register("store delete", "KEY", "removes the key", [](Console& c, const Args& a) {
    c.GetEngine().GetStore().DeleteKey(a.Text(0));
    return Reply::Ok();
  });
  console.Register("store dump", "", "every key and value as one JSON object, sorted by key", Dump);
  console.Register("store health", "",
                   "whether changes are saved: ok, failing (retried) or read-only, and the "
                   "player's notice",
                   Health);
}

}  // namespace app
