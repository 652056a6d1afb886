/*
 * Checks ArchiveData, a typed front over the engine's SettingsStore, by writing on one side and
 * reading on the other. Going to the store with literal keys catches a key that is wrong in both
 * setter and getter, which a plain round trip would miss. The tests cover defaults, limits on
 * counters, composed keys, the choice of store when two engines are alive, and the repair of
 * stored values by CheckStoredValues. An engine must exist before the archive is used, since that
 * is where its store comes from.
 */
#include "core/ArchiveData.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/Engine.h"

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own engine and an empty
// store, although the archive is one shared instance.
class ArchiveDataTest : public ::testing::Test {
 protected:
  // Declared first because members are built in this order: the store reference below is taken
  // from this engine.
  platform::Engine engine;
  ArchiveData& archive = ArchiveData::GetInstance();
  platform::SettingsStore& store = engine.GetStore();
};

TEST_F(ArchiveDataTest, FreshInstallDefaults) {
  EXPECT_EQ(archive.GetPlayerMoney(), 0);
  EXPECT_EQ(archive.GetPlayerGold(), 0);
  EXPECT_EQ(archive.GetEngeryNum(), 0);
  EXPECT_EQ(archive.GetGrenadeNum(), 0);
  EXPECT_EQ(archive.GetHealthNum(), 0);
  EXPECT_EQ(archive.GetCurrentLevel(), 1);
  EXPECT_EQ(archive.GetLastSelectedLevel(), 1);
  EXPECT_EQ(archive.GetUnlockLevel(), 1);
  EXPECT_EQ(archive.GetTotalStarNum(), 0);
  EXPECT_EQ(archive.GetGotoPanel(), 0);
  // The two weapon slots start on different weapons, 1 and 10, so a fresh install has no empty
  // slot and these defaults can't be folded into a common zero.
  EXPECT_EQ(archive.GetFirstWeaponIndex(), 1);
  EXPECT_EQ(archive.GetSecondWeaponIndex(), 10);
  EXPECT_FLOAT_EQ(archive.GetSensivityValue(), 0.65f);
  EXPECT_TRUE(archive.GetMusicIsOn());
  EXPECT_TRUE(archive.GetSoundIsOn());
  EXPECT_FALSE(archive.GetAutoShootIsOn());
  EXPECT_EQ(archive.GetLevleStarsNum(7), 0);
  EXPECT_EQ(archive.GetLevelStarTotalStatus(12, 1), 0);
  EXPECT_EQ(archive.GetWeaponUpgradeMoney(10, "Damage"), 0);
  EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(3, "Capacity"), 0.0f);
  // Reading must not write: the defaults stay defaults, not stored values.
  EXPECT_TRUE(store.Entries().empty());
}

TEST_F(ArchiveDataTest, GettersReadTheStoreEveryTime) {
  archive.SetPlayerMoney(300);
  // Changes the value behind the archive's back: a front that kept its own copy would still answer
  // 300 here.
  store.SetInt("PlayerMoney", 42);
  EXPECT_EQ(archive.GetPlayerMoney(), 42);
  store.SetInt("QvShootEngeryNum", 7);
  EXPECT_EQ(archive.GetEngeryNum(), 7);
}

TEST_F(ArchiveDataTest, PlainPairsUseTheirKeys) {
  struct Case {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Case cases[] = {
      {"GotoPanel", [&](auto v) { archive.SetGotoPanel(v); },
       [&] { return archive.GetGotoPanel(); }},
      {"SELECTEDLEVELINDEX", [&](auto v) { archive.SetCurrentLevel(v); },
       [&] { return archive.GetCurrentLevel(); }},
      {"LastSelectedLevel", [&](auto v) { archive.SetLastSelectedLevel(v); },
       [&] { return archive.GetLastSelectedLevel(); }},
      {"UnlockLevelNum", [&](auto v) { archive.SetUnlockLevel(v); },
       [&] { return archive.GetUnlockLevel(); }},
      {"TotalStarNum", [&](auto v) { archive.SetTotalStarNum(v); },
       [&] { return archive.GetTotalStarNum(); }},
      {"FirstWeapon", [&](auto v) { archive.SetFirstWeaponIndex(v); },
       [&] { return archive.GetFirstWeaponIndex(); }},
      {"SecondWeapon", [&](auto v) { archive.SetSecondWeaponIndex(v); },
       [&] { return archive.GetSecondWeaponIndex(); }},
  };
  // Each case gets its own number, 17 for the first up to 23 for the seventh, so a getter that
  // reads a neighbour's key returns an older number and fails.
  int value = 17;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.set(value);
    // The fallback of -999 is never written by a case, so a setter that used another key shows up
    // as -999 here.
    EXPECT_EQ(store.GetInt(c.key, -999), value);
    EXPECT_EQ(c.get(), value);
    ++value;
  }
  // The setter stores 1.25 as given; the upper limit of 1.0 is applied by CheckStoredValues, not
  // on this path.
  archive.SetSensivityValue(1.25f);
  EXPECT_FLOAT_EQ(store.GetFloat("Sensivity", -1.0f), 1.25f);
}

TEST_F(ArchiveDataTest, ClampedCountersNeverStoreNegatives) {
  struct Case {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Case cases[] = {
      {"QvShootGrenadeNum", [&](auto v) { archive.SetGrenadeNum(v); },
       [&] { return archive.GetGrenadeNum(); }},
      {"QvShootHealthNum", [&](auto v) { archive.SetHealthNum(v); },
       [&] { return archive.GetHealthNum(); }},
      {"QvShootEngeryNum", [&](auto v) { archive.SetEngeryNum(v); },
       [&] { return archive.GetEngeryNum(); }},
      {"PlayerMoney", [&](auto v) { archive.SetPlayerMoney(v); },
       [&] { return archive.GetPlayerMoney(); }},
      {"PlayerGold", [&](auto v) { archive.SetPlayerGold(v); },
       [&] { return archive.GetPlayerGold(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A positive value goes in first, so the 0 expected after -1 must have been written over the
    // 25 and can't be a default for a missing key.
    c.set(25);
    EXPECT_EQ(store.GetInt(c.key, -999), 25);
    c.set(-1);
    EXPECT_EQ(store.GetInt(c.key, -999), 0);
    c.set(INT_MIN);
    EXPECT_EQ(c.get(), 0);
  }
}

TEST_F(ArchiveDataTest, UseMoneyAndUseGoldSpendAndCredit) {
  // Both currencies follow one rule: the new balance is balance minus use, held within 0 to
  // INT_MAX. A negative use is therefore a credit, as in 300 - (-1200) = 1500. For 0 and INT_MIN
  // the true result is 2147483648, one more than an int can hold, so the sum can't be done in
  // plain int arithmetic.
  struct Case {
    int balance;
    int use;
    int expected;
  };
  const Case cases[] = {
      {300, 500, 0},          // overspend empties
      {300, -1200, 1500},     // credit
      {300, 300, 0},          // exact spend
      {0, INT_MIN, INT_MAX},  // a credit past the range saturates, never wraps negative
      {INT_MAX, -1, INT_MAX}, {5, INT_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " use " + std::to_string(c.use));
    archive.SetPlayerMoney(c.balance);
    archive.UseMoney(c.use);
    EXPECT_EQ(store.GetInt("PlayerMoney", -1), c.expected);
    archive.SetPlayerGold(c.balance);
    archive.UseGold(c.use);
    EXPECT_EQ(store.GetInt("PlayerGold", -1), c.expected);
  }
}

TEST_F(ArchiveDataTest, FlagsAreOnExactlyWhenOne) {
  struct Flag {
    const char* key;
    std::function<void(bool)> set;
    std::function<bool()> get;
  };
  const Flag flags[] = {
      {"IsMusicOn", [&](auto v) { archive.SetMusicIsOn(v); },
       [&] { return archive.GetMusicIsOn(); }},
      {"IsSoundOn", [&](auto v) { archive.SetSoundIsOn(v); },
       [&] { return archive.GetSoundIsOn(); }},
      {"AutoShootOn", [&](auto v) { archive.SetAutoShootIsOn(v); },
       [&] { return archive.GetAutoShootIsOn(); }},
  };
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.key);
    f.set(true);
    EXPECT_EQ(store.GetInt(f.key, -1), 1);
    EXPECT_TRUE(f.get());
    f.set(false);
    // Off has to be stored as a real 0. Music and sound read as on when their key is missing, so
    // removing the key would switch them back on.
    EXPECT_EQ(store.GetInt(f.key, -1), 0);
    EXPECT_FALSE(f.get());
    // A test for "not zero" would take these three values as on; the getter accepts exactly 1.
    for (int stored : {2, -1, 100}) {
      store.SetInt(f.key, stored);
      EXPECT_FALSE(f.get()) << stored;
    }
  }
}

TEST_F(ArchiveDataTest, ComposedKeysKeepTheirOrder) {
  archive.SetLevleStarsNum(7, 3);
  EXPECT_EQ(store.GetInt("LevelStars7", -1), 3);
  EXPECT_EQ(archive.GetLevleStarsNum(7), 3);

  // The second argument leads the key and the level ends it. Swapping the arguments asks for
  // "12LevelStarTotalStatus1", which was never stored, so the next read but one gives 0.
  store.SetInt("1LevelStarTotalStatus12", 1);
  EXPECT_EQ(archive.GetLevelStarTotalStatus(12, 1), 1);
  EXPECT_EQ(archive.GetLevelStarTotalStatus(1, 12), 0);
  archive.SetLevelStarTotalStatus(30, 2, 5);
  EXPECT_EQ(store.GetInt("2LevelStarTotalStatus30", -1), 5);

  // The weapon index comes first, then a letter, then the attribute name. The letter keeps the
  // four values of one weapon and attribute apart, and the one under N is a float while the others
  // are ints.
  archive.SetWeaponUpgradeMoney(10, "Damage", 8450);
  EXPECT_EQ(store.GetInt("10_M_Damage", -1), 8450);
  archive.SetWeaponUpgradeGold(3, "FireRate", 103);
  EXPECT_EQ(store.GetInt("3_G_FireRate", -1), 103);
  archive.SetWeaponUpgradeTimes(23, "Accuracy", 4);
  EXPECT_EQ(store.GetInt("23_T_Accuracy", -1), 4);
  archive.SetWeaponAttributeNum(3, "Damage", 612.5f);
  EXPECT_FLOAT_EQ(store.GetFloat("3_N_Damage", -1.0f), 612.5f);

  EXPECT_EQ(archive.GetWeaponUpgradeMoney(10, "Damage"), 8450);
  EXPECT_EQ(archive.GetWeaponUpgradeGold(3, "FireRate"), 103);
  EXPECT_EQ(archive.GetWeaponUpgradeTimes(23, "Accuracy"), 4);
  EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(3, "Damage"), 612.5f);
}

TEST_F(ArchiveDataTest, PassThroughsKeepKeysAndValues) {
  // The type of the second argument decides how the value is stored, and in the getter the type of
  // the fallback decides how it is read, so both calls for a key must use the same type.
  archive.SetLocalArchiveData("FIRSTTIME", 1);
  archive.SetLocalArchiveData("SomeFloat", 2.5f);
  archive.SetLocalArchiveData("PLAYDATE", std::string_view("2026-01-01 09:00:00"));
  EXPECT_EQ(store.GetInt("FIRSTTIME", -1), 1);
  EXPECT_EQ(archive.GetLocalArchiveData("FIRSTTIME", 0), 1);
  EXPECT_FLOAT_EQ(archive.GetLocalArchiveData("SomeFloat", 0.0f), 2.5f);
  EXPECT_EQ(archive.GetLocalArchiveData("PLAYDATE", std::string_view()), "2026-01-01 09:00:00");
  // Neither this key nor the next was stored, so the caller's fallback comes back unchanged.
  EXPECT_EQ(archive.GetLocalArchiveData("NEXTDAY", 1), 1);
  EXPECT_EQ(archive.GetLocalArchiveData("Missing", std::string_view("none")), "none");
}

}  // namespace

namespace {

// Writes through the store front from its hooks, as game components do.
class Spender : public platform::Component {
 public:
  // Start runs before Update within the first tick, so a single Tick both writes the money and
  // reads it back. startMoney is read here and not on creation, which lets a test set it after
  // AddComponent.
  void Start() override { ArchiveData::GetInstance().SetPlayerMoney(startMoney); }
  void Update() override { seen = ArchiveData::GetInstance().GetPlayerMoney(); }
  int startMoney = 0;
  // Stays at -1 if Update never ran, which no expected amount equals.
  int seen = -1;
};

// With two engines alive, the hooks of each reach their own engine's store; code outside any
// hook reaches the newest engine.
TEST(ArchiveDataEnginesTest, EachEngineHooksReachTheirOwnStore) {
  platform::Engine older;
  Spender& olderSpender = older.CreateGameObject("Spender").AddComponent<Spender>();
  olderSpender.startMoney = 300;
  platform::Engine newer;
  Spender& newerSpender = newer.CreateGameObject("Spender").AddComponent<Spender>();
  newerSpender.startMoney = 70;

  // The older engine ticks while the newer one is alive. If its hooks went to the newest engine,
  // its 300 would land in the wrong store and the older store would answer -1.
  older.Tick(0.02f);
  newer.Tick(0.02f);
  EXPECT_EQ(older.GetStore().GetInt("PlayerMoney", -1), 300);
  EXPECT_EQ(newer.GetStore().GetInt("PlayerMoney", -1), 70);
  EXPECT_EQ(olderSpender.seen, 300);
  EXPECT_EQ(newerSpender.seen, 70);

  // Gold is used because neither Spender writes it, so the key can appear in a store only through
  // this call.
  ArchiveData::GetInstance().SetPlayerGold(9);
  EXPECT_EQ(newer.GetStore().GetInt("PlayerGold", -1), 9);
  EXPECT_FALSE(older.GetStore().HasKey("PlayerGold"));
}

// A save read back with values the game never writes (a flipped sign, a NaN, a text where an
// int belongs) is put right once, each value reported, and sound values are left as they are.
TEST_F(ArchiveDataTest, StoredValuesOutOfTheirRangeAreReplacedByTheNearestSoundOne) {
  using Value = platform::SettingsStore::Value;
  // Handed to CheckStoredValues as the upper bound for level numbers: 1000 and 31 both come back
  // as 30, while 0 is raised to 1.
  constexpr int kLastLevel = 30;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* key;
    Value stored;
    // Three outcomes occur: a number outside its range moves to the nearest limit, a NaN has no
    // nearest limit and becomes a fixed value (0.65 for the sensitivity, 0 for the attribute), and
    // a value of the wrong type is removed, even an int 1 that would fit the range.
    std::optional<Value> after;  // nullopt: the key is removed
  };
  const Case cases[] = {
      {"PlayerMoney", std::int32_t{-5}, std::int32_t{0}},
      {"PlayerGold", std::int32_t{INT_MIN}, std::int32_t{0}},
      {"QvShootGrenadeNum", std::int32_t{-1}, std::int32_t{0}},
      {"QvShootEngeryNum", std::string("20"), std::nullopt},
      {"Sensivity", nan, 0.65f},
      {"Sensivity", 7.5f, 1.0f},
      {"Sensivity", -std::numeric_limits<float>::infinity(), 0.0f},
      {"Sensivity", std::int32_t{1}, std::nullopt},
      {"UnlockLevelNum", std::int32_t{0}, std::int32_t{1}},
      {"SELECTEDLEVELINDEX", std::int32_t{1000}, std::int32_t{kLastLevel}},
      // An older build stored one past the last level once the campaign was won.
      {"UnlockLevelNum", std::int32_t{kLastLevel + 1}, std::int32_t{kLastLevel}},
      {"LevelStars7", std::int32_t{4}, std::int32_t{3}},
      {"TotalStarNum", std::int32_t{-3}, std::int32_t{0}},
      {"10_T_Damage", std::int32_t{-2}, std::int32_t{0}},
      {"10_N_Damage", nan, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The store must hold just this case's value for the count of 1 below to be right. The log is
    // cleared too, because "Sensivity" occurs in four cases and an earlier report would satisfy
    // the check for a later one.
    store.DeleteAll();
    engine.GetLog().Clear();
    // Stores the value through the setter of its own type. The last branch takes whatever is
    // neither int nor float, so a further type in Value would need a branch of its own.
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::int32_t>) {
            store.SetInt(c.key, value);
          } else if constexpr (std::is_same_v<T, float>) {
            store.SetFloat(c.key, value);
          } else {
            store.SetString(c.key, value);
          }
        },
        c.stored);
    EXPECT_EQ(archive.CheckStoredValues(kLastLevel), 1);
    EXPECT_TRUE(engine.GetLog().Contains(std::string("save check: \"") + c.key));
    const platform::SettingsStore::Value* now = store.Find(c.key);
    // An assertion and not an expectation: it leaves the test before c.after is read while empty.
    ASSERT_EQ(now != nullptr, c.after.has_value());
    if (now != nullptr) {
      // Comparing variants compares the held type as well, so a float key repaired with an int 0
      // would fail even though the number is right.
      EXPECT_EQ(*now, *c.after);
    }
  }
  // Sound values stay, the last level among them.
  store.DeleteAll();
  store.SetInt("PlayerMoney", 500);
  store.SetInt("UnlockLevelNum", kLastLevel);
  store.SetFloat("Sensivity", 0.3f);
  store.SetInt("LevelStars30", 3);
  // Not counted as damage although the flag getter reads 2 as off, and the text under "weapon" is
  // left alone in the same way.
  store.SetInt("IsMusicOn", 2);
  store.SetString("weapon", "1000000001");
  EXPECT_EQ(archive.CheckStoredValues(kLastLevel), 0);
  EXPECT_EQ(archive.GetPlayerMoney(), 500);
  EXPECT_EQ(archive.GetUnlockLevel(), kLastLevel);
}

}  // namespace
