/*
 * Drives the remote configuration manager through its start-up against a service whose answers the
 * test chooses. The service's policy is set first, then the manager is created, and engine ticks
 * carry it from checking dependencies to fetching and on to an end state. The tests then read the
 * state, the two promotion values and the stored flag that marks the defaults as handed over.
 */
#include "services/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/standins/RemoteConfig.h"

namespace {

using State = RemoteConfigManager::State;

// A run of the game whose remote configuration brings the two promotion values.
struct GameRun {
  GameRun() {
    platform::RemoteConfigPolicy policy;
    policy.values = std::map<std::string, std::string>{
        {"cross_promotion_config_high", "high text"}, {"cross_promotion_config_more", "more text"}};
    remote.SetPolicy(policy);
  }

  // Returns before any tick, so the manager is still in NotStarted and a test can watch its first
  // frame.
  RemoteConfigManager& Start() {
    return engine.CreateGameObject("RemoteConfigManager").AddComponent<RemoteConfigManager>();
  }
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(1.0f / 60.0f);
    }
  }

  // Has to stay above remote, which is a reference taken from this engine while the members are
  // initialised in order.
  platform::Engine engine;
  platform::RemoteConfig& remote = engine.Get<platform::RemoteConfig>();
};

// Inherits GameRun so that a test body reaches engine, remote and Start directly, with a new
// engine for each test.
class RemoteConfigManagerTest : public ::testing::Test, public GameRun {};

TEST(RemoteConfigOutcomeTest, EachOutcomeEndsTheStartUpInItsOwnState) {
  struct Case {
    const char* name;
    platform::DependencyStatus dependencies;
    platform::FetchOutcome fetch;
    bool cancel;
    State state;
    bool valuesRead;
  };
  const Case cases[] = {
      {"fetched", platform::DependencyStatus::Available, platform::FetchOutcome::Succeed, false,
       State::Fetched, true},
      {"dependencies unavailable", platform::DependencyStatus::Unavailable,
       platform::FetchOutcome::Succeed, false, State::Unavailable, false},
      {"fetch failed", platform::DependencyStatus::Available, platform::FetchOutcome::Fail, false,
       State::Failed, false},
      {"fetch cancelled", platform::DependencyStatus::Available, platform::FetchOutcome::Hang, true,
       State::Cancelled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run per case, so no stored flag or earlier fetch carries over from the case before.
    GameRun run;
    run.remote.Policy().dependencyStatus = c.dependencies;
    run.remote.Policy().fetchOutcome = c.fetch;
    RemoteConfigManager& manager = run.Start();
    run.RunFrames(10);
    // A hanging fetch gives no answer by itself, so the manager still waits after 10 frames. The
    // cancel ends that one fetch, and two more frames let the manager notice.
    if (c.cancel) {
      EXPECT_EQ(manager.GetState(), State::Fetching);
      EXPECT_EQ(run.remote.CancelFetches(), 1u);
      run.RunFrames(2);
    }
    EXPECT_EQ(manager.GetState(), c.state);
    EXPECT_EQ(manager.CrossPromotionConfigHigh(), c.valuesRead ? "high text" : "");
    EXPECT_EQ(manager.CrossPromotionConfigMore(), c.valuesRead ? "more text" : "");
    // The flag depends on the dependencies and not on the fetch: it is stored even when the fetch
    // fails or is cancelled.
    EXPECT_EQ(run.engine.GetStore().HasKey("HasDefaultRemoteConfig"),
              c.dependencies == platform::DependencyStatus::Available);
  }
}

TEST_F(RemoteConfigManagerTest, ValuesReachTheGameOnlyInTheFrameTheFetchEnds) {
  RemoteConfigManager& manager = Start();
  // Instance is already set when the component has been added, before the first tick.
  EXPECT_EQ(RemoteConfigManager::Instance.Get(), &manager);
  EXPECT_EQ(manager.GetState(), State::NotStarted);
  engine.Tick(1.0f / 60.0f);
  EXPECT_EQ(manager.GetState(), State::CheckingDependencies);
  // Starts at 1 for the tick above. The limit of 20 ends the loop if the fetch doesn't finish.
  int frames = 1;
  while (manager.GetState() != State::Fetched && frames < 20) {
    EXPECT_EQ(manager.CrossPromotionConfigHigh(), "");
    engine.Tick(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(manager.GetState(), State::Fetched);
  EXPECT_GT(frames, 2);
  EXPECT_EQ(manager.CrossPromotionConfigHigh(), "high text");
  // The fetched values were made the active ones.
  EXPECT_EQ(remote.GetValue("cross_promotion_config_more").Source(), platform::ValueSource::Remote);
}

TEST_F(RemoteConfigManagerTest, EmptyDefaultsAreHandedOverOnlyOnTheFirstRun) {
  remote.Policy().fetchOutcome = platform::FetchOutcome::Fail;
  // Puts a default in place so that its loss can be seen: after the first run "kept" has the
  // source Static, because the manager's empty defaults replaced it.
  remote.SetDefaults({{"kept", "1"}});
  Start();
  RunFrames(10);
  EXPECT_EQ(engine.GetStore().GetInt("HasDefaultRemoteConfig"), 1);
  EXPECT_EQ(remote.GetValue("kept").Source(), platform::ValueSource::Static);

  // A later run on the same device: the flag is there, the service keeps its defaults.
  remote.SetDefaults({{"kept", "1"}});
  // A second manager on the same engine finds the flag in the same store, so the default set just
  // above survives.
  Start();
  RunFrames(10);
  EXPECT_EQ(remote.GetValue("kept").Source(), platform::ValueSource::Default);
}

TEST_F(RemoteConfigManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
  RemoteConfigManager& manager = Start();
  engine.Tick(1.0f / 60.0f);
  // Destroyed while the dependency check is still open. The 10 frames below give its answer time
  // to arrive, and neither the flag nor a fetch may come of it.
  engine.Destroy(manager.gameObject());
  EXPECT_FALSE(RemoteConfigManager::Instance);
  RunFrames(10);
  EXPECT_FALSE(engine.GetStore().HasKey("HasDefaultRemoteConfig"));
  EXPECT_EQ(remote.PendingFetches(), 0u);
  EXPECT_EQ(remote.SuccessfulFetches(), 0);
}

TEST(RemoteConfigStateTest, EveryStateHasAName) {
  EXPECT_EQ(RemoteConfigStateName(State::NotStarted), "not-started");
  EXPECT_EQ(RemoteConfigStateName(State::CheckingDependencies), "checking-dependencies");
  EXPECT_EQ(RemoteConfigStateName(State::Unavailable), "unavailable");
  EXPECT_EQ(RemoteConfigStateName(State::Fetching), "fetching");
  EXPECT_EQ(RemoteConfigStateName(State::Fetched), "fetched");
  EXPECT_EQ(RemoteConfigStateName(State::Cancelled), "cancelled");
  EXPECT_EQ(RemoteConfigStateName(State::Failed), "failed");
}

}  // namespace
