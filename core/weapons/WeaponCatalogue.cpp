/*
 * Turns the weapon catalogue's JSON into WeaponItem entries and rejects it at the first broken
 * rule. Load and Parse differ in where the text comes from; both hand the parsed document to
 * FromJson, which reads each entry through a table of field readers and then passes the finished
 * list to Validate. Errors travel back as return values, with a place that gains the entry's id
 * and name as soon as they are read. CheckSprites is a separate step that needs the sprite
 * library, so a catalogue returned by Load or Parse has not had its icons checked.
 */
#include "core/weapons/WeaponCatalogue.h"

#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/ui/SpriteLibrary.h"

namespace {

using Json = nlohmann::json;
using platform::AssetError;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// How an entry names itself in errors, once its id or name is known.
std::string Label(const WeaponItem& item) {
  // An entry still holding the default id 0 and an empty name has nothing to show, so the place
  // then gives its position alone. Once id 7 is read but the name is not, the label is: id 7, "".
  if (item.id == 0 && item.displayName.empty()) {
    return {};
  }
  return "id " + std::to_string(item.id) + ", \"" + item.displayName + "\"";
}

AssetPlace ListPlace(std::string_view source) {
  return AssetPlace::Document(std::string(source)).Child("weapons");
}

AssetPlace EntryPlace(std::string_view source, std::size_t position, const WeaponItem& item) {
  return ListPlace(source).Child(position).Named(Label(item));
}

// How one JSON field is read into an entry, once its type is checked.
struct FieldReader {
  // ReadField must check this type before it calls read, because the JSON library's get throws
  // when the value has another type.
  JsonType type;
  std::function<void(const Json&, WeaponItem&)> read;
};

// The pointer to member is captured by value, so the reader stays usable in the static table after
// this function returns.
FieldReader IntField(int WeaponItem::*field) {
  return {JsonType::WholeNumber,
          [field](const Json& value, WeaponItem& item) { item.*field = value.get<int>(); }};
}
FieldReader FloatField(float WeaponItem::*field) {
  return {JsonType::Number,
          [field](const Json& value, WeaponItem& item) { item.*field = value.get<float>(); }};
}
FieldReader BoolField(bool WeaponItem::*field) {
  return {JsonType::Boolean,
          [field](const Json& value, WeaponItem& item) { item.*field = value.get<bool>(); }};
}
FieldReader TextField(std::string WeaponItem::*field) {
  return {JsonType::Text,
          [field](const Json& value, WeaponItem& item) { item.*field = value.get<std::string>(); }};
}

// Built once, on the first call, and shared by later ones. A field added to WeaponItem needs a row
// here, otherwise ReadField rejects it as unknown.
const std::map<std::string, FieldReader, std::less<>>& FieldReaders() {
  static const std::map<std::string, FieldReader, std::less<>> readers = {
      {"id", IntField(&WeaponItem::id)},
      {"displayName", TextField(&WeaponItem::displayName)},
      {"owned", BoolField(&WeaponItem::owned)},
      {"cash", IntField(&WeaponItem::cash)},
      {"gold", IntField(&WeaponItem::gold)},
      {"isAssual", BoolField(&WeaponItem::isAssual)},
      {"isSniper", BoolField(&WeaponItem::isSniper)},
      {"isGrenade", BoolField(&WeaponItem::isGrenade)},
      {"isHealth", BoolField(&WeaponItem::isHealth)},
      {"grenadeBeSoldNum_Money", IntField(&WeaponItem::grenadeBeSoldNum_Money)},
      {"bulletNum", IntField(&WeaponItem::bulletNum)},
      {"damageNum", FloatField(&WeaponItem::damageNum)},
      {"fireRateNum", FloatField(&WeaponItem::fireRateNum)},
      {"accuracyNum", FloatField(&WeaponItem::accuracyNum)},
      {"capacityNum", FloatField(&WeaponItem::capacityNum)},
      {"damageNumTotal", FloatField(&WeaponItem::damageNumTotal)},
      {"fireRateNumTotal", FloatField(&WeaponItem::fireRateNumTotal)},
      {"accuracyNumTotal", FloatField(&WeaponItem::accuracyNumTotal)},
      {"capacityNumTotal", FloatField(&WeaponItem::capacityNumTotal)},
      {"whiteGunSprite", TextField(&WeaponItem::whiteGunSprite)},
  };
  return readers;
}

// Reads one field into item; a whole number must also fit the entry's int.
std::optional<AssetError> ReadField(const std::string& key, const Json& value, WeaponItem& item,
                                    const AssetPlace& at) {
  const auto reader = FieldReaders().find(key);
  if (reader == FieldReaders().end()) {
    return at.Error("unknown field \"" + key + "\"");
  }
  const std::string what = "field \"" + key + "\"";
  if (auto wrong = platform::CheckType(value, reader->second.type, at, what)) {
    return wrong;
  }
  // get<int> narrows without an error: with a 32-bit int, 3000000000 would arrive as -1294967296.
  // The range check has to come before the read.
  if (reader->second.type == JsonType::WholeNumber) {
    if (auto wrong = platform::CheckRange(value, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max(), at, what)) {
      return wrong;
    }
  }
  reader->second.read(value, item);
  return std::nullopt;
}

AssetResult<WeaponItem> ParseEntry(const Json& json, std::string_view source,
                                   std::size_t position) {
  WeaponItem item;
  // Nothing is read yet, so this error carries the position without id or name. It also comes
  // before the field lookups, which need an object.
  if (auto wrong =
          platform::CheckType(json, JsonType::Object, EntryPlace(source, position, item))) {
    return *wrong;
  }
  // The id and name first, so that every later error can name the entry.
  for (const char* required : {"id", "displayName"}) {
    // Rebuilt on each pass because the label grows with item: an error about id shows the
    // position, one about displayName shows the id as well.
    const AssetPlace at = EntryPlace(source, position, item);
    const AssetResult<const Json*> field =
        platform::RequireField(json, required, FieldReaders().at(required).type, at);
    if (!field) {
      return *field.error;
    }
    if (auto wrong = ReadField(required, **field.value, item, at)) {
      return *wrong;
    }
  }
  const AssetPlace at = EntryPlace(source, position, item);
  // Goes over the keys present, which is how unknown fields are found; absent ones leave the
  // defaults in item. id and displayName are read a second time here, with the same result.
  for (const auto& [key, value] : json.items()) {
    if (auto wrong = ReadField(key, value, item, at)) {
      return *wrong;
    }
  }
  return item;
}

AssetResult<WeaponCatalogue> FromJson(const Json& json, std::string_view source) {
  const AssetPlace top = AssetPlace::Document(std::string(source));
  if (auto wrong = platform::CheckFields(json, {"isClearWeapon", "weapons"}, top)) {
    return *wrong;
  }
  WeaponCatalogue catalogue;
  const AssetResult<const Json*> clear =
      platform::OptionalField(json, "isClearWeapon", JsonType::Boolean, top);
  if (!clear) {
    return *clear.error;
  }
  // Two different absences: a failed result was returned above, while a null pointer in a good
  // result means the field is not there, and isClearWeapon stays false.
  if (*clear.value) {
    catalogue.isClearWeapon = (*clear.value)->get<bool>();
  }
  const AssetResult<const Json*> list =
      platform::RequireField(json, "weapons", JsonType::Array, top);
  if (!list) {
    return *list.error;
  }
  // The first bad entry ends the load; the entries read before it are dropped with the local
  // catalogue.
  for (std::size_t i = 0; i < (*list.value)->size(); ++i) {
    AssetResult<WeaponItem> item = ParseEntry((**list.value)[i], source, i);
    if (!item) {
      return *item.error;
    }
    catalogue.weapons.push_back(std::move(*item.value));
  }
  // Runs on the complete list, since unique names, the single grenade and the single health kit
  // are rules across entries.
  if (auto broken = WeaponCatalogue::Validate(catalogue.weapons, source)) {
    return *broken;
  }
  return catalogue;
}

}  // namespace

AssetResult<WeaponCatalogue> WeaponCatalogue::Load(const std::filesystem::path& file) {
  const AssetResult<Json> json = platform::ReadJsonAsset(file);
  if (!json) {
    return *json.error;
  }
  // The file path serves as the source name, so errors from a loaded file point to it.
  return FromJson(*json.value, file.string());
}

AssetResult<WeaponCatalogue> WeaponCatalogue::Parse(std::string_view text,
                                                    std::string_view source) {
  const AssetResult<Json> json = platform::ParseJsonAsset(text, source);
  if (!json) {
    return *json.error;
  }
  return FromJson(*json.value, source);
}

std::optional<AssetError> WeaponCatalogue::Validate(const std::vector<WeaponItem>& weapons,
                                                    std::string_view source) {
  // Makes sure both default positions exist. The checks on them inside the loop run when i reaches
  // them, so a shorter list would otherwise skip the sniper rule unnoticed.
  if (weapons.size() <= kDefaultSniperPosition) {
    return ListPlace(source).Error("needs at least " + std::to_string(kDefaultSniperPosition + 1) +
                                   " entries (position " + std::to_string(kDefaultSniperPosition) +
                                   " is the default sniper weapon)");
  }
  std::set<std::string, std::less<>> names;
  int grenades = 0;
  int healthKits = 0;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const WeaponItem& item = weapons[i];
    const AssetPlace at = EntryPlace(source, i, item);
    // The entry at position 4 must have id 5. This also rules out duplicate ids and gaps.
    if (item.id != static_cast<int>(i) + 1) {
      return at.Error("id must equal its position + 1 (" + std::to_string(i + 1) + ")");
    }
    // Each flag adds 0 or 1, so an entry with no kind (0) fails just like one with two kinds (2).
    const int kinds = item.isAssual + item.isSniper + item.isGrenade + item.isHealth;
    if (kinds != 1) {
      return at.Error("exactly one of isAssual, isSniper, isGrenade, isHealth must be set");
    }
    if (item.displayName.empty()) {
      return at.Error("displayName must not be empty");
    }
    // insert reports false in second when the name is already in the set. The comparison is exact,
    // so names differing in case count as different.
    if (!names.insert(item.displayName).second) {
      return at.Error("displayName must be unique");
    }
    if (item.cash < 0 || item.gold < 0) {
      return at.Error("prices must not be negative");
    }
    if (item.bulletNum < 0) {
      return at.Error("bulletNum must not be negative");
    }
    if (i == kDefaultAssaultPosition && !item.isAssual) {
      return at.Error("position 0 must be an assault weapon (the default first weapon)");
    }
    if (i == kDefaultSniperPosition && !item.isSniper) {
      return at.Error("position 9 must be a sniper weapon (the default second weapon)");
    }
    // The counter moves for grenade entries alone, because && stops at the flag. A second grenade
    // is reported at its own entry; a missing one can be seen only after the loop.
    if (item.isGrenade && ++grenades > 1) {
      return at.Error("exactly one grenade entry is allowed");
    }
    if (item.isHealth && ++healthKits > 1) {
      return at.Error("exactly one health-kit entry is allowed");
    }
    // Supply entries have no upgrades, so continue skips the id limit and the attribute checks
    // below. Any rule meant for all entries must stand above this point.
    if (!item.IsUpgradeable()) {
      if (item.grenadeBeSoldNum_Money <= 0) {
        return at.Error("grenadeBeSoldNum_Money of a supply entry must be above 0");
      }
      continue;
    }
    // Bounds upgradeable entries only: a supply entry may have id 24, an assault or sniper weapon
    // may not.
    if (item.id > kLastUpgradeableId) {
      return at.Error("upgradeable weapons must have ids 1 to " +
                      std::to_string(kLastUpgradeableId));
    }
    for (std::string_view attribute : kWeaponAttributeNames) {
      const float start = item.StartingValue(attribute);
      const float maximum = item.MaximumValue(attribute);
      // Written as a negated comparison so that NaN fails too; start <= 0 would let it through.
      // The next check does the same for the maximum. A start of 10 with a maximum of 10 passes.
      if (!(start > 0.0f)) {
        return at.Error(std::string(attribute) + " must start above 0");
      }
      if (!(start <= maximum)) {
        return at.Error(std::string(attribute) + " must not start above its maximum");
      }
    }
  }
  // The loop has already refused a second grenade, so a count other than 1 means none. No single
  // entry is at fault, hence the place of the list; the health kit below is treated alike.
  if (grenades != 1) {
    return ListPlace(source).Error("exactly one grenade entry is required");
  }
  if (healthKits != 1) {
    return ListPlace(source).Error("exactly one health-kit entry is required");
  }
  return std::nullopt;
}

std::optional<AssetError> WeaponCatalogue::CheckSprites(const platform::SpriteLibrary& sprites,
                                                        std::string_view source) const {
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    // Empty names are handed over as well, so CheckKnown decides whether they pass. The first
    // unknown sprite ends the check.
    if (auto unknown = sprites.CheckKnown(weapons[i].whiteGunSprite,
                                          EntryPlace(source, i, weapons[i]), "whiteGunSprite")) {
      return unknown;
    }
  }
  return std::nullopt;
}
