#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/SecondAdNetworkSdk.h"
#include "services/AdPlacements.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

namespace {

using platform::AdFill;
using platform::AdKind;
using platform::AdPolicy;
using platform::RewardedOutcome;
using Kind = AdJournal::Kind;

// Time passes only through Tick, so waits are counted in these steps: 90 of them make 1.5 s, which
// covers the one-second load that Policy sets.
constexpr float kFrame = 1.0f / 60.0f;

// The load time is fixed at one second, and the waits in the tests depend on it. A positive
// openSeconds keeps the ad on screen, which lets a test act while it plays; the default of 0 is
// for tests that need only the result.
AdPolicy Policy(AdFill fill, RewardedOutcome outcome = RewardedOutcome::Watched,
                double openSeconds = 0.0) {
  AdPolicy policy;
  policy.fill = fill;
  policy.loadSeconds = 1.0;
  policy.rewardedOutcome = outcome;
  policy.openSeconds = openSeconds;
  return policy;
}

// Both controllers on one kept object, as start-up makes them, over SDK stand-ins whose fill
// and outcomes each test sets before the first frame starts the controllers.
class AdsTest : public ::testing::Test {
 protected:
  // SetPolicy without a kind covers banners, interstitials and rewarded videos alike. Adding the
  // components does not yet request anything, so a test body can still replace these policies
  // before its first tick.
  AdsTest() {
    firstSdk.SetPolicy(Policy(AdFill::Always));
    secondSdk.SetPolicy(Policy(AdFill::Always));
    platform::GameObject& services = engine.CreateGameObject("AdServices");
    first = &services.AddComponent<FirstAdNetworkController>();
    second = &services.AddComponent<SecondAdNetworkManager>();
  }

  // Runs the frames of that many real seconds, whatever the time scale.
  void Run(double seconds) {
    // Rounded, not truncated: kFrame is a float slightly above 1/60, so 1.5 / kFrame comes out
    // just under 90 and a plain cast would run 89 frames.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }

  // Answers are appended, so the vector tells apart no answer (empty), a refusal ({false}), a
  // payment ({true}) and a callback called twice (two entries). It captures the fixture, so it
  // must not be called after the test ends.
  AdPlacements::RewardCallback Record() {
    return [this](bool earned) { answers.push_back(earned); };
  }

  // Declared first because the two SDK references below are initialised from it. The controller
  // pointers do not own anything; the components belong to the engine's AdServices object.
  platform::Engine engine;
  platform::FirstAdNetworkSdk& firstSdk = engine.Get<platform::FirstAdNetworkSdk>();
  platform::SecondAdNetworkSdk& secondSdk = engine.Get<platform::SecondAdNetworkSdk>();
  FirstAdNetworkController* first = nullptr;
  SecondAdNetworkManager* second = nullptr;
  std::vector<bool> answers;
};

TEST_F(AdsTest, OneFirstControllerPerProcessKeptAcrossScenes) {
  platform::GameObject& other = engine.CreateGameObject("OtherAds");
  // The second controller removes its whole object during the first tick, not just itself, and the
  // earlier one stays the instance.
  other.AddComponent<FirstAdNetworkController>();
  engine.Tick(kFrame);
  EXPECT_EQ(FirstAdNetworkController::instance.Get(), first);
  EXPECT_EQ(engine.Find("OtherAds"), nullptr);
  EXPECT_TRUE(engine.IsKeptAcrossScenes(first->gameObject()));
  EXPECT_EQ(SecondAdNetworkManager::instance.Get(), second);
}

TEST_F(AdsTest, StartUpLoadsEveryFirstNetworkAdAndStartsTheSecondNetwork) {
  // One frame is enough for the requests to be journalled; the results arrive only in the longer
  // run further down.
  engine.Tick(kFrame);
  const AdJournal& journal = first->Journal();
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 1u);
  EXPECT_EQ(journal.Count(Kind::Load, "interstitial"), 1u);
  EXPECT_EQ(journal.Count(Kind::Load, "rewarded"), 1u);
  EXPECT_EQ(first->bannerView->size(), platform::kAdSizeMediumRectangle);
  EXPECT_EQ(first->bannerView->position(), platform::AdPosition::Top);

  EXPECT_TRUE(second->_initialized);
  EXPECT_TRUE(secondSdk.IsInitialized(platform::SecondAdNetworkSdk::AdUnit::RewardedVideo));
  EXPECT_TRUE(secondSdk.IsInitialized(platform::SecondAdNetworkSdk::AdUnit::Interstitial));
  EXPECT_TRUE(secondSdk.IsInitialized(platform::SecondAdNetworkSdk::AdUnit::Banner));
  EXPECT_EQ(secondSdk.AppKey(), second->appKey);
  EXPECT_EQ(secondSdk.UserId(), second->deviceUniqueIdentifier);
  EXPECT_TRUE(secondSdk.IsTrackingNetworkState());
  Run(1.5);
  EXPECT_TRUE(first->IsAdsLoaded);
  EXPECT_TRUE(first->interstitial->IsLoaded());
  EXPECT_TRUE(first->rewardBasedVideo->IsLoaded());
  EXPECT_TRUE(secondSdk.IsInterstitialReady());
  EXPECT_TRUE(second->IsBannerLoaded());
  EXPECT_TRUE(second->IsRewardVideoReady());
}

TEST_F(AdsTest, NoBannerShowsByItselfWhenItLoads) {
  // This tick creates the banner view and starts both loads. The show request that follows arrives
  // too early and is not remembered, so the banners stay hidden when they finish loading.
  engine.Tick(kFrame);
  // The loading screen opens before either banner has loaded.
  AdPlacements::ShowLoadingBanners();
  Run(1.5);
  EXPECT_TRUE(first->IsAdsLoaded);
  EXPECT_TRUE(second->IsBannerLoaded());
  EXPECT_FALSE(first->bannerView->IsShowing());
  EXPECT_FALSE(secondSdk.IsBannerShowing());
  // The counts would also catch a banner that appeared and was hidden again before the checks
  // above.
  EXPECT_EQ(firstSdk.ShownCount(AdKind::Banner) + secondSdk.ShownCount(AdKind::Banner), 0u);

  AdPlacements::ShowLoadingBanners();
  EXPECT_TRUE(first->bannerView->IsShowing());
  EXPECT_TRUE(secondSdk.IsBannerShowing());
  EXPECT_TRUE(second->_isBannerShowing);
  AdPlacements::HideBanners();
  EXPECT_FALSE(first->bannerView->IsShowing());
  EXPECT_FALSE(secondSdk.IsBannerShowing());
  EXPECT_FALSE(second->_isBannerShowing);
}

TEST_F(AdsTest, BannerPanelShowsTheFirstNetworkOnlyWhenTaggedLoading) {
  Run(1.5);
  AdPlacements::ShowPanelBanners(false);
  EXPECT_FALSE(first->bannerView->IsShowing());
  EXPECT_TRUE(secondSdk.IsBannerShowing());
  // Hiding in between makes the second half prove that the tagged call itself shows the second
  // network's banner, not that it was left over from the untagged call.
  AdPlacements::HideBanners();
  AdPlacements::ShowPanelBanners(true);
  EXPECT_TRUE(first->bannerView->IsShowing());
  EXPECT_TRUE(secondSdk.IsBannerShowing());
}

TEST_F(AdsTest, AFailedSecondBannerIsNotReloadedWithinTwentySeconds) {
  // Only banners fail here; the second network's other ad kinds keep the policy from the
  // constructor.
  secondSdk.SetPolicy(AdKind::Banner, Policy(AdFill::Never));
  Run(1.5);
  // Without a recorded failure the unchanged load count below would prove nothing. The load starts
  // in the first frame and fails about one second in.
  ASSERT_GT(second->_bannerLastFailed, 0.0f);
  const AdJournal& journal = second->Journal();
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 1u);
  // The game paused does not stop the window: it counts real time.
  engine.SetTimeScale(0.0f);
  // Thirty rounds of 0.6 s make 18 s. With the 1.5 s before, the failure is then about 18.5 s old,
  // still inside the window, however often the loading screen asks for a banner. The further 2 s
  // take it past 20 s and the second load appears.
  for (int opened = 0; opened < 30; ++opened) {
    AdPlacements::ShowLoadingBanners();
    Run(0.3);
    AdPlacements::HideBanners();
    Run(0.3);
  }
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 1u);
  Run(2.0);  // the failure is now 20 s old
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 2u);
}

TEST_F(AdsTest, TheFirstNetworkLoadsOnlyAtStartUpAndFromUse) {
  firstSdk.SetPolicy(Policy(AdFill::Never));
  // Longer than the second network's 20 s retry window, so a timed retry of that kind on the first
  // network would show up in these counts.
  Run(30.0);
  const AdJournal& journal = first->Journal();
  EXPECT_FALSE(first->IsAdsLoaded);
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 1u);
  EXPECT_EQ(journal.Count(Kind::Load, "interstitial"), 1u);
  EXPECT_EQ(journal.Count(Kind::Load, "rewarded"), 1u);
  first->LoadBannerRequest();
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 2u);
}

TEST_F(AdsTest, SecondNetworkLoadsOnlyWhileOnlineAndRetriesInterstitialsAfterTwentySeconds) {
  auto& bridge = engine.Get<platform::AndroidBridge>();
  // Set before the first tick, so the manager starts offline and the five seconds that follow pass
  // without a single request.
  bridge.SetInternetReachability(platform::NetworkReachability::NotReachable);
  secondSdk.SetPolicy(AdKind::Interstitial, Policy(AdFill::Never));
  Run(5.0);
  const AdJournal& journal = second->Journal();
  EXPECT_EQ(journal.Count(Kind::Load, "interstitial"), 0u);
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 0u);

  // A carrier connection is enough to count as online. Loads begin within the next run, and the
  // interstitial fails about one second later.
  bridge.SetInternetReachability(platform::NetworkReachability::ViaCarrier);
  Run(1.5);
  EXPECT_EQ(journal.Count(Kind::Load, "interstitial"), 1u);
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 1u);
  // The failure has cleared the loading flag, so what holds back the next request is the wait and
  // not a load still in progress.
  EXPECT_FALSE(second->_intersitialLoading);
  // The failure is about 18.5 s old after this run and about 20.5 s after the next one, on either
  // side of the 20 s limit.
  Run(18.0);
  EXPECT_EQ(journal.Count(Kind::Load, "interstitial"), 1u);
  Run(2.0);
  EXPECT_EQ(journal.Count(Kind::Load, "interstitial"), 2u);
  // A loaded banner is not loaded again.
  EXPECT_EQ(journal.Count(Kind::Load, "banner"), 1u);
}

TEST_F(AdsTest, FirstNetworkRewardedVideoPaysOnlyWhenWatched) {
  struct Case {
    const char* name;
    RewardedOutcome outcome;
    std::vector<bool> answers;
  };
  // A video closed early gives no answer at all, not false. Callers of the first network must
  // therefore not rely on the callback arriving.
  const Case cases[] = {
      {"watched", RewardedOutcome::Watched, {true}},
      {"closed early", RewardedOutcome::ClosedEarly, {}},
  };
  engine.Tick(kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    // The video shown in each round was requested before this call, so the outcome has to come
    // from the policy in force when it is shown. Two seconds on screen leave room for the check
    // that nothing is paid early, and the 3 s run then covers the end.
    firstSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Always, c.outcome, 2.0));
    Run(1.5);
    ASSERT_TRUE(first->rewardBasedVideo->IsLoaded());
    // The counts add up over both rounds, so each round compares with its own starting values.
    const std::size_t loads = first->Journal().Count(Kind::Load, "rewarded");
    const std::size_t shown = firstSdk.ShownCount(AdKind::Rewarded);
    AdPlacements::ShowRewardBasedVideo(Record());
    EXPECT_TRUE(answers.empty());  // nothing until the video has played
    Run(3.0);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(firstSdk.ShownCount(AdKind::Rewarded), shown + 1);
    EXPECT_EQ(secondSdk.ShownCount(AdKind::Rewarded), 0u);
    // A new video is loading once this one is over, either way.
    EXPECT_EQ(first->Journal().Count(Kind::Load, "rewarded"), loads + 1);
    // Besides catching late answers, this gives the replacement video time to load for the next
    // round.
    Run(5.0);
    EXPECT_EQ(answers, c.answers);  // and nothing arrives later
  }
}

TEST_F(AdsTest, NoVideoOnEitherNetworkAnswersFalseAtOnce) {
  firstSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Never));
  secondSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Never));
  // Both networks' start-up loads have failed by now, so the answer below is a result of having no
  // video, not of asking too early.
  Run(1.5);
  const std::size_t loads = first->Journal().Count(Kind::Load, "rewarded");
  AdPlacements::ShowRewardBasedVideo(Record());
  EXPECT_EQ(answers, std::vector<bool>{false});
  // The request itself asks the first network for another video. That load fails as well, and the
  // later check shows that its failure does not answer the callback a second time.
  EXPECT_EQ(first->Journal().Count(Kind::Load, "rewarded"), loads + 1);
  EXPECT_FALSE(AdPlacements::IsRewardVideoReady());
  Run(5.0);
  EXPECT_EQ(answers, std::vector<bool>{false});
}

// Each case builds its own engine instead of using the fixture, because the policies and counts
// must start afresh. The engine goes away at the end of each round, before the next one is made.
TEST(AdFallback, AFirstNetworkVideoThatFailsToShowGoesToTheSecondWithTheSameCallback) {
  struct Case {
    const char* name;
    AdFill secondFill;
    std::vector<bool> answers;
    std::size_t secondShows;
  };
  const Case cases[] = {
      {"second has one", AdFill::Always, {true}, 1},
      {"second has none", AdFill::Never, {false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine run;
    auto& sdk1 = run.Get<platform::FirstAdNetworkSdk>();
    auto& sdk2 = run.Get<platform::SecondAdNetworkSdk>();
    // The video loads normally and fails only when it is shown. This tests the hand-over after a
    // failed show, not the simpler choice made when nothing is loaded.
    sdk1.SetPolicy(Policy(AdFill::Always, RewardedOutcome::FailedToShow));
    sdk2.SetPolicy(Policy(c.secondFill));
    platform::GameObject& services = run.CreateGameObject("AdServices");
    FirstAdNetworkController& controller = services.AddComponent<FirstAdNetworkController>();
    services.AddComponent<SecondAdNetworkManager>();
    std::vector<bool> got;
    for (int i = 0; i < 90; ++i) {
      run.Tick(kFrame);
    }
    ASSERT_TRUE(controller.rewardBasedVideo->IsLoaded());
    AdPlacements::ShowRewardBasedVideo([&got](bool earned) { got.push_back(earned); });
    for (int i = 0; i < 120; ++i) {
      run.Tick(kFrame);
    }
    EXPECT_EQ(got, c.answers);
    // A failed show does not count as shown. The journalled event below confirms that the first
    // network was really tried.
    EXPECT_EQ(sdk1.ShownCount(AdKind::Rewarded), 0u);
    EXPECT_EQ(sdk2.ShownCount(AdKind::Rewarded), c.secondShows);
    EXPECT_EQ(controller.Journal().Count(Kind::Event, "HandleRewardedAdFailedToShow"), 1u);
  }
}

TEST_F(AdsTest, SecondNetworkPaysEachCallbackOnce) {
  firstSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Never));
  // The two seconds on screen are what lets the second request below arrive while the first video
  // is still playing.
  secondSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Always, RewardedOutcome::Watched, 2.0));
  Run(1.5);
  ASSERT_TRUE(AdPlacements::IsRewardVideoReady());
  AdPlacements::ShowRewardBasedVideo(Record());
  EXPECT_TRUE(answers.empty());
  // While that video plays a second request finds none ready: it is answered at once, and
  // the playing video still pays the first callback only.
  std::vector<bool> later;
  AdPlacements::ShowRewardBasedVideo([&later](bool earned) { later.push_back(earned); });
  EXPECT_EQ(later, std::vector<bool>{false});
  Run(3.0);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(later, std::vector<bool>{false});
  EXPECT_EQ(secondSdk.ShownCount(AdKind::Rewarded), 1u);
}

TEST_F(AdsTest, SecondNetworkVideoThatFailsToShowAnswersFalse) {
  firstSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Never));
  // The second network is the last one asked, so its failure has nowhere to go and becomes false,
  // while the same failure on the first network is passed on.
  secondSdk.SetPolicy(AdKind::Rewarded, Policy(AdFill::Always, RewardedOutcome::FailedToShow));
  Run(1.5);
  AdPlacements::ShowRewardBasedVideo(Record());
  Run(1.0);
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST(AdFallback, InterstitialComesFromWhicheverNetworkHasOne) {
  struct Case {
    const char* name;
    AdFill firstFill;
    std::size_t firstShows, secondShows, firstLoads;
  };
  // The first network makes two loads in both cases, for different reasons: with an ad, the close
  // requests the next one; without one, the start-up load failed and the show request asks again.
  const Case cases[] = {
      {"first has one", AdFill::Always, 1, 0, 2},  // the close loads the next one
      {"only second has one", AdFill::Never, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine run;
    auto& sdk1 = run.Get<platform::FirstAdNetworkSdk>();
    auto& sdk2 = run.Get<platform::SecondAdNetworkSdk>();
    sdk1.SetPolicy(Policy(c.firstFill));
    sdk2.SetPolicy(Policy(AdFill::Always));
    platform::GameObject& services = run.CreateGameObject("AdServices");
    FirstAdNetworkController& controller = services.AddComponent<FirstAdNetworkController>();
    services.AddComponent<SecondAdNetworkManager>();
    for (int i = 0; i < 90; ++i) {
      run.Tick(kFrame);
    }
    AdPlacements::ShowInterstitial();
    // Ten frames are enough for an ad with no open time to close. The following load is journalled
    // when it is requested, so its one second need not pass.
    for (int i = 0; i < 10; ++i) {
      run.Tick(kFrame);
    }
    EXPECT_EQ(sdk1.ShownCount(AdKind::Interstitial), c.firstShows);
    EXPECT_EQ(sdk2.ShownCount(AdKind::Interstitial), c.secondShows);
    EXPECT_EQ(controller.Journal().Count(Kind::Load, "interstitial"), c.firstLoads);
  }
}

TEST_F(AdsTest, NothingLoadedShowsNoInterstitial) {
  firstSdk.SetPolicy(Policy(AdFill::Never));
  secondSdk.SetPolicy(Policy(AdFill::Never));
  Run(1.5);
  AdPlacements::ShowInterstitial();
  // Gives a show that was merely delayed the time to appear before the counts are read.
  Run(1.0);
  EXPECT_EQ(firstSdk.ShownCount(AdKind::Interstitial), 0u);
  EXPECT_EQ(secondSdk.ShownCount(AdKind::Interstitial), 0u);
}

TEST_F(AdsTest, SecondNetworkInterstitialCallbackStaysForEveryClose) {
  Run(1.5);
  int closes = 0;
  // The callback is handed over once, here. The second show below goes straight to the SDK without
  // one, and the same callback still runs when that ad closes.
  second->ShowInterstitial([&closes] { ++closes; });
  Run(1.5);  // closed, and the next one loaded
  ASSERT_TRUE(second->IsInterstitialReady());
  EXPECT_EQ(closes, 1);
  secondSdk.ShowInterstitial();
  Run(0.5);
  EXPECT_EQ(closes, 2);
}

TEST_F(AdsTest, PauseStateReachesTheSecondNetwork) {
  // The manager has to have started before the pause. After that the state reaches the SDK within
  // SetPaused, as no frame runs before the checks.
  engine.Tick(kFrame);
  engine.GetApplication().SetPaused(true);
  EXPECT_TRUE(secondSdk.IsApplicationPaused());
  engine.GetApplication().SetPaused(false);
  EXPECT_FALSE(secondSdk.IsApplicationPaused());
}

// A rewarded request has a caller waiting for its answer, so it gets false even with no controller
// present, and gets it without a tick.
TEST(AdPlacementsWithoutControllers, RewardedRequestAnswersFalseAndTheRestDoNothing) {
  platform::Engine engine;
  std::vector<bool> answers;
  AdPlacements::ShowRewardBasedVideo([&answers](bool earned) { answers.push_back(earned); });
  AdPlacements::ShowInterstitial();
  AdPlacements::ShowLoadingBanners();
  AdPlacements::HideBanners();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(AdPlacements::IsRewardVideoReady());
}

}  // namespace
