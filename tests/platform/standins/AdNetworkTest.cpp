#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/SecondAdNetworkSdk.h"

using namespace platform;

namespace {

// Seconds per tick. Frames(10) covers 1.0 s and Frames(11) leaves one frame to spare, so changing
// this value upsets the frame counts below.
constexpr float kFrame = 0.1f;
using Lines = std::vector<std::string>;
using First = FirstAdNetworkSdk;
using Second = SecondAdNetworkSdk;

AdPolicy Fill(AdFill fill, float probability = 1.0f) {
  AdPolicy policy;
  policy.fill = fill;
  policy.fillProbability = probability;
  return policy;
}

// Runs a call from its Update, as the game's controllers do.
class Caller : public Component {
 public:
  explicit Caller(std::function<void()> call) : call_(std::move(call)) {}
  void Update() override {
    if (call_) {
      // Emptying call_ before running what it held makes the call happen in one Update only,
      // however many frames follow.
      std::exchange(call_, nullptr)();
    }
  }

 private:
  std::function<void()> call_;
};

// engine comes before first and second because members are built in declaration order and both
// references are taken from it.
struct AdFixture : ::testing::Test {
  Engine engine;
  First& first = engine.Get<First>();
  Second& second = engine.Get<Second>();
  Lines journal;

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.Tick(kFrame);
    }
  }
  Lines Take() { return std::exchange(journal, {}); }
  // Captures the text by value, since the handler runs on a later tick, when the argument is gone.
  auto Note(const std::string& text) {
    return [this, text] { journal.push_back(text); };
  }

  // The caller must hold the returned pointer: once the last one goes, the ad raises nothing more.
  // A failed load is written with its code, as in "failed to load 3".
  std::shared_ptr<First::InterstitialAd> Interstitial() {
    auto ad = first.CreateInterstitial("unit/interstitial");
    ad->onAdLoaded.Subscribe(Note("loaded"));
    ad->onAdFailedToLoad.Subscribe([this](const AdError& e) {
      journal.push_back("failed to load " + std::to_string(e.code));
    });
    ad->onAdOpening.Subscribe(Note("opened"));
    ad->onAdFailedToShow.Subscribe([this](const AdError&) { journal.push_back("failed to show"); });
    ad->onAdClosed.Subscribe(Note("closed"));
    return ad;
  }

  // Failed loads are not subscribed here and leave no line; a test that expects one has to add its
  // own handler.
  std::shared_ptr<First::RewardedAd> Rewarded() {
    auto ad = first.CreateRewardedAd("unit/rewarded");
    ad->onAdLoaded.Subscribe(Note("loaded"));
    ad->onAdOpening.Subscribe(Note("opened"));
    ad->onAdFailedToShow.Subscribe([this](const AdError&) { journal.push_back("failed to show"); });
    ad->onUserEarnedReward.Subscribe([this](const First::Reward&) { journal.push_back("reward"); });
    ad->onAdClosed.Subscribe(Note("closed"));
    return ad;
  }

  // These events sit on the network itself, not on ad objects, so one call per test is enough and
  // a second would write each line twice.
  void WatchSecond() {
    second.onInterstitialAdReady.Subscribe(Note("interstitial ready"));
    second.onInterstitialAdLoadFailed.Subscribe([this](const AdError& e) {
      journal.push_back("interstitial failed " + std::to_string(e.code));
    });
    second.onInterstitialAdOpened.Subscribe(Note("interstitial opened"));
    second.onInterstitialAdShowFailed.Subscribe(
        [this](const AdError&) { journal.push_back("interstitial show failed"); });
    second.onInterstitialAdClosed.Subscribe(Note("interstitial closed"));
    second.onRewardedVideoAvailabilityChanged.Subscribe(
        [this](bool on) { journal.push_back(on ? "available" : "unavailable"); });
    second.onRewardedVideoAdOpened.Subscribe(Note("video opened"));
    second.onRewardedVideoAdRewarded.Subscribe(
        [this](const Second::Placement& p) { journal.push_back("rewarded " + p.placementName); });
    second.onRewardedVideoAdShowFailed.Subscribe(
        [this](const AdError&) { journal.push_back("video show failed"); });
    second.onRewardedVideoAdClosed.Subscribe(Note("video closed"));
    second.onBannerAdLoaded.Subscribe(Note("banner loaded"));
    second.onBannerAdLoadFailed.Subscribe(
        [this](const AdError&) { journal.push_back("banner failed"); });
  }
};

}  // namespace

TEST_F(AdFixture, FillPolicyDecidesEachLoad) {
  struct Case {
    const char* name;
    AdPolicy policy;
    bool loads;
  };
  const Case cases[] = {
      {"always", Fill(AdFill::Always), true},
      {"never", Fill(AdFill::Never), false},
      {"probability 1", Fill(AdFill::Probability, 1.0f), true},
      {"probability 0", Fill(AdFill::Probability, 0.0f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one network, so each replaces the policy before making a new ad. Eleven
    // frames let the default load time pass, and exactly one line must result.
    first.SetPolicy(c.policy);
    auto ad = Interstitial();
    ad->LoadAd({});
    Frames(11);
    EXPECT_EQ(Take(), (Lines{c.loads ? "loaded" : "failed to load 3"}));
    EXPECT_EQ(ad->IsLoaded(), c.loads);
  }
}

// Holds only while each load takes one draw from the engine's generator, in the order of the
// LoadAd calls, with nothing else drawing first. One extra draw would shift the whole pattern
// against the one built separately from the same seed.
TEST(AdNetworkProbability, DrawsFromTheEnginesSeededGenerator) {
  constexpr float kChance = 0.4f;
  constexpr int kLoads = 40;
  const auto fills = [](std::uint64_t seed) {
    EngineConfig config;
    config.seed = seed;
    Engine engine(std::move(config));
    auto& sdk = engine.Get<FirstAdNetworkSdk>();
    sdk.SetPolicy(Fill(AdFill::Probability, kChance));
    std::string pattern;
    std::vector<std::shared_ptr<FirstAdNetworkSdk::RewardedAd>> ads;
    for (int i = 0; i < kLoads; ++i) {
      auto ad = sdk.CreateRewardedAd("unit");
      ad->onAdLoaded.Subscribe([&pattern] { pattern += 'y'; });
      ad->onAdFailedToLoad.Subscribe([&pattern](const AdError&) { pattern += 'n'; });
      ad->LoadAd({});
      // Without this the ad would be released at the end of the loop body, and a dropped ad raises
      // no events, so pattern would stay empty.
      ads.push_back(ad);
    }
    for (int i = 0; i < 20; ++i) {
      engine.Tick(kFrame);
    }
    return pattern;
  };

  Random expected(7);
  std::string want;
  for (int i = 0; i < kLoads; ++i) {
    // The comparison is strict: a draw of 0.39 fills, a draw equal to kChance does not.
    want += expected.value() < kChance ? 'y' : 'n';
  }
  EXPECT_EQ(fills(7), want);
  EXPECT_EQ(fills(7), fills(7));
  EXPECT_NE(fills(7), fills(8));
}

TEST_F(AdFixture, LoadsFinishInRealTimeWhileTheGameIsStopped) {
  AdPolicy policy;
  policy.loadSeconds = 1.0;
  first.SetPolicy(policy);
  // A scale of zero stops game time, yet ticks still feed real time to the load: nothing after 0.9
  // s, then loaded on the tenth frame, at 1.0 s.
  engine.SetTimeScale(0.0f);
  auto ad = Interstitial();
  ad->LoadAd({});
  Frames(9);  // 0.9 s
  EXPECT_TRUE(Take().empty());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"loaded"}));
  EXPECT_EQ(engine.GetTime().time, 0.0);
}

TEST_F(AdFixture, EventsNeverArriveInTheFrameThatCausedThem) {
  AdPolicy instant;
  instant.loadSeconds = 0.0;
  first.SetPolicy(instant);
  auto ad = Interstitial();
  ad->LoadAd({});
  EXPECT_FALSE(ad->IsLoaded());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"loaded"}));
  // A load asked for in Update lands in the next frame's Frame, not this one's.
  engine.CreateGameObject("caller").AddComponent<Caller>([&] { ad->LoadAd({}); });
  Frames(1);
  EXPECT_TRUE(Take().empty());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"loaded"}));
  // Showing from inside a delivered event still waits for the next frame.
  ad->onAdLoaded.Subscribe([&] { ad->Show(); });
  // The journal's handler still runs beside the new one, so loaded is written on this tick while
  // the show it triggers is held over. Opened and closed then share the next frame, as the default
  // open time is over by then.
  ad->LoadAd({});
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"loaded"}));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"opened", "closed"}));
}

TEST_F(AdFixture, InterstitialOpensThenClosesAfterItsOpenTime) {
  AdPolicy policy;
  policy.loadSeconds = 0.0;
  policy.openSeconds = 2.0;
  first.SetPolicy(policy);
  auto ad = Interstitial();
  ad->LoadAd({});
  Frames(1);
  // The open time is counted from this call, not from the opened event: one frame for opened,
  // eighteen silent ones and one more make 20 frames, or 2.0 s.
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"loaded", "opened"}));
  EXPECT_TRUE(ad->IsShowing());
  Frames(18);
  EXPECT_TRUE(Take().empty());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"closed"}));
  ASSERT_EQ(first.Shown().size(), 1u);
  EXPECT_EQ(first.Shown()[0].kind, AdKind::Interstitial);
  EXPECT_EQ(first.Shown()[0].adUnit, "unit/interstitial");
  // One tick had run when Show was called, so the record carries frame 1 although opened arrived a
  // tick later.
  EXPECT_EQ(first.Shown()[0].frame, 1);
  EXPECT_EQ(FormatShowRecord(first.Shown()[0]), "first interstitial unit/interstitial at frame 1");

  // Used up: a second show fails and records nothing.
  ad->Show();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"failed to show"}));
  EXPECT_EQ(first.Shown().size(), 1u);
}

TEST_F(AdFixture, RewardedVideoPlaysOutAsThePolicySays) {
  struct Case {
    RewardedOutcome outcome;
    Lines events;
    std::size_t shown;
  };
  // The reward comes before closed, and closing early drops only that line. A failed show raises
  // neither opened nor closed and adds no record.
  const Case cases[] = {
      {RewardedOutcome::Watched, {"loaded", "opened", "reward", "closed"}, 1},
      {RewardedOutcome::ClosedEarly, {"loaded", "opened", "closed"}, 1},
      {RewardedOutcome::FailedToShow, {"loaded", "failed to show"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RewardedOutcomeName(c.outcome));
    AdPolicy policy;
    policy.loadSeconds = 0.5;
    policy.openSeconds = 1.0;
    policy.rewardedOutcome = c.outcome;
    first.SetPolicy(policy);
    first.ClearShown();
    auto ad = Rewarded();
    ad->LoadAd({});
    Frames(5);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    Frames(20);
    EXPECT_EQ(Take(), c.events);
    EXPECT_EQ(first.ShownCount(AdKind::Rewarded), c.shown);
    EXPECT_FALSE(ad->IsLoaded());
  }
}

TEST_F(AdFixture, RewardedVideoNotLoadedFailsToShow) {
  first.SetPolicy(Fill(AdFill::Never));
  auto ad = Rewarded();
  ad->LoadAd({});
  // Show is called before the load has landed, so it fails. The load's own failure writes nothing,
  // as Rewarded() does not listen for it.
  ad->Show();
  Frames(20);
  EXPECT_EQ(Take(), (Lines{"failed to show"}));
  EXPECT_TRUE(first.Shown().empty());
}

TEST_F(AdFixture, ObjectsLetGoOrDestroyedRaiseNothingMore) {
  auto kept = Interstitial();
  auto dropped = Interstitial();
  auto destroyed = Interstitial();
  kept->LoadAd({});
  dropped->LoadAd({});
  destroyed->LoadAd({});
  // Both ways of ending an ad cancel a load in flight: releasing the last pointer, and calling
  // Destroy on one still held.
  dropped.reset();
  destroyed->Destroy();
  Frames(11);
  EXPECT_EQ(Take(), (Lines{"loaded"}));
  EXPECT_FALSE(destroyed->IsLoaded());
}

TEST_F(AdFixture, AHandlerMayReplaceTheObjectRaisingTheEvent) {
  AdPolicy policy;
  policy.loadSeconds = 0.0;
  first.SetPolicy(policy);
  std::shared_ptr<First::InterstitialAd> current;
  int loads = 0;
  // Assigning to current releases the ad whose closed event is running, so that ad has to survive
  // until its handlers return. The handler calls request by reference, so request must stay in
  // scope while ticks run.
  std::function<void()> request = [&] {
    current = first.CreateInterstitial("unit");
    current->onAdLoaded.Subscribe([&] { ++loads; });
    // Letting go of the closing object from inside its own event, as a controller does.
    current->onAdClosed.Subscribe([&] { request(); });
    current->LoadAd({});
  };
  request();
  Frames(1);
  current->Show();
  // The first frame opens and closes the ad and starts its replacement, whose instant load lands
  // on the second, giving two loads. The third shows that nothing more loads by itself.
  Frames(3);
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(current->IsLoaded());
}

TEST_F(AdFixture, ObjectsKeptPastTheEngineDoNothing) {
  std::shared_ptr<First::BannerView> banner;
  {
    Engine other;
    banner = other.Get<First>().CreateBanner("unit", kAdSizeMediumRectangle, AdPosition::Top);
    // The load is still in flight when the engine is destroyed. Later calls on the banner must
    // return quietly and change nothing.
    banner->LoadAd({});
  }
  banner->LoadAd({});
  banner->Show();
  EXPECT_FALSE(banner->IsShowing());
}

TEST_F(AdFixture, FirstBannerShowsItselfOnLoadUntilHidden) {
  auto banner = first.CreateBanner("unit/banner", kAdSizeMediumRectangle, AdPosition::Top);
  EXPECT_EQ(banner->size(), (AdSize{300, 250}));
  bool hideOnLoad = true;
  banner->onAdLoaded.Subscribe([&] {
    if (hideOnLoad) {
      banner->Hide();
    }
  });
  banner->LoadAd({});
  Frames(11);
  EXPECT_TRUE(banner->IsLoaded());
  EXPECT_FALSE(banner->IsShowing());
  // Hiding from inside the loaded event comes early enough that no showing is recorded.
  EXPECT_TRUE(first.Shown().empty());

  banner->Show();
  banner->Show();  // already up: not a second showing
  EXPECT_TRUE(banner->IsShowing());
  EXPECT_EQ(first.ShownCount(AdKind::Banner), 1u);
  banner->Hide();
  EXPECT_FALSE(banner->IsShowing());

  // The Hide above takes down the current banner only; it does not keep the next load from putting
  // it up.
  hideOnLoad = false;
  banner->LoadAd({});  // a fresh request: unloaded until it lands, then up by itself
  EXPECT_FALSE(banner->IsLoaded());
  Frames(11);
  EXPECT_TRUE(banner->IsShowing());
}

TEST_F(AdFixture, FirstNetworkInitialisesOnALaterFrameAndRefusesEmptyUnits) {
  int completions = 0;
  first.Initialize([&](const First::InitializationStatus&) { ++completions; });
  EXPECT_FALSE(first.IsInitialized());
  Frames(1);
  EXPECT_TRUE(first.IsInitialized());
  EXPECT_EQ(completions, 1);

  // An empty unit still gives an object. The refusal arrives as a failed load on the next tick, so
  // a caller can handle it in the same handler as an unfilled one.
  auto ad = first.CreateInterstitial("");
  ad->onAdFailedToLoad.Subscribe(
      [this](const AdError& e) { journal.push_back("failed " + std::to_string(e.code)); });
  ad->LoadAd({});
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"failed " + std::to_string(AdNetwork::kErrorInvalidRequest)}));
}

TEST_F(AdFixture, SecondNetworkRefusesBadKeysAndUnitsItWasNotStartedFor) {
  WatchSecond();
  // An empty key, one with a space and one of 65 letters are refused. The network stays
  // uninitialised and logs the refusal, and a later call with an accepted key still succeeds.
  EXPECT_FALSE(second.Init("", {Second::AdUnit::Interstitial}));
  EXPECT_FALSE(second.Init("bad key", {Second::AdUnit::Interstitial}));
  EXPECT_FALSE(second.Init(std::string(65, 'a'), {Second::AdUnit::Interstitial}));
  EXPECT_FALSE(second.IsInitialized());
  EXPECT_TRUE(engine.GetLog().Contains("refused application key"));

  second.LoadInterstitial();
  Frames(1);
  EXPECT_EQ(Take(),
            (Lines{"interstitial failed " + std::to_string(AdNetwork::kErrorNotInitialised)}));

  ASSERT_TRUE(second.Init("85460dcd", {Second::AdUnit::Interstitial}));
  second.LoadBanner(kAdSizeSmartBanner, AdPosition::Bottom);
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"banner failed"}));
  EXPECT_FALSE(second.IsRewardedVideoAvailable());
}

TEST_F(AdFixture, SecondInterstitialLoadsOnceAndShows) {
  WatchSecond();
  ASSERT_TRUE(second.Init("85460dcd", {Second::AdUnit::Interstitial}));
  // Nothing is loaded yet, so this fails, and its event comes ahead of ready. The two loads that
  // follow merge into one and give a single ready.
  second.ShowInterstitial();
  second.LoadInterstitial();
  second.LoadInterstitial();  // already loading
  EXPECT_TRUE(second.IsInterstitialLoading());
  Frames(11);
  EXPECT_EQ(Take(), (Lines{"interstitial show failed", "interstitial ready"}));
  second.LoadInterstitial();  // already ready
  second.ShowInterstitial();
  EXPECT_FALSE(second.IsInterstitialReady());
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"interstitial opened", "interstitial closed"}));
  EXPECT_EQ(second.ShownCount(AdKind::Interstitial), 1u);
}

TEST_F(AdFixture, SecondRewardedVideoAnnouncesAvailabilityAndReloads) {
  WatchSecond();
  AdPolicy policy;
  policy.loadSeconds = 1.0;
  policy.openSeconds = 0.5;
  second.SetPolicy(policy);
  // Init alone starts the rewarded load; the test makes no load call for it.
  ASSERT_TRUE(second.Init("85460dcd", {Second::AdUnit::RewardedVideo}));
  Frames(10);
  EXPECT_EQ(Take(), (Lines{"available"}));
  ASSERT_TRUE(second.IsRewardedVideoAvailable());

  second.ShowRewardedVideo();
  EXPECT_FALSE(second.IsRewardedVideoAvailable());
  // This failure is due on the next tick, while the first video's reward and close wait for 0.5 s,
  // which is why it lands between opened and rewarded.
  second.ShowRewardedVideo();  // nothing left to show
  Frames(5);
  EXPECT_EQ(Take(), (Lines{"unavailable", "video opened", "video show failed",
                           "rewarded DefaultRewardedVideo", "video closed"}));
  Frames(10);
  EXPECT_EQ(Take(), (Lines{"available"}));
}

TEST_F(AdFixture, SecondRewardedVideoOutcomes) {
  struct Case {
    RewardedOutcome outcome;
    Lines events;
  };
  // Unavailable comes first even when the show fails, since the video is used up either way.
  const Case cases[] = {
      {RewardedOutcome::ClosedEarly, {"unavailable", "video opened", "video closed"}},
      {RewardedOutcome::FailedToShow, {"unavailable", "video show failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RewardedOutcomeName(c.outcome));
    // A separate engine for each case keeps loads and retries of one from raising events in the
    // next.
    Engine local;
    auto& sdk = local.Get<Second>();
    AdPolicy policy;
    policy.rewardedOutcome = c.outcome;
    sdk.SetPolicy(policy);
    Lines events;
    sdk.onRewardedVideoAvailabilityChanged.Subscribe(
        [&](bool on) { events.push_back(on ? "available" : "unavailable"); });
    sdk.onRewardedVideoAdOpened.Subscribe([&] { events.push_back("video opened"); });
    sdk.onRewardedVideoAdRewarded.Subscribe([&](const auto&) { events.push_back("rewarded"); });
    sdk.onRewardedVideoAdShowFailed.Subscribe(
        [&](const auto&) { events.push_back("video show failed"); });
    sdk.onRewardedVideoAdClosed.Subscribe([&] { events.push_back("video closed"); });
    ASSERT_TRUE(sdk.Init("85460dcd", {Second::AdUnit::RewardedVideo}));
    for (int i = 0; i < 11; ++i) {
      local.Tick(kFrame);
    }
    ASSERT_TRUE(sdk.IsRewardedVideoAvailable());
    events.clear();
    sdk.ShowRewardedVideo();
    local.Tick(kFrame);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(AdFixture, SecondRewardedVideoRetriesAnUnfilledLoadLater) {
  WatchSecond();
  AdPolicy policy = Fill(AdFill::Never);
  policy.loadSeconds = 1.0;
  second.SetPolicy(policy);
  ASSERT_TRUE(second.Init("85460dcd", {Second::AdUnit::RewardedVideo}));
  // The load comes back unfilled at 1.0 s. No line is written, because availability was false
  // before and has not changed.
  Frames(11);
  second.SetPolicy(AdPolicy{});  // fills from now on, but the retry waits its turn
  // A second Init must not bring the retry forward. After 11 + 280 frames, 29.1 s in, there is
  // still no video; by 32.1 s the retry has run and filled under the new policy.
  second.Init("85460dcd", {Second::AdUnit::RewardedVideo});
  Frames(280);
  EXPECT_TRUE(Take().empty());
  Frames(30);
  EXPECT_EQ(Take(), (Lines{"available"}));
}

TEST_F(AdFixture, SecondBannerLoadsShowsItselfAndCanBeReplaced) {
  WatchSecond();
  ASSERT_TRUE(second.Init("85460dcd", {Second::AdUnit::Banner}));
  second.LoadBanner(kAdSizeSmartBanner, AdPosition::Bottom);
  EXPECT_TRUE(second.IsBannerLoading());
  second.DestroyBanner();  // the load in flight is forgotten
  Frames(11);
  EXPECT_TRUE(Take().empty());

  second.LoadBanner(kAdSizeSmartBanner, AdPosition::Bottom);
  Frames(11);
  EXPECT_EQ(Take(), (Lines{"banner loaded"}));
  EXPECT_TRUE(second.IsBannerShowing());
  // The banner put itself up on loading, yet hiding it before another tick leaves no record,
  // whereas DisplayBanner records its showing straight away.
  second.HideBanner();
  EXPECT_FALSE(second.IsBannerShowing());
  EXPECT_TRUE(second.Shown().empty());
  second.DisplayBanner();
  EXPECT_TRUE(second.IsBannerShowing());
  EXPECT_EQ(second.ShownCount(AdKind::Banner), 1u);

  second.SetPolicy(Fill(AdFill::Never));
  // A new load discards the loaded banner at once, so DisplayBanner has nothing to put up until
  // the load lands, and it raises no event of its own.
  second.LoadBanner(kAdSizeSmartBanner, AdPosition::Bottom);
  EXPECT_FALSE(second.IsBannerLoaded());
  second.DisplayBanner();
  EXPECT_FALSE(second.IsBannerShowing());
  Frames(11);
  EXPECT_EQ(Take(), (Lines{"banner failed"}));
}

TEST_F(AdFixture, SecondNetworkKeepsTheApplicationsPauseState) {
  EXPECT_FALSE(second.IsApplicationPaused());
  second.OnApplicationPause(true);
  EXPECT_TRUE(second.IsApplicationPaused());
  second.OnApplicationPause(false);
  EXPECT_FALSE(second.IsApplicationPaused());
}

TEST(AdNetworkText, ParsesConsoleWords) {
  struct Case {
    const char* text;
    bool ok;
    AdFill fill;
    float probability;
  };
  // Rejected text must leave the policy as it was, here Always with 1.0. That covers numbers
  // outside 0 to 1, trailing letters, empty text, and nan, which number parsers commonly accept
  // and which compares false against both bounds.
  const Case cases[] = {
      {"always", true, AdFill::Always, 1.0f},     {"never", true, AdFill::Never, 1.0f},
      {"0.25", true, AdFill::Probability, 0.25f}, {"1", true, AdFill::Probability, 1.0f},
      {"1.5", false, AdFill::Always, 1.0f},       {"-0.1", false, AdFill::Always, 1.0f},
      {"0.5x", false, AdFill::Always, 1.0f},      {"", false, AdFill::Always, 1.0f},
      {"nan", false, AdFill::Always, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdPolicy policy;
    EXPECT_EQ(ParseAdFill(c.text, policy), c.ok);
    EXPECT_EQ(policy.fill, c.fill);
    EXPECT_FLOAT_EQ(policy.fillProbability, c.probability);
  }
  EXPECT_EQ(ParseRewardedOutcome("closed-early"), RewardedOutcome::ClosedEarly);
  EXPECT_EQ(ParseRewardedOutcome("skip"), std::nullopt);
  EXPECT_EQ(ParseAdKind("rewarded"), AdKind::Rewarded);
}

namespace {

// A shown interstitial or video is on the screen until its open time has passed, counting
// down in real time; a banner never is; a zero open time holds it for its own frame only.
TEST_F(AdFixture, TheFullScreenAdOnTheScreenCountsDownToItsClose) {
  AdPolicy policy;
  policy.loadSeconds = 0.0;
  policy.openSeconds = 1.0;
  first.SetPolicy(policy);
  auto ad = Interstitial();
  ad->LoadAd({});
  Frames(1);
  EXPECT_FALSE(first.OpenFullScreenAd());
  ad->Show();
  // The ad counts as open from the Show call itself, before any tick, so the full 1.0 s is left
  // here.
  std::optional<OpenAd> open = first.OpenFullScreenAd();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->network, "first");
  EXPECT_EQ(open->kind, AdKind::Interstitial);
  EXPECT_NEAR(open->secondsLeft, 1.0, 1e-6);
  Frames(4);
  ASSERT_TRUE(first.OpenFullScreenAd());
  // Four frames of 0.1 s leave 0.6 s; the wider tolerance takes up the rounding of 0.1f.
  EXPECT_NEAR(first.OpenFullScreenAd()->secondsLeft, 0.6, 1e-3);
  Frames(7);
  EXPECT_FALSE(first.OpenFullScreenAd());
  EXPECT_FALSE(second.OpenFullScreenAd());

  policy.openSeconds = 0.0;
  first.SetPolicy(policy);
  ad->LoadAd({});
  Frames(1);
  ad->Show();
  EXPECT_TRUE(first.OpenFullScreenAd()) << "its own frame";
  Frames(1);
  EXPECT_FALSE(first.OpenFullScreenAd());
}

}  // namespace
