/*
 * Checks coroutines that a component starts and the engine resumes from Tick: when the different
 * waits end, and what ends a routine early. The host's routines push marks such as next@2, the
 * step and the frame number it ran in, so a test can compare timing as plain text. Stopping,
 * deactivating and destroying are also checked against the engine's count of running routines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

using Lines = std::vector<std::string>;

// Each routine records the frame and kind of every step it takes.
class RoutineHost : public Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;

  std::string Mark(const char* what) {
    return std::string(what) + "@" + std::to_string(GetEngine().GetTime().frameCount);
  }
  Routine Seconds(double s) {
    co_await WaitForSeconds(s);
    steps.push_back(Mark("game"));
  }
  Routine Realtime(double s) {
    co_await WaitForSecondsRealtime(s);
    steps.push_back(Mark("real"));
  }
  Routine Frames() {
    steps.push_back(Mark("begin"));
    co_await NextFrame{};
    steps.push_back(Mark("next"));
    co_await EndOfFrame{};
    steps.push_back(Mark("end"));
  }
  Routine Until() {
    // The lambda reads flag through this at each check, so a test can set it from outside between
    // frames.
    co_await WaitUntil{[this] { return flag; }};
    steps.push_back(Mark("until"));
  }
  Routine Inner() {
    steps.push_back(Mark("inner"));
    co_await NextFrame{};
    steps.push_back(Mark("inner-done"));
  }
  Routine Outer() {
    co_await Inner();
    steps.push_back(Mark("outer-done"));
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      steps.push_back(Mark("tick"));
    }
  }
  Routine StopsItself() {
    co_await NextFrame{};
    // A coroutine cannot be destroyed while it is running, so the stop lets this step go on to its
    // next co_await. The routine ends there and the last mark is not reached.
    StopAllRoutines();
    steps.push_back(Mark("after-stop"));
    co_await NextFrame{};
    steps.push_back(Mark("never"));
  }
};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  // Members initialise in declaration order: engine must stand before object, and object before
  // host.
  GameObject* object = &engine.CreateGameObject("Host");
  RoutineHost* host = &object->AddComponent<RoutineHost>();
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) {
      engine.Tick(dt);
    }
  }
};
}  // namespace

TEST_F(RoutineFixture, GameTimeWaitStopsAtTimeScaleZero) {
  engine.Tick(0.1f);
  host->StartRoutine(host->Seconds(0.25));
  engine.SetTimeScale(0.0f);
  Frames(10);
  EXPECT_TRUE(host->steps.empty());
  engine.SetTimeScale(1.0f);
  // Frame 1 passed before the start, and frames 2 to 11 at scale zero add nothing. Frames 12 to 14
  // add 0.1 each, and 0.3 is the first sum past 0.25.
  Frames(3);
  EXPECT_EQ(host->steps, (Lines{"game@14"}));
}

TEST_F(RoutineFixture, RealTimeWaitGoesOnAtTimeScaleZero) {
  engine.Tick(0.1f);
  engine.SetTimeScale(0.0f);
  host->StartRoutine(host->Realtime(0.25));
  Frames(3);
  EXPECT_EQ(host->steps, (Lines{"real@4"}));
}

TEST_F(RoutineFixture, FrameWaitsResumeAtTheirPhase) {
  engine.Tick(0.1f);
  host->StartRoutine(host->Frames());
  EXPECT_EQ(host->steps, (Lines{"begin@1"})) << "a routine runs at once to its first wait";
  Frames(1);
  EXPECT_EQ(host->steps, (Lines{"begin@1", "next@2", "end@2"}));
}

TEST_F(RoutineFixture, WaitUntilChecksEveryFrame) {
  host->StartRoutine(host->Until());
  Frames(3);
  EXPECT_TRUE(host->steps.empty());
  host->flag = true;
  Frames(1);
  EXPECT_EQ(host->steps, (Lines{"until@4"}));
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndFirst) {
  engine.Tick(0.1f);
  host->StartRoutine(host->Outer());
  Frames(1);
  // Starting Outer runs straight on into Inner. On frame 2 the end of Inner resumes Outer in the
  // same frame.
  EXPECT_EQ(host->steps, (Lines{"inner@1", "inner-done@2", "outer-done@2"}));
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutineFixture, StoppedDeactivatedAndDestroyedRoutinesEnd) {
  RoutineHandle h = host->StartRoutine(host->Forever());
  Frames(2);
  host->StopRoutine(h);
  Frames(2);
  EXPECT_EQ(host->steps.size(), 2u);

  host->StartRoutine(host->Forever());
  object->SetActive(false);
  // Switching the object on again does not bring the ended routine back, so the size stays at 2.
  object->SetActive(true);
  Frames(2);
  EXPECT_EQ(host->steps.size(), 2u) << "deactivation ends routines";

  object->SetActive(false);
  EXPECT_FALSE(host->StartRoutine(host->Forever())) << "an inactive object refuses to start one";
  object->SetActive(true);
  host->StartRoutine(host->Forever());
  engine.Destroy(*object);
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutineFixture, RoutineThatStopsItselfFinishesItsStep) {
  host->StartRoutine(host->StopsItself());
  Frames(3);
  EXPECT_EQ(host->steps, (Lines{"after-stop@1"}));
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutineFixture, DelayedCallRunsOnceAfterItsTime) {
  int calls = 0;
  host->DelayTimeCallBack(0.5f, [&calls] { ++calls; });
  Frames(4);
  EXPECT_EQ(calls, 0);
  // Four frames make 0.4 seconds and two more make 0.6, clear of any rounding around 0.5.
  Frames(2);
  EXPECT_EQ(calls, 1);
  Frames(10);
  EXPECT_EQ(calls, 1);
}

// Each component's routines end with it alone, however the routines of many interleave.
TEST_F(RoutineFixture, RoutinesOfManyComponentsEndWithTheirOwnersOnly) {
  std::vector<RoutineHost*> hosts{host};
  std::vector<GameObject*> objects{object};
  for (int i = 1; i < 5; ++i) {
    objects.push_back(&engine.CreateGameObject("Host" + std::to_string(i)));
    hosts.push_back(&objects.back()->AddComponent<RoutineHost>());
  }
  std::vector<RoutineHandle> first;
  for (int round = 0; round < 2; ++round) {
    for (RoutineHost* h : hosts) {
      // Two rounds over five hosts put the handles of hosts[i] at first[i] and first[i + 5].
      first.push_back(h->StartRoutine(h->Forever()));
    }
  }
  EXPECT_EQ(engine.GetRoutines().Count(), 10u);

  hosts[2]->StopRoutine(first[2]);
  engine.Destroy(*objects[1]);
  engine.Destroy(*hosts[3]);
  objects[4]->SetActive(false);
  // Of ten routines, the stop takes one, and the two destructions and the deactivation take two
  // each: 10 - 1 - 6 = 3. Two of these are on hosts[0] and one, first[7], on hosts[2].
  EXPECT_EQ(engine.GetRoutines().Count(), 3u);
  EXPECT_FALSE(engine.GetRoutines().IsRunning(first[2]));
  EXPECT_TRUE(engine.GetRoutines().IsRunning(first[7]));
  Frames(2);
  EXPECT_EQ(hosts[0]->steps.size(), 4u);
  EXPECT_EQ(hosts[2]->steps.size(), 2u);
  EXPECT_TRUE(hosts[4]->steps.empty());

  engine.Destroy(*objects[0]);
  engine.Destroy(*objects[2]);
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

namespace {
// Starts a routine of its host when it is destroyed, as a routine's local may.
struct Restarter {
  RoutineHost* host;
  // Forever holds no Restarter, so stopping it starts nothing more and the chain ends.
  ~Restarter() { host->StartRoutine(host->Forever()); }
};

Routine HoldsARestarter(RoutineHost* host) {
  // Lives in the coroutine's frame, so ending the routine at its wait runs the destructor.
  // StartRoutine has already run this line by then.
  Restarter restarter{host};
  for (;;) {
    co_await NextFrame{};
  }
}
}  // namespace

TEST_F(RoutineFixture, StopAllEndsRoutinesStartedWhileItRuns) {
  host->StartRoutine(HoldsARestarter(host));
  host->StopAllRoutines();
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
  Frames(2);
  EXPECT_TRUE(host->steps.empty());
}
