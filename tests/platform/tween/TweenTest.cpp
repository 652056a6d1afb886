/*
 * Checks the tweening functions by driving a real engine frame by frame and comparing the tweened
 * values with numbers worked out by hand. The fixture owns an engine with one object; a test
 * starts tweens on it, advances time through Run, then reads back the transform, a colour or a
 * captured variable. Nothing moves until the engine ticks, so the frame count times dt decides
 * where a tween stands. Values midway are compared with a tolerance, while most end values are
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tweener.h"

using namespace platform;

namespace {

constexpr float kTolerance = 1e-5f;

// A widget-like component owning a colour, as UI images do.
class Tinted : public Component {
 public:
  Color color{0.2f, 0.4f, 0.6f, 1.0f};
};

struct TweenFixture : ::testing::Test {
  // Declaration order matters: each reference below is initialised from a member above it, so the
  // engine must stay first.
  Engine engine;
  GameObject& object = engine.CreateGameObject("Card");
  Transform& transform = object.transform;
  Tweener& tweener = engine.Get<Tweener>();

  // Frames of dt each; dt stays under the engine's per-frame cap on game time.
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(dt);
    }
  }
  float ScaleX() const { return transform.LocalScale().x; }
};

}  // namespace

TEST(EaseTest, EndsAndMiddleOfEachEase) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // OutQuad at 0.5 gives 1 - 0.5 * 0.5 = 0.75. The last two cases pass t outside 0..1 and expect
  // it to be held to the nearer end.
  const Case cases[] = {
      {Ease::Linear, 0.0f, 0.0f},   {Ease::Linear, 0.5f, 0.5f},   {Ease::Linear, 1.0f, 1.0f},
      {Ease::OutQuad, 0.0f, 0.0f},  {Ease::OutQuad, 0.5f, 0.75f}, {Ease::OutQuad, 1.0f, 1.0f},
      {Ease::OutQuad, -1.0f, 0.0f}, {Ease::OutQuad, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " t " << c.t);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, c.t), c.expected);
  }
}

TEST_F(TweenFixture, AdvancesOnGameTimeAndLandsExactlyOnTheEnd) {
  transform.SetLocalScale(glm::vec3(0.3f));
  DOScale(transform, 0.7f, 1.0f).SetEase(Ease::Linear);
  Run(5);
  // Five frames are half of the 1 s duration: 0.3 + 0.4 * 0.5 = 0.5.
  EXPECT_NEAR(ScaleX(), 0.5f, kTolerance);
  Run(6);  // past the end: no overshoot
  EXPECT_EQ(transform.LocalScale(), glm::vec3(0.7f));
  EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenFixture, DefaultEaseIsOutQuad) {
  DOScale(transform, 2.0f, 1.0f);
  Run(5);
  // Half the time at OutQuad is 0.75 of the way from 1 to 2; a linear default would give 1.5.
  EXPECT_NEAR(ScaleX(), 1.75f, kTolerance);
}

TEST_F(TweenFixture, CompletesOnceEvenWhenAFrameOvershoots) {
  int completed = 0;
  DOLocalMove(transform, {4, 0, 0}, 0.15f).OnComplete([&] { ++completed; });
  // One 0.25 s frame passes the whole 0.15 s tween; the three frames after it would expose a
  // second completion.
  Run(1, 0.25f);
  Run(3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(transform.LocalPosition(), glm::vec3(4, 0, 0));
}

TEST_F(TweenFixture, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
  int completed = 0;
  Tween first =
      DOScale(transform, 3.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Run(2);
  first.Kill();
  Run(10);
  // Two of ten linear frames from 1 to 3 give 1 + 2 * 0.2 = 1.4, and the ten frames after the kill
  // must not change that.
  EXPECT_NEAR(ScaleX(), 1.4f, kTolerance);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(first.IsActive());

  Tween second = DOScale(transform, 5.0f, 1.0f).OnComplete([&] { ++completed; });
  second.Kill(true);
  second.Kill(true);  // already ended: nothing more
  EXPECT_EQ(ScaleX(), 5.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, NewTweenOnSamePropertyReplacesTheRunningOne) {
  int firstCompleted = 0;
  Tween first = DOScale(transform, 3.0f, 1.0f).OnComplete([&] { ++firstCompleted; });
  Tween move = DOLocalMove(transform, {1, 0, 0}, 0.5f);  // another property: left alone
  Run(2);
  Tween second = DOScale(transform, 1.0f, 0.5f);
  // The first tween ends as soon as the second is created, before any frame runs, and its
  // completion callback is never called.
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(move.IsActive());
  Run(10);
  EXPECT_EQ(firstCompleted, 0);
  EXPECT_EQ(ScaleX(), 1.0f);
  EXPECT_EQ(transform.LocalPosition(), glm::vec3(1, 0, 0));
}

TEST_F(TweenFixture, HandleSlotKillsItsPreviousTween) {
  float a = 0.0f;
  TweenHandle slot;
  slot = tweener.To(
      object, [&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f);
  Tween first = slot.Get();
  // Both tweens reach the variable only through lambdas, so it is the assignment to the slot that
  // ends the first one.
  slot = tweener.To(
      object, [&] { return a; }, [&](float v) { a = v; }, -10.0f, 1.0f);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(slot.IsActive());
  Run(12);
  EXPECT_EQ(a, -10.0f);
}

TEST_F(TweenFixture, EndlessYoyoGoesThereAndBack) {
  // The promotion pulse: 1 -> 0.97 and back, 0.5 s each way, linear.
  DOScale(transform, 0.97f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  struct Step {
    int frames;
    float expected;
  };
  // Each 0.1 s frame moves the scale by 0.03 / 5 = 0.006. Frame 5 reaches 0.97, frame 10 is back
  // at 1, and frame 11 is on the way down again.
  const Step steps[] = {{1, 0.994f}, {2, 0.982f}, {2, 0.97f}, {1, 0.976f},
                        {3, 0.994f}, {1, 1.0f},   {1, 0.994f}};
  int at = 0;
  for (const Step& s : steps) {
    Run(s.frames);
    at += s.frames;
    SCOPED_TRACE(testing::Message() << "after frame " << at);
    EXPECT_NEAR(ScaleX(), s.expected, 1e-4f);
  }
  EXPECT_EQ(tweener.ActiveCount(), 1u);
}

TEST_F(TweenFixture, FiniteLoopsEndOnTheRightSide) {
  struct Case {
    LoopType type;
    int loops;
    float final;
  };
  // An even number of yoyo loops ends at the start value and an odd one at the target; a restart
  // ends at the target.
  const Case cases[] = {
      {LoopType::Yoyo, 2, 1.0f}, {LoopType::Yoyo, 3, 2.0f}, {LoopType::Restart, 2, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops);
    // The previous case may have left the scale at 2, and a tween leaves from the current value.
    transform.SetLocalScale(glm::vec3(1.0f));
    int completed = 0;
    DOScale(transform, 2.0f, 0.2f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    Run(1);
    if (c.type == LoopType::Restart) {
      EXPECT_GT(ScaleX(), 1.0f);
    }
    // Three frames are 0.3 s, halfway through the second 0.2 s loop, so a restarted tween is at
    // about 1.75 rather than resting at 2.
    Run(2);  // into the second loop: a restart leaves from the start again
    if (c.type == LoopType::Restart) {
      EXPECT_LT(ScaleX(), 2.0f);
    }
    Run(10);
    EXPECT_EQ(ScaleX(), c.final);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenFixture, RealTimeTweenRunsAtTimeScaleZero) {
  GameObject& other = engine.CreateGameObject("Other");
  engine.SetTimeScale(0.0f);
  // SetUpdate(true) puts this tween on real time; the one below stays on game time, which is
  // stopped.
  DOScale(transform, 2.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  DOScale(other.transform, 2.0f, 0.5f);
  Run(5);
  EXPECT_EQ(ScaleX(), 2.0f);
  EXPECT_EQ(other.transform.LocalScale().x, 1.0f);
}

TEST_F(TweenFixture, DestroyedTargetEndsQuietly) {
  int completed = 0;
  Tinted& tint = object.AddComponent<Tinted>();
  DOFade(tint, tint.color, 0.0f, 0.5f).OnComplete([&] { ++completed; });
  DOScale(transform, 2.0f, 0.5f).OnComplete([&] { ++completed; });
  Run(1);
  // One tween targets the component and the other the transform; destroying their object must end
  // both without completing them.
  engine.Destroy(object);
  Run(10);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenFixture, DelayedTweenLeavesFromTheValueAtItsStart) {
  DOScale(transform, 2.0f, 0.2f).SetEase(Ease::Linear).SetDelay(0.3f);
  Run(2);
  EXPECT_EQ(ScaleX(), 1.0f);
  // Changed while the delay is still running. At 0.4 s the tween is halfway from 0 to 2, which is
  // 1; had it taken its start value at creation, it would be at 1.5.
  transform.SetLocalScale(glm::vec3(0.0f));
  Run(2);  // 0.1 s past the delay
  EXPECT_NEAR(ScaleX(), 1.0f, kTolerance);
  Run(2);
  EXPECT_EQ(ScaleX(), 2.0f);
}

TEST_F(TweenFixture, TweenStartedInACompletionRunsFromTheNextFrame) {
  // The reward card: 0 -> 1.5 in 0.5 s, then -> 1 in 0.1 s.
  transform.SetLocalScale(glm::vec3(0.0f));
  DOScale(transform, 1.5f, 0.5f).SetEase(Ease::Linear).OnComplete([this] {
    DOScale(transform, 1.0f, 0.1f).SetEase(Ease::Linear);
  });
  Run(5);
  // The fifth frame ends the first tween and creates the second, which must not advance within
  // that same frame.
  EXPECT_EQ(ScaleX(), 1.5f);
  EXPECT_EQ(tweener.ActiveCount(), 1u);
  Run(1);
  EXPECT_EQ(ScaleX(), 1.0f);
  EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenFixture, FadeChangesOnlyAlphaAndColourTweensAllChannels) {
  Tinted& tint = object.AddComponent<Tinted>();
  DOFade(tint, tint.color, 0.0f, 1.0f).SetEase(Ease::Linear);
  Run(5);
  EXPECT_NEAR(tint.color.a, 0.5f, kTolerance);
  EXPECT_EQ(tint.color.r, 0.2f);

  Color seen;
  // The setter writes to a separate variable, so the fade still in progress on the component's own
  // colour can't disturb the result.
  DOColor(
      tint, [&] { return tint.color; }, [&](Color c) { seen = c; }, Color{1.0f, 0.0f, 0.0f, 1.0f},
      0.2f);
  Run(3);
  EXPECT_EQ(seen, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(TweenFixture, FailingCallbackIsLoggedAndOtherTweensGoOn) {
  // Throws on the first frame, while the other tween needs two, so the engine has to keep updating
  // tweens after the failure.
  DOScale(transform, 2.0f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
  GameObject& other = engine.CreateGameObject("Other");
  DOScale(other.transform, 3.0f, 0.2f);
  Run(3);
  EXPECT_TRUE(engine.GetLog().Contains("boom"));
  EXPECT_EQ(other.transform.LocalScale().x, 3.0f);
  EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillByTargetLeavesOtherObjectsAlone) {
  GameObject& other = engine.CreateGameObject("Other");
  DOScale(transform, 2.0f, 1.0f);
  DOLocalMoveX(transform, 5.0f, 1.0f);
  Tween kept = DOScale(other.transform, 2.0f, 1.0f);
  EXPECT_EQ(DOKill(transform), 2);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(tweener.ActiveCount(), 1u);
}

TEST(TweenHandleTest, HandleOutlivingItsEngineIsInert) {
  // Declared outside the block so that both handles outlive the engine; the calls after it must
  // then do nothing.
  Tween tween;
  TweenHandle slot;
  {
    Engine engine;
    GameObject& object = engine.CreateGameObject("Crosshair");
    tween = DOScale(object.transform, 2.0f, 1.0f);
    slot = DOLocalMove(object.transform, {1, 1, 1}, 1.0f);
    EXPECT_TRUE(tween.IsActive());
  }
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(slot.IsActive());
  tween.SetEase(Ease::Linear).Kill(true);
  slot.Kill(true);
}
