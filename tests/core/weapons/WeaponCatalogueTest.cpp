/*
 * Checks the weapon list that ships with the game and the rules that any such list has to meet.
 * Loading reads a file, parsing turns its text into entries and validation applies the rules, with
 * sprite names checked separately against a loaded library. Failures come back as error values,
 * which the tests turn into text and compare in full. Rule tests start from the shipped list and
 * break one thing at a time, so edits to the names or order in the data can change expected
 * messages here.
 */
#include "core/weapons/WeaponCatalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"

namespace {

const std::string kAssetFile = std::string(SNIPER_ASSETS_DIR) + "/weapons.json";

// Gives success a text of its own, "no error", so that passing and failing results can be compared
// in the same way.
std::string ErrorOf(const std::optional<platform::AssetError>& error) {
  return error ? error->Message() : "no error";
}

template <class T>
std::string ErrorOf(const platform::AssetResult<T>& result) {
  return ErrorOf(result.error);
}

// A failed load is recorded without ending the test, and an empty catalogue is returned. Callers
// that index into the list should check its size first, as the shape test does.
WeaponCatalogue Shipped() {
  platform::AssetResult<WeaponCatalogue> loaded = WeaponCatalogue::Load(kAssetFile);
  EXPECT_TRUE(loaded) << ErrorOf(loaded);
  return loaded ? *loaded.value : WeaponCatalogue{};
}

TEST(WeaponCatalogueTest, ShippedCatalogueHasTheExpectedShape) {
  const WeaponCatalogue catalogue = Shipped();
  const auto& w = catalogue.weapons;
  // A fatal check, because the loops below index positions up to 22 and would run past the end of
  // a shorter list.
  ASSERT_EQ(w.size(), 25u);
  EXPECT_FALSE(catalogue.isClearWeapon);
  bool ceilingAtMost30 = false, ceilingAbove30 = false;
  for (const WeaponItem& item : w) {
    SCOPED_TRACE(item.displayName);
    // Ties the kind of each entry to its id: 1 to 9 assault, 10 to 23 sniper, 24 grenade and 25
    // health kit. Comparing the flag with the range catches both a missing flag and a stray one.
    EXPECT_EQ(item.isAssual, item.id >= 1 && item.id <= 9);
    EXPECT_EQ(item.isSniper, item.id >= 10 && item.id <= 23);
    EXPECT_EQ(item.isGrenade, item.id == 24);
    EXPECT_EQ(item.isHealth, item.id == 25);
    EXPECT_FALSE(item.whiteGunSprite.empty());
    // Exactly the first weapon starts out owned.
    EXPECT_EQ(item.owned, item.id == 1);
    if (item.IsUpgradeable()) {
      EXPECT_GT(item.bulletNum, 0);
      (GameConfig::CapacityUpgradeStep(item.capacityNumTotal) == GameConfig::u_capacity_base
           ? ceilingAbove30
           : ceilingAtMost30) = true;
    }
  }
  EXPECT_TRUE(ceilingAtMost30);
  EXPECT_TRUE(ceilingAbove30);
  // Within each class, stronger weapons cost more in both currencies.
  for (auto [first, last] : {std::pair{0, 8}, std::pair{9, 22}}) {
    // The bounds are positions, and each step compares an entry with the next, so the ranges cover
    // positions 0 to 8 and 9 to 22. The last assault weapon is never compared with the first
    // sniper weapon.
    for (int i = first; i < last; ++i) {
      EXPECT_LT(w[i].cash, w[i + 1].cash) << w[i + 1].displayName;
      EXPECT_LT(w[i].gold, w[i + 1].gold) << w[i + 1].displayName;
      // Damage may stay equal from one weapon to the next, while both prices have to rise
      // strictly.
      EXPECT_LE(w[i].damageNum, w[i + 1].damageNum) << w[i + 1].displayName;
    }
  }
}

// Breaks one rule in an otherwise valid catalogue.
struct BrokenCase {
  const char* rule;
  // Edits the list in place, so it has to be given a copy and not the shared valid list.
  std::function<void(std::vector<WeaponItem>&)> breakIt;
  std::string message;
};

TEST(WeaponCatalogueTest, ValidationNamesTheEntryAndTheRule) {
  const std::vector<WeaponItem> valid = Shipped().weapons;
  // Messages give the position counted from 0 and the id as it stands after the break. Swapping
  // the ids at positions 3 and 4 puts id 5 at position 3, where 3 + 1 = 4 is required, and that
  // first mismatch is the one reported.
  const BrokenCase cases[] = {
      {"ids in order", [](auto& w) { std::swap(w[3].id, w[4].id); },
       "src: /weapons/3 (id 5, \"Ranger AR\"): id must equal its position + 1 (4)"},
      {"no kind", [](auto& w) { w[2].isAssual = false; },
       "src: /weapons/2 (id 3, \"Cobra AR\"): exactly one of isAssual, isSniper, isGrenade, "
       "isHealth must be set"},
      {"two kinds", [](auto& w) { w[12].isAssual = true; },
       "src: /weapons/12 (id 13, \"Raven SR\"): exactly one of isAssual, isSniper, isGrenade, "
       "isHealth must be set"},
      {"default first weapon",
       [](auto& w) {
         // Both flags change together so that the entry still has exactly one kind. Clearing one
         // alone would trip the rule about kinds before the rule about position 0.
         w[0].isAssual = false;
         w[0].isSniper = true;
       },
       "src: /weapons/0 (id 1, \"Recruit AR\"): position 0 must be an assault weapon (the default "
       "first weapon)"},
      {"default second weapon",
       [](auto& w) {
         w[9].isSniper = false;
         w[9].isAssual = true;
       },
       "src: /weapons/9 (id 10, \"Marksman SR\"): position 9 must be a sniper weapon (the default "
       "second weapon)"},
      {"second grenade",
       [](auto& w) {
         // Position 23 already holds the grenade, so turning the health kit into another one makes
         // position 24 the second and the one named in the message.
         w[24].isHealth = false;
         w[24].isGrenade = true;
       },
       "src: /weapons/24 (id 25, \"Health Kit\"): exactly one grenade entry is allowed"},
      {"no health kit", [](auto& w) { w.pop_back(); },
       "src: /weapons: exactly one health-kit entry is required"},
      {"upgradeable id above 23",
       [](auto& w) {
         w[23].isGrenade = false;
         w[23].isSniper = true;
         // Turning the grenade into a sniper weapon would leave the list without a grenade. A copy
         // with id 26 is therefore appended at position 25, where it keeps both the grenade count
         // and the id order valid, and the upgradeable id 24 is what gets reported.
         WeaponItem grenade = w[23];
         grenade.id = 26;
         grenade.displayName = "Grenade";
         grenade.isSniper = false;
         grenade.isGrenade = true;
         w.push_back(grenade);
       },
       "src: /weapons/23 (id 24, \"Grenade\"): upgradeable weapons must have ids 1 to 23"},
      {"empty name", [](auto& w) { w[5].displayName.clear(); },
       "src: /weapons/5 (id 6, \"\"): displayName must not be empty"},
      {"duplicate name", [](auto& w) { w[7].displayName = w[6].displayName; },
       "src: /weapons/7 (id 8, \"Tempest AR\"): displayName must be unique"},
      {"negative price", [](auto& w) { w[1].gold = -1; },
       "src: /weapons/1 (id 2, \"Falcon AR\"): prices must not be negative"},
      {"negative ammunition", [](auto& w) { w[1].bulletNum = -5; },
       "src: /weapons/1 (id 2, \"Falcon AR\"): bulletNum must not be negative"},
      {"supply units", [](auto& w) { w[24].grenadeBeSoldNum_Money = 0; },
       "src: /weapons/24 (id 25, \"Health Kit\"): grenadeBeSoldNum_Money of a supply entry must be "
       "above 0"},
      {"zero start", [](auto& w) { w[10].accuracyNum = 0.0f; },
       "src: /weapons/10 (id 11, \"Hunter SR\"): Accuracy must start above 0"},
      {"start above maximum", [](auto& w) { w[10].capacityNum = w[10].capacityNumTotal + 1; },
       "src: /weapons/10 (id 11, \"Hunter SR\"): Capacity must not start above its maximum"},
      {"too few entries", [](auto& w) { w.resize(9); },
       "src: /weapons: needs at least 10 entries (position 9 is the default sniper weapon)"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // A fresh copy for each case keeps one break from leaking into the next.
    std::vector<WeaponItem> weapons = valid;
    c.breakIt(weapons);
    EXPECT_EQ(ErrorOf(WeaponCatalogue::Validate(weapons, "src")), c.message);
  }
  // The unbroken list passes, so each error above comes from the change its case made.
  EXPECT_EQ(ErrorOf(WeaponCatalogue::Validate(valid, "src")), "no error");
}

TEST(WeaponCatalogueTest, ParsingRejectsMalformedText) {
  // A well-formed entry on its own. Used in the last case, it gets through parsing and fails on
  // the length of the list, which shows that parsing also applies the validation rules.
  const std::string entry = R"({"id": 1, "displayName": "A", "isAssual": true})";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Messages name an entry as precisely as the text allows. With no usable id there is just the
  // position, and once the id is known it is added together with the name, which may be empty. The
  // number 4294967296 is 2 to the power 32, which would wrap to 0 in a 32-bit int, so it has to be
  // refused and not cut down.
  const Case cases[] = {
      {"not JSON", "{",
       "a.json: not valid JSON: line 1, column 2: syntax error while parsing object key - "
       "unexpected end of input; expected string literal"},
      {"no list", R"({"isClearWeapon": true})", "a.json: field \"weapons\" is required"},
      {"unknown top field", R"({"weapons": [], "extra": 1})", "a.json: unknown field \"extra\""},
      {"flag of the wrong type", R"({"weapons": [], "isClearWeapon": 1})",
       "a.json: field \"isClearWeapon\" must be true or false"},
      {"missing id", R"({"weapons": [{"displayName": "A"}]})",
       "a.json: /weapons/0: field \"id\" is required"},
      {"missing name", R"({"weapons": [{"id": 1}]})",
       "a.json: /weapons/0 (id 1, \"\"): field \"displayName\" is required"},
      {"misspelt field", R"({"weapons": [{"id": 1, "displayName": "A", "isAssault": true}]})",
       "a.json: /weapons/0 (id 1, \"A\"): unknown field \"isAssault\""},
      {"wrong type", R"({"weapons": [{"id": 1, "displayName": "A", "cash": "100"}]})",
       "a.json: /weapons/0 (id 1, \"A\"): field \"cash\" must be a whole number"},
      {"beyond an int", R"({"weapons": [{"id": 1, "displayName": "A", "gold": 4294967296}]})",
       "a.json: /weapons/0 (id 1, \"A\"): field \"gold\" must be from -2147483648 to "
       "2147483647"},
      {"fractional int", R"({"weapons": [{"id": 1.5, "displayName": "A"}]})",
       "a.json: /weapons/0: field \"id\" must be a whole number"},
      {"entry not an object", R"({"weapons": [3]})", "a.json: /weapons/0: must be an object"},
      {"field given twice", R"({"weapons": [{"id": 1, "displayName": "A", "cash": 1, "cash": 2}]})",
       "a.json: /weapons/0: key \"cash\" appears twice in one object"},
      {"rules still apply", R"({"weapons": [)" + entry + "]}",
       "a.json: /weapons: needs at least 10 entries (position 9 is the default sniper weapon)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(WeaponCatalogue::Parse(c.text, "a.json")), c.message);
  }
  // A file that can't be read is reported as an error value under its path, like the other
  // failures, and not as an exception.
  EXPECT_EQ(ErrorOf(WeaponCatalogue::Load("/nonexistent/weapons.json")),
            "/nonexistent/weapons.json: cannot be read");
}

TEST(WeaponCatalogueTest, IconsMustBeKnownSprites) {
  platform::Engine engine;
  platform::SpriteLibrary& sprites = engine.Get<platform::SpriteLibrary>();
  // The sprites have to be loaded before the check, since names are looked up in this library.
  const std::optional<platform::AssetError> loaded = sprites.Load(SNIPER_ASSETS_DIR);
  ASSERT_FALSE(loaded.has_value()) << loaded->Message();
  WeaponCatalogue catalogue = Shipped();
  EXPECT_EQ(ErrorOf(catalogue.CheckSprites(sprites, "src")), "no error");

  // A name that the library lacks is reported with its entry, the field and the name itself, so
  // the wrong line in the data can be found.
  catalogue.weapons[3].whiteGunSprite = "icon_ranger_ar";
  EXPECT_EQ(ErrorOf(catalogue.CheckSprites(sprites, "src")),
            "src: /weapons/3 (id 4, \"Ranger AR\"): field \"whiteGunSprite\" names unknown "
            "sprite \"icon_ranger_ar\"");
  // An empty name means no icon and passes this check. The shape test is stricter and wants an
  // icon name on each shipped entry.
  catalogue.weapons[3].whiteGunSprite.clear();  // no icon
  EXPECT_EQ(ErrorOf(catalogue.CheckSprites(sprites, "src")), "no error");
}

}  // namespace
