#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// What code outside the engine layer can reach. Each concept is checked from here, where the
// engine's private bookkeeping must stay out of sight; the Guarded check shows the probes
// themselves are sound.
template <class E>
concept ReachesRunningList = requires(E& e, Component& c) {
  e.RegisterRunning(c);
};
template <class E>
concept ReachesRoots = requires(E& e, GameObject& o) {
  e.AddRoot(o);
};
template <class E>
concept ReachesSceneClearing = requires(E& e) {
  e.DestroySceneObjects();
};
template <class E>
concept ReachesHookLog = requires(E& e, Component& c) {
  e.LogHookError(c, "", "");
};
template <class E>
concept ReachesGuard = requires(E& e, Component& c) {
  e.Guarded(c, "", [] {});
};

static_assert(!ReachesRunningList<Engine>);
static_assert(!ReachesRoots<Engine>);
static_assert(!ReachesSceneClearing<Engine>);
static_assert(!ReachesHookLog<Engine>);
static_assert(ReachesGuard<Engine>);

class Target : public Component {};

struct GuardedFixture : ::testing::Test {
  Engine engine;
  GameObject& object = engine.CreateGameObject("Holder");
  Target& target = object.AddComponent<Target>();
};

TEST_F(GuardedFixture, WhatEscapesIsLoggedWithTheComponentAndTheCallerGoesOn) {
  struct Case {
    const char* hook;
    std::function<void()> call;
    const char* line;
  };
  const Case cases[] = {
      {"OnClick", [] { throw std::runtime_error("boom"); },
       "Exception in OnClick of Target on 'Holder': boom"},
      {"OnTriggerEnter", [] { throw 7; },
       "Exception in OnTriggerEnter of Target on 'Holder': unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    engine.Guarded(target, c.hook, c.call);  // returns: nothing reaches the caller
    EXPECT_TRUE(engine.GetLog().Contains(c.line));
  }
}

// A system calling into components outside a frame (a console click, a physics query) may
// still walk the objects it holds after a callee asks for one to be destroyed.
TEST_F(GuardedFixture, DestructionAskedForInsideWaitsForTheOutermostCall) {
  Ref<GameObject> held(object);
  engine.Guarded(target, "outer", [&] {
    engine.Guarded(target, "inner", [&] { engine.Destroy(object); });
    EXPECT_TRUE(held) << "freed when the inner call returned";
    EXPECT_TRUE(held->IsDestroying());
    EXPECT_EQ(held->Name(), "Holder");
  });
  EXPECT_FALSE(held);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

// A routine's first run, started outside a frame, is guarded as a hook is: one that destroys
// its own object and then fails is logged under that object, which goes once the run returns.
class SelfDestructing : public Component {
 public:
  Routine DestroyOwnerThenFail() {
    GetEngine().Destroy(gameObject());
    throw std::runtime_error("after the kill");
    co_return;
  }
};

TEST(RoutineFirstRunTest, OwnerDestroyedThenFailingIsNamedAndGoesAfterwards) {
  Engine engine;
  auto& doomed = engine.CreateGameObject("Doomed").AddComponent<SelfDestructing>();
  EXPECT_FALSE(doomed.StartRoutine(doomed.DestroyOwnerThenFail()));
  EXPECT_TRUE(engine.GetLog().Contains(
      "Exception in routine of SelfDestructing on 'Doomed': after the kill"));
  EXPECT_EQ(engine.ObjectCount(), 0u);
  EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

}  // namespace
