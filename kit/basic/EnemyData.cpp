/*
 * Turns the JSON list of enemy kinds into checked EnemyKind values, or into the first error met,
 * with its place in the document. Load and Parse differ only in where the JSON comes from; both
 * end in FromJson, which checks the root and hands each list element to ParseKind. There one
 * table, kNumbers, supplies the accepted number keys, the ranges and the fields to fill, so the
 * three cannot drift apart. An error at any step ends the reading, and the caller gets either the
 * whole EnemyData or that error.
 */
#include "kit/basic/EnemyData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

namespace kit::basic {

namespace {

using nlohmann::json;
using platform::AssetError;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// One number of an entry: where it sits (group empty for the entry itself), where it goes and
// the range it must lie in. Every lower bound but those marked inclusive is exclusive, since
// a zero speed, range or time there would leave an enemy that never acts.
struct NumberRule {
  std::string_view group;
  std::string_view key;
  // A pointer to member, so that one loop can fill differently named fields: "damage" in the group
  // "shot" lands in shotDamage.
  float EnemyKind::*field;
  float min;
  bool minInclusive;
  float max;
};

// Ceilings shared by several rows below, in EnemyKind's units: metres, seconds, metres again, and
// a plain factor.
constexpr float kMaxDistance = 2000.0f;
constexpr float kMaxTime = 600.0f;
constexpr float kMaxHeight = 10.0f;
constexpr float kMaxMultiplier = 100.0f;

// One row for each number of EnemyKind. A new number needs its row here, or its key is refused as
// unknown; the range check and the error text then follow from the row. Rows are checked in this
// order, which decides the error reported when several values are wrong.
constexpr std::array kNumbers = {
    NumberRule{"", "hitPoints", &EnemyKind::hitPoints, 0.0f, false, 100000.0f},
    NumberRule{"", "moveSpeed", &EnemyKind::moveSpeed, 0.0f, false, 50.0f},
    NumberRule{"", "patrolWait", &EnemyKind::patrolWait, 0.0f, true, kMaxTime},
    NumberRule{"", "alertTime", &EnemyKind::alertTime, 0.0f, false, kMaxTime},
    NumberRule{"", "hitReactionTime", &EnemyKind::hitReactionTime, 0.0f, true, kMaxTime},
    NumberRule{"senses", "sightRange", &EnemyKind::sightRange, 0.0f, false, kMaxDistance},
    NumberRule{"senses", "viewAngle", &EnemyKind::viewAngle, 0.0f, false, 360.0f},
    NumberRule{"senses", "hearingRadius", &EnemyKind::hearingRadius, 0.0f, true, kMaxDistance},
    NumberRule{"senses", "reactionTime", &EnemyKind::reactionTime, 0.0f, true, kMaxTime},
    NumberRule{"senses", "eyeHeight", &EnemyKind::eyeHeight, 0.0f, false, kMaxHeight},
    NumberRule{"senses", "targetEyeHeight", &EnemyKind::targetEyeHeight, 0.0f, false, kMaxHeight},
    NumberRule{"shot", "damage", &EnemyKind::shotDamage, 0.0f, true, 100000.0f},
    NumberRule{"shot", "interval", &EnemyKind::shotInterval, 0.0f, false, kMaxTime},
    NumberRule{"shot", "spread", &EnemyKind::shotSpread, 0.0f, true, 100.0f},
    NumberRule{"cover", "hideTime", &EnemyKind::hideTime, 0.0f, false, kMaxTime},
    NumberRule{"cover", "peekTime", &EnemyKind::peekTime, 0.0f, false, kMaxTime},
    NumberRule{"cover", "changeDelay", &EnemyKind::coverChangeDelay, 0.0f, true, kMaxTime},
    NumberRule{"death", "bodyForce", &EnemyKind::bodyForce, 0.0f, true, 100000.0f},
    NumberRule{"death", "bodyMass", &EnemyKind::bodyMass, 0.0f, false, 10000.0f},
    NumberRule{"death", "removalDelay", &EnemyKind::deathRemovalDelay, 0.0f, true, kMaxTime},
    NumberRule{"zones", "head", &EnemyKind::headMultiplier, 0.0f, false, kMaxMultiplier},
    NumberRule{"zones", "chest", &EnemyKind::chestMultiplier, 0.0f, false, kMaxMultiplier},
    NumberRule{"zones", "limb", &EnemyKind::limbMultiplier, 0.0f, false, kMaxMultiplier},
};

// Each group named in a row above must be listed here too: ParseKind proves these objects present
// before it looks a row's group up.
constexpr std::array<std::string_view, 5> kGroups = {"senses", "shot", "cover", "death", "zones"};

// A float as the rule texts print it: the shortest plain decimal that reads back the same.
std::string Text(float value) {
  // Far more room than the table needs (its largest bound, 100000, takes six characters), so the
  // error code of to_chars is not consulted.
  std::array<char, 64> buffer{};
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
          .ptr;
  return std::string(buffer.data(), end);
}

// Words the rule from the same row the check uses: hearingRadius gives "must be from 0 to 2000",
// sightRange "must be above 0 and at most 2000".
std::string RangeRule(const NumberRule& rule) {
  const std::string subject = "field \"" + std::string(rule.key) + "\" must be ";
  if (rule.minInclusive) {
    return subject + "from " + Text(rule.min) + " to " + Text(rule.max);
  }
  return subject + "above " + Text(rule.min) + " and at most " + Text(rule.max);
}

// The keys an object of the entry may name: the group's numbers, or the entry's own numbers,
// its name and the groups.
std::vector<std::string_view> KnownKeys(std::string_view group) {
  std::vector<std::string_view> keys;
  if (group.empty()) {
    keys.push_back("name");
    keys.insert(keys.end(), kGroups.begin(), kGroups.end());
  }
  // Matches the group exactly, so "cover" yields hideTime, peekTime and changeDelay, and the empty
  // group yields the entry's own numbers, such as hitPoints.
  for (const NumberRule& rule : kNumbers) {
    if (rule.group == group) {
      keys.push_back(rule.key);
    }
  }
  return keys;
}

// Looks only for keys that should not be there; absent ones are left to RequireField. The object
// must already be known to be a JSON object. With several unknown keys the first in key order is
// reported, since nlohmann::json keeps its objects sorted.
std::optional<AssetError> CheckKnown(const json& object, std::string_view group,
                                     const AssetPlace& at) {
  const std::vector<std::string_view> known = KnownKeys(group);
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return at.Error("unknown field \"" + key + "\"");
    }
  }
  return std::nullopt;
}

// Expects entry to be a JSON object, which FromJson has checked. The name is read first so that
// later errors can carry it, then the groups are checked, then the numbers are read.
AssetResult<EnemyKind> ParseKind(const json& entry, const AssetPlace& unnamed) {
  EnemyKind kind;
  auto name = platform::RequireField(entry, "name", JsonType::Text, unnamed);
  if (!name) {
    return std::move(*name.error);
  }
  kind.name = (*name.value)->get<std::string>();
  if (kind.name.empty()) {
    return unnamed.Error("field \"name\" must not be empty");
  }
  // From here on every error says which enemy it is.
  const AssetPlace at = unnamed.Named(kind.name);
  if (auto unknown = CheckKnown(entry, "", at)) {
    return std::move(*unknown);
  }

  // All groups are checked before any number is read: the at() in the next loop would throw on a
  // missing one.
  for (std::string_view group : kGroups) {
    auto found = platform::RequireField(entry, group, JsonType::Object, at);
    if (!found) {
      return std::move(*found.error);
    }
    if (auto unknown = CheckKnown(**found.value, group, at.Child(group).Named(kind.name))) {
      return std::move(*unknown);
    }
  }
  for (const NumberRule& rule : kNumbers) {
    const json& object = rule.group.empty() ? entry : entry.at(std::string(rule.group));
    const AssetPlace place = rule.group.empty() ? at : at.Child(rule.group).Named(kind.name);
    auto field = platform::RequireField(object, rule.key, JsonType::Number, place);
    if (!field) {
      return std::move(*field.error);
    }
    // Compared as a double, before narrowing: 100000.001 hit points would round to 100000 as a
    // float and pass, but is refused here.
    const double value = (*field.value)->get<double>();
    const bool aboveMin = rule.minInclusive ? value >= rule.min : value > rule.min;
    // For viewAngle, 0 is refused and 360 accepted; for patrolWait, 0 is accepted.
    if (!std::isfinite(value) || !aboveMin || value > rule.max) {
      return place.Error(RangeRule(rule));
    }
    kind.*rule.field = static_cast<float>(value);
  }
  return kind;
}

// The common end of Load and Parse; file serves only to name the document in errors.
AssetResult<EnemyData> FromJson(const json& root, std::string_view file) {
  const AssetPlace top = AssetPlace::Document(std::string(file));
  if (auto wrong = platform::CheckFields(root, {"enemies"}, top)) {
    return std::move(*wrong);
  }
  auto enemies = platform::RequireField(root, "enemies", JsonType::Array, top);
  if (!enemies) {
    return std::move(*enemies.error);
  }
  const json& list = **enemies.value;
  const AssetPlace listPlace = top.Child("enemies");
  if (list.empty()) {
    return listPlace.Error("must name at least one enemy");
  }

  EnemyData data;
  // Keeps its own copies of the names, because each kind is moved into data.kinds after its name
  // is entered.
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const AssetPlace at = listPlace.Child(i);
    // ParseKind looks fields up by name, so an element that is a number or a string has to be
    // turned away first.
    if (auto wrong = platform::CheckType(list[i], JsonType::Object, at)) {
      return std::move(*wrong);
    }
    AssetResult<EnemyKind> kind = ParseKind(list[i], at);
    if (!kind) {
      return std::move(*kind.error);
    }
    // insert reports false for a name already present, so the error points at the second "Rebel",
    // not the first. Find returns the first match and would never reach a duplicate.
    if (!names.insert(kind.value->name).second) {
      return at.Named(kind.value->name).Error("field \"name\" must be unique");
    }
    data.kinds.push_back(std::move(*kind.value));
  }
  return data;
}

}  // namespace

// Compares the whole name, case included, in file order. The pointer leads into kinds and is good
// only while that vector is neither changed nor destroyed.
const EnemyKind* EnemyData::Find(std::string_view name) const {
  const auto found = std::find_if(kinds.begin(), kinds.end(),
                                  [&](const EnemyKind& kind) { return kind.name == name; });
  return found == kinds.end() ? nullptr : &*found;
}

AssetResult<EnemyData> EnemyData::Load(const std::filesystem::path& file) {
  AssetResult<json> read = platform::ReadJsonAsset(file);
  if (!read) {
    return std::move(*read.error);
  }
  return FromJson(*read.value, file.string());
}

AssetResult<EnemyData> EnemyData::Parse(std::string_view text, std::string_view file) {
  AssetResult<json> parsed = platform::ParseJsonAsset(text, file);
  if (!parsed) {
    return std::move(*parsed.error);
  }
  return FromJson(*parsed.value, file);
}

}  // namespace kit::basic
