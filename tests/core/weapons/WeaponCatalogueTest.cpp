#include "core/weapons/WeaponCatalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameConfig.h"

namespace {

const std::string kAssetFile = std::string(SNIPER_ASSETS_DIR) + "/weapons.json";

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const WeaponCatalogueError& e) {
    return e.what();
  }
  return "no error";
}

TEST(WeaponCatalogueTest, ShippedCatalogueHasTheExpectedShape) {
  const WeaponCatalogue catalogue = WeaponCatalogue::Load(kAssetFile);
  const auto& w = catalogue.weapons;
  ASSERT_EQ(w.size(), 25u);
  EXPECT_FALSE(catalogue.isClearWeapon);
  bool ceilingAtMost30 = false, ceilingAbove30 = false;
  for (const WeaponItem& item : w) {
    SCOPED_TRACE(item.displayName);
    EXPECT_EQ(item.isAssual, item.id >= 1 && item.id <= 9);
    EXPECT_EQ(item.isSniper, item.id >= 10 && item.id <= 23);
    EXPECT_EQ(item.isGrenade, item.id == 24);
    EXPECT_EQ(item.isHealth, item.id == 25);
    EXPECT_FALSE(item.whiteGunSprite.empty());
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
    for (int i = first; i < last; ++i) {
      EXPECT_LT(w[i].cash, w[i + 1].cash) << w[i + 1].displayName;
      EXPECT_LT(w[i].gold, w[i + 1].gold) << w[i + 1].displayName;
      EXPECT_LE(w[i].damageNum, w[i + 1].damageNum) << w[i + 1].displayName;
    }
  }
}

// Breaks one rule in an otherwise valid catalogue.
struct BrokenCase {
  const char* rule;
  std::function<void(std::vector<WeaponItem>&)> breakIt;
  std::string message;
};

TEST(WeaponCatalogueTest, ValidationNamesTheEntryAndTheRule) {
  const std::vector<WeaponItem> valid = WeaponCatalogue::Load(kAssetFile).weapons;
  const BrokenCase cases[] = {
      {"ids in order", [](auto& w) { std::swap(w[3].id, w[4].id); },
       "src: entry 3 (id 5, \"Ranger AR\"): id must equal its position + 1 (4)"},
      {"no kind", [](auto& w) { w[2].isAssual = false; },
       "src: entry 2 (id 3, \"Cobra AR\"): exactly one of isAssual, isSniper, isGrenade, "
       "isHealth must be set"},
      {"two kinds", [](auto& w) { w[12].isAssual = true; },
       "src: entry 12 (id 13, \"Raven SR\"): exactly one of isAssual, isSniper, isGrenade, "
       "isHealth must be set"},
      {"default first weapon",
       [](auto& w) {
         w[0].isAssual = false;
         w[0].isSniper = true;
       },
       "src: entry 0 (id 1, \"Recruit AR\"): position 0 must be an assault weapon (the default "
       "first weapon)"},
      {"default second weapon",
       [](auto& w) {
         w[9].isSniper = false;
         w[9].isAssual = true;
       },
       "src: entry 9 (id 10, \"Marksman SR\"): position 9 must be a sniper weapon (the default "
       "second weapon)"},
      {"second grenade",
       [](auto& w) {
         w[24].isHealth = false;
         w[24].isGrenade = true;
       },
       "src: entry 24 (id 25, \"Health Kit\"): exactly one grenade entry is allowed"},
      {"no health kit", [](auto& w) { w.pop_back(); },
       "src: catalogue: exactly one health-kit entry is required"},
      {"upgradeable id above 23",
       [](auto& w) {
         w[23].isGrenade = false;
         w[23].isSniper = true;
         WeaponItem grenade = w[23];
         grenade.id = 26;
         grenade.displayName = "Grenade";
         grenade.isSniper = false;
         grenade.isGrenade = true;
         w.push_back(grenade);
       },
       "src: entry 23 (id 24, \"Grenade\"): upgradeable weapons must have ids 1 to 23"},
      {"empty name", [](auto& w) { w[5].displayName.clear(); },
       "src: entry 5 (id 6, \"\"): displayName must not be empty"},
      {"duplicate name", [](auto& w) { w[7].displayName = w[6].displayName; },
       "src: entry 7 (id 8, \"Tempest AR\"): displayName must be unique"},
      {"negative price", [](auto& w) { w[1].gold = -1; },
       "src: entry 1 (id 2, \"Falcon AR\"): prices must not be negative"},
      {"negative ammunition", [](auto& w) { w[1].bulletNum = -5; },
       "src: entry 1 (id 2, \"Falcon AR\"): bulletNum must not be negative"},
      {"supply units", [](auto& w) { w[24].grenadeBeSoldNum_Money = 0; },
       "src: entry 24 (id 25, \"Health Kit\"): grenadeBeSoldNum_Money of a supply entry must be "
       "above 0"},
      {"zero start", [](auto& w) { w[10].accuracyNum = 0.0f; },
       "src: entry 10 (id 11, \"Hunter SR\"): Accuracy must start above 0"},
      {"start above maximum", [](auto& w) { w[10].capacityNum = w[10].capacityNumTotal + 1; },
       "src: entry 10 (id 11, \"Hunter SR\"): Capacity must not start above its maximum"},
      {"too few entries", [](auto& w) { w.resize(9); },
       "src: catalogue: needs at least 10 entries (position 9 is the default sniper weapon)"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<WeaponItem> weapons = valid;
    c.breakIt(weapons);
    EXPECT_EQ(ErrorOf([&] { WeaponCatalogue::Validate(weapons, "src"); }), c.message);
  }
  EXPECT_EQ(ErrorOf([&] { WeaponCatalogue::Validate(valid, "src"); }), "no error");
}

TEST(WeaponCatalogueTest, ParsingRejectsMalformedText) {
  const std::string entry = R"({"id": 1, "displayName": "A", "isAssual": true})";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"not JSON", "{", "a.json: catalogue: not valid JSON"},
      {"no list", R"({"isClearWeapon": true})", "a.json: catalogue: field \"weapons\" is required"},
      {"unknown top field", R"({"weapons": [], "extra": 1})",
       "a.json: catalogue: unknown field \"extra\""},
      {"missing id", R"({"weapons": [{"displayName": "A"}]})",
       "a.json: entry 0: field \"id\" is required"},
      {"misspelt field", R"({"weapons": [{"id": 1, "displayName": "A", "isAssault": true}]})",
       "a.json: entry 0 (id 1, \"A\"): unknown field \"isAssault\""},
      {"wrong type", R"({"weapons": [{"id": 1, "displayName": "A", "cash": "100"}]})",
       "a.json: entry 0 (id 1, \"A\"): field \"cash\" has the wrong type"},
      {"fractional int", R"({"weapons": [{"id": 1.5, "displayName": "A"}]})",
       "a.json: entry 0: field \"id\" has the wrong type"},
      {"entry not an object", R"({"weapons": [3]})",
       "a.json: entry 0: an entry must be a JSON object"},
      {"rules still apply", R"({"weapons": [)" + entry + "]}",
       "a.json: catalogue: needs at least 10 entries (position 9 is the default sniper weapon)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { (void)WeaponCatalogue::Parse(c.text, "a.json"); }), c.message);
  }
  EXPECT_EQ(ErrorOf([] { (void)WeaponCatalogue::Load("/nonexistent/weapons.json"); }),
            "/nonexistent/weapons.json: cannot be read");
}

}  // namespace
