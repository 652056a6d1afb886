/*
 * Drives a whole engine through ticks, destruction and hierarchy changes, and compares the lines
 * that Recorder components write to a shared journal with the exact hook order expected. Take
 * hands over what was written since the previous Take, so tests also call it to drop set-up lines
 * before the part they check. Small helper components and systems act from inside their own hooks,
 * which is where creation, destruction and commits have to be deferred. Tests that want no
 * FixedUpdate lines raise the fixed step to one second first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace platform;
using testsupport::EngineFixture;
using testsupport::Lines;
using testsupport::Recorder;

namespace {

// About 0.0167 s, shorter than the 0.02 s fixed step. The remainder carries over, so a second such
// frame would reach 0.033 s and run a step; tests that tick repeatedly therefore lengthen the
// fixed step.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST_F(EngineFixture, LifecycleRunsInDocumentedOrder) {
  engine.SetFixedDeltaTime(1.0f);  // no fixed step in a short frame
  GameObject& object = engine.CreateGameObject("A");
  Add(object, "a");
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));

  // Start is owed from creation but paid by the first tick, ahead of Update. The second tick shows
  // that it is paid once.
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));

  engine.Destroy(object);  // outside a frame: at once
  EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Fixed steps come before Update within a tick, so Start has to run ahead of them and not merely
// ahead of Update.
TEST_F(EngineFixture, StartPrecedesTheFirstFixedUpdate) {
  GameObject& object = engine.CreateGameObject("A");
  Add(object, "a");
  Take();
  engine.Tick(0.05f);  // two fixed steps of 0.02
  EXPECT_EQ(Take(),
            (Lines{"a.Start", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  engine.Tick(0.01f);  // 0.01 + 0.01 carried: one step
  EXPECT_EQ(Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineFixture, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
  engine.SetFixedDeltaTime(1.0f);
  GameObject& object = engine.CreateGameObject("A");
  Recorder& a = Add(object, "a");
  // Awake and OnEnable have already run inside Add, which is why the journal shows an enable
  // followed by a disable. Start has not run yet and stays owed while the component is disabled.
  a.SetEnabled(false);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  engine.Tick(kFrame);
  EXPECT_TRUE(Take().empty());
  a.SetEnabled(true);
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

namespace {
// Creates a child object with a recorder in its Update, once.
class Spawner : public Component {
 public:
  // Keeps a reference, so the journal must outlive the component. The recorder made in Update then
  // writes to the same journal that Take reads.
  explicit Spawner(std::vector<std::string>& journal) : journal_(journal) {}
  void Update() override {
    // Update runs every frame. Without this check the second tick would make another object, whose
    // Awake and OnEnable lines would spoil the expected list.
    if (spawned_) {
      return;
    }
    spawned_ = true;
    GameObject& made = GetEngine().CreateGameObject("Made", &gameObject());
    made.AddComponent<Recorder>(journal_, "m");
  }

 private:
  std::vector<std::string>& journal_;
  bool spawned_ = false;
};

// Destroys its target, and itself, in Update.
class Killer : public Component {
 public:
  // A Ref turns false once its object is gone, so Update can test it before dereferencing.
  Ref<GameObject> target;
  void Update() override {
    if (target) {
      GetEngine().Destroy(*target);
    }
    // Passing the component rather than its object removes the component alone. Inside a frame the
    // removal waits, so Update still returns into a live object.
    GetEngine().Destroy(*this);
  }
};
}  // namespace

TEST_F(EngineFixture, ObjectMadeDuringUpdateStartsNextFrame) {
  engine.SetFixedDeltaTime(1.0f);
  GameObject& root = engine.CreateGameObject("Root");
  root.AddComponent<Spawner>(journal);
  // Awake and OnEnable run inside AddComponent even in the middle of a frame. Start, Update and
  // LateUpdate wait for the next tick, so no frame hook precedes Start.
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"m.Awake", "m.OnEnable"})) << "no LateUpdate before Start";
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"m.Start", "m.Update", "m.LateUpdate"}));
  EXPECT_NE(engine.Find("Root/Made"), nullptr);
}

TEST_F(EngineFixture, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
  engine.SetFixedDeltaTime(1.0f);
  GameObject& victim = engine.CreateGameObject("Victim");
  GameObject& child = engine.CreateGameObject("Child", &victim);
  Add(victim, "v");
  Add(child, "c");
  Ref<GameObject> victimRef(victim);
  Ref<Recorder> childRecorder(child.GetComponent<Recorder>());
  engine.Tick(kFrame);
  Take();

  GameObject& killerObject = engine.CreateGameObject("Killer");
  Killer& killer = killerObject.AddComponent<Killer>();
  Ref<Killer> killerRef(killer);
  killer.target = victimRef;
  engine.Tick(kFrame);  // Start of killer only
  engine.Tick(kFrame);  // killer's Update destroys the victim
  const Lines lines = Take();
  // Stops the test here if the journal is too short, since stepping back four places from the end
  // would otherwise leave the vector.
  ASSERT_GE(lines.size(), 4u);
  // Still updated in the frame it was destroyed, then disabled top down, destroyed bottom up.
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{"v.OnDisable", "c.OnDisable", "c.OnDestroy", "v.OnDestroy"}));
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRecorder);
  EXPECT_FALSE(killerRef);
  EXPECT_NE(engine.Find("Killer"), nullptr) << "destroying a component keeps its object";
  EXPECT_EQ(engine.Find("Victim"), nullptr);
}

namespace {
class Thrower : public Component {
 public:
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the count shows that the hook was entered. Reaching 2 after two
    // ticks means that a component whose hook throws goes on being called.
    ++updates;
    throw std::runtime_error("boom");
  }
};
}  // namespace

TEST_F(EngineFixture, ExceptionInHookIsLoggedAndFrameGoesOn) {
  engine.SetFixedDeltaTime(1.0f);
  GameObject& bad = engine.CreateGameObject("Bad");
  Thrower& thrower = bad.AddComponent<Thrower>();
  GameObject& good = engine.CreateGameObject("Good");
  Add(good, "g");
  Take();
  engine.Tick(kFrame);
  engine.Tick(kFrame);
  EXPECT_EQ(thrower.updates, 2);
  EXPECT_EQ(Take(), (Lines{"g.Start", "g.Update", "g.LateUpdate", "g.Update", "g.LateUpdate"}));
  EXPECT_TRUE(engine.GetLog().Contains("Exception in Update of Thrower on 'Bad': boom"));
}

TEST_F(EngineFixture, TimeScaleZeroStopsGameTimeAndFixedSteps) {
  GameObject& object = engine.CreateGameObject("A");
  Add(object, "a");
  engine.Tick(0.1f);
  Take();
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) {
    engine.Tick(0.1f);
  }
  const Time& t = engine.GetTime();
  EXPECT_DOUBLE_EQ(t.time, 0.1f);
  // Real time ignores the scale: the first 0.1 s plus ten paused ticks of 0.1 s make 1.1 s, while
  // game time stays at 0.1 s.
  EXPECT_NEAR(t.realtimeSinceStartup, 1.1, 1e-6);
  EXPECT_EQ(t.deltaTime, 0.0f);
  EXPECT_EQ(t.unscaledDeltaTime, 0.1f);
  for (const std::string& line : Take()) {
    EXPECT_NE(line, "a.FixedUpdate");
  }

  engine.SetTimeScale(1.0f);
  // The first tick of 0.1 s used up five whole steps of 0.02 s, so 0.04 s gives two. Had the
  // paused second been saved up, as many as 50 more steps would follow.
  engine.Tick(0.04f);
  const Lines lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.FixedUpdate"), 2);
}

// Game time advances by no more than maximumDeltaTime for a five second frame, while real time
// takes the full five seconds.
TEST_F(EngineFixture, LongStallIsCappedNotReplayed) {
  engine.Tick(5.0f);
  EXPECT_NEAR(engine.GetTime().time, engine.GetTime().maximumDeltaTime, 1e-6);
  EXPECT_NEAR(engine.GetTime().realtimeSinceStartup, 5.0, 1e-6);
}

namespace {
// Hooks that turn the hierarchy over while it is being walked.
class Meddler : public Component {
 public:
  enum class Act { DeactivateSelfOnEnable, DestroyParentOnEnable, SpawnOnDestroy };
  // Assigned after AddComponent returns, so the object must be inactive at that moment. Otherwise
  // OnEnable would run with this default instead of the chosen act.
  Act act = Act::DeactivateSelfOnEnable;
  void OnEnable() override {
    if (act == Act::DeactivateSelfOnEnable) {
      gameObject().SetActive(false);
    }
    if (act == Act::DestroyParentOnEnable) {
      GetEngine().Destroy(*gameObject().Parent());
    }
  }
  void OnDestroy() override {
    if (act == Act::SpawnOnDestroy) {
      GetEngine().CreateGameObject("Orphan", &gameObject());
    }
  }
};
}  // namespace

TEST_F(EngineFixture, HooksMayReshapeTheHierarchyWhileItIsWalked) {
  GameObject& root = engine.CreateGameObject("Root");
  // Keeps the children's OnEnable back until the whole tree is built and each act is set. The
  // single SetActive(true) below then walks all three children.
  root.SetActive(false);
  GameObject& first = engine.CreateGameObject("First", &root);
  // The Meddler goes in before the Recorder, so its OnEnable runs first and deactivates the object
  // before the Recorder's turn.
  first.AddComponent<Meddler>().act = Meddler::Act::DeactivateSelfOnEnable;
  Add(first, "first");
  GameObject& second = engine.CreateGameObject("Second", &root);
  second.AddComponent<Meddler>().act = Meddler::Act::DestroyParentOnEnable;
  GameObject& third = engine.CreateGameObject("Third", &root);
  third.AddComponent<Meddler>().act = Meddler::Act::SpawnOnDestroy;
  Add(third, "third");

  Ref<GameObject> firstRef(first);
  root.SetActive(true);  // outside a frame, the destruction runs once the walk is over
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(engine.Find("Root"), nullptr);
  EXPECT_EQ(engine.ObjectCount(), 0u) << "objects made by OnDestroy go with their parent";
  const Lines lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "first.OnEnable"), 0)
      << "a component after the one that deactivated its object is not enabled";
  // Creating a child from OnDestroy must not cause the object being destroyed to be torn down a
  // second time.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "third.OnDestroy"), 1);
}

namespace {
// Writes a key and asks for a commit from its Update, then writes another.
class Buyer : public Component {
 public:
  bool viaCommitStore = true;
  bool committedAtOnce = false;
  void Update() override {
    SettingsStore& store = GetEngine().GetStore();
    store.SetInt("owned", store.GetInt("owned") + 1);
    if (viaCommitStore) {
      GetEngine().CommitStore();
    } else {
      GetEngine().RequestCommit();
    }
    // Read before the next write, which would make changes pending again and hide a commit made on
    // the spot.
    committedAtOnce = !store.HasPendingChanges();
    store.SetInt("price", 100);
  }
};
}  // namespace

// A commit asked for in the middle of a frame must not split it: the grant and the price written
// after the request go in the frame's one commit.
TEST_F(EngineFixture, CommitAskedInsideAFrameWaitsForTheFrameEnd) {
  for (const bool viaCommitStore : {true, false}) {
    SCOPED_TRACE(viaCommitStore ? "CommitStore" : "RequestCommit");
    GameObject& object = engine.CreateGameObject("Buyer");
    Buyer& buyer = object.AddComponent<Buyer>();
    buyer.viaCommitStore = viaCommitStore;
    engine.Tick(kFrame);
    EXPECT_FALSE(buyer.committedAtOnce) << "committed in the middle of the frame";
    EXPECT_FALSE(engine.GetStore().HasPendingChanges());
    // Takes the Buyer out so that only the next round's Buyer writes and asks for a commit.
    engine.Destroy(object);
    engine.Tick(kFrame);
  }
  // Outside a frame and a hook, CommitStore commits at once; RequestCommit waits for a frame.
  engine.GetStore().SetInt("outside", 1);
  engine.RequestCommit();
  EXPECT_TRUE(engine.GetStore().HasPendingChanges());
  engine.CommitStore();
  EXPECT_FALSE(engine.GetStore().HasPendingChanges());
}

// Systems that count their hooks; the high-order one makes a low-order one at its first frame
// start, so the new one sits before it in the order while the walk is at it.
class LateMaker : public platform::System {
 public:
  using System::System;
  [[nodiscard]] int Order() const override { return 100; }
  // Defined further down, because its body needs the complete EarlyOne type.
  void BeginFrame() override;
  int begins = 0;
  int frames = 0;
  void Frame() override { ++frames; }
};

class EarlyOne : public platform::System {
 public:
  using System::System;
  [[nodiscard]] int Order() const override { return -100; }
  void BeginFrame() override { ++begins; }
  void Frame() override { ++frames; }
  int begins = 0;
  int frames = 0;
};

void LateMaker::BeginFrame() {
  ++begins;
  GetEngine().Get<EarlyOne>();
}

// Putting order -100 ahead of the running order 100 shifts the running system along by one place,
// where a walk by plain index would meet it again. The new system misses BeginFrame in the first
// tick but joins Frame later in that tick, hence 0 begins and 1 frame.
TEST_F(EngineFixture, ASystemMadeDuringAWalkJoinsTheNextOneAndNoneRunsTwice) {
  LateMaker& maker = engine.Get<LateMaker>();
  engine.Tick(kFrame);
  // Find reports a missing system as null, whereas Get would make one and hide that LateMaker had
  // failed to.
  EarlyOne* early = engine.Find<EarlyOne>();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(maker.begins, 1) << "the system that was running ran again";
  EXPECT_EQ(early->begins, 0) << "joined the walk it was made in";
  EXPECT_EQ(early->frames, 1) << "misses the frame's later walks";
  engine.Tick(kFrame);
  EXPECT_EQ(maker.begins, 2);
  EXPECT_EQ(early->begins, 1);
  EXPECT_EQ(maker.frames, 2);
  EXPECT_EQ(early->frames, 2);
}
