/*
 * Plays the weapons' rules through a simulated range: upgrades, grenade counts, switching, buying
 * ammunition, auto-shoot, player events and pooled rounds. Tests usually write the save or the
 * weapon data first, call Build, bring a weapon into the hand, then press inputs and run frames.
 * The order matters, because weapons take their upgrades when built and their stored capacity
 * again when they start. Results are read from the weapon, the save, the enemies' recorded hits
 * and a journal of calls into the game.
 */
#include "kit/basic/BasicWeaponRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/weapons/WeaponItem.h"
#include "kit/Pool.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/Projectile.h"
#include "kit/basic/ProjectileExplosive.h"
#include "kit/support/WeaponRange.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {
namespace {

using weaponrange::FakeEnemy;
using weaponrange::Journal;
using weaponrange::WeaponRange;

constexpr int kRifle = 1;
constexpr int kSniper = 10;
// The save is keyed by these names, and the order in the shared array decides which upgrade each
// one stands for.
constexpr std::string_view kDamage = kWeaponAttributeNames[0];
constexpr std::string_view kFireRate = kWeaponAttributeNames[1];
constexpr std::string_view kAccuracy = kWeaponAttributeNames[2];
constexpr std::string_view kCapacity = kWeaponAttributeNames[3];

// The calls of the weapons' rules into the game.
class RulesGame : public Game {
 public:
  explicit RulesGame(Journal& journal) : journal_(journal) {}
  // Notes the grenade count found in the save at the moment of the call. A redraw that came before
  // the save was written would show the old number.
  void UpdateText() override { journal_.push_back("UpdateText " + Grenades()); }
  void OnClickSwitchWeaponInGame() override { journal_.push_back("OnClickSwitchWeaponInGame"); }

 private:
  static std::string Grenades() {
    return std::to_string(ArchiveData::GetInstance().GetGrenadeNum());
  }
  // Shared with the fixture, so that tests can clear and compare the same list the game writes to;
  // it has to outlive this object.
  Journal& journal_;
};

class WeaponRulesTest : public WeaponRange {
 protected:
  // The base class is constructed first, so the engine and the journal already exist here. The
  // game is in place before any test calls Build.
  WeaponRulesTest() { engine.Get<KitWorld>().SetGame(std::make_unique<RulesGame>(journal)); }

  static ArchiveData& Save() { return ArchiveData::GetInstance(); }
  // The game's auto-shooter's part: the fire signal for the frames that follow.
  void Signal(int value) { engine.Get<KitWorld>().SetAutoShootSignal(value); }
  // Tracers add up over all weapons and are not lowered by a reload, so tests compare with a count
  // taken earlier.
  [[nodiscard]] std::size_t ShotsFired() const { return effects->tracers.size(); }
};

// --- Upgrades ------------------------------------------------------------------------------

struct UpgradeCase {
  const char* name;
  int damage;
  float fireInterval;
  float spread;
  int damageUpgrades;
  int fireRateUpgrades;
  int accuracyUpgrades;
  float capacity;  // stored; 0 for none
  int damageAfter;
  float fireIntervalAfter;
  float spreadAfter;
  // Empty when no capacity is stored, which means the authored magazine stays.
  std::optional<int> magazineAfter;
};
// GoogleTest finds this by its name and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const UpgradeCase& c, std::ostream* out) { *out << c.name; }

// The upgrade rule works on plain numbers, so these cases need neither an engine nor a weapon.
class UpgradeRule : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeRule, ChangesDamageIntervalSpreadAndMagazine) {
  const UpgradeCase& c = GetParam();
  WeaponUpgrades upgrades;
  upgrades.damage = c.damageUpgrades;
  upgrades.fireRate = c.fireRateUpgrades;
  upgrades.accuracy = c.accuracyUpgrades;
  // A stored 0 leaves the capacity unset rather than asking for a magazine of no rounds. The cast
  // drops the fraction, so 27.9 becomes 27.
  if (c.capacity > 0.0f) {
    upgrades.capacity = static_cast<int>(c.capacity);
  }
  const UpgradedNumbers numbers = Upgrade(c.damage, c.fireInterval, c.spread, upgrades);
  EXPECT_EQ(numbers.damage, c.damageAfter);
  EXPECT_FLOAT_EQ(numbers.fireInterval, c.fireIntervalAfter);
  EXPECT_FLOAT_EQ(numbers.spread, c.spreadAfter);
  EXPECT_EQ(numbers.magazine, c.magazineAfter);
}

// Damage up to 100 gains 3 a step (100 + 4 * 3 = 112), and above that 2 (101 + 4 * 2 = 109). The
// interval loses 0.004 a step: 5 steps take 0.12 to 0.1, while 100 would go below zero and stop at
// 0.04. Spread loses 0.0005 a step: 4 steps take 0.022 to 0.02, and 50 steps from 0.004 stop at
// 0.00001.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeRule,
    ::testing::Values(
        UpgradeCase{"None", 24, 0.12f, 0.022f, 0, 0, 0, 0.0f, 24, 0.12f, 0.022f, std::nullopt},
        UpgradeCase{"LightDamageGainsThree", 100, 1.3f, 0.004f, 4, 0, 0, 0.0f, 112, 1.3f, 0.004f,
                    std::nullopt},
        UpgradeCase{"HeavyDamageGainsTwo", 101, 1.3f, 0.004f, 4, 0, 0, 0.0f, 109, 1.3f, 0.004f,
                    std::nullopt},
        UpgradeCase{"IntervalShortens", 24, 0.12f, 0.022f, 0, 5, 0, 0.0f, 24, 0.1f, 0.022f,
                    std::nullopt},
        UpgradeCase{"IntervalStopsAtItsFloor", 24, 0.12f, 0.022f, 0, 100, 0, 0.0f, 24, 0.04f,
                    0.022f, std::nullopt},
        UpgradeCase{"SpreadNarrows", 24, 0.12f, 0.022f, 0, 0, 4, 0.0f, 24, 0.12f, 0.02f,
                    std::nullopt},
        UpgradeCase{"SpreadStopsAtItsFloor", 100, 1.3f, 0.004f, 0, 0, 50, 0.0f, 100, 1.3f, 0.00001f,
                    std::nullopt},
        UpgradeCase{"CapacityTruncated", 24, 0.12f, 0.022f, 0, 0, 0, 27.9f, 24, 0.12f, 0.022f, 27}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponRulesTest, TheSetMakesEachWeaponWithItsUpgrades) {
  // Stored before Build, which is when the weapons take their upgrades.
  Save().SetWeaponUpgradeTimes(kRifle, kDamage, 2);
  Save().SetWeaponUpgradeTimes(kRifle, kFireRate, 3);
  Save().SetWeaponUpgradeTimes(kRifle, kAccuracy, 2);
  Save().SetWeaponAttributeNum(kRifle, kCapacity, 31.6f);
  FakeEnemy& target = Enemy("Target", {0.0f, weaponrange::kEyeHeight, 8.0f});
  // Removes the random spread, so that the one shot below goes straight at the target.
  Data(kRifle).spread.base = 0.0f;
  Build();
  const BasicWeapon& rifle = *set->CurrentBasicWeapon();
  // The authored data stays as it was, and the upgraded numbers live in the weapon's own fields.
  // That is why the two can be compared here.
  const WeaponData& authored = rifle.Data();
  EXPECT_EQ(rifle.damage, authored.damage + 6);
  EXPECT_FLOAT_EQ(rifle.fireInterval, authored.fireInterval - 0.012f);
  // The stored 31.6 is cut to 31, and the reload step and the loaded rounds follow the new size.
  EXPECT_EQ(rifle.magazineSize, 31);
  EXPECT_EQ(rifle.reloadAmount, 31);
  EXPECT_EQ(rifle.bulletsInMagazine, 31);
  Press(&Input::firePress);
  ASSERT_EQ(target.hits.size(), 1u);
  // Two damage upgrades at 3 each must reach the enemy, not just show in the weapon's field.
  EXPECT_FLOAT_EQ(target.hits[0].amount, static_cast<float>(authored.damage + 6));
}

TEST_F(WeaponRulesTest, TheStoredCapacityIsTakenAgainWhenTheWeaponStarts) {
  Save().SetWeaponAttributeNum(kSniper, kCapacity, 6.0f);
  Build();
  ASSERT_EQ(set->WeaponInSlot(kSniper)->magazineSize, 6);
  // Bought in the shop while the rifle was in hand: the sniper rifle has not started yet.
  Save().SetWeaponAttributeNum(kSniper, kCapacity, 8.0f);
  // Taking the rifle in hand starts it, which reads the capacity anew and fills the magazine to 8
  // in place of the 6 it was built with.
  const BasicWeapon& sniper = InHand(kSniper);
  EXPECT_EQ(sniper.magazineSize, 8);
  EXPECT_EQ(sniper.bulletsInMagazine, 8);
}

// --- Grenades ------------------------------------------------------------------------------

TEST_F(WeaponRulesTest, TheGrenadeHoldsTheSavedCountAndEachThrowSavesOneFewer) {
  // The second argument is the grenade count that the save starts with.
  Catalogue({}, 3);
  Build();
  BasicWeapon& grenade = InHand(kGrenadeSlot);
  EXPECT_EQ(grenade.reserveBullets, 3);
  EXPECT_EQ(grenade.maximumReserve, 3);
  // Drops what building and switching wrote, so the comparison below sees the throw alone.
  journal.clear();
  Press(&Input::firePress);
  EXPECT_EQ(grenade.reserveBullets, 2);
  EXPECT_EQ(Save().GetGrenadeNum(), 2);
  EXPECT_EQ(journal, (Journal{"UpdateText 2"})) << "the count is saved before the game redraws";
  // A count changed elsewhere meanwhile is the one the throw lowers.
  Save().SetGrenadeNum(7);
  weaponrange::WeaponRange::Wait(grenade.fireInterval);
  Press(&Input::firePress);
  // Counting down from the weapon's own 2 would have saved 1. The throw must lower the count in
  // the save, 7 to 6.
  EXPECT_EQ(Save().GetGrenadeNum(), 6);
}

// --- Switching -----------------------------------------------------------------------------

TEST_F(WeaponRulesTest, SwitchWeaponIsPublishedWhileThePlayerCannotAct) {
  Save().SetFirstWeaponIndex(kRifle);
  Save().SetSecondWeaponIndex(kSniper);
  Build();
  for (const bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "dead" : "restarting");
    // Each round sets one cause and clears the other: no hit points without a restart, then a
    // restart at full hit points. Either must block the switch by itself.
    player->hitPoints = dead ? 0.0f : player->maximumHitPoints;
    player->restarting = !dead;
    journal.clear();
    Press(&Input::switchWeaponPress);
    // Long enough for a switch that had wrongly begun to finish and show in the weapon number.
    Wait(weaponrange::kLongestSwitch);
    EXPECT_EQ(set->currentWeaponNumber, kRifle);
    // The press still reaches the game, exactly once, although the weapon does not change.
    EXPECT_EQ(journal, (Journal{"OnClickSwitchWeaponInGame"}));
  }
}

// --- Buying ammunition on reload -----------------------------------------------------------

struct BuyCase {
  const char* name;
  int weapon;
  int cash;
  int reserve;
  int cashAfter;
  int reserveAfter;  // once the reload is over
};
void PrintTo(const BuyCase& c, std::ostream* out) { *out << c.name; }

// Joins the range fixture with the case parameter, as buying needs a built weapon, unlike the
// upgrade cases above.
class BuyOnReload : public WeaponRulesTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyOnReload, AnEmptyWeaponBuysBulletsWithEnoughCash) {
  const BuyCase& c = GetParam();
  Build();
  BasicWeapon& weapon = InHand(c.weapon);
  // Set after the weapon is in hand, because starting it can fill the magazine again.
  weapon.bulletsInMagazine = 0;
  weapon.reserveBullets = c.reserve;
  Save().SetPlayerMoney(c.cash);
  Press(&Input::reloadPress);
  // The money is gone at the press, before the reload has run its course.
  EXPECT_EQ(Save().GetPlayerMoney(), c.cashAfter);
  // Allows one reload time per round, which is enough even for a weapon that loads a single round
  // at a time.
  Wait(weapon.Data().reloadTime * static_cast<float>(weapon.magazineSize) + 0.1f);
  // The sum is compared because a reload only moves rounds from the reserve to the magazine, so
  // what was bought stays visible however many were loaded.
  EXPECT_EQ(weapon.bulletsInMagazine + weapon.reserveBullets, c.reserveAfter);
}

// A purchase costs 500: with 499 nothing happens, with 500 the cash drops to 0. Weapons 12 and 18
// get 20 rounds, the others 50. With 5 rounds left in reserve nothing is bought, and the 1000
// stays.
INSTANTIATE_TEST_SUITE_P(Cases, BuyOnReload,
                         ::testing::Values(BuyCase{"Short499", 12, 499, 0, 499, 0},
                                           BuyCase{"Short500", 12, 500, 0, 0, 20},
                                           BuyCase{"ShortLast", 18, 500, 0, 0, 20},
                                           BuyCase{"Sniper10", 10, 800, 0, 300, 50},
                                           BuyCase{"Sniper19", 19, 500, 0, 0, 50},
                                           BuyCase{"Rifle", 1, 1000, 0, 500, 50},
                                           BuyCase{"ReserveLeft", 1, 1000, 5, 1000, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each step leaves one condition standing in the way of the purchase, and the last step removes
// them all.
TEST_F(WeaponRulesTest, ReloadBuysNothingWhileFiringOrRightAfterAShot) {
  Build();
  BasicWeapon& rifle = *set->CurrentBasicWeapon();
  // Enough for ten purchases, so a lack of cash cannot be what stops one.
  Save().SetPlayerMoney(5000);

  // Fire held: nothing.
  rifle.bulletsInMagazine = 0;
  rifle.reserveBullets = 0;
  input->fireHold = true;
  Press(&Input::reloadPress);
  // Released before the next step, which must be blocked by the recent shot and not by a held
  // trigger.
  input->fireHold = false;
  EXPECT_FALSE(rifle.IsReloading());
  EXPECT_EQ(Save().GetPlayerMoney(), 5000);

  // Within the fire interval of the last shot: nothing.
  rifle.bulletsInMagazine = 2;
  Press(&Input::firePress);
  // The shot needed a loaded round; emptying the magazine afterwards leaves the time since that
  // shot as the obstacle.
  rifle.bulletsInMagazine = 0;
  Press(&Input::reloadPress);
  EXPECT_EQ(Save().GetPlayerMoney(), 5000);

  // A full magazine: nothing.
  Wait(rifle.fireInterval);
  // The interval has run out by now, so a full magazine is what prevents the reload.
  rifle.bulletsInMagazine = rifle.magazineSize;
  Press(&Input::reloadPress);
  EXPECT_FALSE(rifle.IsReloading());
  EXPECT_EQ(Save().GetPlayerMoney(), 5000);

  // Once the interval has passed, empty: it buys and reloads.
  rifle.bulletsInMagazine = 0;
  // The same press as before now goes through: 5000 - 500 = 4500.
  Press(&Input::reloadPress);
  EXPECT_TRUE(rifle.IsReloading());
  EXPECT_EQ(Save().GetPlayerMoney(), 4500);
}

// --- Auto-shoot ----------------------------------------------------------------------------

TEST_F(WeaponRulesTest, TheAutoShootSignalFiresAsIfFireWereHeldForThatFrame) {
  Build();
  const BasicWeapon& sniper = InHand(kSniper);
  const int loaded = sniper.bulletsInMagazine;
  // The signal without the setting, and the setting without the signal, fire nothing.
  Signal(1);
  Frame(2);
  // The signal is still up here and is lowered before the next frame, so no frame sees both the
  // setting and the signal on.
  Save().SetAutoShootIsOn(true);
  Signal(0);
  Frame(2);
  EXPECT_EQ(sniper.bulletsInMagazine, loaded);

  // A semi weapon takes a signal as one pull.
  Signal(1);
  Frame();
  EXPECT_EQ(sniper.bulletsInMagazine, loaded - 1);
  EXPECT_FALSE(input->fireHold) << "raised for that frame only";
  // A semi weapon needs the signal to drop before it counts as a new pull, and the interval has to
  // pass as well.
  Signal(0);
  Wait(sniper.fireInterval);
  Signal(1);
  Frame();
  EXPECT_EQ(sniper.bulletsInMagazine, loaded - 2);

  // An automatic weapon fires while the signal stays up.
  Signal(0);
  // The signal is down during the change of weapon, since the setting is still on and would let it
  // fire.
  BasicWeapon& rifle = InHand(kRifle);
  // The sniper rifle's tracers are already in the list, so only the growth from here on counts.
  const std::size_t before = ShotsFired();
  Signal(1);
  Wait(rifle.fireInterval * 3.0f);
  // A lower bound, because a shot at the start of the wait can make it four in three intervals.
  EXPECT_GE(ShotsFired(), before + 3);
}

// --- Events for the game's heads-up reactions ----------------------------------------------

TEST_F(WeaponRulesTest, ThePlayerAnnouncesZoomRunAndClimbOnceEachWay) {
  Build();
  // Separate from the fixture's journal, so that the game's own calls do not mix with the player's
  // events.
  Journal events;
  const auto note = [&events](const char* what) {
    return [&events, what] { events.push_back(what); };
  };
  player->onStartZoom.AddListener(note("start zoom"));
  player->onStopZoom.AddListener(note("stop zoom"));
  player->onStartRun.AddListener(note("start run"));
  player->onStopRun.AddListener(note("stop run"));
  player->onStartClimb.AddListener(note("start climb"));
  player->onStopClimb.AddListener(note("stop climb"));
  InHand(kSniper);
  Press(&Input::zoomPress);
  // Several frames in the same state, so an event repeated on every frame would show up in the
  // list.
  Frame(3);
  mover->running = true;
  Frame(3);
  mover->running = false;
  // Running ends and climbing begins within the same frame, and the stop must still be announced
  // before the start.
  mover->climbing = true;
  Frame();
  mover->climbing = false;
  Frame();
  // Putting the weapon away ends its zoom.
  set->SelectWeapon(kRifle);
  Frame();
  // The whole list is compared, so a doubled, missing or misplaced event fails. The zoom outlasts
  // the run and the climb and ends with the change of weapon.
  EXPECT_EQ(events, (Journal{"start zoom", "start run", "stop run", "start climb", "stop climb",
                             "stop zoom"}));
}

// --- The scene's own rounds ----------------------------------------------------------------

TEST_F(WeaponRulesTest, APooledRoundWithABodyGetsOnlyItsFlight) {
  constexpr std::size_t kSlot = 18;
  // Points the grenade's projectile at the pool slot filled below; done before Build so that the
  // weapon is made with it.
  Data(kGrenadeSlot).projectile->poolSlot = static_cast<int>(kSlot);
  auto& pool = engine.CreateGameObject("Pool").AddComponent<BasicPool>();
  pool.SetSlot(kSlot, [](platform::Engine& e) -> platform::GameObject& {
    platform::GameObject& round = e.CreateGameObject("Round");
    // Without gravity the speed and direction checked below stay those of the launch.
    round.AddComponent<platform::Rigidbody>().useGravity = false;
    return round;
  });
  Build();
  InHand(kGrenadeSlot);
  Press(&Input::firePress);
  ASSERT_EQ(pool.CountInUse(kSlot), 1u);
  // The pool keeps its rounds as children, so the first child is the one just thrown.
  const platform::GameObject& round = *pool.gameObject().Child(0);
  // The round brings its own body, so the throw must set its velocity without adding the kit's
  // flight component.
  EXPECT_EQ(round.GetComponent<Projectile>(), nullptr);
  const glm::vec3 velocity = round.GetComponent<platform::Rigidbody>()->velocity;
  EXPECT_NEAR(glm::length(velocity), Data(kGrenadeSlot).projectile->speed, 1e-3f);
  // For two unit vectors, a dot product above 0.999 means less than about 3 degrees apart, so the
  // round points along its flight.
  EXPECT_GT(glm::dot(round.transform.Forward(), glm::normalize(velocity)), 0.999f);
}

TEST_F(WeaponRulesTest, ARoundsExplosiveGoesOffOncePerFlight) {
  platform::GameObject& round = engine.CreateGameObject("Round");
  // Kept inactive while it is set up, so that switching it on starts the first flight with the
  // full hit points given here.
  round.SetActive(false);
  auto& explosive = round.AddComponent<ProjectileExplosive>();
  explosive.fullHitPoints = 5.0f;
  round.SetActive(true);
  FakeEnemy& near = Enemy("Near", {1.0f, 0.0f, 0.0f});
  explosive.ApplyDamage(explosive.hitPoints + 1.0f);
  // The second deadly hit in the same flight must do nothing: one detonation, and one hit on the
  // enemy.
  explosive.ApplyDamage(explosive.hitPoints + 1.0f);
  EXPECT_EQ(explosive.Detonations(), 1);
  ASSERT_EQ(near.hits.size(), 1u);
  EXPECT_TRUE(near.hits[0].explosion);
  EXPECT_TRUE(near.hits[0].byPlayer);
  EXPECT_FALSE(round.IsDestroying()) << "it stays for the pool";
  // Off and on again stands for the pool taking the round back and handing it out anew.
  round.SetActive(false);
  round.SetActive(true);
  EXPECT_FLOAT_EQ(explosive.hitPoints, 5.0f);
  // One more than the restored 5 hit points, so it goes off a second time only if the new flight
  // has reset it.
  explosive.ApplyDamage(6.0f);
  EXPECT_EQ(explosive.Detonations(), 2);
}

}  // namespace
}  // namespace kit::basic
