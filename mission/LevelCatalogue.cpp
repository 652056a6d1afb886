/*
 * Reads the campaign's levels from JSON and checks them on the way, so a catalogue comes back only
 * when the whole document passes. Load and Parse differ in where the text comes from; both end in
 * Read, which uses ReadEntry, ReadMission and ReadLook to turn each array item into an Entry. The
 * first failed check ends the reading, and its error is handed up through the callers as it is.
 * Read puts the entries in order of level number, and At depends on that order for its lookup.
 */
#include "mission/LevelCatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "platform/base/Color.h"

namespace {

using nlohmann::json;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

constexpr int kMaxHealthGoal = 100;  // hit points run from 0 to 100
// The largest int, held in 64 bits so that JSON numbers can be compared with it before they are
// narrowed to int.
constexpr std::int64_t kNoLimit = std::numeric_limits<int>::max();

// A whole number from min to max in field key, or nothing when the field is left out.
AssetResult<std::optional<int>> OptionalWhole(const json& object, std::string_view key,
                                              std::int64_t min, std::int64_t max,
                                              const AssetPlace& at) {
  auto field = platform::OptionalField(object, key, JsonType::WholeNumber, at);
  if (!field) {
    return *field.error;
  }
  // A field left out is a null pointer inside a successful result, so it must be told apart from a
  // failed lookup above and before the value is dereferenced below.
  if (!*field.value) {
    return std::optional<int>();
  }
  if (auto e = platform::CheckRange(**field.value, min, max, at, "\"" + std::string(key) + "\"")) {
    return *e;
  }
  return std::optional<int>((*field.value)->get<int>());
}

// A whole number from min in field key.
AssetResult<int> RequiredWhole(const json& object, std::string_view key, std::int64_t min,
                               const AssetPlace& at) {
  auto field = platform::RequireField(object, key, JsonType::WholeNumber, at);
  if (!field) {
    return *field.error;
  }
  const json& value = **field.value;
  // A large whole number is held unsigned and would wrap as a signed one.
  const bool huge = value.is_number_unsigned() &&
                    value.get<std::uint64_t>() > static_cast<std::uint64_t>(kNoLimit);
  // The unsigned test stands first so that a wrapped value is never relied on. With min 1,
  // 3000000000 is above 2147483647 and is refused through huge, while -5 is held signed and is
  // refused by the comparison with min.
  if (huge || value.get<std::int64_t>() < min || value.get<std::int64_t>() > kNoLimit) {
    return at.Error("\"" + std::string(key) + "\" must be " + std::to_string(min) + " or more");
  }
  return value.get<int>();
}

AssetResult<std::string> ObjectiveText(const json& object, std::string_view key,
                                       const AssetPlace& at) {
  auto field = platform::RequireField(object, key, JsonType::Text, at);
  if (!field) {
    return *field.error;
  }
  std::string text = (*field.value)->get<std::string>();
  // RequireField is asked only for a text, and an empty string is one, so emptiness needs its own
  // check.
  if (text.empty()) {
    return at.Error("field \"" + std::string(key) + "\" must not be empty");
  }
  return text;
}

AssetResult<LevelMission> ReadMission(const json& item, const AssetPlace& at) {
  if (auto e = platform::CheckFields(item,
                                     {"totalTime", "targetTime", "secondObjective",
                                      "thirdObjective", "healthGoal", "headShotGoal"},
                                     at)) {
    return *e;
  }
  LevelMission mission;
  auto total = RequiredWhole(item, "totalTime", 1, at);
  if (!total) {
    return *total.error;
  }
  mission.totalTime = *total.value;
  // The upper bound is the countdown just read, so totalTime has to come first: with a totalTime
  // of 240, a targetTime of 241 is refused.
  auto target = OptionalWhole(item, "targetTime", 1, mission.totalTime, at);
  if (!target) {
    return *target.error;
  }
  auto health = OptionalWhole(item, "healthGoal", 1, kMaxHealthGoal, at);
  if (!health) {
    return *health.error;
  }
  auto headShots = OptionalWhole(item, "headShotGoal", 1, kNoLimit, at);
  if (!headShots) {
    return *headShots.error;
  }
  // Counts which goals are present, not their values: targetTime and healthGoal without
  // headShotGoal give 1 + 1 + 0 = 2 and pass, while one goal alone or all three fail.
  const int goals = static_cast<int>(target.value->has_value()) +
                    static_cast<int>(health.value->has_value()) +
                    static_cast<int>(headShots.value->has_value());
  // The star rating weighs two objectives against each other.
  if (goals != 2) {
    return at.Error(
        "a mission has exactly two of \"targetTime\", \"healthGoal\" and \"headShotGoal\"");
  }
  mission.timeGoal = target.value->has_value();
  mission.targetTime = target.value->value_or(LevelMission::kNoTimeGoal);
  // Zero can stand for "no goal" here and below because an authored goal is at least 1. The time
  // goal has its own flag, timeGoal, instead.
  mission.healthGoal = health.value->value_or(0);
  mission.headShotGoal = headShots.value->value_or(0);
  auto second = ObjectiveText(item, "secondObjective", at);
  if (!second) {
    return *second.error;
  }
  mission.secondObjective = std::move(*second.value);
  auto third = ObjectiveText(item, "thirdObjective", at);
  if (!third) {
    return *third.error;
  }
  mission.thirdObjective = std::move(*third.value);
  return mission;
}

AssetResult<LevelLayout> ReadLook(const json& item, const AssetPlace& at) {
  if (auto e = platform::CheckFields(item, {"fog", "fogColour", "fogDensity", "sky"}, at)) {
    return *e;
  }
  LevelLayout layout;
  auto fog = platform::RequireField(item, "fog", JsonType::Boolean, at);
  if (!fog) {
    return *fog.error;
  }
  layout.fog = (*fog.value)->get<bool>();
  auto colour = platform::OptionalField(item, "fogColour", JsonType::Text, at);
  if (!colour) {
    return *colour.error;
  }
  if (*colour.value) {
    layout.fogColor = (*colour.value)->get<std::string>();
    // Parsed only to check it; the layout keeps the text, not the parsed colour.
    if (!platform::ParseHtmlColor(layout.fogColor)) {
      return at.Error("field \"fogColour\" must be an HTML colour, not \"" + layout.fogColor +
                      "\"");
    }
  }
  auto density = platform::OptionalField(item, "fogDensity", JsonType::Number, at);
  if (!density) {
    return *density.error;
  }
  // When the field is left out, the layout keeps its default of -1. An authored density cannot be
  // mistaken for that, since negative values are refused.
  if (*density.value) {
    const double value = (*density.value)->get<double>();
    if (!std::isfinite(value) || value < 0.0) {
      return at.Error("field \"fogDensity\" must be a finite number from 0");
    }
    layout.fogDensity = static_cast<float>(value);
  }
  auto sky = RequiredWhole(item, "sky", 0, at);
  if (!sky) {
    return *sky.error;
  }
  layout.sky = *sky.value;
  return layout;
}

// Unlike the mission and look objects inside it, the entry itself does not go through CheckFields:
// it also carries the layout that the scene builder reads, and those keys must not be refused
// here.
AssetResult<LevelCatalogue::Entry> ReadEntry(const json& item, const AssetPlace& named) {
  LevelCatalogue::Entry entry;
  auto environment = RequiredWhole(item, "environment", 0, named);
  if (!environment) {
    return *environment.error;
  }
  auto mission = platform::RequireField(item, "mission", JsonType::Object, named);
  if (!mission) {
    return *mission.error;
  }
  // Passes the entry's label on to the nested place, so that an error inside the mission can still
  // name its level.
  auto rules = ReadMission(**mission.value, named.Child("mission").Named(named.label));
  if (!rules) {
    return *rules.error;
  }
  entry.mission = std::move(*rules.value);
  auto look = platform::RequireField(item, "look", JsonType::Object, named);
  if (!look) {
    return *look.error;
  }
  auto layout = ReadLook(**look.value, named.Child("look").Named(named.label));
  if (!layout) {
    return *layout.error;
  }
  entry.layout = std::move(*layout.value);
  // Must follow the move above, which replaces the whole layout. The environment stands beside
  // "look" in the entry, so ReadLook does not set it.
  entry.layout.environment = *environment.value;
  return entry;
}

}  // namespace

const LevelCatalogue::Entry& LevelCatalogue::At(int level) const {
  // Static because At returns a reference, which has to stay valid after the call.
  static const Entry kNone;
  if (entries_.empty()) {
    return kNone;
  }
  // With 12 levels, level 0 reads as level 1 at index 0, and level 15 as level 12 at index 11. The
  // check for an empty catalogue has to come before this: clamp requires its lower bound not to
  // exceed its upper one.
  return entries_[static_cast<std::size_t>(std::clamp(level, 1, Count()) - 1)];
}

AssetResult<LevelCatalogue> LevelCatalogue::Load(const std::filesystem::path& assetsFolder) {
  const std::filesystem::path file = assetsFolder / kFile;
  auto document = platform::ReadJsonAsset(file);
  if (!document) {
    return *document.error;
  }
  return Read(*document.value, file.string());
}

AssetResult<LevelCatalogue> LevelCatalogue::Parse(std::string_view text, std::string_view file) {
  auto document = platform::ParseJsonAsset(text, file);
  if (!document) {
    return *document.error;
  }
  return Read(*document.value, file);
}

AssetResult<LevelCatalogue> LevelCatalogue::Read(const json& document, std::string_view file) {
  const AssetPlace doc = AssetPlace::Document(std::string(file));
  if (auto e = platform::CheckFields(document, {"levels"}, doc)) {
    return *e;
  }
  auto list = platform::RequireField(document, "levels", JsonType::Array, doc);
  if (!list) {
    return *list.error;
  }
  const AssetPlace listAt = doc.Child("levels");
  const json& items = **list.value;
  if (items.empty()) {
    return listAt.Error("must hold at least one level");
  }
  // Numbered 1 to N each once, N is the number of entries: a number above it leaves a gap
  // below, reported as the first missing level.
  std::vector<std::optional<Entry>> byLevel(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const AssetPlace at = listAt.Child(i);
    if (auto e = platform::CheckType(items[i], JsonType::Object, at)) {
      return *e;
    }
    auto number = RequiredWhole(items[i], "level", 1, at);
    if (!number) {
      return *number.error;
    }
    const int level = *number.value;
    // Read before the number is compared with the list size, so an entry with too high a number
    // still has its contents checked.
    auto entry = ReadEntry(items[i], at.Named("level " + std::to_string(level)));
    if (!entry) {
      return *entry.error;
    }
    const auto index = static_cast<std::size_t>(level - 1);
    // Skipping is enough to make the load fail: with three entries numbered 1, 2 and 5, the last
    // has no slot, slot 3 stays empty and the loop below reports level 3 as missing.
    if (index >= byLevel.size()) {
      continue;
    }
    // A filled slot means an earlier entry had the same number; the error points to the later of
    // the two.
    if (byLevel[index]) {
      return at.Error("level " + std::to_string(level) + " appears twice");
    }
    byLevel[index] = std::move(*entry.value);
  }
  // Unwraps the slots in index order, which gives the catalogue its "by level - 1" layout.
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < byLevel.size(); ++i) {
    if (!byLevel[i]) {
      return listAt.Error("level " + std::to_string(i + 1) + " is missing");
    }
    entries.push_back(std::move(*byLevel[i]));
  }
  return LevelCatalogue(std::move(entries));
}
