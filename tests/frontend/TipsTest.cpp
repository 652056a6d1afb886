/*
 * Tests the toast message: how it finds its parts, how long it stays and which clock it counts on.
 * The fixture builds the object tree and enables it, then tests call ShowTips() and run fixed
 * frames, looking about 0.05 s before and after the expected end. The time scale at the moment of
 * showing picks the clock: a toast shown while paused counts real seconds, any other counts game
 * time and waits through a later pause.
 */
#include "frontend/Tips.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A toast as a scene builds it: the component over its background and text.
class TipsTest : public ::testing::Test {
 public:
  TipsTest() {
    platform::GameObject& object = engine.CreateGameObject("Tips");
    // Inactive while the children are made, so the component finds its background and text when it
    // is enabled.
    object.SetActive(false);
    platform::GameObject& bg = engine.CreateGameObject("BG", &object);
    engine.CreateGameObject("Text_Content", &bg).AddComponent<platform::Text>();
    tips = &object.AddComponent<Tips>();
    object.SetActive(true);
  }

  // Runs the frames of that many real seconds.
  void Run(double seconds) {
    // Rounded, not cut: kFrame as a float is slightly over a sixtieth, so 1.95 s gives 116.99999
    // and must become 117 frames.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }

  platform::Engine engine;
  Tips* tips = nullptr;
};

TEST_F(TipsTest, FindsItsPartsAndStartsHidden) {
  EXPECT_EQ(Tips::instance.Get(), tips);
  ASSERT_TRUE(tips->bg);
  ASSERT_TRUE(tips->stringContent);
  EXPECT_FALSE(tips->IsShowing());
  tips->ShowTips("Not Enough Energy!", 3.0f);
  EXPECT_TRUE(tips->IsShowing());
  EXPECT_EQ(tips->Content(), "Not Enough Energy!");
  tips->gameObject().SetActive(false);
  tips->gameObject().SetActive(true);
  EXPECT_FALSE(tips->IsShowing()) << "hidden whenever enabled";
}

TEST_F(TipsTest, AToastGoesAfterItsTime) {
  tips->ShowTips("Not Enough Money/Gold", 2.0f);
  Run(1.95);
  EXPECT_TRUE(tips->IsShowing());
  Run(0.1);
  EXPECT_FALSE(tips->IsShowing());
}

TEST_F(TipsTest, EachMessageKeepsItsOwnTimeWhateverShowedBefore) {
  struct Case {
    float first;
    double gap;  // seconds between the two messages
    float second;
    float scale;  // time scale while the second shows
  };
  const Case cases[] = {
      {3.0f, 1.0f, 3.0f, 1.0f},  // the earlier timer runs out 2 s into the second message
      {1.1f, 0.5f, 3.0f, 1.0f},  // a short message followed by a long one
      {5.0f, 0.5f, 1.0f, 1.0f},  // a long message replaced by a short one
      {1.0f, 0.5f, 2.0f, 0.0f},  // the second shown while paused counts real seconds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " s, then " << c.second << " s after " << c.gap
                                    << " s at scale " << c.scale);
    // Set back for every case, so the first message always starts on game time.
    engine.SetTimeScale(1.0f);
    tips->ShowTips("first", c.first);
    Run(c.gap);
    engine.SetTimeScale(c.scale);
    tips->ShowTips("second", c.second);
    Run(c.second - 0.05);
    EXPECT_TRUE(tips->IsShowing());
    EXPECT_EQ(tips->Content(), "second");
    Run(0.1);
    EXPECT_FALSE(tips->IsShowing());
    // Runs the first message's full time again, so a timer left from it would have fired.
    Run(c.first);
    EXPECT_FALSE(tips->IsShowing()) << "no timer left over";
  }
}

TEST_F(TipsTest, AToastShownWhilePausedGoesAfterItsTimeInRealSeconds) {
  engine.SetTimeScale(0.0f);
  tips->ShowTips("paused", 1.0f);
  Run(0.95);
  EXPECT_TRUE(tips->IsShowing());
  Run(0.1);
  EXPECT_FALSE(tips->IsShowing());
}

TEST_F(TipsTest, AToastPausedAfterItShowedWaitsForTheGameToResume) {
  tips->ShowTips("running", 1.0f);
  Run(0.5);
  engine.SetTimeScale(0.0f);
  Run(5.0);
  EXPECT_TRUE(tips->IsShowing()) << "game time stopped";
  engine.SetTimeScale(1.0f);
  // 0.5 s before the pause and 0.45 s after make 0.95 s of game time; the next 0.1 s passes the
  // limit.
  Run(0.45);
  EXPECT_TRUE(tips->IsShowing());
  Run(0.1);
  EXPECT_FALSE(tips->IsShowing());
}

TEST_F(TipsTest, ANegativeOrNotANumberTimeHidesOnTheNextFrame) {
  // Not-a-number fails every ordinary comparison, so a plain "time is up" test could wait for
  // ever.
  for (float time : {-1.0f, std::nanf("")}) {
    for (float scale : {1.0f, 0.0f}) {
      engine.SetTimeScale(scale);
      tips->ShowTips("gone", time);
      Run(2 * kFrame);
      EXPECT_FALSE(tips->IsShowing()) << time << " at scale " << scale;
    }
  }
}

TEST_F(TipsTest, TheToastCreatedLastIsTheInstanceAndStopsItsTimersWhenDestroyed) {
  tips->ShowTips("first", 1.0f);
  platform::GameObject& other = engine.CreateGameObject("OtherTips");
  Tips& second = other.AddComponent<Tips>();
  EXPECT_EQ(Tips::instance.Get(), &second);
  engine.Destroy(tips->gameObject());
  // The first toast was destroyed halfway through its message, and the second never showed one, so
  // no routine may remain.
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
  engine.Destroy(other);
  EXPECT_FALSE(Tips::instance);
}

}  // namespace
