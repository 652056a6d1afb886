/*
 * Drives the shipped menu scene by clicks, drags and clock changes, and checks the level
 * selection, briefing and daily sign-in panels against what they show and what they save. The
 * fixture fixes the clock, so a day passes only when a test moves it, and its helpers reach panels
 * by their path in the canvas. Many tests run a table of cases on one engine, so each case first
 * writes the save values it depends on and then opens the menu again. Opening level selection a
 * second time matters, because the page positions are not there yet on the first show.
 */
#include "scenes/LevelPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/DailRewaredPanel.h"
#include "frontend/LevelScrollView.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MissionSelectionManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/Tips.h"
#include "mission/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/base/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "scenes/GameContent.h"
#include "scenes/MenuScene.h"
#include "support/SceneFixture.h"
#include "support/ShippedLevels.h"

namespace {

using scenetests::kFrame;
const platform::DateTime kStart{2026, 3, 2, 9, 0, 0};

// The menu scene as shipped, on a clock that moves only when told to, past the first-run pack.
class LevelPanelsTest : public scenetests::MenuFixture {
 public:
  LevelPanelsTest() {
    // Replaced before any menu is opened, so every date the panels store or compare comes from
    // this clock.
    engine->GetClock() = platform::Clock::Fixed(kStart);
    engine->GetStore().SetInt(MainMenuManager::kFirstTimeKey, 1);
  }

  // A click and the frame after it.
  void Click(const std::string& path) {
    // The qualified name calls the base's click; without it this method would call itself.
    MenuFixture::Click(path);
    engine->Tick(kFrame);
  }
  std::string TextAt(const std::string& path) {
    const auto* text = At(path).GetComponent<platform::Text>();
    // A missing text yields a marker instead of a null access, so the comparison fails with a
    // readable message.
    return text ? text->text : std::string("(no text)");
  }
  LevelSelectionManager& Levels() { return *At(kPanel).GetComponent<LevelSelectionManager>(); }
  LevelScrollView& Pages() {
    return *At(kPanel + "/LevelScrollView").GetComponent<LevelScrollView>();
  }
  // Fifteen levels to a page and two digits to a name: level 4 is Page0/Level04 and level 16 is
  // Page1/Level16.
  static std::string Button(int level) {
    return kPanel + "/LevelScrollView/Content/Page" + std::to_string(level > 15 ? 1 : 0) +
           "/Level" + (level < 10 ? "0" : "") + std::to_string(level);
  }
  // Opens level selection from the main menu (a second time closes and reopens it).
  void OpenLevels() {
    // An open panel is closed first, so that the work it does on being shown runs again with the
    // values just saved.
    if (Active(kPanel)) {
      Click(kPanel + "/BackButton");
    }
    Click("Canvas/MainMenuPanel/PlayButton");
  }
  int Int(std::string_view key, int fallback = 0) {
    return engine->GetStore().GetInt(key, fallback);
  }
  // Saves best stars making total in all: three a level from level 1 on, the rest on the next
  // level, none on the others.
  void SaveStars(int total) {
    // The clamp does the sharing out: for 32 stars, levels 1 to 10 get 3, level 11 gets 32 - 30 =
    // 2, and level 12 would get -1, which becomes 0.
    for (int level = 1; level <= ShippedLevels()->Count(); ++level) {
      Archive().SetLevleStarsNum(level, std::clamp(total - 3 * (level - 1), 0, 3));
    }
  }

  static inline const std::string kPanel = "Canvas/LevelSelectionPanel";
  static inline const std::string kBriefing = kPanel + "/Briefing";
  static inline const std::string kDaily = "Canvas/DailyRewardPanel";
};

// --- Level selection ---

TEST_F(LevelPanelsTest, PageOneStaysLockedAtThirtyTwoStarsAndOpensAtThirtyThree) {
  struct Case {
    int stars;
    bool overlayOnPageOne;
  };
  for (const Case c : {Case{32, true}, Case{33, false}}) {
    SCOPED_TRACE(c.stars);
    OpenMenu();
    // Level 16 is unlocked in both cases, so the star count alone decides whether the second page
    // is covered.
    Archive().SetUnlockLevel(16);
    SaveStars(c.stars);
    OpenLevels();
    OpenLevels();  // the page positions exist from the first show on
    LevelSelectionManager& levels = Levels();
    const platform::Color dot1 = levels.selectedLevelSpot1->color;
    // One star short, the view stays on the first page and the overlay is hidden until the page is
    // turned by hand. With 33 the screen turns it by itself, so both cases reach the checks below
    // on page 1.
    if (c.stars == 32) {
      EXPECT_EQ(dot1, levels.selectedColor) << "opens on the first page's colours";
      EXPECT_FALSE(Active(kPanel + "/LevelScrollView/Content/Page1/Level16_30LockPanel"));
      Pages().pageTo(1);
    } else {
      EXPECT_EQ(dot1, levels.noSelectedColor) << "jumps to page 1";
      EXPECT_EQ(Pages().currentPageIndex, 1);
    }
    EXPECT_EQ(levels.selectedLevelSpot2->color, levels.selectedColor);
    EXPECT_EQ(Active(kPanel + "/LevelScrollView/Content/Page1/Level16_30LockPanel"),
              c.overlayOnPageOne);
  }
}

TEST_F(LevelPanelsTest, PagingOutsideThePagePositionsLogsAndChangesNothing) {
  OpenMenu();
  Archive().SetUnlockLevel(16);
  SaveStars(40);
  OpenLevels();
  // Enough stars for a jump to page 1, but on the first show there is no position to jump to, so
  // the request is logged and the index stays -1.
  EXPECT_TRUE(engine->GetLog().Contains("no exist")) << "before the positions are computed";
  EXPECT_EQ(Pages().currentPageIndex, -1);
  ASSERT_EQ(Pages().posList.size(), 2u);
  EXPECT_FLOAT_EQ(Pages().posList[1], 1.0f);
  // One below and one above the valid indexes 0 and 1.
  for (const int index : {-1, 2}) {
    Pages().pageTo(index);
    EXPECT_EQ(Pages().currentPageIndex, -1) << index;
  }
}

TEST_F(LevelPanelsTest, ADragSnapsToTheNearestPageAndAHalfwayReleaseToTheLowerOne) {
  OpenMenu();
  OpenLevels();
  LevelScrollView& pages = Pages();
  platform::ScrollRect& scroll = *pages.rect;
  struct Case {
    float from;
    float to;
    float sensitivity;
    int page;
  };
  // The pages fit a drag carried on by its length times the sensitivity. From 0 to 0.3 at 1
  // reaches 0.6, nearest page 1; from 1 to 0.8 at 2 reaches 0.4, nearest page 0. At 0 the release
  // point alone counts, and 0.5 goes to the lower page.
  for (const Case c : {Case{0.5f, 0.5f, 0.0f, 0}, Case{0.0f, 0.3f, 1.0f, 1},
                       Case{1.0f, 0.8f, 0.0f, 1}, Case{1.0f, 0.8f, 2.0f, 0}}) {
    SCOPED_TRACE(c.to);
    pages.sensitivity = c.sensitivity;
    scroll.SetHorizontalNormalizedPosition(c.from);
    platform::PointerEventData data;
    pages.OnBeginDrag(data);
    scroll.SetHorizontalNormalizedPosition(c.to);
    pages.OnEndDrag(data);
    EXPECT_EQ(pages.currentPageIndex, c.page);
    // Time for the view to glide from where it was released to the page's own position.
    Run(0.3);
    EXPECT_TRUE(pages.stopMove);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), static_cast<float>(c.page), 1e-4f);
  }
}

TEST_F(LevelPanelsTest, ASwipeOnTheLevelPagesTurnsThePageAndTheDots) {
  OpenMenu();
  OpenLevels();
  LevelSelectionManager& levels = Levels();
  platform::GameObject& view = At(kPanel + "/LevelScrollView");
  const float pageWidth = view.GetComponent<platform::RectTransform>()->size().x;
  // A drag to the left brings in the page on the right. At 0.4 of a page it ends short of halfway,
  // so the nearest page to the release point would still be the first.
  engine->Get<platform::UiInput>().Drag(view, {-pageWidth * 0.4f, 0.0f});
  Run(0.3);
  EXPECT_EQ(Pages().currentPageIndex, 1);
  EXPECT_NEAR(Pages().rect->horizontalNormalizedPosition(), 1.0f, 1e-4f);
  EXPECT_EQ(levels.selectedLevelSpot2->color, levels.selectedColor);
  EXPECT_TRUE(Active(kPanel + "/LevelScrollView/Content/Page1/Level16_30LockPanel"));
  engine->Get<platform::UiInput>().Drag(view, {pageWidth * 0.4f, 0.0f});
  Run(0.3);
  EXPECT_EQ(Pages().currentPageIndex, 0);
  EXPECT_EQ(levels.selectedLevelSpot1->color, levels.selectedColor);
  EXPECT_FALSE(Active(kPanel + "/LevelScrollView/Content/Page1/Level16_30LockPanel"));
}

TEST_F(LevelPanelsTest, ALockedLevelOnlyClicksAndAnOpenOneIsSelectedAndBriefed) {
  OpenMenu();
  Archive().SetUnlockLevel(3);
  OpenLevels();
  // Opening the screen has already selected level 3, the highest one unlocked, without a click.
  EXPECT_EQ(Archive().GetCurrentLevel(), 3);
  EXPECT_TRUE(Active(Button(3) + "/SelcetedIMG"));
  EXPECT_FALSE(Active(Button(2) + "/LockImage"));
  EXPECT_TRUE(Active(Button(4) + "/LockImage"));

  Click(Button(4));
  EXPECT_EQ(Archive().GetCurrentLevel(), 3) << "locked";
  EXPECT_FALSE(Active(Button(4) + "/SelcetedIMG"));
  EXPECT_EQ(TextAt(kBriefing + "/MissionNumberText"), "Mission 3");

  Click(Button(2));
  EXPECT_EQ(Archive().GetCurrentLevel(), 2);
  EXPECT_EQ(Archive().GetLastSelectedLevel(), 2);
  EXPECT_TRUE(Active(Button(2) + "/SelcetedIMG"));
  EXPECT_FALSE(Active(Button(3) + "/SelcetedIMG"));
  EXPECT_EQ(TextAt(kBriefing + "/MissionNumberText"), "Mission 2");
  EXPECT_EQ(TextAt(kBriefing + "/SecondObjectiveText"),
            ShippedLevels()->MissionOf(2).secondObjective);
  EXPECT_EQ(TextAt(kBriefing + "/ThirdObjectiveText"),
            ShippedLevels()->MissionOf(2).thirdObjective);

  // Old and new selection are the same button here; clearing the old highlight after setting the
  // new one would leave it dark.
  Click(Button(2));
  EXPECT_TRUE(Active(Button(2) + "/SelcetedIMG")) << "the same level keeps its highlight";
}

TEST_F(LevelPanelsTest, ALockedLevelShowsItsLockInPlaceOfItsNumber) {
  OpenMenu();
  struct Case {
    // Must not fall from one row to the next, because the menu is opened once for the whole table
    // and a lock that came off is not put back.
    int unlockLevel;
    int level;
    bool locked;
  };
  // Each row opens the screen again at its unlock level: a lock, once off, stays off.
  for (const Case c :
       {Case{3, 1, false}, Case{3, 2, false}, Case{3, 3, false}, Case{3, 4, true},
        Case{3, 16, true}, Case{3, 30, true}, Case{5, 4, false}, Case{5, 5, false},
        Case{5, 6, true}, Case{29, 29, false}, Case{29, 30, true}, Case{30, 30, false}}) {
    SCOPED_TRACE(testing::Message() << "unlock " << c.unlockLevel << ", level " << c.level);
    Archive().SetUnlockLevel(c.unlockLevel);
    OpenLevels();
    EXPECT_EQ(Active(Button(c.level) + "/LockImage"), c.locked);
    EXPECT_EQ(Active(Button(c.level) + "/Text"), !c.locked);
    EXPECT_EQ(TextAt(Button(c.level) + "/Text"), std::to_string(c.level));
  }
}

// Each show of the screen, the last included, opens every level up to the unlock level and
// makes that level the selected and current one; a save holding a level past the last (kept
// from before the campaign stopped there) opens on the last.
TEST_F(LevelPanelsTest, TheUnlockLevelUpToTheLastIsOpenSelectedAndCurrent) {
  struct Case {
    int unlockLevel;
    int selected;
  };
  for (const Case c :
       {Case{2, 2}, Case{15, 15}, Case{16, 16}, Case{29, 29}, Case{30, 30}, Case{31, 30}}) {
    SCOPED_TRACE(testing::Message() << "unlock " << c.unlockLevel);
    Archive().SetUnlockLevel(c.unlockLevel);
    // The last selected level is deliberately set to 1, so finding the unlock level there
    // afterwards shows that opening the screen wrote it.
    Archive().SetCurrentLevel(c.unlockLevel);
    Archive().SetLastSelectedLevel(1);
    OpenMenu();
    OpenLevels();
    for (int level = 1; level <= c.selected; ++level) {
      EXPECT_FALSE(Active(Button(level) + "/LockImage")) << level;
    }
    EXPECT_TRUE(Active(Button(c.selected) + "/SelcetedIMG"));
    EXPECT_EQ(Archive().GetCurrentLevel(), c.selected);
    EXPECT_EQ(Archive().GetLastSelectedLevel(), c.selected);
    EXPECT_EQ(TextAt(kBriefing + "/MissionNumberText"), "Mission " + std::to_string(c.selected));
    // With 31 saved, level 30 is selected but the 31 stays in the save: the limit applies to what
    // is opened, not to what is stored.
    EXPECT_EQ(Archive().GetUnlockLevel(), c.unlockLevel) << "the save keeps what it holds";
  }
}

// The star total is the sum of the levels' best stars, however a level got there; it is put
// right when the screen is shown, for a total saved under the older crediting too.
TEST_F(LevelPanelsTest, TheStarTotalIsTheSumOfEachLevelsBestStars) {
  struct Step {
    int level;
    int stars;  // the best stars saved before the screen is shown
    int total;  // the total shown after
  };
  struct Case {
    const char* name;
    // Put in the save before the first show, often wrong on purpose. A total of 6 is what three
    // stars make when counted as 1 + 2 + 3.
    int savedTotal;
    std::vector<Step> steps;
  };
  // For the two levels in turn: 2, then 2 + 3 = 5, then the first level rises to 3 and the sum is
  // 6. An added-up count would give 8 instead.
  const Case cases[] = {
      {"one, two, then three stars", 0, {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {1, 3, 3}}},
      {"three stars at once", 0, {{1, 3, 3}, {1, 3, 3}}},
      {"two levels improved in turn", 0, {{1, 2, 2}, {2, 3, 5}, {1, 3, 6}}},
      {"a total credited one, two and three", 6, {{1, 3, 3}}},
      {"a total with no stars behind it", 40, {{1, 0, 0}}},
      {"a total that lost its stars", 0, {{2, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the stars left by the case before, as the cases share one save.
    SaveStars(0);
    Archive().SetUnlockLevel(3);
    Archive().SetTotalStarNum(c.savedTotal);
    OpenMenu();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(testing::Message() << "level " << step.level << " at " << step.stars);
      Archive().SetLevleStarsNum(step.level, step.stars);
      OpenLevels();
      EXPECT_EQ(Archive().GetTotalStarNum(), step.total);
      EXPECT_EQ(TextAt(kPanel + "/TotalStarsText"), std::to_string(step.total));
      EXPECT_EQ(Active(Button(step.level) + "/StarFilled-3"), step.stars == 3);
    }
  }
}

// Three stars on every level are the most there is, whatever the save held before.
TEST_F(LevelPanelsTest, TheStarTotalNeverPassesThreeALevel) {
  SaveStars(90);
  Archive().SetTotalStarNum(95);
  Archive().SetUnlockLevel(30);
  OpenMenu();
  OpenLevels();
  EXPECT_EQ(Archive().GetTotalStarNum(), 90);
  // Four stars on one level would bring the sum to 91 if taken as they stand, so 90 shows that a
  // level counts for three at most.
  Archive().SetLevleStarsNum(30, 4);
  OpenLevels();
  EXPECT_EQ(Archive().GetTotalStarNum(), 90);
}

// Page 1 opens at 33 stars earned, not at 33 counted along the way.
TEST_F(LevelPanelsTest, LevelsImprovedStarByStarOpenPageOneOnlyAtThirtyThreeStars) {
  struct Case {
    int levelsImproved;  // each from one to two to three stars, the screen shown at each
    bool pageOneLocked;
  };
  // Counted along the way, a level would bring 1 + 2 + 3 = 6, and six levels 36, past the 33
  // needed. By best stars they make 18, ten levels make 30, and eleven reach exactly 33.
  for (const Case c : {Case{6, true}, Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.levelsImproved);
    SaveStars(0);
    Archive().SetTotalStarNum(0);
    Archive().SetUnlockLevel(16);
    OpenMenu();
    for (int level = 1; level <= c.levelsImproved; ++level) {
      for (int stars = 1; stars <= 3; ++stars) {
        Archive().SetLevleStarsNum(level, stars);
        OpenLevels();
      }
    }
    // One more show with the final stars, now that the page positions exist, so a jump to page 1
    // can take place.
    OpenLevels();
    EXPECT_EQ(Archive().GetTotalStarNum(), 3 * c.levelsImproved);
    EXPECT_EQ(Pages().currentPageIndex == 1, !c.pageOneLocked) << "jumps to page 1 once open";
    Pages().pageTo(1);
    EXPECT_EQ(Active(kPanel + "/LevelScrollView/Content/Page1/Level16_30LockPanel"),
              c.pageOneLocked);
  }
}

// --- Briefing ---

TEST_F(LevelPanelsTest, StartSpendsFiveEnergyOrShowsTheTip) {
  struct Case {
    int energy;
    bool starts;
  };
  // Five is the exact price and leaves 0; with 4 nothing is taken and the tip appears instead.
  for (const Case c : {Case{5, true}, Case{4, false}}) {
    SCOPED_TRACE(c.energy);
    OpenMenu();
    Archive().SetEngeryNum(c.energy);
    OpenLevels();
    Click(kBriefing + "/StartButton");
    EXPECT_EQ(Archive().GetEngeryNum(), c.starts ? 0 : 4);
    EXPECT_EQ(Tips::instance->IsShowing(), !c.starts);
    if (!c.starts) {
      EXPECT_EQ(Tips::instance->Content(), MissionSelectionManager::kNotEnoughEnergy);
    }
    EXPECT_EQ(Active(kBriefing + "/EnergyAnim"), c.starts);
    // The loading panel comes up only once the energy animation has played out, so the wait goes
    // just past its end.
    Run(MissionSelectionManager::kEnergyAnimSeconds + 0.05);
    EXPECT_EQ(Active("Canvas/LoadingPanel"), c.starts);
    Run(1.05);
    EXPECT_EQ(engine->GetScenes().ActiveSceneName(), c.starts ? "Game" : "MainMenu");
  }
}

// Taps during the start's animation are the same press: one start, one price.
TEST_F(LevelPanelsTest, QuickTapsOnStartSpendEnergyOnceAndStartOneMission) {
  struct Case {
    int energy;
    int taps;  // a frame apart, all inside the animation
    int energyAfter;
  };
  // The second tap on 5 energy is the telling row: it comes when 0 is left, and must be ignored as
  // part of the same press rather than refused with the tip.
  for (const Case c :
       {Case{20, 1, 15}, Case{20, 2, 15}, Case{20, 4, 15}, Case{5, 2, 0}, Case{10, 3, 5}}) {
    SCOPED_TRACE(testing::Message() << c.taps << " taps on " << c.energy << " energy");
    OpenMenu();
    Archive().SetEngeryNum(c.energy);
    OpenLevels();
    for (int tap = 0; tap < c.taps; ++tap) {
      Click(kBriefing + "/StartButton");
    }
    EXPECT_EQ(Archive().GetEngeryNum(), c.energyAfter);
    EXPECT_EQ(TextAt("Canvas/Header/EnergyText"), std::to_string(c.energyAfter));
    EXPECT_FALSE(Tips::instance->IsShowing()) << "no tap is refused for energy";
    // One wait for both the animation and the loading that follows, after which the energy is read
    // again in case a late tap was still charged.
    Run(MissionSelectionManager::kEnergyAnimSeconds + 1.1);
    EXPECT_EQ(engine->GetScenes().ActiveSceneName(), "Game");
    EXPECT_EQ(Archive().GetEngeryNum(), c.energyAfter);
  }
}

// The start is free again once the screen was left during the animation (which ended it).
TEST_F(LevelPanelsTest, StartTakesANewPressAfterTheScreenWasLeft) {
  OpenMenu();
  Archive().SetEngeryNum(20);
  OpenLevels();
  Click(kBriefing + "/StartButton");
  // The panel is open, so this goes back to the main menu and in again, cutting the animation
  // short.
  OpenLevels();
  Click(kBriefing + "/StartButton");
  // Both presses are paid for: 20 - 5 - 5. The first start was abandoned but its price is not
  // given back.
  EXPECT_EQ(Archive().GetEngeryNum(), 10);
  Run(MissionSelectionManager::kEnergyAnimSeconds + 1.1);
  EXPECT_EQ(engine->GetScenes().ActiveSceneName(), "Game");
}

TEST_F(LevelPanelsTest, ConsumablesCostOneHundredGoldForTwoAndShortGoldOpensTheGoldShop) {
  struct Case {
    const char* button;
    int gold;
    // A pointer to the getter, so one loop body can check whichever stock the button fills.
    int (ArchiveData::*stock)() const;
    const char* text;
  };
  for (const Case c :
       {Case{"BuyGrenadeButton", 100, &ArchiveData::GetGrenadeNum, "GrenadeAmountText"},
        Case{"BuyGrenadeButton", 99, &ArchiveData::GetGrenadeNum, "GrenadeAmountText"},
        Case{"BuyHealthKitButton", 100, &ArchiveData::GetHealthNum, "HealthKitAmountText"},
        Case{"BuyHealthKitButton", 99, &ArchiveData::GetHealthNum, "HealthKitAmountText"}}) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.gold));
    OpenMenu();
    Archive().SetPlayerGold(c.gold);
    Archive().SetGrenadeNum(3);
    Archive().SetHealthNum(3);
    OpenLevels();
    EXPECT_EQ(TextAt(kBriefing + "/" + c.text), "Own: 3");
    Click(kBriefing + "/" + c.button);
    // At 100 gold the purchase empties the purse and adds two; at 99 the gold and stock stay as
    // they were and the gold shop opens.
    const bool bought = c.gold >= 100;
    EXPECT_EQ((Archive().*c.stock)(), bought ? 5 : 3);
    EXPECT_EQ(Archive().GetPlayerGold(), bought ? 0 : 99);
    EXPECT_EQ(TextAt(kBriefing + "/" + c.text), bought ? "Own: 5" : "Own: 3");
    EXPECT_EQ(Active("Canvas/GoldShopPanel"), !bought);
  }
}

// A purchase near the largest stock the save keeps fills it; it never wraps the stock to 0.
TEST_F(LevelPanelsTest, ConsumablesBoughtNearTheLimitFillTheStock) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* button;
    int (ArchiveData::*stock)() const;
    void (ArchiveData::*setStock)(int);
    int before;
    int after;
  };
  // A purchase adds two, so from one below the largest int the sum would overflow. The row that
  // starts at the limit checks that a full stock stays full.
  for (const Case c : {Case{"BuyGrenadeButton", &ArchiveData::GetGrenadeNum,
                            &ArchiveData::SetGrenadeNum, kMax - 1, kMax},
                       Case{"BuyGrenadeButton", &ArchiveData::GetGrenadeNum,
                            &ArchiveData::SetGrenadeNum, kMax, kMax},
                       Case{"BuyHealthKitButton", &ArchiveData::GetHealthNum,
                            &ArchiveData::SetHealthNum, kMax - 1, kMax}}) {
    SCOPED_TRACE(testing::Message() << c.button << " from " << c.before);
    OpenMenu();
    Archive().SetPlayerGold(100);
    (Archive().*c.setStock)(c.before);
    OpenLevels();
    Click(kBriefing + "/" + c.button);
    EXPECT_EQ((Archive().*c.stock)(), c.after);
  }
}

TEST_F(LevelPanelsTest, ABriefingOutsideTheLevelTableKeepsTheLastObjectiveLines) {
  OpenMenu();
  OpenLevels();
  MissionSelectionManager& briefing = *MissionSelectionManager::Instance;
  const std::string second = TextAt(kBriefing + "/SecondObjectiveText");
  EXPECT_EQ(second, ShippedLevels()->MissionOf(1).secondObjective);
  // Just past either end of the levels 1 to 30. The mission number follows the request while the
  // second objective still shows level 1's text.
  for (const int level : {31, 0}) {
    briefing.InitMissions(level);
    EXPECT_EQ(TextAt(kBriefing + "/MissionNumberText"), "Mission " + std::to_string(level));
    EXPECT_EQ(TextAt(kBriefing + "/FirstObjectiveText"), "Mission Complete");
    EXPECT_EQ(TextAt(kBriefing + "/SecondObjectiveText"), second);
  }
}

TEST_F(LevelPanelsTest, TheWeaponShopButtonRecordsThatItCameFromTheBriefing) {
  OpenMenu();
  OpenLevels();
  Click(kBriefing + "/WeaponShopButton");
  EXPECT_TRUE(Active("Canvas/WeaponShopPanel"));
  EXPECT_EQ(Archive().GetGotoPanel(), static_cast<int>(GameConfig::PanelName::LevelSelected));
}

// --- Daily sign-in ---

TEST_F(LevelPanelsTest, AFreshInstallCollectsDayOneAndStoresTheDate) {
  OpenMenu();
  // Long enough for the menu to open the daily panel by itself, had it been going to; the other
  // sign-in tests wait the same 0.6 seconds.
  Run(0.6);
  EXPECT_FALSE(Active(kDaily)) << "never opened by itself before a first collection";
  const int cash = Archive().GetPlayerMoney();
  Click("Canvas/MainMenuPanel/DailyBonusButton");
  ASSERT_TRUE(Active(kDaily));
  Click(kDaily + "/CollectButton");
  EXPECT_EQ(Archive().GetPlayerMoney(), cash + scenetests::ShippedContent()->signIn.days[0].amount);
  // -1 is the mark of a collected day, and NEXTDAY then names the one to collect next.
  EXPECT_EQ(Int("DAY01"), -1);
  EXPECT_EQ(Int("NEXTDAY"), 2);
  EXPECT_EQ(engine->GetStore().GetString("PLAYDATE", ""), kStart.ToString());
}

TEST_F(LevelPanelsTest, ADayIsDueTwentyFourHoursAfterACollectionAndSkippedDaysAreNotLost) {
  OpenMenu();
  Click("Canvas/MainMenuPanel/DailyBonusButton");
  Click(kDaily + "/CollectButton");

  // One hour short of a day: the panel can still be opened by hand, but it offers Close in place
  // of Collect.
  engine->GetClock().AdvanceHours(23);
  OpenMenu();
  Run(0.6);
  EXPECT_FALSE(Active(kDaily));
  Click("Canvas/MainMenuPanel/DailyBonusButton");
  EXPECT_FALSE(Active(kDaily + "/CollectButton"));
  EXPECT_TRUE(Active(kDaily + "/CloseButton"));
  EXPECT_TRUE(Active(kDaily + "/ItemParent/Day01/Receive"));
  EXPECT_FALSE(Active(kDaily + "/ItemParent/Day02/Receive"));

  // Completes the 24 hours since the collection, which makes day 2 due.
  engine->GetClock().AdvanceHours(1);
  OpenMenu();
  Run(0.6);
  ASSERT_TRUE(Active(kDaily)) << "the menu opens it by itself";
  EXPECT_TRUE(Active(kDaily + "/CollectButton"));
  EXPECT_FALSE(Active(kDaily + "/CloseButton"));

  // Added while the panel is open, so the one press below comes five days after the collection and
  // still takes a single cell.
  engine->GetClock().AdvanceDays(4);  // five days since the collection
  Click(kDaily + "/CollectButton");
  EXPECT_EQ(Int("DAY02"), -1);
  EXPECT_EQ(Int("DAY03"), 0) << "one cell, not five";
  EXPECT_EQ(Int("NEXTDAY"), 3);
  Click(kDaily + "/CollectButton");
  EXPECT_EQ(Int("NEXTDAY"), 3) << "not again on the same day";
}

TEST_F(LevelPanelsTest, DayFourteenEndsTheCalendarForGood) {
  OpenMenu();
  Click("Canvas/MainMenuPanel/DailyBonusButton");
  DailRewaredPanel& daily = *At(kDaily).GetComponent<DailRewaredPanel>();
  for (int day = 1; day <= DailRewaredPanel::kDays; ++day) {
    SCOPED_TRACE(day);
    // The fallback of 1 covers the first round, when nothing has been stored under the key.
    EXPECT_EQ(Int("NEXTDAY", 1), day);
    // Calls the button's handler directly, so the reward dialog shown after each collection does
    // not have to be closed.
    daily._ReceiveDailyRewardButton();
    engine->GetClock().AdvanceDays(1);
  }
  for (int day = 1; day <= DailRewaredPanel::kDays; ++day) {
    // The fallback of 7 tells a stored 0 from a missing key: finishing the calendar writes each
    // day's mark back to 0.
    EXPECT_EQ(Int(DailRewaredPanel::DayKey(day), 7), 0) << day;
  }
  EXPECT_EQ(Int("NEXTDAY"), 15);
  EXPECT_EQ(Int("SignInOver"), 1);
  const int cash = Archive().GetPlayerMoney();
  daily._ReceiveDailyRewardButton();
  EXPECT_EQ(Archive().GetPlayerMoney(), cash);
  // Even a month later the menu must not open the panel by itself, since SignInOver is set.
  engine->GetClock().AdvanceDays(30);
  OpenMenu();
  Run(0.6);
  EXPECT_FALSE(Active(kDaily));
  Click("Canvas/MainMenuPanel/DailyBonusButton");
  EXPECT_TRUE(Active(kDaily + "/ItemParent/Day14/Receive")) << "every cell shows its mark";
}

// The player's stock, to see what a run of presses granted.
struct Stock {
  int cash = 0;
  int gold = 0;
  int energy = 0;
  int grenades = 0;
  int healthKits = 0;
  // Compares all five amounts, so a reward paid into the wrong one fails as surely as a missing
  // reward.
  friend bool operator==(const Stock&, const Stock&) = default;
};

Stock StockNow() {
  ArchiveData& a = ArchiveData::GetInstance();
  // Filled by position, so the order must follow the fields of Stock; they are all int, and a swap
  // would still compile.
  return {a.GetPlayerMoney(), a.GetPlayerGold(), a.GetEngeryNum(), a.GetGrenadeNum(),
          a.GetHealthNum()};
}

// Lets the test library print the amounts when two stocks differ.
std::ostream& operator<<(std::ostream& out, const Stock& s) {
  return out << "cash " << s.cash << ", gold " << s.gold << ", energy " << s.energy << ", grenades "
             << s.grenades << ", health kits " << s.healthKits;
}

// The stock after the rewards of the given calendar days.
Stock WithRewards(Stock stock, const std::vector<int>& days) {
  // Days count from 1 and the calendar's array from 0, hence the day - 1.
  for (int day : days) {
    const SignInCalendar::Day& reward =
        scenetests::ShippedContent()->signIn.days[static_cast<std::size_t>(day - 1)];
    switch (reward.kind) {
      case SignInGiftType::Cash:
        stock.cash += reward.amount;
        break;
      case SignInGiftType::Gold:
        stock.gold += reward.amount;
        break;
      case SignInGiftType::Energy:
        stock.energy += reward.amount;
        break;
      case SignInGiftType::Grenade:
        stock.grenades += reward.amount;
        break;
      case SignInGiftType::MedicalBag:
        stock.healthKits += reward.amount;
        break;
      // Weapon days end up here. They add nothing that Stock counts, so listing day 7 or 14 as
      // granted is a mistake in the test itself and is reported as such.
      default:
        ADD_FAILURE() << "day " << day << " gives no stock";
    }
  }
  return stock;
}

// Days before dueDay collected, the last collection two days back: the menu opens the panel by
// itself with dueDay to collect.
void MakeDue(platform::Engine& engine, int dueDay) {
  // Writes straight into the store, so it belongs after the store is cleared and before the menu
  // is opened and reads it.
  platform::SettingsStore& store = engine.GetStore();
  store.SetInt(DailRewaredPanel::kFirstTimeRewardKey, 1);
  store.SetInt(DailRewaredPanel::kNextDayKey, dueDay);
  for (int day = 1; day < dueDay; ++day) {
    store.SetInt(DailRewaredPanel::DayKey(day), DailRewaredPanel::kCollected);
  }
  // Two days is past the 24 hours a new day needs, so dueDay is open at kStart without moving the
  // clock.
  store.SetString(MainMenuManager::kPlayDateKey, kStart.AddDays(-2).ToString());
}

// However often Collect is pressed, each due day is granted once; a day that is not open is
// never granted, and moving the clock back opens nothing.
TEST_F(LevelPanelsTest, CollectGrantsEachDueDayOnceHoweverOftenItIsPressed) {
  struct Step {
    // Negative hours turn the clock back.
    int hours;  // the clock moved by this many hours first
    int presses;
  };
  struct Case {
    const char* what;
    int dueDay;  // 0: a fresh install, the panel opened with the daily-bonus button
    std::vector<Step> steps;
    std::vector<int> granted;
    int nextDay;
  };
  // In the last row the steps 0, -72 and 96 add up to 24 hours after the collection, so day 4
  // falls due. In the row before it the clock never gets past the collection, and five more
  // presses bring nothing.
  const Case cases[] = {
      {"a fresh install", 0, {{0, 3}}, {1}, 2},
      {"day 2 opened by itself", 2, {{0, 3}}, {2}, 3},
      {"day 10 opened by itself", 10, {{0, 20}}, {10}, 11},
      {"the next day after a collection", 3, {{0, 2}, {24, 2}}, {3, 4}, 5},
      {"23 hours after a collection", 3, {{0, 1}, {23, 3}}, {3}, 4},
      {"the clock moved back past the collection", 3, {{0, 1}, {-72, 3}, {-24 * 30, 2}}, {3}, 4},
      {"back, then on to a day after the collection", 3, {{0, 1}, {-72, 2}, {96, 3}}, {3, 4}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one engine, so marks, dates and stock from the last one would otherwise
    // decide what is due in this one.
    engine->GetStore().DeleteAll();
    engine->GetClock().Set(kStart);
    if (c.dueDay > 0) {
      MakeDue(*engine, c.dueDay);
    }
    OpenMenu();
    Run(0.6);
    if (c.dueDay == 0) {
      EXPECT_FALSE(Active(kDaily));
      Click("Canvas/MainMenuPanel/DailyBonusButton");
    }
    ASSERT_TRUE(Active(kDaily + "/CollectButton"));
    DailRewaredPanel& daily = *At(kDaily).GetComponent<DailRewaredPanel>();
    // Read after the menu is open, so the comparison covers only what the presses grant.
    const Stock before = StockNow();
    for (const Step& step : c.steps) {
      engine->GetClock().AdvanceHours(step.hours);
      for (int press = 0; press < step.presses; ++press) {
        // The handler is called even while the button is hidden, so the refusal has to come from
        // the calendar's own state.
        daily._ReceiveDailyRewardButton();
      }
      EXPECT_FALSE(Active(kDaily + "/CollectButton")) << "nothing left to collect";
      EXPECT_TRUE(Active(kDaily + "/CloseButton"));
    }
    EXPECT_EQ(StockNow(), WithRewards(before, c.granted));
    EXPECT_EQ(Int("NEXTDAY"), c.nextDay);
    for (int day = 1; day < c.nextDay; ++day) {
      EXPECT_EQ(Int(DailRewaredPanel::DayKey(day)), DailRewaredPanel::kCollected) << day;
    }
    EXPECT_EQ(Int(DailRewaredPanel::DayKey(c.nextDay)), 0) << "not opened";
  }
}

// Opened by itself, the panel stays under the closed dialog unless the goto-panel value sends
// the player to the main menu; whatever it is, twenty taps on Collect grant the day once.
TEST_F(LevelPanelsTest, TapsOnCollectAfterTheDialogClosesGrantNothingMore) {
  using Panel = GameConfig::PanelName;
  for (Panel from : {Panel::MainMenu, Panel::SpinWheel, Panel::WeaponShop, Panel::LevelSelected,
                     Panel::DailyRewared}) {
    SCOPED_TRACE(static_cast<int>(from));
    engine->GetStore().DeleteAll();
    engine->GetClock().Set(kStart);
    MakeDue(*engine, 10);
    OpenMenu();
    // Set after the menu is opened and before the 0.6 seconds in which the daily panel appears, so
    // it is the value in force when the dialog closes.
    Archive().SetGotoPanel(static_cast<int>(from));
    Run(0.6);
    ASSERT_TRUE(Active(kDaily + "/CollectButton"));
    const Stock before = StockNow();
    for (int tap = 0; tap < 20; ++tap) {
      Click(kDaily + "/CollectButton");
      // The dialog covers the panel after a grant; closing it lets the next tap go to Collect
      // again, and closing is also what may lead back to the main menu.
      if (Active("Canvas/ReceiveRewardPlane")) {
        Click("Canvas/ReceiveRewardPlane/Card/CloseButton");
      }
    }
    EXPECT_EQ(StockNow(), WithRewards(before, {10}));
    const bool backToMenu = from == Panel::MainMenu || from == Panel::DailyRewared;
    EXPECT_EQ(Active(kDaily), !backToMenu);
    if (!backToMenu) {
      EXPECT_FALSE(Active(kDaily + "/CollectButton"));
      EXPECT_TRUE(Active(kDaily + "/CloseButton"));
    }
  }
}

// The two weapon days grant their weapon through the reward dialog, as a bought weapon is: the
// dialog shows its name and icon, and the weapon is owned and saved.
TEST_F(LevelPanelsTest, TheWeaponDaysGrantTheirWeapons) {
  for (int day : {7, 14}) {
    SCOPED_TRACE(day);
    // Weapon ids count from 1: weapon n is at index n - 1 both in the manager's list and in the
    // saved ownership string.
    const int id =
        scenetests::ShippedContent()->signIn.days[static_cast<std::size_t>(day - 1)].weapon;
    engine->GetStore().DeleteAll();
    engine->GetClock().Set(kStart);
    MakeDue(*engine, day);
    OpenMenu();
    Run(0.6);
    ASSERT_TRUE(WeaponManager::Instance);
    WeaponItem& weapon = WeaponManager::Instance->weapons[static_cast<std::size_t>(id - 1)];
    // Checked first, or finding the weapon owned afterwards would prove nothing.
    ASSERT_FALSE(weapon.owned);
    ASSERT_TRUE(Active(kDaily + "/CollectButton"));
    Click(kDaily + "/CollectButton");
    const ReceiveRewardPlane& dialog = *ReceiveRewardPlane::Instance;
    ASSERT_TRUE(dialog.lastShown);
    EXPECT_EQ(dialog.lastShown->giftType, SignInGiftType::Gun);
    EXPECT_EQ(dialog.lastShown->weaponId, id);
    EXPECT_EQ(TextAt("Canvas/ReceiveRewardPlane/Card/NameText"), weapon.displayName);
    EXPECT_TRUE(Active("Canvas/ReceiveRewardPlane/Card/GunImg"));
    EXPECT_EQ(
        At("Canvas/ReceiveRewardPlane/Card/GunImg").GetComponent<platform::Image>()->sprite.name,
        weapon.whiteGunSprite);
    EXPECT_TRUE(weapon.owned);
    const std::string saved = engine->GetStore().GetString(WeaponManager::kOwnershipKey, "");
    ASSERT_GE(saved.size(), static_cast<std::size_t>(id));
    // One character for each weapon, with '1' for an owned one, so the grant has reached the store
    // and not just the manager.
    EXPECT_EQ(saved[static_cast<std::size_t>(id - 1)], '1');
    EXPECT_EQ(Int("NEXTDAY"), day + 1);
  }
}

TEST_F(LevelPanelsTest, TheCalendarAssetHasFourteenDaysWithBigPrizesOnDaysSevenAndFourteen) {
  const SignInCalendar& calendar = scenetests::ShippedContent()->signIn;
  EXPECT_EQ(calendar.days[6].kind, SignInGiftType::Gun);
  EXPECT_EQ(calendar.days[13].kind, SignInGiftType::Gun);
  // Each pair is a broken text and a piece of the message it must cause: too few days, again too
  // few, and a misspelt field.
  for (const auto& [text, rule] :
       {std::pair{R"({"days": []})", "exactly 14"},
        std::pair{R"({"days": [{"kind": "Gun", "amount": 1}]})", "exactly 14"},
        std::pair{R"({"dayz": []})", "dayz"}}) {
    auto parsed = SignInCalendar::Parse(text, "signin.json");
    ASSERT_FALSE(parsed) << text;
    EXPECT_NE(parsed.error->Message().find(rule), std::string::npos) << parsed.error->Message();
  }
  std::string days;
  for (int i = 0; i < 14; ++i) {
    // All fourteen days are there, so the count is right and the weapon missing from the fourth
    // entry is left as the error, reported at /days/3.
    days += std::string(i ? "," : "") +
            (i == 3 ? R"({"kind": "Gun", "amount": 1})" : R"({"kind": "Cash", "amount": 5})");
  }
  auto noWeapon = SignInCalendar::Parse(R"({"days": [)" + days + "]}", "signin.json");
  ASSERT_FALSE(noWeapon);
  EXPECT_NE(noWeapon.error->Message().find("/days/3"), std::string::npos)
      << noWeapon.error->Message();
}

}  // namespace

namespace {

// Exactly one page dot is lit at every frame, the one of the page the view is nearest: on the
// panel's first showing (before its page positions exist) and while the view snaps to page 1.
TEST_F(LevelPanelsTest, OnePageDotIsLitAtEveryFrame) {
  OpenMenu();
  Archive().SetUnlockLevel(16);
  SaveStars(40);
  // The first round shows the panel before its positions exist; the second finds them and moves to
  // page 1, as 40 stars are more than the 33 it needs.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    OpenLevels();
    LevelSelectionManager& levels = Levels();
    for (int frame = 0; frame < 60; ++frame) {
      engine->Tick(scenetests::kFrame);
      SCOPED_TRACE(frame);
      const bool first = levels.selectedLevelSpot1->color == levels.selectedColor;
      const bool second = levels.selectedLevelSpot2->color == levels.selectedColor;
      // Two booleans that differ mean exactly one lit dot, so both dark and both lit fail alike.
      EXPECT_NE(first, second);
    }
  }
  EXPECT_EQ(Levels().selectedLevelSpot2->color, Levels().selectedColor);
}

}  // namespace
