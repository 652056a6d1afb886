/*
 * Turns a weapons JSON document into a checked WeaponTable, or into an error for the first rule
 * found broken. ParseWeaponData and LoadWeaponData differ only in where the JSON comes from; both
 * pass it to ReadTable, which has ReadEntry read the entries one by one and then checks the table
 * as a whole. Inside an entry a FieldReader holds the first failure, so the reads after it fall
 * back and the error comes out at the end. A table that is returned has exactly one entry for each
 * id from 1 to kWeaponSlotCount, in order of id.
 */
#include "kit/basic/WeaponData.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Layers.h"

namespace kit::basic {

bool WeaponData::HasFireMode(FireMode mode) const {
  return std::find(fireModes.begin(), fireModes.end(), mode) != fireModes.end();
}

// Searches by id rather than by index, because ReadTable also calls it while the table is still
// partly filled and unsorted. The pointer leads into weapons, so it holds only until that vector
// grows, is sorted or goes away; an unknown id gives nullptr.
const WeaponData* WeaponTable::Find(int id) const {
  const auto found = std::find_if(weapons.begin(), weapons.end(),
                                  [id](const WeaponData& weapon) { return weapon.id == id; });
  return found == weapons.end() ? nullptr : &*found;
}

namespace {

using nlohmann::json;
using platform::AssetError;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// Sanity bounds of the authored numbers.
constexpr std::int64_t kMaxDamage = 10000;
constexpr float kMinFireInterval = 0.02f;
constexpr float kMaxFireInterval = 10.0f;
constexpr std::int64_t kMaxMagazine = 1000;
constexpr std::int64_t kMaxReserve = 100000;
constexpr float kMaxReloadTime = 30.0f;
constexpr float kMaxSpread = 0.5f;
constexpr float kMaxMoveSpread = 20.0f;
constexpr float kMaxRecoil = 30.0f;
constexpr std::int64_t kMaxPellets = 32;
constexpr float kMaxRange = 5000.0f;
constexpr float kMinZoomFov = 1.0f;
constexpr float kMaxZoomFov = 90.0f;
constexpr std::size_t kSniperZoomSteps = 2;
constexpr float kMaxSwitchTime = 5.0f;
constexpr float kMaxForce = 1000.0f;
constexpr int kLastLayer = 31;
constexpr float kMaxProjectileSpeed = 200.0f;
constexpr float kMaxLift = 60.0f;
constexpr float kMaxProjectileRadius = 2.0f;
constexpr float kMaxFuse = 30.0f;
constexpr std::int64_t kMaxPoolSlot = 1000;
constexpr float kMaxBlastRadius = 50.0f;

// Streams the number to keep messages short: 0.02 prints as "0.02" and 10 as "10", where
// std::to_string would give "0.020000" and "10.000000".
std::string Decimal(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Reads the fields of one JSON object and keeps the first rule broken. After a break every
// read returns its fallback, so a loader reads an entry straight through and looks at the
// error once at the end.
class FieldReader {
 public:
  // The JSON object is held by reference and must outlive the reader. The label names the entry in
  // errors and is passed on to nested readers.
  FieldReader(const json& object, AssetPlace at, std::string label)
      : object_(object), at_(std::move(at)), label_(std::move(label)) {}

  [[nodiscard]] bool Broken() const { return error_.has_value(); }
  // Moving out of the optional does not empty it, so Broken stays true afterwards while the
  // error's content is gone. Take it once, when the reading is done.
  [[nodiscard]] std::optional<AssetError> TakeError() { return std::move(error_); }
  [[nodiscard]] const AssetPlace& Place() const { return at_; }
  [[nodiscard]] const std::string& Label() const { return label_; }

  // A later failure is dropped, since it may only follow from the fallback values that the first
  // one caused.
  void Fail(std::string rule) {
    if (!error_) {
      error_ = at_.Named(label_).Error(std::move(rule));
    }
  }
  // Takes over the outcome of a nested reader. Its error already carries the deeper place and the
  // label, so it is stored as it is; an empty one changes nothing.
  void Keep(std::optional<AssetError> error) {
    if (!error_ && error) {
      error_ = std::move(error);
    }
  }

  void Known(std::initializer_list<std::string_view> keys) {
    if (Broken()) {
      return;
    }
    // Only the rule's text is taken from the platform's error: Fail places it again, this time
    // with the entry's label.
    if (auto wrong = platform::CheckFields(object_, keys, at_)) {
      Fail(wrong->rule);
    }
  }

  // A null result means that the reader is broken or that an optional field was left out. Callers
  // treat both alike and return their fallback; Broken tells them apart.
  [[nodiscard]] const json* Field(std::string_view key, JsonType type, bool required) {
    if (Broken()) {
      return nullptr;
    }
    AssetResult<const json*> field = required ? platform::RequireField(object_, key, type, at_)
                                              : platform::OptionalField(object_, key, type, at_);
    if (!field) {
      Fail(field.error->rule);
      return nullptr;
    }
    return *field.value;
  }

  // Looks only for the key, whatever its value or type, and answers even after a break. It serves
  // rules about a field being there at all, which a fallback value would hide.
  [[nodiscard]] bool Has(std::string_view key) const { return object_.contains(key); }

  // A number from min to max; above min only when minExclusive.
  float Number(std::string_view key, float min, float max, bool minExclusive = false,
               std::optional<float> fallback = std::nullopt) {
    // Passing a fallback is what makes the field optional; without one its absence is an error.
    const json* field = Field(key, JsonType::Number, !fallback.has_value());
    if (!field) {
      return fallback.value_or(0.0f);
    }
    const float value = field->get<float>();
    const bool aboveMin = minExclusive ? value > min : value >= min;
    // Both tests are written so that NaN fails them. With min 0, max 1 and minExclusive, 0 is
    // refused while 0.01 and 1 pass, and the message reads "must be above 0 and at most 1".
    if (!aboveMin || !(value <= max)) {
      Fail("field " + Quoted(key) + " must be " + (minExclusive ? "above " : "from ") +
           Decimal(min) + (minExclusive ? " and at most " : " to ") + Decimal(max));
      return fallback.value_or(0.0f);
    }
    return value;
  }

  int Whole(std::string_view key, std::int64_t min, std::int64_t max,
            std::optional<int> fallback = std::nullopt) {
    const json* field = Field(key, JsonType::WholeNumber, !fallback.has_value());
    if (!field) {
      return fallback.value_or(0);
    }
    // The range is checked against 64-bit bounds before the value is read as an int. The callers'
    // largest bound is 100000, so a number that passes cannot overflow.
    if (auto wrong = platform::CheckRange(*field, min, max, at_, "field " + Quoted(key))) {
      Fail(wrong->rule);
      return fallback.value_or(0);
    }
    return field->get<int>();
  }

  bool Flag(std::string_view key, bool fallback) {
    const json* field = Field(key, JsonType::Boolean, false);
    return field ? field->get<bool>() : fallback;
  }

  // A text left out gives an empty string, but one written as empty is an error. In accepted data
  // an empty optional text therefore means that the field was absent.
  std::string Text(std::string_view key, bool required) {
    const json* field = Field(key, JsonType::Text, required);
    if (!field) {
      return {};
    }
    std::string text = field->get<std::string>();
    if (text.empty()) {
      Fail("field " + Quoted(key) + " must not be empty");
    }
    return text;
  }

  // A nested object's reader, placed below this one's; nullopt when it is left out.
  std::optional<FieldReader> Object(std::string_view key, bool required) {
    const json* field = Field(key, JsonType::Object, required);
    if (!field) {
      return std::nullopt;
    }
    // The nested reader starts with no error of its own, and nothing flows back by itself: the
    // caller must hand its TakeError to Keep, or a broken rule inside the object goes unnoticed.
    return FieldReader(*field, at_.Child(key), label_);
  }

 private:
  const json& object_;
  AssetPlace at_;
  std::string label_;
  std::optional<AssetError> error_;
};

SpreadData ReadSpread(FieldReader& entry) {
  SpreadData spread;
  std::optional<FieldReader> in = entry.Object("spread", true);
  if (!in) {
    return spread;
  }
  in->Known({"base", "move", "crouch", "zoom"});
  spread.base = in->Number("base", 0.0f, kMaxSpread);
  spread.move = in->Number("move", 0.0f, kMaxMoveSpread);
  // The crouch and zoom shares may be 1 but not 0, while base and move may be 0.
  spread.crouch = in->Number("crouch", 0.0f, 1.0f, true);
  spread.zoom = in->Number("zoom", 0.0f, 1.0f, true);
  entry.Keep(in->TakeError());
  return spread;
}

RecoilData ReadRecoil(FieldReader& entry) {
  RecoilData recoil;
  std::optional<FieldReader> in = entry.Object("recoil", true);
  if (!in) {
    return recoil;
  }
  in->Known({"pitch", "yaw"});
  recoil.pitch = in->Number("pitch", 0.0f, kMaxRecoil);
  recoil.yaw = in->Number("yaw", 0.0f, kMaxRecoil);
  entry.Keep(in->TakeError());
  return recoil;
}

std::vector<FireMode> ReadFireModes(FieldReader& entry) {
  std::vector<FireMode> modes;
  const json* list = entry.Field("fireModes", JsonType::Array, true);
  if (!list) {
    return modes;
  }
  if (list->empty()) {
    entry.Fail("field \"fireModes\" must name at least one mode");
  }
  for (const json& item : *list) {
    // An item that is not text becomes an empty name, which matches neither mode and so fails with
    // the same message. Reading it as a string directly would throw.
    const std::string name = item.is_string() ? item.get<std::string>() : std::string();
    FireMode mode = FireMode::Semi;
    if (name == "semi") {
      mode = FireMode::Semi;
    } else if (name == "auto") {
      mode = FireMode::Auto;
    } else {
      entry.Fail("field \"fireModes\" may hold only \"semi\" and \"auto\"");
      break;
    }
    // The list holds two modes at most, since a repeated name ends the reading here.
    if (std::find(modes.begin(), modes.end(), mode) != modes.end()) {
      entry.Fail("field \"fireModes\" names \"" + name + "\" twice");
      break;
    }
    modes.push_back(mode);
  }
  return modes;
}

std::vector<float> ReadZoom(FieldReader& entry, int id) {
  std::vector<float> steps;
  const json* list = entry.Field("zoomFov", JsonType::Array, false);
  if (list) {
    for (const json& item : *list) {
      if (!item.is_number()) {
        entry.Fail("field \"zoomFov\" must hold numbers");
        return steps;
      }
      const float fov = item.get<float>();
      // The upper bound is excluded, unlike those checked by Number: 89.9 passes and 90 does not.
      if (!(fov >= kMinZoomFov && fov < kMaxZoomFov)) {
        entry.Fail("field \"zoomFov\" steps must be from " + Decimal(kMinZoomFov) + " to below " +
                   Decimal(kMaxZoomFov));
        return steps;
      }
      // Steps must shrink strictly: 40, 20, 10 is accepted, while 40, 40 fails at its second step.
      if (!steps.empty() && !(fov < steps.back())) {
        entry.Fail("field \"zoomFov\" steps must narrow, each below the one before");
        return steps;
      }
      steps.push_back(fov);
    }
  }
  // The slot's id decides this, not the "sniper" flag. A list left out counts as zero steps and
  // fails here too; if the field was already refused, Fail keeps that earlier error.
  if (id >= kFirstSniperSlot && id <= kLastSniperSlot && steps.size() < kSniperZoomSteps) {
    entry.Fail("a sniper rifle needs at least " + std::to_string(kSniperZoomSteps) +
               " zoom steps in \"zoomFov\"");
  }
  return steps;
}

platform::LayerMask ReadHitMask(FieldReader& entry) {
  platform::LayerMask mask = 0;
  const json* list = entry.Field("hitMask", JsonType::Array, true);
  if (!list) {
    return mask;
  }
  if (list->empty()) {
    entry.Fail("field \"hitMask\" must name at least one layer");
  }
  for (const json& item : *list) {
    // The order matters: the integer test comes first because reading text as a number would
    // throw, and the range is tested in 64 bits before the value is narrowed to an int below.
    if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
        item.get<std::int64_t>() > kLastLayer) {
      entry.Fail("field \"hitMask\" layers must be whole numbers from 0 to " +
                 std::to_string(kLastLayer));
      return mask;
    }
    const int layer = item.get<int>();
    if (layer == kLayerPlayer || layer == kLayerPlayerAlt) {
      entry.Fail("field \"hitMask\" must not hold the player's layers (" +
                 std::to_string(kLayerPlayer) + " and " + std::to_string(kLayerPlayerAlt) + ")");
      return mask;
    }
    // The mask built so far doubles as the record of the layers seen, so 8, 9, 8 fails at its
    // third item.
    if (mask & platform::LayerBit(layer)) {
      entry.Fail("field \"hitMask\" names layer " + std::to_string(layer) + " twice");
      return mask;
    }
    mask |= platform::LayerBit(layer);
  }
  return mask;
}

ProjectileData ReadProjectile(FieldReader& in) {
  ProjectileData projectile;
  in.Known({"speed", "lift", "radius", "fuse", "impact", "bounce", "bounceSound", "launchSound",
            "poolSlot"});
  projectile.speed = in.Number("speed", 0.0f, kMaxProjectileSpeed, true);
  projectile.lift = in.Number("lift", 0.0f, kMaxLift, false, 0.0f);
  projectile.radius = in.Number("radius", 0.0f, kMaxProjectileRadius, true);
  projectile.fuse = in.Number("fuse", 0.0f, kMaxFuse, false, 0.0f);
  projectile.impact = in.Flag("impact", false);
  // Left out, bounce is 0, and Projectile::Contact then takes all the speed from the round at a
  // bounce.
  projectile.bounce = in.Number("bounce", 0.0f, 1.0f, false, 0.0f);
  projectile.bounceSound = in.Text("bounceSound", false);
  projectile.launchSound = in.Text("launchSound", false);
  // Slot 0 is a real slot and cannot stand for "none", so the optional stays empty unless the key
  // is there. LaunchProjectile asks the pool only when it is set.
  if (in.Has("poolSlot")) {
    projectile.poolSlot = in.Whole("poolSlot", 0, kMaxPoolSlot);
  }
  // A fuse of 0 counts as no fuse. Having both is allowed: the round then goes off at its first
  // contact or when the fuse runs out, whichever comes first.
  if (!projectile.impact && !(projectile.fuse > 0.0f)) {
    in.Fail("a projectile needs a \"fuse\" above 0 or \"impact\": it would never detonate");
  }
  return projectile;
}

BlastData ReadBlast(FieldReader& in) {
  BlastData blast;
  in.Known({"radius", "damage", "force", "sound"});
  // The radius must be above 0, but damage and force may be 0, for a blast that only pushes or
  // only hurts.
  blast.radius = in.Number("radius", 0.0f, kMaxBlastRadius, true);
  blast.damage = in.Number("damage", 0.0f, static_cast<float>(kMaxDamage));
  blast.force = in.Number("force", 0.0f, kMaxForce);
  blast.sound = in.Text("sound", false);
  return blast;
}

// Reads the fields of an entry that is not a supply. ReadEntry must have set weapon.id before,
// because the zoom and grenade rules depend on it. After a failure the weapon is left partly
// filled, and the caller must drop it.
void ReadWeapon(FieldReader& entry, WeaponData& weapon) {
  entry.Known({"id",       "name",      "supply",      "damage",     "fireInterval",
               "magazine", "reserve",   "maxReserve",  "reloadTime", "reloadAmount",
               "spread",   "recoil",    "fireModes",   "pellets",    "range",
               "sniper",   "zoomFov",   "raise",       "lower",      "bodyForce",
               "hitMask",  "fireSound", "reloadSound", "projectile", "blast"});
  weapon.damage = entry.Whole("damage", 0, kMaxDamage);
  weapon.fireInterval = entry.Number("fireInterval", kMinFireInterval, kMaxFireInterval);
  weapon.magazine = entry.Whole("magazine", 0, kMaxMagazine);
  weapon.reserve = entry.Whole("reserve", 0, kMaxReserve);
  weapon.maxReserve = entry.Whole("maxReserve", 0, kMaxReserve);
  // After a break the two numbers may be fallbacks, so they are compared only while the entry is
  // whole.
  if (!entry.Broken() && weapon.maxReserve < weapon.reserve) {
    entry.Fail("field \"maxReserve\" must not be below \"reserve\"");
  }
  weapon.reloadTime = entry.Number("reloadTime", 0.0f, kMaxReloadTime);
  weapon.reloadAmount = entry.Whole("reloadAmount", 0, kMaxMagazine);
  // With a magazine of 30, a reloadAmount of 1 or 30 passes and 0 or 31 fails. With a magazine of
  // 0 it must be 0, while reloadTime may hold anything in its range.
  if (!entry.Broken() && weapon.magazine > 0) {
    if (!(weapon.reloadTime > 0.0f)) {
      entry.Fail("a weapon with a magazine needs a \"reloadTime\" above 0");
    } else if (weapon.reloadAmount < 1 || weapon.reloadAmount > weapon.magazine) {
      entry.Fail("field \"reloadAmount\" must be from 1 to the magazine's " +
                 std::to_string(weapon.magazine));
    }
  } else if (!entry.Broken() && weapon.reloadAmount != 0) {
    entry.Fail("a weapon without a magazine must have a \"reloadAmount\" of 0");
  }
  weapon.spread = ReadSpread(entry);
  weapon.recoil = ReadRecoil(entry);
  weapon.fireModes = ReadFireModes(entry);
  weapon.pellets = entry.Whole("pellets", 1, kMaxPellets, 1);
  weapon.sniper = entry.Flag("sniper", false);
  weapon.zoomFov = ReadZoom(entry, weapon.id);
  weapon.raiseTime = entry.Number("raise", 0.0f, kMaxSwitchTime);
  weapon.lowerTime = entry.Number("lower", 0.0f, kMaxSwitchTime);
  weapon.bodyForce = entry.Number("bodyForce", 0.0f, kMaxForce, false, 0.0f);
  weapon.hitMask = ReadHitMask(entry);
  weapon.fireSound = entry.Text("fireSound", false);
  weapon.reloadSound = entry.Text("reloadSound", false);

  // The presence of "projectile" decides which of the two kinds of weapon this is. After an
  // earlier break Object also gives nothing, and the Broken test on the other branch then keeps
  // the hitscan rules from running.
  if (std::optional<FieldReader> flight = entry.Object("projectile", false)) {
    weapon.projectile = ReadProjectile(*flight);
    entry.Keep(flight->TakeError());
    // Required as soon as there is a projectile, since Detonate takes the blast's numbers from it.
    std::optional<FieldReader> blast = entry.Object("blast", true);
    if (blast) {
      weapon.blast = ReadBlast(*blast);
      entry.Keep(blast->TakeError());
    }
    if (entry.Has("range")) {
      entry.Fail("a projectile weapon has no hitscan \"range\"");
    }
  } else if (!entry.Broken()) {
    if (entry.Has("blast")) {
      entry.Fail("field \"blast\" needs a \"projectile\"");
    }
    weapon.range = entry.Number("range", 0.0f, kMaxRange, true);
    // A damage of 0 is allowed for a projectile weapon, whose blast has a damage of its own.
    if (!entry.Broken() && weapon.damage < 1) {
      entry.Fail("a hitscan weapon needs a \"damage\" of at least 1");
    }
  }
  if (!entry.Broken() && weapon.id == kGrenadeSlot && !weapon.projectile) {
    entry.Fail("the grenade must throw a \"projectile\"");
  }
}

std::optional<AssetError> ReadEntry(const json& object, const AssetPlace& at, WeaponData& weapon) {
  // Comes before any reader is made, because the readers look up fields by key and need an object
  // for that.
  if (auto wrong = platform::CheckType(object, JsonType::Object, at)) {
    return wrong;
  }
  // The id first, so that every later error names the entry.
  FieldReader head(object, at, {});
  weapon.id = head.Whole("id", 1, kWeaponSlotCount);
  if (head.Broken()) {
    return head.TakeError();
  }
  FieldReader entry(object, at, "id " + std::to_string(weapon.id));
  weapon.name = entry.Text("name", true);
  weapon.supply = entry.Flag("supply", false);
  // The checks below compare the name and the supply flag, so both must have been read properly.
  if (entry.Broken()) {
    return entry.TakeError();
  }
  if (weapon.id == kGrenadeSlot && weapon.name != kGrenadeName) {
    entry.Fail("the grenade's name must be \"" + std::string(kGrenadeName) + "\"");
  }
  // One comparison covers both mistakes: a health kit without the flag, and any other entry with
  // it.
  if (weapon.supply != (weapon.id == kHealthKitSlot)) {
    entry.Fail("only the health kit (id " + std::to_string(kHealthKitSlot) +
               ") is a supply entry, and it must be one");
  }
  if (weapon.supply) {
    // A supply entry is held to these three keys, and the rest of its WeaponData keeps its
    // defaults.
    entry.Known({"id", "name", "supply"});
  } else {
    ReadWeapon(entry, weapon);
  }
  return entry.TakeError();
}

AssetResult<WeaponTable> ReadTable(const json& root, std::string_view file) {
  const AssetPlace top = AssetPlace::Document(std::string(file));
  if (auto wrong = platform::CheckFields(root, {"weapons"}, top)) {
    return std::move(*wrong);
  }
  AssetResult<const json*> list = platform::RequireField(root, "weapons", JsonType::Array, top);
  if (!list) {
    return std::move(*list.error);
  }

  WeaponTable table;
  std::set<std::string, std::less<>> names;
  const AssetPlace entries = top.Child("weapons");
  for (std::size_t i = 0; i < (*list.value)->size(); ++i) {
    const AssetPlace at = entries.Child(i);
    WeaponData weapon;
    if (auto wrong = ReadEntry((**list.value)[i], at, weapon)) {
      return std::move(*wrong);
    }
    const std::string label = "id " + std::to_string(weapon.id);
    // Looked up before the entry is added, or it would find itself.
    if (table.Find(weapon.id)) {
      return at.Named(label).Error("id " + std::to_string(weapon.id) + " is given twice");
    }
    if (!names.insert(weapon.name).second) {
      return at.Named(label).Error("name \"" + weapon.name + "\" is given twice");
    }
    table.weapons.push_back(std::move(weapon));
  }
  // Ids are bounded by ReadEntry and repeats are refused above, so once no id is missing the table
  // has exactly kWeaponSlotCount entries.
  for (int id = 1; id <= kWeaponSlotCount; ++id) {
    if (!table.Find(id)) {
      return entries.Error("no entry for id " + std::to_string(id));
    }
  }
  // The file may list its entries in any order. After the sort, the weapon with id 3 stands at
  // index 2.
  std::sort(table.weapons.begin(), table.weapons.end(),
            [](const WeaponData& a, const WeaponData& b) { return a.id < b.id; });
  return table;
}

}  // namespace

// The file name serves only to name the source in errors; nothing is opened. The parsed JSON may
// go away on return, as the table holds its own copies of the values.
AssetResult<WeaponTable> ParseWeaponData(std::string_view text, std::string_view file) {
  AssetResult<json> parsed = platform::ParseJsonAsset(text, file);
  if (!parsed) {
    return std::move(*parsed.error);
  }
  return ReadTable(*parsed.value, file);
}

// Reads from disk and then applies the same rules as ParseWeaponData, with the whole path naming
// the file in ReadTable's errors.
AssetResult<WeaponTable> LoadWeaponData(const std::filesystem::path& path) {
  AssetResult<json> read = platform::ReadJsonAsset(path);
  if (!read) {
    return std::move(*read.error);
  }
  return ReadTable(*read.value, path.string());
}

}  // namespace kit::basic
