#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records every hook it receives as "<name>.<hook>" into a shared journal.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { journal_.push_back(name_ + "." + hook); }
  std::vector<std::string>& journal_;
  std::string name_;
};

struct EngineFixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still records
  Engine engine;

  Recorder& Add(GameObject& object, const std::string& name) {
    return object.AddComponent<Recorder>(journal, name);
  }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(EngineFixture, LifecycleRunsInDocumentedOrder) {
  engine.SetFixedDeltaTime(1.0f);  // no fixed step in a short frame
  GameObject& object = engine.CreateGameObject("A");
  Add(object, "a");
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));

  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));

  engine.Destroy(object);  // outside a frame: at once
  EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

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

TEST_F(EngineFixture, ActivationFollowsTheHierarchy) {
  GameObject& parent = engine.CreateGameObject("P");
  parent.SetActive(false);
  GameObject& child = engine.CreateGameObject("C", &parent);
  Add(parent, "p");
  Add(child, "c");
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(Take().empty()) << "nothing wakes under an inactive parent";

  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));

  parent.SetActive(false);
  EXPECT_EQ(Take(), (Lines{"p.OnDisable", "c.OnDisable"}));

  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p.OnEnable"})) << "an inactive child stays inactive";
  child.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"c.OnEnable"})) << "Awake runs only once";
}

TEST_F(EngineFixture, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
  engine.SetFixedDeltaTime(1.0f);
  GameObject& object = engine.CreateGameObject("A");
  Recorder& a = Add(object, "a");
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
  explicit Spawner(std::vector<std::string>& journal) : journal_(journal) {}
  void Update() override {
    if (spawned_) return;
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
  Ref<GameObject> target;
  void Update() override {
    if (target) GetEngine().Destroy(*target);
    GetEngine().Destroy(*this);
  }
};
}  // namespace

TEST_F(EngineFixture, ObjectMadeDuringUpdateStartsNextFrame) {
  engine.SetFixedDeltaTime(1.0f);
  GameObject& root = engine.CreateGameObject("Root");
  root.AddComponent<Spawner>(journal);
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
  for (int i = 0; i < 10; ++i) engine.Tick(0.1f);
  const Time& t = engine.GetTime();
  EXPECT_DOUBLE_EQ(t.time, 0.1f);
  EXPECT_NEAR(t.realtimeSinceStartup, 1.1, 1e-6);
  EXPECT_EQ(t.deltaTime, 0.0f);
  EXPECT_EQ(t.unscaledDeltaTime, 0.1f);
  for (const std::string& line : Take()) EXPECT_NE(line, "a.FixedUpdate");

  engine.SetTimeScale(1.0f);
  engine.Tick(0.04f);
  const Lines lines = Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.FixedUpdate"), 2);
}

TEST_F(EngineFixture, LongStallIsCappedNotReplayed) {
  engine.Tick(5.0f);
  EXPECT_NEAR(engine.GetTime().time, engine.GetTime().maximumDeltaTime, 1e-6);
  EXPECT_NEAR(engine.GetTime().realtimeSinceStartup, 5.0, 1e-6);
}

TEST_F(EngineFixture, RefsAndPathsFindObjects) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  GameObject& panel = engine.CreateGameObject("Panel", &canvas);
  GameObject& button = engine.CreateGameObject("Button", &panel);
  EXPECT_EQ(engine.Find("Canvas/Panel/Button"), &button);
  EXPECT_EQ(engine.Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
  button.SetParent(&canvas);
  EXPECT_EQ(engine.Find("Canvas/Button"), &button);
  EXPECT_EQ(canvas.Child(1), &button);
}

TEST_F(EngineFixture, SetParentKeepsWorldPose) {
  GameObject& parent = engine.CreateGameObject("P");
  parent.transform.SetPosition({10, 0, 0});
  parent.transform.SetEulerAngles({0, 90, 0});
  parent.transform.SetLocalScale({2, 2, 2});
  GameObject& child = engine.CreateGameObject("C");
  child.transform.SetPosition({10, 0, 4});
  child.SetParent(&parent, true);
  const glm::vec3 p = child.transform.Position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 4, 1e-4);
  EXPECT_NEAR(child.transform.LossyScale().x, 1, 1e-4);
  // A 90 degree yaw turns forward (+z) into +x.
  const glm::vec3 f = parent.transform.Forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
}

namespace {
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
    StopAllRoutines();
    steps.push_back(Mark("after-stop"));
    co_await NextFrame{};
    steps.push_back(Mark("never"));
  }
};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  GameObject* object = &engine.CreateGameObject("Host");
  RoutineHost* host = &object->AddComponent<RoutineHost>();
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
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
  Frames(2);
  EXPECT_EQ(calls, 1);
  Frames(10);
  EXPECT_EQ(calls, 1);
}

namespace {
class Survivor : public Component {
 public:
  int* destroyed = nullptr;
  void OnDestroy() override { ++*destroyed; }
};
}  // namespace

TEST(SceneTest, SceneChangeReplacesAllButKeptObjects) {
  Engine engine;
  int destroyed = 0;
  engine.GetScenes().RegisterScene("MainMenu", [&destroyed](Engine& e) {
    e.CreateGameObject("Menu").AddComponent<Survivor>().destroyed = &destroyed;
  });
  engine.GetScenes().RegisterScene("Game", [](Engine& e) { e.CreateGameObject("Level"); });
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("MainMenu"));
  GameObject& kept = engine.CreateGameObject("Kept");
  engine.DontDestroyOnLoad(kept);
  engine.CreateGameObject("Kept/Child", &kept);

  ASSERT_TRUE(engine.GetScenes().LoadScene("Game"));
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "MainMenu") << "takes effect next frame";
  engine.Tick(kFrame);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "Game");
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine.Find("Menu"), nullptr);
  EXPECT_NE(engine.Find("Kept"), nullptr);
  EXPECT_NE(engine.Find("Level"), nullptr);
  EXPECT_EQ(kept.ChildCount(), 1);

  EXPECT_FALSE(engine.GetScenes().LoadScene("Nowhere"));
  EXPECT_TRUE(engine.GetLog().Contains("Scene 'Nowhere' is not registered"));
}

TEST(SceneTest, BackgroundLoadReportsProgressAndHoldsActivation) {
  Engine engine;
  engine.GetScenes().RegisterScene("Game", [](Engine& e) { e.CreateGameObject("Level"); });
  engine.GetScenes().loadSeconds = 1.0f;
  auto op = engine.GetScenes().LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  engine.Tick(0.5f);
  EXPECT_NEAR(op->progress, 0.45f, 1e-5);
  for (int i = 0; i < 4; ++i) engine.Tick(0.5f);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine.Find("Level"), nullptr);
  op->allowSceneActivation = true;
  engine.Tick(0.5f);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(engine.Find("Level"), nullptr);
}

namespace {
// Hooks that turn the hierarchy over while it is being walked.
class Meddler : public Component {
 public:
  enum class Act { DeactivateSelfOnEnable, DestroyParentOnEnable, SpawnOnDestroy };
  Act act = Act::DeactivateSelfOnEnable;
  void OnEnable() override {
    if (act == Act::DeactivateSelfOnEnable) gameObject().SetActive(false);
    if (act == Act::DestroyParentOnEnable) GetEngine().Destroy(*gameObject().Parent());
  }
  void OnDestroy() override {
    if (act == Act::SpawnOnDestroy) GetEngine().CreateGameObject("Orphan", &gameObject());
  }
};
}  // namespace

TEST_F(EngineFixture, HooksMayReshapeTheHierarchyWhileItIsWalked) {
  GameObject& root = engine.CreateGameObject("Root");
  root.SetActive(false);
  GameObject& first = engine.CreateGameObject("First", &root);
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
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "third.OnDestroy"), 1);
}

namespace {
class PauseListener : public Component {
 public:
  std::vector<bool> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};
}  // namespace

TEST(ApplicationTest, PauseAndResumeReachActiveComponents) {
  Engine engine;
  auto& listener = engine.CreateGameObject("A").AddComponent<PauseListener>();
  engine.GetApplication().SetPaused(true);
  engine.GetApplication().SetPaused(true);
  engine.GetApplication().SetPaused(false);
  EXPECT_EQ(listener.seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(engine.GetApplication().IsQuitRequested());
  engine.GetApplication().Quit();
  EXPECT_TRUE(engine.GetApplication().IsQuitRequested());
}
