#include <gtest/gtest.h>

#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/standins/RemoteConfig.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
namespace fs = std::filesystem;

// An engine whose data folder is a fresh folder of its own.
struct RemoteConfigFixture : ::testing::Test {
  testsupport::TestFolder temp{"remote-config"};
  const fs::path& folder = temp.path();
  Engine engine{Config(folder)};
  RemoteConfig& config = engine.Get<RemoteConfig>();
  // Empty until the callback of the latest Fetch has run, which lets the tests tell "no answer
  // yet" from a failed answer.
  std::optional<RemoteConfigTask> result;

  static EngineConfig Config(const fs::path& folder) {
    EngineConfig c;
    c.dataFolder = folder;
    return c;
  }

  void WriteFile(const std::string& text) {
    std::ofstream(folder / RemoteConfig::kFileName, std::ios::binary) << text;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.Tick(kFrame);
    }
  }
  void Fetch(double expiration = 0.0) {
    // Clears the previous answer first, or an old result could pass for the new one.
    result.reset();
    config.Fetch(expiration, [this](const RemoteConfigTask& task) { result = task; });
  }
  // Fetches, waits for the result and activates what came.
  RemoteConfigTask FetchNow(double expiration = 0.0) {
    Fetch(expiration);
    // Ticks exactly as many frames as the policy delays a fetch. With a delay of zero or a hanging
    // fetch no answer would have come by then, so those tests call Fetch and count frames
    // themselves.
    Frames(config.Policy().fetchDelayFrames);
    EXPECT_TRUE(result.has_value());
    config.ActivateFetched();
    // Returns a faulted task if nothing arrived, so a caller's checks fail in the ordinary way
    // instead of reading an empty optional.
    return result.value_or(RemoteConfigTask{TaskStatus::Faulted, "no result"});
  }
};

}  // namespace

TEST_F(RemoteConfigFixture, DependencyCheckAnswersSomeFramesLater) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Unavailable}) {
    config.Policy().dependencyStatus = status;
    config.Policy().dependencyDelayFrames = 3;
    std::optional<DependencyStatus> answer;
    config.CheckAndFixDependencies([&](DependencyStatus s) { answer = s; });
    // With a delay of 3 the answer must be missing after two frames and present after the third.
    Frames(2);
    EXPECT_FALSE(answer.has_value());
    Frames(1);
    EXPECT_EQ(answer, status);
  }
}

TEST_F(RemoteConfigFixture, ADelayOfZeroFramesStillAnswersOnTheNextFrame) {
  // Zero is treated like one frame: the callback never runs inside Fetch itself.
  config.Policy().fetchDelayFrames = 0;
  Fetch();
  EXPECT_FALSE(result.has_value());
  Frames(1);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->IsCompleted());
}

TEST_F(RemoteConfigFixture, FetchedValuesWaitForActivationThenOverrideDefaults) {
  WriteFile(R"({"cross_promotion_config_high": "remote high", "only_remote": "r"})");
  config.SetDefaults({{"cross_promotion_config_high", "default high"}, {"only_default", "d"}});
  Fetch();
  Frames(2);
  EXPECT_FALSE(result.has_value());
  Frames(1);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->IsCompleted());

  // The fetch has succeeded, but the default is still what callers read. Activation switches the
  // value and its source together, and a second activation returns false because nothing is
  // waiting.
  EXPECT_EQ(config.GetValue("cross_promotion_config_high").StringValue(), "default high");
  EXPECT_EQ(config.GetValue("cross_promotion_config_high").Source(), ValueSource::Default);
  EXPECT_TRUE(config.ActivateFetched());
  EXPECT_FALSE(config.ActivateFetched());  // nothing new
  EXPECT_EQ(config.GetValue("cross_promotion_config_high").StringValue(), "remote high");
  EXPECT_EQ(config.GetValue("cross_promotion_config_high").Source(), ValueSource::Remote);
  EXPECT_EQ(config.GetValue("only_default").StringValue(), "d");
  // An unknown key is no error. It reads as empty text, and its Static source is what sets it
  // apart from a value that is really empty.
  EXPECT_EQ(config.GetValue("missing").StringValue(), "");
  EXPECT_EQ(config.GetValue("missing").Source(), ValueSource::Static);
  EXPECT_EQ(config.Keys(), (std::vector<std::string>{"cross_promotion_config_high", "only_default",
                                                     "only_remote"}));
}

TEST_F(RemoteConfigFixture, NoFileMeansASuccessfulFetchWithNoValues) {
  EXPECT_TRUE(FetchNow().IsCompleted());
  EXPECT_TRUE(config.Keys().empty());
}

TEST_F(RemoteConfigFixture, FileValuesOfOtherTypesReadAsText) {
  // Numbers and booleans become their JSON text, and objects and arrays are written out again
  // without spaces, so the result need not match the file byte for byte.
  WriteFile(R"({"n": 12, "f": 0.5, "b": true, "o": {"AdContent": []}, "a": [1, "x"]})");
  ASSERT_TRUE(FetchNow().IsCompleted());
  EXPECT_EQ(config.GetValue("n").StringValue(), "12");
  EXPECT_EQ(config.GetValue("f").StringValue(), "0.5");
  EXPECT_EQ(config.GetValue("b").StringValue(), "true");
  EXPECT_EQ(config.GetValue("o").StringValue(), R"({"AdContent":[]})");
  EXPECT_EQ(config.GetValue("a").StringValue(), R"([1,"x"])");
}

TEST_F(RemoteConfigFixture, ABadFileFailsTheFetchAndKeepsWhatWasActive) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"not JSON", "{\"k\": "},
      {"not an object", R"(["k", "v"])"},
      {"a bare text", R"("k")"},
      {"a null value", R"({"k": null})"},
      {"a key starting with a digit", R"({"1k": "v"})"},
      {"a key with a dot", R"({"a.b": "v"})"},
      {"an empty key", R"({"": "v"})"},
      {"a key too long", "{\"" + std::string(RemoteConfig::kMaxKeyLength + 1, 'k') + "\": \"v\"}"},
      {"too large", "{\"k\": \"" + std::string(RemoteConfig::kMaxFileBytes, 'v') + "\"}"},
  };
  // Gives the service a good value to lose. FetchNow also activates after each bad file, so the
  // last check in the loop proves that a failed fetch leaves nothing half-read to be activated.
  WriteFile(R"({"k": "good"})");
  ASSERT_TRUE(FetchNow().IsCompleted());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.GetLog().Clear();
    WriteFile(c.text);
    const RemoteConfigTask task = FetchNow();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_NE(task.error.find(RemoteConfig::kFileName), std::string::npos) << task.error;
    EXPECT_TRUE(engine.GetLog().Contains(task.error));
    EXPECT_EQ(config.GetValue("k").StringValue(), "good");
  }
}

TEST_F(RemoteConfigFixture, AFolderInPlaceOfTheFileFailsTheFetch) {
  // A missing file counts as a fetch without values, but something at that path that cannot be
  // read as a file is a fault.
  fs::create_directories(folder / RemoteConfig::kFileName);
  EXPECT_TRUE(FetchNow().IsFaulted());
}

TEST_F(RemoteConfigFixture, PolicyValuesReplaceTheFile) {
  WriteFile(R"({"k": "file"})");
  config.Policy().values = std::map<std::string, std::string>{{"k", "policy"}};
  ASSERT_TRUE(FetchNow().IsCompleted());
  EXPECT_EQ(config.GetValue("k").StringValue(), "policy");
}

TEST_F(RemoteConfigFixture, AFailingFetchBringsNothing) {
  config.Policy().fetchOutcome = FetchOutcome::Fail;
  config.Policy().values = std::map<std::string, std::string>{{"k", "v"}};
  const RemoteConfigTask task = FetchNow();
  EXPECT_TRUE(task.IsFaulted());
  // FetchNow has already tried to activate. This call confirms that the failure left nothing
  // waiting, even though the policy does hold values.
  EXPECT_FALSE(config.ActivateFetched());
  EXPECT_EQ(config.GetValue("k").Source(), ValueSource::Static);
  EXPECT_EQ(config.SuccessfulFetches(), 0);
}

TEST_F(RemoteConfigFixture, AHangingFetchEndsOnlyWhenCancelled) {
  config.Policy().fetchOutcome = FetchOutcome::Hang;
  Fetch();
  // Ten seconds of frames, far beyond the normal delay, and the fetch is still pending.
  Frames(600);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(config.PendingFetches(), 1u);
  EXPECT_EQ(config.CancelFetches(), 1u);
  // A fetch counts as cancelled at once, so a second call finds none, although its callback runs
  // only in the next frame.
  EXPECT_EQ(config.CancelFetches(), 0u);
  EXPECT_FALSE(result.has_value());
  Frames(1);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->IsCanceled());
  EXPECT_EQ(config.PendingFetches(), 0u);
}

TEST_F(RemoteConfigFixture, CachedValuesAnswerWithinTheExpiration) {
  WriteFile(R"({"k": "first"})");
  ASSERT_TRUE(FetchNow().IsCompleted());
  WriteFile(R"({"k": "second"})");
  config.Policy().fetchOutcome = FetchOutcome::Fail;  // the cache needs no service
  // The first fetch is recent enough for an expiration of 3600 s, so the answer comes from the
  // cache without asking the failing service or reading the changed file. An expiration of 0
  // always asks again. The cached answer is not counted, which leaves two successful fetches out
  // of three.
  EXPECT_TRUE(FetchNow(3600.0).IsCompleted());
  EXPECT_EQ(config.GetValue("k").StringValue(), "first");

  config.Policy().fetchOutcome = FetchOutcome::Succeed;
  EXPECT_TRUE(FetchNow(0.0).IsCompleted());
  EXPECT_EQ(config.GetValue("k").StringValue(), "second");
  EXPECT_EQ(config.SuccessfulFetches(), 2);
}

TEST_F(RemoteConfigFixture, ACompletionMayStartTheNextFetch) {
  int completions = 0;
  // Refers to itself by name to start the next fetch from within a completion, so the list of
  // pending fetches changes while it is being served. At three frames a fetch, the first ends
  // after frame 3 and the third after frame 9, where the counter stops the chain.
  std::function<void(const RemoteConfigTask&)> again = [&](const RemoteConfigTask&) {
    if (++completions < 3) {
      config.Fetch(0.0, again);
    }
  };
  config.Fetch(0.0, again);
  Frames(3);
  EXPECT_EQ(completions, 1);
  Frames(6);
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(config.PendingFetches(), 0u);
}
