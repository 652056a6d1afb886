/*
 * Runs weapon catalogues inside an engine and checks what they leave in the settings store: the
 * ownership string under "weapon", the seeded values and prices, and the ammunition reported for
 * kit slots. The tests fill the records first and tick afterwards, because the catalogue starts in
 * the engine's first tick and works on the records it finds then. Positions count from 0 and ids
 * from 1, so the entry with id n is record n - 1 and character n - 1 of the string. Disabling a
 * started catalogue saves it, whether by deactivation, destruction or a scene's teardown.
 */
#include "core/weapons/WeaponManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponCatalogue.h"
#include "platform/engine/Engine.h"

namespace {

// A 25-entry catalogue shaped like the shipped one: ids 1-9 assault, 10-23 sniper, 24 the
// grenade entry, 25 the health-kit entry.
std::vector<WeaponItem> MakeCatalogue() {
  std::vector<WeaponItem> weapons(25);
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    WeaponItem& w = weapons[i];
    w.id = static_cast<int>(i) + 1;
    w.displayName = "W" + std::to_string(w.id);
    w.isAssual = w.id <= 9;
    w.isSniper = w.id >= 10 && w.id <= 23;
    w.isGrenade = w.id == 24;
    w.isHealth = w.id == 25;
    // Ammunition and damage differ by id, so an expected value names its entry: 103 rounds can
    // come only from id 3, and 310 damage only from id 10.
    w.bulletNum = 100 + w.id;
    w.damageNum = 300.0f + static_cast<float>(w.id);
    w.fireRateNum = 1.5f;
    w.accuracyNum = 6.0f;
    w.capacityNum = 12.0f;
    w.damageNumTotal = 2000.0f;
    w.fireRateNumTotal = 3.0f;
    w.accuracyNumTotal = 9.0f;
    w.capacityNumTotal = 30.0f;
  }
  weapons[0].owned = true;
  // Index 23 holds id 24. Its 124 from the loop becomes 7, which no other entry has, so a test can
  // tell authored ammunition from a saved grenade count.
  weapons[23].bulletNum = 7;  // the grenade entry's authored ammunition
  return weapons;
}

// Returns zero-based positions rather than ids. Comparing the whole set makes a test fail on an
// extra owned entry as well as on a missing one.
std::set<std::size_t> OwnedPositions(const WeaponManager& manager) {
  std::set<std::size_t> owned;
  for (std::size_t i = 0; i < manager.weapons.size(); ++i) {
    if (manager.weapons[i].owned) {
      owned.insert(i);
    }
  }
  return owned;
}

// Each test gets its own engine, so nothing saved in one test's store reaches the next.
class WeaponManagerTest : public ::testing::Test {
 protected:
  // Makes a catalogue object holding MakeCatalogue() and runs its start.
  WeaponManager& StartCatalogue(bool isClearWeapon = false) {
    platform::GameObject& object = engine.CreateGameObject("WeaponManager");
    WeaponManager& manager = object.AddComponent<WeaponManager>();
    manager.weapons = MakeCatalogue();
    // The records and this flag must be in place before the tick below, since start reads both.
    manager.isClearWeapon = isClearWeapon;
    engine.Tick(0.02f);
    return manager;
  }

  // Members are built in declaration order, so the engine has to stay above the store reference
  // that is taken from it.
  platform::Engine engine;
  platform::SettingsStore& store = engine.GetStore();
  ArchiveData& archive = ArchiveData::GetInstance();
};

TEST_F(WeaponManagerTest, FirstRunSavesOnlyTheAuthoredFirstEntry) {
  // A stock of 4 differs from the authored 7, so the last check shows that a first run leaves the
  // saved count unused.
  archive.SetGrenadeNum(4);
  platform::GameObject& object = engine.CreateGameObject("WeaponManager");
  WeaponManager& manager = object.AddComponent<WeaponManager>();
  manager.weapons = MakeCatalogue();
  manager.weapons[3].owned = true;  // an authored flag past position 0 does not count
  engine.Tick(0.02f);

  // Position 9 stays unowned on a first run. It is granted only when start reads a saved string or
  // clears the old one, as the following tests show.
  EXPECT_EQ(store.GetString("weapon"), "1" + std::string(24, '0'));
  EXPECT_EQ(OwnedPositions(manager), (std::set<std::size_t>{0}));
  // With no saved string the grenade entry keeps its authored ammunition.
  EXPECT_EQ(manager.weapons[23].bulletNum, 7);
}

TEST_F(WeaponManagerTest, SavedStringsOfAnyLengthAreRead) {
  struct Case {
    const char* name;
    std::string saved;
    std::set<std::size_t> owned;
  };
  // Positions 0 and 9 come out owned whatever the string says. In "0011" characters 2 and 3 add
  // themselves, giving {0, 2, 3, 9}. The longer string has 28 characters for 25 records, so only
  // the first of its four ones, at position 24, has an entry to land on.
  const Case cases[] = {
      {"all zeros, short", "0000", {0, 9}},
      {"shorter than the catalogue", "0011", {0, 2, 3, 9}},
      {"longer than the catalogue", std::string(24, '0') + "1111", {0, 9, 24}},
      {"any other character is owned", "0x0a0000000000", {0, 1, 3, 9}},
      {"a zero at position 9 is overridden", "1111111110", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate engine for each case gives a store that holds nothing but this case's string.
    platform::Engine run;
    run.GetStore().SetString("weapon", c.saved);
    platform::GameObject& object = run.CreateGameObject("WeaponManager");
    WeaponManager& manager = object.AddComponent<WeaponManager>();
    manager.weapons = MakeCatalogue();
    run.Tick(0.02f);
    EXPECT_EQ(OwnedPositions(manager), c.owned);
    // Loading never rewrites the string; the next save writes it whole, at full length.
    EXPECT_EQ(run.GetStore().GetString("weapon"), c.saved);
    manager.Save2File();
    const std::string written = run.GetStore().GetString("weapon");
    ASSERT_EQ(written.size(), manager.weapons.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
      // The entries granted at load are now written as '1' too: "0000" becomes 25 characters with
      // ones at 0 and 9.
      EXPECT_EQ(written[i], c.owned.count(i) ? '1' : '0') << i;
    }
  }
}

TEST_F(WeaponManagerTest, ClearWeaponResetsOwnershipAtEveryStart) {
  store.SetString("weapon", std::string(25, '1'));
  WeaponManager& manager = StartCatalogue(/*isClearWeapon=*/true);
  // The string and the records differ here: start stores the first-run string, while position 9 is
  // owned only in memory until the next save.
  EXPECT_EQ(store.GetString("weapon"), "1" + std::string(24, '0'));
  EXPECT_EQ(OwnedPositions(manager), (std::set<std::size_t>{0, 9}));
}

TEST_F(WeaponManagerTest, GrenadeAmmunitionFollowsTheSavedCount) {
  // One character is enough to count as a saved string, and that is what makes start take the
  // grenade ammunition from the archive instead of keeping the authored 7.
  store.SetString("weapon", "1");
  archive.SetGrenadeNum(6);
  WeaponManager& manager = StartCatalogue();
  EXPECT_EQ(manager.weapons[23].bulletNum, 6);
  EXPECT_EQ(manager.weapons[24].bulletNum, 125);  // the health entry keeps its own
}

TEST_F(WeaponManagerTest, SeedingFillsOnlyUnseededValues) {
  // Zero marks a value as unseeded. The tiny 0.001 must survive, while the stored 0 for id 3 is
  // replaced by its catalogue damage, 300 + 3 = 303.
  archive.SetWeaponAttributeNum(2, "Damage", 0.001f);
  archive.SetWeaponAttributeNum(3, "Damage", 0.0f);
  archive.SetWeaponUpgradeMoney(4, "FireRate", 12345);
  archive.SetWeaponUpgradeGold(5, "Accuracy", 7);
  StartCatalogue();

  EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(2, "Damage"), 0.001f);
  EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(3, "Damage"), 303.0f);
  EXPECT_EQ(archive.GetWeaponUpgradeMoney(4, "FireRate"), 12345);
  EXPECT_EQ(archive.GetWeaponUpgradeGold(5, "Accuracy"), 7);

  struct Price {
    int id;
    const char* attribute;
    float value;
    int cash;
    int gold;
  };
  const Price prices[] = {
      {10, "Capacity", 12.0f, 6950, 74},
      {10, "Damage", 310.0f, 8450, 90},
      {1, "FireRate", 1.5f, 9500, 101},
      {23, "Accuracy", 6.0f, 10100, 112},
  };
  for (const Price& p : prices) {
    SCOPED_TRACE(std::to_string(p.id) + p.attribute);
    // Keys are built as id, separator and attribute, such as "10_N_Capacity". They are read
    // straight from the store with a default of -1, so a key that was never written cannot pass
    // for a stored 0.
    EXPECT_FLOAT_EQ(store.GetFloat(std::to_string(p.id) + "_N_" + p.attribute, -1.0f), p.value);
    EXPECT_EQ(store.GetInt(std::to_string(p.id) + "_M_" + p.attribute, -1), p.cash);
    EXPECT_EQ(store.GetInt(std::to_string(p.id) + "_G_" + p.attribute, -1), p.gold);
    EXPECT_FALSE(store.HasKey(std::to_string(p.id) + "_T_" + p.attribute));
  }
  // The grenade and health-kit entries have no upgrades, so seeding must leave no key for them
  // under any separator.
  for (int supply : {24, 25}) {
    for (const char* separator : {"_N_", "_M_", "_G_", "_T_"}) {
      for (std::string_view attribute : kWeaponAttributeNames) {
        EXPECT_FALSE(store.HasKey(std::to_string(supply) + separator + std::string(attribute)));
      }
    }
  }

  // A value upgraded away from its start is kept at the next start; a 0 is seeded again.
  archive.SetWeaponAttributeNum(3, "Damage", 503.0f);
  archive.SetWeaponUpgradeMoney(10, "Capacity", 0);
  // Runs the seeding again without a new start. The price set to 0 returns to the 6950 it had
  // after the first seeding.
  WeaponManager::Instance->InitWeaponAttribute();
  EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(3, "Damage"), 503.0f);
  EXPECT_EQ(archive.GetWeaponUpgradeMoney(10, "Capacity"), 6950);
}

TEST_F(WeaponManagerTest, DisableSavesAndTheFirstCatalogueStaysInstance) {
  WeaponManager& first = StartCatalogue();
  WeaponManager& second = StartCatalogue();
  EXPECT_EQ(WeaponManager::Instance.Get(), &first);
  // The second catalogue starts while the first is alive, and must not take its place.
  EXPECT_NE(WeaponManager::Instance.Get(), &second);

  first.weapons[4].owned = true;
  // Deactivating is the only save after the grant, so the '1' at position 4 must come from it.
  first.gameObject().SetActive(false);
  EXPECT_EQ(store.GetString("weapon")[4], '1');

  engine.Destroy(first.gameObject());
  // Instance becomes empty rather than passing to the second catalogue, which is still alive.
  EXPECT_FALSE(WeaponManager::Instance);
}

TEST_F(WeaponManagerTest, CatalogueKeptAcrossScenesSurvivesASceneChange) {
  engine.GetScenes().RegisterScene("Game", [](platform::Engine&) {});
  WeaponManager& manager = StartCatalogue();
  // Without this call the scene change would destroy the object along with its scene, and Instance
  // would be empty.
  engine.DontDestroyOnLoad(manager.gameObject());
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("Game"));
  EXPECT_EQ(WeaponManager::Instance.Get(), &manager);
}

// A scene that brings its own catalogue reads and grants the very records of Instance: a grant
// made through Instance while that scene runs survives the scene's teardown, which saves.
TEST_F(WeaponManagerTest, AGrantThroughInstanceSurvivesALaterSceneWithItsOwnCatalogue) {
  // The scene's callback fills this pointer by reference when "Game" loads, so the variable must
  // outlive that load.
  WeaponManager* sceneCatalogue = nullptr;
  engine.GetScenes().RegisterScene("Game", [&sceneCatalogue](platform::Engine& e) {
    sceneCatalogue = &e.CreateGameObject("SceneWeapons").AddComponent<WeaponManager>();
    sceneCatalogue->weapons = MakeCatalogue();
  });
  engine.GetScenes().RegisterScene("MainMenu", [](platform::Engine&) {});
  WeaponManager& first = StartCatalogue();
  engine.DontDestroyOnLoad(first.gameObject());

  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("Game"));
  // The scene's catalogue starts in this tick. It was given records of its own, and from here on
  // it must share those of the first catalogue.
  engine.Tick(0.02f);
  ASSERT_NE(sceneCatalogue, nullptr);
  EXPECT_TRUE(sceneCatalogue->weapons.IsSharedWith(first.weapons));
  EXPECT_EQ(WeaponManager::Instance.Get(), &first);

  first.weapons[6].owned = true;
  first.Save2File();
  EXPECT_TRUE(sceneCatalogue->weapons[6].owned);

  // Leaving "Game" destroys the scene's catalogue, so its pointer must not be used below. Had it
  // kept a separate copy, its save would put a '0' back at position 6.
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("MainMenu"));  // the scene's catalogue saves
  EXPECT_EQ(store.GetString("weapon")[6], '1');
  EXPECT_TRUE(first.weapons[6].owned);
}

// Nothing writes an ownership string from records that were never read from the save.
TEST_F(WeaponManagerTest, RecordsNeverLoadedAreNeverSaved) {
  // Any stray write would show. The authored records would give a single '1' at position 0, and
  // loaded ones would add a '1' at position 9, which is '0' here.
  const std::string saved = "1101" + std::string(21, '0');
  struct Case {
    const char* name;
    std::function<void(platform::Engine&, WeaponManager&)> run;
  };
  const Case cases[] = {
      {"run ends before the first frame", [](platform::Engine&, WeaponManager&) {}},
      {"deactivated before it started",
       [](platform::Engine&, WeaponManager& m) { m.gameObject().SetActive(false); }},
      {"an empty catalogue starts",
       [](platform::Engine& e, WeaponManager& m) {
         // With no records at start there is nothing to read the string into, and the later save
         // must not replace it with an empty one.
         m.weapons = std::vector<WeaponItem>{};
         e.Tick(0.02f);
       }},
      {"an explicit save before start", [](platform::Engine&, WeaponManager& m) { m.Save2File(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine run;
    run.GetStore().SetString("weapon", saved);
    WeaponManager& manager = run.CreateGameObject("WeaponManager").AddComponent<WeaponManager>();
    manager.weapons = MakeCatalogue();
    c.run(run, manager);
    run.Destroy(manager.gameObject());  // disabling saves
    EXPECT_EQ(run.GetStore().GetString("weapon"), saved);
  }
}

// With two engines alive, a catalogue reads and writes its own engine's save.
TEST(WeaponManagerEnginesTest, EachCatalogueUsesItsOwnEnginesSave) {
  platform::Engine older;
  older.GetStore().SetString("weapon", "1100");
  WeaponManager& manager = older.CreateGameObject("WeaponManager").AddComponent<WeaponManager>();
  manager.weapons = MakeCatalogue();
  // Created after the catalogue but before its first tick, so the newest engine is the wrong one
  // when start looks for its save.
  platform::Engine newer;
  newer.GetStore().SetString("weapon", "1010");

  older.Tick(0.02f);
  EXPECT_TRUE(manager.weapons[1].owned);
  EXPECT_FALSE(manager.weapons[2].owned);
  manager.weapons[4].owned = true;
  older.Destroy(manager.gameObject());
  // "1100" gives positions 0 and 1, loading grants 9 and the line above adds 4, which makes ones
  // at 0, 1, 4 and 9 in 25 characters.
  EXPECT_EQ(older.GetStore().GetString("weapon"), "1100100001" + std::string(15, '0'));
  EXPECT_EQ(newer.GetStore().GetString("weapon"), "1010");
  EXPECT_TRUE(older.GetStore().HasKey("1_N_Damage"));  // seeding too
  EXPECT_FALSE(newer.GetStore().HasKey("1_N_Damage"));
}

// A slot number is a weapon id, so slot 3 reads record 2 and its 103 rounds. Slot 0 and slots past
// the catalogue have no entry and hand back the availability they were given.
TEST_F(WeaponManagerTest, KitReadRuleForSlots) {
  store.SetString("weapon", "1011");
  WeaponManager& manager = StartCatalogue();
  struct Case {
    const char* name;
    int grenades;
    int slot;
    bool wasAvailable;
    WeaponManager::KitSlot expected;
  };
  // An unowned weapon keeps an earlier availability, but the grenade slot ignores it and looks
  // only at the stock: 3 is available, 0 is not, and -2 is reported as 0.
  const Case cases[] = {
      {"slot 0 has no entry", 0, 0, true, {false, true, 0}},
      {"past the catalogue", 0, 26, false, {false, false, 0}},
      {"owned weapon", 0, 3, false, {true, true, 103}},
      {"not owned, not available", 0, 2, false, {true, false, 102}},
      {"not owned, already available", 0, 2, true, {true, true, 102}},
      {"always-owned sniper", 0, 10, false, {true, true, 110}},
      {"grenades in stock", 3, 24, false, {true, true, 3}},
      {"no grenades", 0, 24, true, {true, false, 0}},
      {"negative stock in the save", -2, 24, true, {true, false, 0}},
      {"health kit follows ownership", 5, 25, false, {true, false, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count changes after start, so the expected ammunition can be right only if each read
    // looks up the current stock.
    store.SetInt("QvShootGrenadeNum", c.grenades);
    const WeaponManager::KitSlot slot = manager.ReadKitSlot(c.slot, c.wasAvailable);
    EXPECT_EQ(slot.hasEntry, c.expected.hasEntry);
    EXPECT_EQ(slot.available, c.expected.available);
    EXPECT_EQ(slot.ammunition, c.expected.ammunition);
  }
  store.SetInt("QvShootGrenadeNum", 2);
  // The flags are indexed by slot, so 26 of them cover the empty slot 0 and ids 1 to 25.
  const auto slots = manager.ReadKitSlots(std::vector<bool>(26, false));
  ASSERT_EQ(slots.size(), 26u);
  EXPECT_FALSE(slots[0].hasEntry);
  EXPECT_TRUE(slots[1].available);
  EXPECT_FALSE(slots[2].available);
  EXPECT_EQ(slots[24].ammunition, 2);
}

}  // namespace
