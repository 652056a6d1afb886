/*
 * Drives a whole weapon set frame by frame through the player's controls and checks which weapon
 * is out, switching or put away. A test that needs saved slots or a catalogue sets them before
 * Build(), because the first weapon is picked from that saved state; then it works the controls
 * and waits out the switch. Results are read from the set, from the weapons' own counts and from
 * the journal of calls into the game. ArchiveData is one shared instance, through which the tests
 * hand slots and grenade counts to the set.
 */
#include "kit/basic/BasicWeaponSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/support/WeaponRange.h"

namespace kit::basic {
namespace {

using weaponrange::kFrame;
using weaponrange::kLongestSwitch;
using weaponrange::WeaponRange;

constexpr int kRifle = 1;
constexpr int kThirdRifle = 3;
constexpr int kFifthRifle = 5;
// Weapon numbers from 10 on are the ones the scope overlay test expects calls for, so this one has
// to stay at 10 or above and the rifles below it.
constexpr int kSniper = 10;
constexpr int kThirdSniper = 12;

class WeaponSetTest : public WeaponRange {
 protected:
  static void SaveSlots(int first, int second) {
    ArchiveData::GetInstance().SetFirstWeaponIndex(first);
    ArchiveData::GetInstance().SetSecondWeaponIndex(second);
  }
  // Gives 0 when nothing is ready in hand. During a switch currentWeaponNumber already holds the
  // new number: that shows what was chosen, this shows what has come up.
  [[nodiscard]] int InHandNumber() const {
    const BasicWeapon* weapon = set->CurrentBasicWeapon();
    return weapon ? weapon->weaponNumber : 0;
  }
  // Presses the control and waits out the switch it starts.
  void PressAndSettle(bool Input::*control) {
    Press(control);
    Wait(kLongestSwitch);
  }
};

// One scene per row: the weapons the player has and the saved slots.
struct Loadout {
  const char* name;
  std::optional<std::vector<int>> owned;  // none: a firing range without a catalogue
  int first;
  int second;
};

struct StartCase {
  Loadout loadout;
  int inHand;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase; failures then show the scene's name instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.loadout.name; }

class WeaponSetStartTest : public WeaponSetTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WeaponSetStartTest, TakesTheSavedFirstWeaponWhenThePlayerHasIt) {
  const StartCase& c = GetParam();
  SaveSlots(c.loadout.first, c.loadout.second);
  // An empty list is not the same as none: it still builds a catalogue, for a player who has rifle
  // 1 and sniper rifle 10 without their being listed, while none leaves the catalogue out.
  if (c.loadout.owned) {
    Catalogue(*c.loadout.owned);
  }
  Build();
  EXPECT_EQ(set->currentWeaponNumber, c.inHand);
  EXPECT_EQ(InHandNumber(), c.inHand);
  // Only the weapon in hand is out.
  for (int id = 1; id <= kWeaponSlotCount; ++id) {
    if (const BasicWeapon* weapon = set->WeaponInSlot(id)) {
      EXPECT_EQ(weapon->gameObject().ActiveSelf(), id == c.inHand) << id;
    }
  }
}

// In the third row weapon 3 is owned but 5 is saved, and the set falls back on rifle 1, not on the
// saved second weapon 10. In the last row there is no catalogue, so weapon 12 counts as owned.
INSTANTIATE_TEST_SUITE_P(
    Loadouts, WeaponSetStartTest,
    ::testing::Values(
        StartCase{{"saved rifle", std::vector{kThirdRifle}, kThirdRifle, kSniper}, kThirdRifle},
        StartCase{{"saved sniper rifle", std::vector<int>{}, kSniper, kRifle}, kSniper},
        StartCase{{"saved weapon not owned", std::vector{kThirdRifle}, kFifthRifle, kSniper},
                  kRifle},
        StartCase{{"firing range", std::nullopt, kThirdSniper, kSniper}, kThirdSniper}),
    [](const auto& info) {
      std::string name = info.param.loadout.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(WeaponSetTest, TakesAvailabilityAndReservesFromTheCatalogue) {
  Catalogue({kThirdRifle}, 4);
  Build();
  for (int id = 1; id <= kWeaponSlotCount; ++id) {
    SCOPED_TRACE(id);
    // Weapons 1 and 10 come without being listed; 3 is listed, and the grenade counts as owned
    // because 4 are in stock.
    const bool owned = id == kRifle || id == kThirdRifle || id == kSniper || id == kGrenadeSlot;
    EXPECT_EQ(set->IsAvailable(id), owned);
  }
  EXPECT_EQ(set->WeaponInSlot(kThirdRifle)->reserveBullets, 200 + kThirdRifle);
  EXPECT_EQ(set->WeaponInSlot(kGrenadeSlot)->reserveBullets, 4);
  EXPECT_EQ(set->WeaponInSlot(kHealthKitSlot), nullptr);

  // Out of grenades, the grenade is not available at the next refresh.
  ArchiveData::GetInstance().SetGrenadeNum(0);
  set->TakePlayerWeapons();
  EXPECT_FALSE(set->IsAvailable(kGrenadeSlot));
  EXPECT_FALSE(set->SelectWeapon(kGrenadeSlot));
}

// Zoomed in with a scoped weapon the look drifts within the sway's amplitude (less crouched),
// and the drift leaves the look again when the zoom ends.
TEST_F(WeaponSetTest, AZoomedScopeSwaysTheLookAndLetsItGoOutOfZoom) {
  Build();
  ASSERT_TRUE(set->SelectWeapon(kSniper));
  Wait(kLongestSwitch);
  BasicWeapon& sniper = *set->CurrentBasicWeapon();
  ASSERT_NE(look, nullptr);
  const float yaw = look->yawAngle;
  sniper.StepZoom();
  const float amplitude = set->SwayAmplitude();
  EXPECT_GT(amplitude, 0.0f);
  float widest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Frame();
    widest = std::max(widest, std::abs(look->yawAngle - yaw));
  }
  EXPECT_LE(widest, amplitude + 1e-3f);
  // The lower bound keeps a look that hardly moves from passing; 300 frames give the sway time to
  // get past half its amplitude.
  EXPECT_GT(widest, amplitude * 0.5f);
  mover->crouched = true;
  EXPECT_LT(set->SwayAmplitude(), amplitude);
  mover->crouched = false;
  sniper.ZoomOut();
  Frame();
  EXPECT_NEAR(look->yawAngle, yaw, 1e-3f);
}

// The throw control brings the grenade up, throws one as soon as it is up, and brings back the
// weapon held before; held down it throws once; with no grenade left it does nothing.
TEST_F(WeaponSetTest, TheThrowControlThrowsAGrenadeAndBringsTheWeaponBack) {
  Catalogue({kThirdRifle}, 2);
  Build();
  ASSERT_EQ(InHandNumber(), kRifle);
  BasicWeapon& grenade = *set->WeaponInSlot(kGrenadeSlot);
  // Magazine and reserve are added up because loading the next grenade moves one between them
  // without changing the sum.
  const int before = grenade.bulletsInMagazine + grenade.reserveBullets;
  input->grenadeHold = true;
  // Time for one switch up, the throw and one switch back. The control stays down throughout, so a
  // second throw would make the sum fall by two.
  Wait(2.0f * kLongestSwitch + 1.0f);
  EXPECT_EQ(grenade.bulletsInMagazine + grenade.reserveBullets, before - 1);
  EXPECT_EQ(ArchiveData::GetInstance().GetGrenadeNum(), 1);
  EXPECT_EQ(InHandNumber(), kRifle);
  // A frame with the control up ends the first hold, so that the next one counts as new; otherwise
  // the last check could pass without testing the empty stock.
  input->grenadeHold = false;
  Frame();

  ArchiveData::GetInstance().SetGrenadeNum(0);
  grenade.bulletsInMagazine = grenade.reserveBullets = 0;
  input->grenadeHold = true;
  Wait(kLongestSwitch);
  EXPECT_EQ(InHandNumber(), kRifle);
}

TEST_F(WeaponSetTest, AFiringRangeHasEveryWeaponOfTheData) {
  Build();
  for (int id = 1; id <= kWeaponSlotCount; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(set->IsAvailable(id), id != kHealthKitSlot);
    if (const BasicWeapon* weapon = set->WeaponInSlot(id)) {
      EXPECT_EQ(weapon->reserveBullets, Data(id).reserve);
      EXPECT_EQ(weapon->gameObject().Name(), Data(id).name);
    }
  }
}

TEST_F(WeaponSetTest, ASwitchLowersThenRaises) {
  Build();
  const BasicWeapon* rifle = set->CurrentBasicWeapon();
  ASSERT_TRUE(set->SelectWeapon(kSniper));
  EXPECT_EQ(set->currentWeaponNumber, kSniper);
  EXPECT_EQ(set->CurrentWeapon(), nullptr);
  EXPECT_FALSE(rifle->gameObject().ActiveSelf());
  const float switchTime = Data(kRifle).lowerTime + Data(kSniper).raiseTime;
  // The quotient is cut to whole frames and checked with a margin of two on either side: for 75.4
  // it looks after 73 frames, still switching, and after 77, done.
  const int frames = static_cast<int>(switchTime / kFrame);
  Frame(frames - 2);
  EXPECT_TRUE(set->IsSwitching());
  EXPECT_EQ(set->CurrentWeapon(), nullptr);
  Frame(4);
  EXPECT_FALSE(set->IsSwitching());
  EXPECT_EQ(InHandNumber(), kSniper);
  // Asking for the weapon in hand changes nothing.
  EXPECT_TRUE(set->SelectWeapon(kSniper));
  EXPECT_FALSE(set->IsSwitching());
}

TEST_F(WeaponSetTest, NextAndPreviousSkipWhatThePlayerHasNot) {
  Catalogue({kThirdRifle});
  Build();
  // The player has 1, 3 and 10, so next runs from 1 to 3 and 10 and wraps round to 1; previous
  // from 1 then wraps to 10.
  const int next[] = {kThirdRifle, kSniper, kRifle};
  for (int expected : next) {
    PressAndSettle(&Input::selectNextPress);
    EXPECT_EQ(InHandNumber(), expected);
  }
  PressAndSettle(&Input::selectPrevPress);
  EXPECT_EQ(InHandNumber(), kSniper);
  PressAndSettle(&Input::selectPrevPress);
  EXPECT_EQ(InHandNumber(), kThirdRifle);
  // A positive turn means next, here 3 to 10. The value is cleared after one frame, or later
  // frames would read the same turn again.
  input->mouseWheel = 1.0f;
  Frame();
  input->mouseWheel = 0.0f;
  Wait(kLongestSwitch);
  EXPECT_EQ(InHandNumber(), kSniper);
}

// With a scoped weapon in hand the wheel steps its zoom, in and out, and switches nothing.
TEST_F(WeaponSetTest, TheWheelStepsAScopedWeaponsZoom) {
  Build();
  ASSERT_TRUE(set->SelectWeapon(kSniper));
  Wait(kLongestSwitch);
  ASSERT_EQ(InHandNumber(), kSniper);
  BasicWeapon& sniper = *set->CurrentBasicWeapon();
  const int steps = static_cast<int>(sniper.Data().zoomFov.size());
  ASSERT_GE(steps, 2);
  const auto wheel = [&](float turn) {
    input->mouseWheel = turn;
    Frame();
    input->mouseWheel = 0.0f;
    Frame();
  };
  // One turn more than there are steps: with two, the expected steps are 1, 2, 2, so the wheel
  // stops at the last step instead of going back to no zoom as the zoom control does.
  for (int step = 1; step <= steps + 1; ++step) {
    wheel(1.0f);
    EXPECT_EQ(sniper.ZoomStep(), std::min(step, steps));
  }
  wheel(-1.0f);
  EXPECT_EQ(sniper.ZoomStep(), steps - 1);
  for (int i = 0; i < steps + 1; ++i) {
    wheel(-1.0f);
  }
  EXPECT_EQ(sniper.ZoomStep(), 0);
  Wait(kLongestSwitch);
  EXPECT_EQ(InHandNumber(), kSniper);
}

TEST_F(WeaponSetTest, NumberedSelectionsCountTheWeaponsThePlayerHas) {
  Catalogue({kThirdRifle});
  Build();
  // Selections count positions among 1, 3 and 10, so the third is weapon 10 and the second weapon
  // 3.
  PressAndSettle(&Input::selectWeap3Press);
  EXPECT_EQ(InHandNumber(), kSniper);
  PressAndSettle(&Input::selectWeap2Press);
  EXPECT_EQ(InHandNumber(), kThirdRifle);
  PressAndSettle(&Input::selectWeap4Press);  // there is no fourth
  EXPECT_EQ(InHandNumber(), kThirdRifle);
  PressAndSettle(&Input::selectWeap1Press);
  EXPECT_EQ(InHandNumber(), kRifle);
}

TEST_F(WeaponSetTest, HolsterPutsTheWeaponAwayAndBringsItBack) {
  Build();
  PressAndSettle(&Input::holsterPress);
  EXPECT_TRUE(set->IsHolstered());
  EXPECT_EQ(set->currentWeaponNumber, 0);
  EXPECT_EQ(set->CurrentWeapon(), nullptr);
  // Nothing in hand fires.
  Press(&Input::firePress);
  EXPECT_TRUE(effects->tracers.empty());
  Press(&Input::holsterPress);
  EXPECT_EQ(set->currentWeaponNumber, kRifle);
  EXPECT_EQ(set->CurrentWeapon(), nullptr);
  Wait(Data(kRifle).raiseTime);
  EXPECT_EQ(InHandNumber(), kRifle);
}

struct SwitchCase {
  Loadout loadout;
  int start;
  int after;
};
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.loadout.name; }

class SwitchWeaponTest : public WeaponSetTest, public ::testing::WithParamInterface<SwitchCase> {};

// Switch weapon goes between the saved slots; it tells the game every time, switched or not.
TEST_P(SwitchWeaponTest, GoesBetweenTheSavedWeaponsAndTellsTheGame) {
  const SwitchCase& c = GetParam();
  SaveSlots(c.loadout.first, c.loadout.second);
  if (c.loadout.owned) {
    Catalogue(*c.loadout.owned);
  }
  Build();
  // Set-up may switch weapons, so the journal is cleared afterwards and holds just the calls that
  // follow the press.
  InHand(c.start);
  journal.clear();
  PressAndSettle(&Input::switchWeaponPress);
  EXPECT_EQ(InHandNumber(), c.after);
  EXPECT_EQ(Count("OnClickSwitchWeaponInGame"), 1);
}

// With slots 1 and 10 saved and weapon 3 in hand the switch goes to the first slot, 1. With 1 in
// hand and 12 saved but not owned, it stays at 1; with 5 and 12 both missing, 10 stays in hand.
INSTANTIATE_TEST_SUITE_P(
    Loadouts, SwitchWeaponTest,
    ::testing::Values(
        SwitchCase{{"first to second", std::vector{kThirdSniper}, kRifle, kThirdSniper},
                   kRifle,
                   kThirdSniper},
        SwitchCase{{"second to first", std::vector{kThirdSniper}, kRifle, kThirdSniper},
                   kThirdSniper,
                   kRifle},
        SwitchCase{
            {"another to first", std::vector{kThirdRifle}, kRifle, kSniper}, kThirdRifle, kRifle},
        SwitchCase{{"second not owned", std::vector<int>{}, kRifle, kThirdSniper}, kRifle, kRifle},
        SwitchCase{
            {"first not owned", std::vector<int>{}, kFifthRifle, kThirdSniper}, kSniper, kSniper},
        SwitchCase{
            {"firing range", std::nullopt, kFifthRifle, kThirdSniper}, kFifthRifle, kThirdSniper}),
    [](const auto& info) {
      std::string name = info.param.loadout.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(WeaponSetTest, SwitchWeaponDoesNothingWhileTimeStands) {
  Build();
  engine.SetTimeScale(0.0f);
  // No wait is needed: a switch changes the number as soon as it starts.
  Press(&Input::switchWeaponPress);
  EXPECT_EQ(set->currentWeaponNumber, kRifle);
  EXPECT_EQ(Count("OnClickSwitchWeaponInGame"), 0);
}

TEST_F(WeaponSetTest, NoControlsWhileThePlayerIsDeadOrRestarting) {
  Build();
  for (const bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "dead" : "restarting");
    // The second pass restores the hit points, so that restarting alone has to block the controls.
    player->hitPoints = dead ? 0.0f : player->maximumHitPoints;
    player->restarting = !dead;
    PressAndSettle(&Input::selectNextPress);
    Press(&Input::firePress);
    EXPECT_EQ(InHandNumber(), kRifle);
    EXPECT_TRUE(effects->tracers.empty());
  }
}

// Every frame from weapon number 10 on, the scope overlay follows the zoom; below 10 the game
// is never told.
TEST_F(WeaponSetTest, TheScopeOverlayFollowsTheZoomFromWeaponTenOn) {
  Build();
  Press(&Input::zoomPress);
  ASSERT_TRUE(set->CurrentBasicWeapon()->IsZoomed());
  Frame(5);
  EXPECT_TRUE(journal.empty());

  InHand(kSniper);
  journal.clear();
  Frame(3);
  EXPECT_EQ(journal, (weaponrange::Journal(3, "DiableScopeImage")));
  journal.clear();
  Press(&Input::zoomPress);
  Frame(2);
  // The three calls come from the frame of the press and the two after it, so the overlay goes on
  // in the same frame as the zoom.
  EXPECT_EQ(journal, (weaponrange::Journal(3, "EnableScopeImage")));

  // While switching to a rifle the number is already the rifle's.
  set->SelectWeapon(kRifle);
  journal.clear();
  Wait(kLongestSwitch);
  EXPECT_TRUE(journal.empty());

  // The grenade is numbered past 10: never zoomed.
  InHand(kGrenadeSlot);
  journal.clear();
  Press(&Input::zoomPress);
  EXPECT_EQ(journal, (weaponrange::Journal{"DiableScopeImage"}));
}

}  // namespace
}  // namespace kit::basic
