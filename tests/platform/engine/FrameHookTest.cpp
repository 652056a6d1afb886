/*
 * Checks which per-frame hooks the engine calls on a component, in what order, and when enabling
 * or disabling changes that. Small component classes append a line such as c.Update to a shared
 * journal from the hooks they override. The tests build objects, call Tick or switch components on
 * and off, then compare what Take returns with the expected lines. Take also empties the journal,
 * so a comparison covers just the hooks since the last Take.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace platform;
using testsupport::EngineFixture;
using testsupport::Lines;

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

// Records the hooks every component gets, whatever frame hooks its class overrides.
class Noter : public Component {
 public:
  Noter(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 protected:
  void Note(const char* hook) { journal_.push_back(name_ + "." + hook); }

 private:
  // A reference to one shared journal, so the lines of different components stand in true call
  // order. The journal must outlive the component, whose last hooks still write to it.
  Lines& journal_;
  std::string name_;
};

class NoFrameHooks : public Noter {
 public:
  using Noter::Noter;
};

class FixedOnly : public Noter {
 public:
  using Noter::Noter;
  void FixedUpdate() override { Note("FixedUpdate"); }
};

class UpdateOnly : public Noter {
 public:
  using Noter::Noter;
  void Update() override { Note("Update"); }
};

class LateOnly : public Noter {
 public:
  using Noter::Noter;
  void LateUpdate() override { Note("LateUpdate"); }
};

// Takes its Update from a base between it and Component.
class InheritedUpdate : public UpdateOnly {
 public:
  using UpdateOnly::UpdateOnly;
};

// Overrides that the type of &T::Update cannot name.
class PrivateUpdate : public Noter {
 public:
  using Noter::Noter;

 private:
  // Access is checked on the static type, so a virtual call through the base still reaches this
  // private override.
  void Update() override { Note("Update"); }
};

class OverloadedUpdate : public Noter {
 public:
  using Noter::Noter;
  void Update() override { Note("Update"); }
  // With this second overload, &OverloadedUpdate::Update is ambiguous unless a target type picks
  // one. The engine has to find the no-argument override all the same.
  void Update(int times) {
    for (int i = 0; i < times; ++i) {
      Update();
    }
  }
};

// Runs act in its first Update.
class Actor : public Noter {
 public:
  Actor(Lines& journal, std::string name, std::function<void()> act)
      : Noter(journal, std::move(name)), act_(std::move(act)) {}
  void Update() override {
    Note("Update");
    // Emptying act_ before the call limits it to one run: later Updates find null and skip it. The
    // local also keeps the callable alive while it runs.
    if (auto act = std::exchange(act_, nullptr)) {
      act();
    }
  }
  void LateUpdate() override { Note("LateUpdate"); }

 private:
  std::function<void()> act_;
};

}  // namespace

// Each case adds one component, ticks twice and destroys the object, so a frame hook its class
// overrides shows up twice between the common start and end lines.
TEST_F(EngineFixture, ComponentsGetTheFrameHooksTheirClassOverrides) {
  using Adder = std::function<void(GameObject&, Lines&)>;
  struct Case {
    const char* name;
    Adder add;
    Lines lines;
  };
  // Start belongs to the opening lines because it runs in the first Tick, ahead of that frame's
  // FixedUpdate or Update.
  const Lines start{"c.Awake", "c.OnEnable", "c.Start"};
  const Lines end{"c.OnDisable", "c.OnDestroy"};
  auto with = [&](Lines middle) {
    Lines lines = start;
    lines.insert(lines.end(), middle.begin(), middle.end());
    lines.insert(lines.end(), end.begin(), end.end());
    return lines;
  };
  const Case cases[] = {
      {"none", [](GameObject& o, Lines& j) { o.AddComponent<NoFrameHooks>(j, "c"); }, with({})},
      {"fixed", [](GameObject& o, Lines& j) { o.AddComponent<FixedOnly>(j, "c"); },
       with({"c.FixedUpdate", "c.FixedUpdate"})},
      {"update", [](GameObject& o, Lines& j) { o.AddComponent<UpdateOnly>(j, "c"); },
       with({"c.Update", "c.Update"})},
      {"late", [](GameObject& o, Lines& j) { o.AddComponent<LateOnly>(j, "c"); },
       with({"c.LateUpdate", "c.LateUpdate"})},
      {"inherited", [](GameObject& o, Lines& j) { o.AddComponent<InheritedUpdate>(j, "c"); },
       with({"c.Update", "c.Update"})},
      {"private", [](GameObject& o, Lines& j) { o.AddComponent<PrivateUpdate>(j, "c"); },
       with({"c.Update", "c.Update"})},
      {"overloaded", [](GameObject& o, Lines& j) { o.AddComponent<OverloadedUpdate>(j, "c"); },
       with({"c.Update", "c.Update"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& object = engine.CreateGameObject(c.name);
    c.add(object, journal);
    engine.Tick(kStep);
    engine.Tick(kStep);
    // Destroy runs OnDisable and OnDestroy before it returns, so the journal can be read without
    // another Tick.
    engine.Destroy(object);
    EXPECT_EQ(Take(), c.lines);
  }
}

TEST_F(EngineFixture, FrameHooksRunInTheOrderComponentsWereEnabled) {
  GameObject& object = engine.CreateGameObject("A");
  object.AddComponent<UpdateOnly>(journal, "u");
  Component& late = object.AddComponent<LateOnly>(journal, "l");
  object.AddComponent<FixedOnly>(journal, "f");
  object.AddComponent<NoFrameHooks>(journal, "n");
  GameObject& other = engine.CreateGameObject("B");
  other.AddComponent<UpdateOnly>(journal, "u2");
  other.AddComponent<LateOnly>(journal, "l2");
  other.AddComponent<FixedOnly>(journal, "f2");
  // The first Tick brings the Start calls; dropping its lines leaves a plain frame to compare.
  engine.Tick(kStep);
  Take();

  engine.Tick(kStep);
  // Phases come first, then enabling order within a phase: f was added after u and l, yet its
  // FixedUpdate leads the frame.
  EXPECT_EQ(Take(), (Lines{"f.FixedUpdate", "f2.FixedUpdate", "u.Update", "u2.Update",
                           "l.LateUpdate", "l2.LateUpdate"}));

  late.SetEnabled(false);
  late.SetEnabled(true);  // enabled again: it now comes last
  Take();
  engine.Tick(kStep);
  EXPECT_EQ(Take(), (Lines{"f.FixedUpdate", "f2.FixedUpdate", "u.Update", "u2.Update",
                           "l2.LateUpdate", "l.LateUpdate"}));
}

// A hook that enables or disables a component changes what the frame loop calls from the next
// phase on, whichever frame hooks the component has.
TEST_F(EngineFixture, EnablingDuringUpdateTakesEffectFromTheNextPhase) {
  engine.SetFixedDeltaTime(1.0f);  // no fixed steps
  GameObject& object = engine.CreateGameObject("A");
  Component* disabledLater = nullptr;
  Component* lateDisabled = nullptr;
  Component* enabled = nullptr;
  Component* lateEnabled = nullptr;
  // Captures by reference, because the pointers are set only after the Actor is added. All four
  // must be set before the first Tick runs this.
  object.AddComponent<Actor>(journal, "actor", [&] {
    disabledLater->SetEnabled(false);
    lateDisabled->SetEnabled(false);
    enabled->SetEnabled(true);
    lateEnabled->SetEnabled(true);
  });
  disabledLater = &object.AddComponent<UpdateOnly>(journal, "later");
  lateDisabled = &object.AddComponent<LateOnly>(journal, "late");
  enabled = &object.AddComponent<UpdateOnly>(journal, "enabled");
  lateEnabled = &object.AddComponent<LateOnly>(journal, "lateEnabled");
  // Disabled before any Tick, so these two have had Awake and OnEnable but not Start.
  enabled->SetEnabled(false);
  lateEnabled->SetEnabled(false);
  Take();

  engine.Tick(kStep);
  // The SetEnabled calls run their hooks at once, between actor.Update and actor.LateUpdate.
  // lateEnabled gets no LateUpdate although that phase is still to come, because its Start has not
  // run.
  EXPECT_EQ(Take(), (Lines{"actor.Start", "later.Start", "late.Start", "actor.Update",
                           "later.OnDisable", "late.OnDisable", "enabled.OnEnable",
                           "lateEnabled.OnEnable", "actor.LateUpdate"}))
      << "the disabled miss the rest of the frame; the enabled start next frame";

  engine.Tick(kStep);
  EXPECT_EQ(Take(), (Lines{"enabled.Start", "lateEnabled.Start", "actor.Update", "enabled.Update",
                           "actor.LateUpdate", "lateEnabled.LateUpdate"}));
}

// A component without frame hooks is in none of the frame loop's lists, yet deactivating its
// object, destroying it or destroying the component alone still reaches it.
TEST_F(EngineFixture, ComponentWithoutFrameHooksFollowsItsObject) {
  GameObject& object = engine.CreateGameObject("A");
  NoFrameHooks& quiet = object.AddComponent<NoFrameHooks>(journal, "q");
  object.AddComponent<NoFrameHooks>(journal, "kept");
  engine.Tick(kStep);
  EXPECT_EQ(Take(), (Lines{"q.Awake", "q.OnEnable", "kept.Awake", "kept.OnEnable", "q.Start",
                           "kept.Start"}));

  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"q.OnDisable", "kept.OnDisable", "q.OnEnable", "kept.OnEnable"}));

  engine.Destroy(quiet);
  EXPECT_EQ(Take(), (Lines{"q.OnDisable", "q.OnDestroy"}));
  // This Tick must add no lines: q is gone, and kept does not get a second Start for having been
  // enabled again.
  engine.Tick(kStep);
  engine.Destroy(object);
  EXPECT_EQ(Take(), (Lines{"kept.OnDisable", "kept.OnDestroy"}));
}
