/*
 * Tests the object pool: how it registers itself with the scene, makes objects through a factory,
 * hands them out and takes them back. Each slot has a factory, a number to make in advance and a
 * cap; Take activates and resets an object, Recycle deactivates it and puts it back under the
 * pool. The fixture counts factory calls in made, which tells a reused object from a new one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/KitWorld.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/Poolable.h"
#include "platform/engine/Engine.h"

using kit::basic::BasicPool;
using kit::basic::Poolable;
using kit::basic::PoolValues;

namespace {

// A pooled shot whose state must start afresh; notes whether it was active when reset.
class Shell : public Poolable {
 public:
  int hits = 0;
  int resets = 0;
  // Keeps what the last reset saw, since Take has to activate the object before it resets it.
  bool activeWhenReset = false;
  void ResetForPool() override {
    hits = 0;
    ++resets;
    activeWhenReset = gameObject().ActiveInHierarchy();
  }
};

constexpr std::size_t kSlot = 18;

struct PoolFixture : ::testing::Test {
  platform::Engine engine;
  platform::GameObject& poolObject = engine.CreateGameObject("Pool");
  // The 8 is the cap for slots whose SetSlot call gives none.
  BasicPool& pool = poolObject.AddComponent<BasicPool>(PoolValues{8});
  int made = 0;

  // Each shell carries a second Poolable on an inactive child.
  BasicPool::Factory Shells() {
    // The factory captures the fixture to count in made, so it must not be called after the
    // fixture is gone.
    return [this](platform::Engine& e) -> platform::GameObject& {
      ++made;
      platform::GameObject& shell = e.CreateGameObject("Shell");
      shell.AddComponent<Shell>();
      platform::GameObject& trail = e.CreateGameObject("Trail", &shell);
      trail.AddComponent<Shell>();
      trail.SetActive(false);
      return shell;
    };
  }
  static Shell& Trail(platform::GameObject& shell) {
    return *shell.FindChild("Trail")->GetComponent<Shell>();
  }
};

}  // namespace

TEST_F(PoolFixture, IsTheScenesPoolWhileItLives) {
  kit::KitWorld& world = engine.Get<kit::KitWorld>();
  EXPECT_EQ(world.pool.Get(), &pool);
  // The newest pool takes over the world's reference. When a pool goes, it may clear that
  // reference only if it still points to itself.
  platform::GameObject& nextObject = engine.CreateGameObject("NextPool");
  auto& next = nextObject.AddComponent<BasicPool>();
  EXPECT_EQ(world.pool.Get(), &next);
  // The old pool going does not take the new one with it.
  engine.Destroy(poolObject);
  EXPECT_EQ(world.pool.Get(), &next);
  engine.Destroy(nextObject);
  EXPECT_FALSE(world.pool);
}

TEST_F(PoolFixture, PrewarmedObjectsWaitInactiveUnderThePool) {
  pool.SetSlot(kSlot, Shells(), 3);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(pool.CountWaiting(kSlot), 3u);
  EXPECT_EQ(poolObject.ChildCount(), 3);
  for (platform::GameObject* shell : poolObject.Children()) {
    EXPECT_FALSE(shell->ActiveSelf());
  }
}

TEST_F(PoolFixture, TheSameObjectComesBackActiveWithItsStateReset) {
  pool.SetSlot(kSlot, Shells(), 1);
  platform::GameObject* first = pool.Take(kSlot);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ActiveInHierarchy());
  Shell& shell = *first->GetComponent<Shell>();
  shell.hits = 3;
  Trail(*first).hits = 2;
  EXPECT_EQ(pool.CountInUse(kSlot), 1u);

  // Used elsewhere in the scene, then returned.
  first->SetParent(nullptr);
  // The user has moved the object out from under the pool, so Recycle must set the parent again as
  // well as deactivate it.
  pool.Recycle(kSlot, *first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->Parent(), &poolObject);
  EXPECT_EQ(pool.CountWaiting(kSlot), 1u);

  platform::GameObject* again = pool.Take(kSlot);
  EXPECT_EQ(again, first);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(shell.hits, 0);
  // One reset for each Take; making the object in advance and recycling it add none.
  EXPECT_EQ(shell.resets, 2);
  EXPECT_TRUE(shell.activeWhenReset);
  EXPECT_EQ(Trail(*first).hits, 0);  // an inactive child's too
}

// One object is made in advance and the cap is 2: the first Take uses it, the second makes
// another, and the third gets null and a log entry until something is recycled.
TEST_F(PoolFixture, MakesMoreWhenAllAreOutUpToItsCap) {
  pool.SetSlot(kSlot, Shells(), 1, 2);
  platform::GameObject* a = pool.Take(kSlot);
  platform::GameObject* b = pool.Take(kSlot);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->GetComponent<Shell>()->resets, 1);  // a new one is reset as well
  EXPECT_EQ(pool.Take(kSlot), nullptr);
  EXPECT_TRUE(engine.GetLog().Contains("slot 18 has all 2 of its objects out"));
  pool.Recycle(kSlot, *a);
  EXPECT_EQ(pool.Take(kSlot), a);
  EXPECT_EQ(made, 2);
}

TEST_F(PoolFixture, TheDefaultCapComesFromItsValues) {
  // Asks for 20 in advance, which the cap cuts to 8.
  pool.SetSlot(kSlot, Shells(), 20);
  EXPECT_EQ(made, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(pool.Take(kSlot), nullptr);
  }
  EXPECT_EQ(pool.Take(kSlot), nullptr);
}

TEST_F(PoolFixture, ReturnsThatCannotBelongAreRefused) {
  pool.SetSlot(kSlot, Shells(), 0);
  EXPECT_EQ(pool.Take(3), nullptr);
  EXPECT_TRUE(engine.GetLog().Contains("no slot 3"));

  platform::GameObject& stranger = engine.CreateGameObject("Stranger");
  // The pool did not make this object, so it must neither deactivate nor count it.
  pool.Recycle(kSlot, stranger);
  EXPECT_TRUE(stranger.ActiveSelf());
  EXPECT_EQ(pool.CountAll(kSlot), 0u);

  platform::GameObject* shell = pool.Take(kSlot);
  ASSERT_NE(shell, nullptr);
  pool.Recycle(3, *shell);  // the wrong slot
  EXPECT_TRUE(shell->ActiveSelf());
  // Returned twice, it is still handed out only once.
  pool.Recycle(kSlot, *shell);
  pool.Recycle(kSlot, *shell);
  EXPECT_EQ(pool.Take(kSlot), shell);
  // Had the second return been queued too, this Take would give out the same shell again to a
  // second user.
  EXPECT_NE(pool.Take(kSlot), shell);
}

TEST_F(PoolFixture, AnObjectDestroyedWhileOutIsForgotten) {
  pool.SetSlot(kSlot, Shells(), 0, 1);
  platform::GameObject* shell = pool.Take(kSlot);
  ASSERT_NE(shell, nullptr);
  // With a cap of 1, the lost object must give up its place, or the next Take would return null
  // for good.
  engine.Destroy(*shell);
  EXPECT_EQ(pool.CountAll(kSlot), 0u);
  platform::GameObject* next = pool.Take(kSlot);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(made, 2);
}
