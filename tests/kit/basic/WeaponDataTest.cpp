/*
 * Checks the weapon table from two sides. The shipped file is loaded from disk and compared with
 * the catalogue and the sound clip list, so the three JSON files cannot drift apart unnoticed.
 * Loading a missing file must give an error that holds its path. The last test takes the shipped
 * JSON as a good starting point, breaks it in one way per case, and feeds the text to the parser,
 * which must answer with the exact entry and rule. Editing the shipped table can therefore break
 * cases that rely on its order, names or numbers.
 */
#include "kit/basic/WeaponData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kit::basic {
namespace {

using nlohmann::json;

const std::filesystem::path kAssets = SNIPER_ASSETS_DIR;

// A failed read marks the test as failed but does not stop it, since a function that returns a
// value cannot use the ASSERT macros. The caller then gets an empty object.
json ReadAsset(const std::filesystem::path& path) {
  platform::AssetResult<json> read = platform::ReadJsonAsset(path);
  EXPECT_TRUE(read) << read.error->Message();
  return read ? *read.value : json::object();
}

// Goes through the catalogue and looks up each of its ids in the table. The size check before the
// loop covers the other direction: an additional entry in the table would change the count.
TEST(WeaponDataTest, ShippedTableLoadsAndFollowsTheCatalogue) {
  const platform::AssetResult<WeaponTable> table = LoadWeaponData(kAssets / kWeaponDataFile);
  // Must stop the test here, because the lines below read the table through its value, which is
  // there only after a successful load.
  ASSERT_TRUE(table) << table.error->Message();
  ASSERT_EQ(table.value->weapons.size(), static_cast<std::size_t>(kWeaponSlotCount));
  const json catalogue = ReadAsset(kAssets / "weapons.json");
  const json clips = ReadAsset(kAssets / "audio/clips.json");
  for (const json& item : catalogue["weapons"]) {
    const int id = item["id"].get<int>();
    SCOPED_TRACE("id " + std::to_string(id));
    const WeaponData* weapon = table.value->Find(id);
    // Ends the whole test, not just this round of the loop, as the weapon is dereferenced right
    // after.
    ASSERT_NE(weapon, nullptr);
    // The game names weapon objects by the catalogue's display names.
    EXPECT_EQ(weapon->name, item["displayName"].get<std::string>());
    // The kill notice counts exactly the catalogue's sniper rifles as sniper kills.
    EXPECT_EQ(weapon->sniper, item.value("isSniper", false));
    // The first capacity upgrade starts from the catalogue's value: a magazine of another size
    // would jump when the upgrade rule sets it.
    if (item.value("isAssual", false) || item.value("isSniper", false)) {
      // Catalogue flags that are absent count as false, so weapons marked neither way may have a
      // magazine that differs from the catalogue.
      EXPECT_EQ(weapon->magazine, item["capacityNum"].get<int>());
    }
    // Gathers the names from the weapon itself and from its optional parts, so one loop can check
    // them all. A new sound field in the data has to be added here to be covered.
    std::vector<std::string> sounds = {weapon->fireSound, weapon->reloadSound};
    if (weapon->blast) {
      sounds.push_back(weapon->blast->sound);
    }
    if (weapon->projectile) {
      sounds.push_back(weapon->projectile->bounceSound);
      sounds.push_back(weapon->projectile->launchSound);
    }
    for (const std::string& sound : sounds) {
      // An empty name means that no sound was given, which is allowed here; a name that is given
      // must be a key of the clip list.
      if (!sound.empty()) {
        EXPECT_TRUE(clips.contains(sound)) << sound;
      }
    }
  }
}

TEST(WeaponDataTest, MissingFileNamesTheFile) {
  const auto table = LoadWeaponData(kAssets / "kit/none.json");
  ASSERT_FALSE(table);
  // The error holds the full path as it was passed in, not just the file's own name.
  EXPECT_EQ(table.error->file, (kAssets / "kit/none.json").string());
}

// Each case breaks one rule of the shipped table; the error names the entry and the rule.
TEST(WeaponDataTest, BadDataNamesTheEntryAndTheRule) {
  // The change edits a private copy of the shipped JSON in place; entry and rule are the texts the
  // error must then hold.
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    // A path into the JSON, empty for the top level. The id follows in brackets once it is known
    // to be good: id 26 is rejected as "/weapons/0", while a bad name in the same entry gives
    // "/weapons/0 (id 1)".
    std::string entry;
    // Compared as a whole, so rewording a message in the parser means changing it here too.
    std::string rule;
  };
  // Positions in the shipped list: 0 the first rifle, 9 the first sniper rifle, 23 the
  // grenade, 24 the health kit.
  const auto at = [](json& root, int position) -> json& { return root["weapons"][position]; };
  // Positions count from 0 and ids from 1, so position 23 is id 24. Some cases lean on shipped
  // values, such as the first rifle's magazine of 24, which makes a reload step of 25 one too
  // many. A missing id is reported at "/weapons", since no single entry is to blame.
  const Case cases[] = {
      {"top level not an object", [](json& r) { r = json::array(); }, "", "must be an object"},
      {"unknown top field", [](json& r) { r["extra"] = 1; }, "", "unknown field \"extra\""},
      {"no weapons", [](json& r) { r.erase("weapons"); }, "", "field \"weapons\" is required"},
      {"id out of range", [&](json& r) { at(r, 0)["id"] = 26; }, "/weapons/0",
       "field \"id\" must be from 1 to 25"},
      {"id twice", [&](json& r) { at(r, 1)["id"] = 1; }, "/weapons/1 (id 1)",
       "id 1 is given twice"},
      {"id missing", [](json& r) { r["weapons"].erase(24); }, "/weapons", "no entry for id 25"},
      {"name twice", [&](json& r) { at(r, 1)["name"] = at(r, 0)["name"]; }, "/weapons/1 (id 2)",
       "name \"Recruit AR\" is given twice"},
      {"empty name", [&](json& r) { at(r, 0)["name"] = ""; }, "/weapons/0 (id 1)",
       "field \"name\" must not be empty"},
      {"grenade renamed", [&](json& r) { at(r, 23)["name"] = "Frag"; }, "/weapons/23 (id 24)",
       "the grenade's name must be \"Grenade\""},
      {"grenade without projectile",
       [&](json& r) {
         // Dropping the projectile alone would break other rules too: a blast needs a projectile,
         // and a hitscan weapon needs a range and a damage of at least 1. Turning the entry into a
         // proper hitscan weapon leaves the grenade's own rule as the one broken.
         json& grenade = at(r, 23);
         grenade.erase("projectile");
         grenade.erase("blast");
         grenade["range"] = 10;
         grenade["damage"] = 5;
       },
       "/weapons/23 (id 24)", "the grenade must throw a \"projectile\""},
      {"rifle as supply", [&](json& r) { at(r, 0)["supply"] = true; }, "/weapons/0 (id 1)",
       "only the health kit (id 25) is a supply entry, and it must be one"},
      {"health kit not supply", [&](json& r) { at(r, 24)["supply"] = false; },
       "/weapons/24 (id 25)", "only the health kit (id 25) is a supply entry, and it must be one"},
      {"supply with weapon fields", [&](json& r) { at(r, 24)["damage"] = 3; },
       "/weapons/24 (id 25)", "unknown field \"damage\""},
      {"unknown weapon field", [&](json& r) { at(r, 0)["colour"] = "red"; }, "/weapons/0 (id 1)",
       "unknown field \"colour\""},
      {"negative damage", [&](json& r) { at(r, 0)["damage"] = -1; }, "/weapons/0 (id 1)",
       "field \"damage\" must be from 0 to 10000"},
      {"damage not whole", [&](json& r) { at(r, 0)["damage"] = 2.5; }, "/weapons/0 (id 1)",
       "field \"damage\" must be a whole number"},
      {"hitscan without damage", [&](json& r) { at(r, 0)["damage"] = 0; }, "/weapons/0 (id 1)",
       "a hitscan weapon needs a \"damage\" of at least 1"},
      {"fire interval too short", [&](json& r) { at(r, 0)["fireInterval"] = 0.001; },
       "/weapons/0 (id 1)", "field \"fireInterval\" must be from 0.02 to 10"},
      {"reserve above its maximum", [&](json& r) { at(r, 0)["maxReserve"] = 10; },
       "/weapons/0 (id 1)", "field \"maxReserve\" must not be below \"reserve\""},
      {"reload step above the magazine", [&](json& r) { at(r, 0)["reloadAmount"] = 25; },
       "/weapons/0 (id 1)", "field \"reloadAmount\" must be from 1 to the magazine's 24"},
      {"magazine without reload time", [&](json& r) { at(r, 0)["reloadTime"] = 0; },
       "/weapons/0 (id 1)", "a weapon with a magazine needs a \"reloadTime\" above 0"},
      {"reload step without magazine", [&](json& r) { at(r, 23)["reloadAmount"] = 1; },
       "/weapons/23 (id 24)", "a weapon without a magazine must have a \"reloadAmount\" of 0"},
      {"crouch spread of 0", [&](json& r) { at(r, 0)["spread"]["crouch"] = 0; },
       "/weapons/0/spread (id 1)", "field \"crouch\" must be above 0 and at most 1"},
      {"zoom spread missing", [&](json& r) { at(r, 0)["spread"].erase("zoom"); },
       "/weapons/0/spread (id 1)", "field \"zoom\" is required"},
      {"spread not an object", [&](json& r) { at(r, 0)["spread"] = 3; }, "/weapons/0 (id 1)",
       "field \"spread\" must be an object"},
      {"recoil too strong", [&](json& r) { at(r, 0)["recoil"]["pitch"] = 45; },
       "/weapons/0/recoil (id 1)", "field \"pitch\" must be from 0 to 30"},
      {"no fire mode", [&](json& r) { at(r, 0)["fireModes"] = json::array(); }, "/weapons/0 (id 1)",
       "field \"fireModes\" must name at least one mode"},
      {"unknown fire mode", [&](json& r) { at(r, 0)["fireModes"] = {"burst"}; },
       "/weapons/0 (id 1)", "field \"fireModes\" may hold only \"semi\" and \"auto\""},
      {"fire mode twice",
       [&](json& r) {
         // The mode is valid by itself; the repeat is what must be refused.
         at(r, 0)["fireModes"] = {"auto", "auto"};
       },
       "/weapons/0 (id 1)", "field \"fireModes\" names \"auto\" twice"},
      {"no pellets", [&](json& r) { at(r, 0)["pellets"] = 0; }, "/weapons/0 (id 1)",
       "field \"pellets\" must be from 1 to 32"},
      {"sniper rifle with one zoom step", [&](json& r) { at(r, 9)["zoomFov"] = {24}; },
       "/weapons/9 (id 10)", "a sniper rifle needs at least 2 zoom steps in \"zoomFov\""},
      {"sniper rifle without zoom", [&](json& r) { at(r, 9).erase("zoomFov"); },
       "/weapons/9 (id 10)", "a sniper rifle needs at least 2 zoom steps in \"zoomFov\""},
      {"zoom widening",
       [&](json& r) {
         // Two steps, both within 1 to 90, satisfy the count and the range, so the rising order is
         // the one fault left.
         at(r, 9)["zoomFov"] = {12, 24};
       },
       "/weapons/9 (id 10)", "field \"zoomFov\" steps must narrow, each below the one before"},
      {"zoom step out of range", [&](json& r) { at(r, 0)["zoomFov"] = {0.5}; }, "/weapons/0 (id 1)",
       "field \"zoomFov\" steps must be from 1 to below 90"},
      {"hits the player",
       [&](json& r) {
         // Both layers lie within 0 to 31 and differ, which leaves the player's layer 11 as the
         // reason for the error.
         at(r, 0)["hitMask"] = {0, 11};
       },
       "/weapons/0 (id 1)", "field \"hitMask\" must not hold the player's layers (11 and 20)"},
      {"layer past 31",
       [&](json& r) {
         // The first number past the upper end, next to a layer that is accepted.
         at(r, 0)["hitMask"] = {0, 32};
       },
       "/weapons/0 (id 1)", "field \"hitMask\" layers must be whole numbers from 0 to 31"},
      {"layer twice",
       [&](json& r) {
         // Layer 0 is allowed once, as the two cases above show by pairing it with a bad layer.
         at(r, 0)["hitMask"] = {0, 0};
       },
       "/weapons/0 (id 1)", "field \"hitMask\" names layer 0 twice"},
      {"no layers", [&](json& r) { at(r, 0)["hitMask"] = json::array(); }, "/weapons/0 (id 1)",
       "field \"hitMask\" must name at least one layer"},
      {"hitscan without range", [&](json& r) { at(r, 0).erase("range"); }, "/weapons/0 (id 1)",
       "field \"range\" is required"},
      {"blast without projectile", [&](json& r) { at(r, 0)["blast"] = at(r, 23)["blast"]; },
       "/weapons/0 (id 1)", "field \"blast\" needs a \"projectile\""},
      {"projectile without blast", [&](json& r) { at(r, 23).erase("blast"); },
       "/weapons/23 (id 24)", "field \"blast\" is required"},
      {"projectile with a range", [&](json& r) { at(r, 23)["range"] = 10; }, "/weapons/23 (id 24)",
       "a projectile weapon has no hitscan \"range\""},
      {"projectile that never detonates", [&](json& r) { at(r, 23)["projectile"]["fuse"] = 0; },
       "/weapons/23/projectile (id 24)",
       "a projectile needs a \"fuse\" above 0 or \"impact\": it would never detonate"},
      {"projectile at rest", [&](json& r) { at(r, 23)["projectile"]["speed"] = 0; },
       "/weapons/23/projectile (id 24)", "field \"speed\" must be above 0 and at most 200"},
      {"blast of no size", [&](json& r) { at(r, 23)["blast"]["radius"] = 0; },
       "/weapons/23/blast (id 24)", "field \"radius\" must be above 0 and at most 50"},
      {"empty sound name", [&](json& r) { at(r, 0)["fireSound"] = ""; }, "/weapons/0 (id 1)",
       "field \"fireSound\" must not be empty"},
  };
  const json shipped = ReadAsset(kAssets / kWeaponDataFile);
  // The untouched table has to parse first. If it did not, a case could fail for a fault already
  // in the file and say nothing about its own change.
  ASSERT_TRUE(ParseWeaponData(shipped.dump(), "weapons.json"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that no change carries over into the next.
    json broken = shipped;
    c.change(broken);
    // The JSON goes back to text because the parser takes text; the second argument is the file
    // name that its errors carry.
    const platform::AssetResult<WeaponTable> table = ParseWeaponData(broken.dump(), "weapons.json");
    ASSERT_FALSE(table);
    // File, entry and rule must all match, so a case that trips over a different rule than the one
    // intended fails here.
    EXPECT_EQ(*table.error, (platform::AssetError{"weapons.json", c.entry, c.rule}))
        << table.error->Message();
  }
}

}  // namespace
}  // namespace kit::basic
