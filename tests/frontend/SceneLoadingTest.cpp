/*
 * Checks the timed scene changes made by the preloader and the loading panel, and the banner
 * requests that panels make as they are switched on and off. Two ad controllers note their
 * requests in journals, and the tests count the entries. Time moves only through Tick, in steps of
 * a sixtieth of a second, so a delay is tested by stopping a few frames before it ends and again a
 * few frames after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/LoadingManager.h"
#include "frontend/Preloader.h"
#include "frontend/leftPanelShow.h"
#include "platform/engine/Engine.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Both ad controllers kept across scenes, and empty scenes under the game's names.
class SceneLoadingTest : public ::testing::Test {
 public:
  // The scenes have to be registered under these names before something loads them. Their builders
  // do nothing, since only the active scene's name is checked.
  SceneLoadingTest() {
    platform::GameObject& services = engine.CreateGameObject("AdServices");
    first = &services.AddComponent<FirstAdNetworkController>();
    second = &services.AddComponent<SecondAdNetworkManager>();
    for (const char* name : {"Start", "MainMenu", "Game"}) {
      engine.GetScenes().RegisterScene(name, [](platform::Engine&) {});
    }
    // Gives the controllers their first frame. The journals are cleared after it, so that requests
    // made while starting are not counted by the tests.
    engine.Tick(kFrame);
    first->Journal().Clear();
    second->Journal().Clear();
  }

  void Run(double seconds) {
    // Rounding matters: as a float the step is slightly more than 1/60, so 0.1 / kFrame comes out
    // just under 6 and truncation would run 5 frames.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }

  platform::Engine engine;
  FirstAdNetworkController* first = nullptr;
  SecondAdNetworkManager* second = nullptr;
};

TEST_F(SceneLoadingTest, ThePreloaderLoadsTheMenuAfterAFifthOfASecond) {
  engine.GetScenes().LoadSceneNow("Start");
  engine.CreateGameObject("Preloader").AddComponent<Preloader>();
  // 9 frames, short of the 12 that make 0.2 s. The next run brings the total to 15.
  Run(0.15);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "Start");
  Run(0.1);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "MainMenu");
}

TEST_F(SceneLoadingTest, TheLoadingPanelHoldsBothBannersUpAndLoadsTheMissionAfterASecond) {
  engine.GetScenes().LoadSceneNow("MainMenu");
  platform::GameObject& panel = engine.CreateGameObject("LoadingPanel");
  // The component is added while the panel is off, so the banner requests come from switching the
  // panel on.
  panel.SetActive(false);
  panel.AddComponent<LoadingManager>();
  panel.SetActive(true);
  EXPECT_EQ(second->Journal().Count(AdJournal::Kind::Request, "ShowBanner"), 1u);
  EXPECT_EQ(first->Journal().Count(AdJournal::Kind::Request, "ShowBanner"), 1u);
  // 57 frames, 3 short of the full second. The 6 that follow go past it.
  Run(0.95);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "MainMenu");
  EXPECT_EQ(first->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 0u);
  Run(0.1);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "Game");
  EXPECT_EQ(first->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 1u)
      << "the scene change hides the panel";
  EXPECT_EQ(second->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 1u);
}

TEST_F(SceneLoadingTest, ALoadingPanelHiddenEarlyHidesTheBannersAndLoadsNothing) {
  engine.GetScenes().LoadSceneNow("MainMenu");
  platform::GameObject& panel = engine.CreateGameObject("LoadingPanel");
  panel.AddComponent<LoadingManager>();
  // Half of the one-second delay, so the load is still pending when the panel is hidden.
  Run(0.5);
  panel.SetActive(false);
  EXPECT_EQ(first->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 1u);
  EXPECT_EQ(second->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 1u);
  // Takes the total to 1.5 s. A timer that had survived the hiding would have loaded the mission
  // by now.
  Run(1.0);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "MainMenu");
}

TEST_F(SceneLoadingTest, TheBannerPanelShowsTheFirstNetworksBannerOnlyWhenTaggedLoading) {
  struct Case {
    const char* tag;
    std::size_t firstShown;
  };
  // The tag is compared exactly: a capital letter is enough to make "Loading" count as another
  // tag.
  for (const Case& c : {Case{"loading", 1}, Case{"Untagged", 0}, Case{"Loading", 0}}) {
    SCOPED_TRACE(c.tag);
    // The controllers are shared by the three rounds, so without clearing the counts would add up.
    first->Journal().Clear();
    second->Journal().Clear();
    platform::GameObject& panel = engine.CreateGameObject("Panel");
    panel.SetActive(false);
    // Has to come before the panel is switched on, because the tag decides which banners are
    // requested at that moment.
    panel.SetTag(c.tag);
    panel.AddComponent<leftPanelShow>();
    panel.SetActive(true);
    EXPECT_EQ(first->Journal().Count(AdJournal::Kind::Request, "ShowBanner"), c.firstShown);
    EXPECT_EQ(second->Journal().Count(AdJournal::Kind::Request, "ShowBanner"), 1u);
    panel.SetActive(false);
    EXPECT_EQ(first->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 1u)
        << "both hidden whatever the tag";
    EXPECT_EQ(second->Journal().Count(AdJournal::Kind::Request, "HideBanner"), 1u);
    engine.Destroy(panel);
  }
}

// Uses its own engine instead of the fixture, which would create the controllers.
TEST(SceneLoadingWithoutAdsTest, NothingBreaksWithoutTheAdControllers) {
  platform::Engine engine;
  engine.GetScenes().RegisterScene("Game", [](platform::Engine&) {});
  platform::GameObject& panel = engine.CreateGameObject("LoadingPanel");
  panel.SetTag(leftPanelShow::kLoadingTag);
  panel.AddComponent<leftPanelShow>();
  panel.AddComponent<LoadingManager>();
  // 70 frames are about 1.17 s, enough for the one-second load to happen.
  for (int i = 0; i < 70; ++i) {
    engine.Tick(kFrame);
  }
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "Game");
}

}  // namespace
