/*
 * Drives the main menu and checks its promotion displays: the popup, the list of other games, the
 * rotating icon and the banner. OpenMenu from the fixture brings up the menu, Run lets the timers
 * pass, and clicks go through UiInput so that covering panels and disabled images count. Opened
 * pages are read back from the calls recorded by AndroidBridge, which the tests clear before a
 * click to see that click alone. Expected values come from PromotionGameManager's own lists and
 * settings.
 */
#include "scenes/PromotionPanels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frontend/AdHighlyRecommented.h"
#include "frontend/BlingGif.h"
#include "frontend/MainMenuManager.h"
#include "frontend/PromotionPicture.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "scenes/MenuScene.h"
#include "services/PromotionGameManager.h"
#include "support/SceneFixture.h"

namespace {

using platform::AndroidBridge;
using platform::GameObject;

using scenetests::kFrame;
constexpr const char* kPopup = "Canvas/AdHighlyRecommented/RecommentedSonTrans";
constexpr const char* kCard = "Canvas/AdHighlyRecommented/RecommentedSonTrans/AnimationLayerTrans";
constexpr const char* kIcon = "Canvas/MainMenuPanel/AdsPromotionIcon";

// The menu's promotion displays and the store pages they open.
class PromotionPanelsTest : public scenetests::MenuFixture {
 protected:
  // Gives the address of each recorded OpenURL call since the last ClearCalls.
  [[nodiscard]] std::vector<std::string> OpenedLinks() {
    std::vector<std::string> links;
    for (const auto& call :
         engine->Get<AndroidBridge>().CallsOf(AndroidBridge::CallKind::OpenURL)) {
      links.push_back(call.text);
    }
    return links;
  }
  // The %3D is an encoded equals sign, which keeps utm_source and its tag together as the value of
  // the single referrer parameter.
  [[nodiscard]] static std::string Link(const std::string& package, const std::string& tag) {
    return "https://apps.example.com/store/apps/details?id=" + package + "&referrer=utm_source%3D" +
           tag;
  }
  // Reads through the manager's instance, so the menu must be open before this is called.
  const ProductSettings& Settings() { return PromotionGameManager::instance->settings; }
};

TEST_F(PromotionPanelsTest, ThePopupComesWithTheMenuAndOnEveryFourthReturnAboveTheMenu) {
  MainMenuManager& m = OpenMenu();
  Run(0.1);
  ASSERT_TRUE(Active(kPopup));
  // It covers the menu: a press on the play button lands on the popup.
  const glm::vec2 play =
      At("Canvas/MainMenuPanel/PlayButton").GetComponent<platform::RectTransform>()->CanvasCenter();
  // A hit test at the centre of the play button reports what a press there would reach, without
  // pressing it.
  const platform::UiHit hit = engine->Get<platform::UiInput>().HitTest(play);
  ASSERT_TRUE(hit.graphic);
  EXPECT_EQ(hit.graphic->Name(), "RecommentedSonTrans");

  EXPECT_EQ(Click(std::string(kCard) + "/Button_Close"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active(kPopup));
  // Closing the popup starts the count afresh: returns 1 to 3 leave the menu clear and the fourth
  // brings the popup back.
  for (int visit = 1; visit <= 4; ++visit) {
    SCOPED_TRACE(visit);
    m._SettingButton();
    Run(0.1);
    EXPECT_FALSE(Active(kPopup));  // never over another panel
    m._BackFromSettingPanel();
    Run(kFrame);
    EXPECT_EQ(Active(kPopup), visit == 4);
  }
}

TEST_F(PromotionPanelsTest, OnTheFirstVisitThePopupWaitsForTheWelcomePanel) {
  // The argument asks the fixture for a first visit, on which the welcome panel is open.
  OpenMenu(true);
  Run(0.3);
  ASSERT_TRUE(Active("Canvas/FirstTimePanel"));
  EXPECT_FALSE(Active(kPopup));
  EXPECT_EQ(Click("Canvas/FirstTimePanel/CollectButton"), platform::UiInputResult::Done);
  // The popup appears in the frame after the welcome panel is collected, not within the click.
  Run(kFrame);
  EXPECT_TRUE(Active(kPopup));
}

TEST_F(PromotionPanelsTest, ThePanelListsTheOtherGamesAndEachOpensItsStorePage) {
  OpenMenu();
  Run(0.1);
  const auto* popup = At("Canvas/AdHighlyRecommented").GetComponent<AdHighlyRecommented>();
  // The popup's chosen game is optional, so it must be present before its name is read.
  ASSERT_TRUE(popup->adhrm.has_value());
  EXPECT_EQ(At(std::string(kCard) + "/NameText").GetComponent<platform::Text>()->text,
            popup->adhrm->gameName);
  EXPECT_EQ(Click(std::string(kCard) + "/Button_DownLoad"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active(kPopup));
  ASSERT_TRUE(Active("Canvas/MoreGamePanel"));
  // Gives the newly opened panel one frame before its grid is examined.
  Run(kFrame);

  const PromotionGameManager& manager = *PromotionGameManager::instance;
  const std::vector<MoreGameInfo>& games = manager.CommonPromotionGameInfoList();
  const GameObject& grid = At("Canvas/MoreGamePanel/Grid");
  // Equal sizes make it valid to use one index for both the grid and the list below.
  ASSERT_EQ(static_cast<std::size_t>(grid.ChildCount()), games.size());
  const float rowTop = grid.Child(0)->transform.LocalPosition().y;
  EXPECT_EQ(grid.Child(1)->transform.LocalPosition().y, rowTop);  // two a row
  // Heights grow upwards, so a smaller y puts the third entry on the next row.
  EXPECT_LT(grid.Child(2)->transform.LocalPosition().y, rowTop);
  for (std::size_t i = 0; i < games.size(); ++i) {
    SCOPED_TRACE(games[i].gameName);
    GameObject& entry = *grid.Child(static_cast<int>(i));
    // Entries are numbered from 1, so the first reads "1." followed by its name.
    EXPECT_EQ(entry.FindChild("Name")->GetComponent<platform::Text>()->text,
              std::to_string(i + 1) + "." + games[i].gameName);
    // The game must not advertise itself.
    EXPECT_NE(games[i].androidGamePackageId, engine->GetApplication().identifier);
    // Cleared before each click, so the one-element comparison also proves that a click opens a
    // single page.
    engine->Get<AndroidBridge>().ClearCalls();
    EXPECT_EQ(engine->Get<platform::UiInput>().Click(entry), platform::UiInputResult::Done);
    EXPECT_EQ(OpenedLinks(), (std::vector<std::string>{Link(games[i].androidGamePackageId,
                                                            Settings().moreGamesSourceTag)}));
  }
  // The featured buttons are named from Game0 upwards by their index in fixedList, and their links
  // carry a different source tag from the grid's.
  for (std::size_t i = 0; i < ProductSettings::kFixedListSize; ++i) {
    SCOPED_TRACE(i);
    engine->Get<AndroidBridge>().ClearCalls();
    EXPECT_EQ(Click("Canvas/MoreGamePanel/Featured/Game" + std::to_string(i)),
              platform::UiInputResult::Done);
    EXPECT_EQ(OpenedLinks(), (std::vector<std::string>{Link(Settings().fixedList[i].packageId,
                                                            Settings().fixedListSourceTag)}));
  }
  EXPECT_EQ(Click("Canvas/MoreGamePanel/CloseButton"), platform::UiInputResult::Done);
  EXPECT_FALSE(Active("Canvas/MoreGamePanel"));
}

TEST_F(PromotionPanelsTest, TheIconTurnsUpAtTwoSecondsWhenTheMenuCameFirstAndThenRotates) {
  // Loaded on its own, the menu makes the promotion manager, which reads its lists a moment
  // after the icon first asked.
  OpenMenu();
  const auto* image = At(kIcon).GetComponent<platform::Image>();
  EXPECT_FALSE(image->enabled());
  // A disabled image refuses the click, so the icon does nothing before it has a picture.
  EXPECT_EQ(Click(kIcon), platform::UiInputResult::Disabled);
  // Off after 1.8 seconds and on after 2.1, which places its appearance around the two-second
  // mark.
  Run(1.8);
  EXPECT_FALSE(image->enabled());
  Run(0.3);
  ASSERT_TRUE(image->enabled());
  const std::string first = image->sprite.name;
  // rfind with position 0 looks only at the start of the name, so a result of 0 means it begins
  // with the prefix.
  EXPECT_EQ(first.rfind(kPictureSpritePrefix, 0), 0u) << first;
  EXPECT_TRUE(engine->Get<platform::SpriteLibrary>().Has(first));
  Run(0.15);
  EXPECT_TRUE(BlingGif::instance->_isBlingBling);
  // Long enough for the icon to have moved on to another picture.
  Run(5.0);
  EXPECT_NE(image->sprite.name, first);

  // The popup lies over the menu and would take the click meant for the icon.
  Click(std::string(kCard) + "/Button_Close");
  EXPECT_EQ(Click(kIcon), platform::UiInputResult::Done);
  EXPECT_TRUE(Active("Canvas/MoreGamePanel"));
}

TEST_F(PromotionPanelsTest, TheBannerShowsTheFourShippedPicturesAndOpensThePageOnShow) {
  OpenMenu();
  const auto* image = At("Canvas/MainMenuPanel/IAPButton").GetComponent<platform::Image>();
  // Begins with the picture already on show, so the four waits below give five names, and the
  // fifth checks the return to the first.
  std::vector<std::string> shown{image->sprite.name};
  for (int i = 0; i < 4; ++i) {
    // Slightly more than three seconds, so each wait covers one change of picture.
    Run(3.05);
    shown.push_back(image->sprite.name);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string& picture = Settings().banner[i % 4].picture;
    // The sprite name drops the last four characters of the picture's file name: "a.png" becomes
    // "h_a" after the prefix.
    EXPECT_EQ(shown[i],
              std::string(kPictureSpritePrefix) + "h_" + picture.substr(0, picture.size() - 4));
  }
  Click(std::string(kCard) + "/Button_Close");
  // The fifth wait since the menu opened, and 5 % 4 is 1, hence banner[1] below.
  Run(3.05);  // picture 1
  engine->Get<AndroidBridge>().ClearCalls();
  EXPECT_EQ(Click("Canvas/MainMenuPanel/IAPButton"), platform::UiInputResult::Done);
  EXPECT_EQ(
      OpenedLinks(),
      (std::vector<std::string>{Link(Settings().banner[1].packageId, Settings().bannerSourceTag)}));
}

}  // namespace
