#include "core/weapons/WeaponCatalogue.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using Json = nlohmann::json;

std::string EntryLabel(std::string_view source, std::size_t position, const WeaponItem& item) {
  std::ostringstream out;
  out << source << ": entry " << position;
  if (item.id != 0 || !item.displayName.empty())
    out << " (id " << item.id << ", \"" << item.displayName << "\")";
  out << ": ";
  return out.str();
}

[[noreturn]] void Fail(std::string_view source, std::size_t position, const WeaponItem& item,
                       std::string_view rule) {
  throw WeaponCatalogueError(EntryLabel(source, position, item) + std::string(rule));
}

[[noreturn]] void FailCatalogue(std::string_view source, std::string_view rule) {
  throw WeaponCatalogueError(std::string(source) + ": catalogue: " + std::string(rule));
}

// How one JSON field is read into an entry; each reader rejects a value of the wrong type.
using FieldReader = std::function<bool(const Json&, WeaponItem&)>;

FieldReader IntField(int WeaponItem::*field) {
  return [field](const Json& value, WeaponItem& item) {
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) return false;
    item.*field = static_cast<int>(number);
    return true;
  };
}
FieldReader FloatField(float WeaponItem::*field) {
  return [field](const Json& value, WeaponItem& item) {
    if (!value.is_number()) return false;
    item.*field = value.get<float>();
    return true;
  };
}
FieldReader BoolField(bool WeaponItem::*field) {
  return [field](const Json& value, WeaponItem& item) {
    if (!value.is_boolean()) return false;
    item.*field = value.get<bool>();
    return true;
  };
}
FieldReader TextField(std::string WeaponItem::*field) {
  return [field](const Json& value, WeaponItem& item) {
    if (!value.is_string()) return false;
    item.*field = value.get<std::string>();
    return true;
  };
}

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

WeaponItem ParseEntry(const Json& json, std::string_view source, std::size_t position) {
  WeaponItem item;
  if (!json.is_object()) Fail(source, position, item, "an entry must be a JSON object");
  // The id and name first, so that every later error can name the entry.
  for (const char* required : {"id", "displayName"}) {
    const auto found = json.find(required);
    if (found == json.end())
      Fail(source, position, item, std::string("field \"") + required + "\" is required");
    if (!FieldReaders().at(required)(*found, item))
      Fail(source, position, item, std::string("field \"") + required + "\" has the wrong type");
  }
  for (const auto& [key, value] : json.items()) {
    const auto reader = FieldReaders().find(key);
    if (reader == FieldReaders().end())
      Fail(source, position, item, "unknown field \"" + key + "\"");
    if (!reader->second(value, item))
      Fail(source, position, item, "field \"" + key + "\" has the wrong type");
  }
  return item;
}

}  // namespace

WeaponCatalogue WeaponCatalogue::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WeaponCatalogueError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

WeaponCatalogue WeaponCatalogue::Parse(std::string_view text, std::string_view source) {
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) FailCatalogue(source, "not valid JSON");
  if (!json.is_object()) FailCatalogue(source, "the top level must be a JSON object");
  WeaponCatalogue catalogue;
  for (const auto& [key, value] : json.items()) {
    if (key == "isClearWeapon") {
      if (!value.is_boolean()) FailCatalogue(source, "\"isClearWeapon\" must be true or false");
      catalogue.isClearWeapon = value.get<bool>();
    } else if (key == "weapons") {
      if (!value.is_array()) FailCatalogue(source, "\"weapons\" must be a list");
      for (std::size_t i = 0; i < value.size(); ++i)
        catalogue.weapons.push_back(ParseEntry(value[i], source, i));
    } else {
      FailCatalogue(source, "unknown field \"" + key + "\"");
    }
  }
  if (!json.contains("weapons")) FailCatalogue(source, "field \"weapons\" is required");
  Validate(catalogue.weapons, source);
  return catalogue;
}

void WeaponCatalogue::Validate(const std::vector<WeaponItem>& weapons, std::string_view source) {
  if (weapons.size() <= kDefaultSniperPosition)
    FailCatalogue(source, "needs at least " + std::to_string(kDefaultSniperPosition + 1) +
                              " entries (position " + std::to_string(kDefaultSniperPosition) +
                              " is the default sniper weapon)");
  std::set<std::string, std::less<>> names;
  int grenades = 0;
  int healthKits = 0;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const WeaponItem& item = weapons[i];
    if (item.id != static_cast<int>(i) + 1)
      Fail(source, i, item, "id must equal its position + 1 (" + std::to_string(i + 1) + ")");
    const int kinds = item.isAssual + item.isSniper + item.isGrenade + item.isHealth;
    if (kinds != 1)
      Fail(source, i, item, "exactly one of isAssual, isSniper, isGrenade, isHealth must be set");
    if (item.displayName.empty()) Fail(source, i, item, "displayName must not be empty");
    if (!names.insert(item.displayName).second) Fail(source, i, item, "displayName must be unique");
    if (item.cash < 0 || item.gold < 0) Fail(source, i, item, "prices must not be negative");
    if (item.bulletNum < 0) Fail(source, i, item, "bulletNum must not be negative");
    if (i == kDefaultAssaultPosition && !item.isAssual)
      Fail(source, i, item, "position 0 must be an assault weapon (the default first weapon)");
    if (i == kDefaultSniperPosition && !item.isSniper)
      Fail(source, i, item, "position 9 must be a sniper weapon (the default second weapon)");
    if (item.isGrenade && ++grenades > 1)
      Fail(source, i, item, "exactly one grenade entry is allowed");
    if (item.isHealth && ++healthKits > 1)
      Fail(source, i, item, "exactly one health-kit entry is allowed");
    if (!item.IsUpgradeable()) {
      if (item.grenadeBeSoldNum_Money <= 0)
        Fail(source, i, item, "grenadeBeSoldNum_Money of a supply entry must be above 0");
      continue;
    }
    if (item.id > kLastUpgradeableId)
      Fail(source, i, item,
           "upgradeable weapons must have ids 1 to " + std::to_string(kLastUpgradeableId));
    for (std::string_view attribute : kWeaponAttributeNames) {
      const float start = item.StartingValue(attribute);
      const float maximum = item.MaximumValue(attribute);
      if (!(start > 0.0f)) Fail(source, i, item, std::string(attribute) + " must start above 0");
      if (!(start <= maximum))
        Fail(source, i, item, std::string(attribute) + " must not start above its maximum");
    }
  }
  if (grenades != 1) FailCatalogue(source, "exactly one grenade entry is required");
  if (healthKits != 1) FailCatalogue(source, "exactly one health-kit entry is required");
}
