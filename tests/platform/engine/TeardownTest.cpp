/*
 * Checks that destroying objects, one by one, from inside Update or through a scene change, keeps
 * the hierarchy consistent and runs the hooks in a fixed order. Components record lines in the
 * fixture's journal or a notes list while the tests create, reparent and destroy objects. The
 * tests then compare those lines, the root and child lists and the object count. Some teardowns
 * start inside a running frame, while the engine is still calling Updates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace platform;
using testsupport::EngineFixture;
using testsupport::Lines;
using testsupport::Recorder;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Lines Names(const std::vector<GameObject*>& objects) {
  Lines names;
  for (const GameObject* o : objects) {
    // A null entry left in a list shows up as text in the comparison instead of a crash.
    names.push_back(o ? o->Name() : "<null>");
  }
  return names;
}

// Destroys its targets from its Update, in the order given.
class Reaper : public Component {
 public:
  std::vector<Ref<GameObject>> targets;
  void Update() override {
    for (Ref<GameObject>& target : targets) {
      // A target may already be gone, for instance with a parent destroyed earlier in the list,
      // and is then skipped.
      if (target) {
        GetEngine().Destroy(*target);
      }
    }
    targets.clear();
  }
};

// Notes, as it is destroyed, what its parent's children and the roots look like.
class Census : public Component {
 public:
  Lines* notes = nullptr;
  // Runs while the object is still attached to its parent, so ChildCount and SiblingIndex take in
  // the object itself. A count of -1 stands for having no parent.
  void OnDestroy() override {
    const GameObject* parent = gameObject().Parent();
    notes->push_back(gameObject().Name() + " sees " +
                     std::to_string(parent ? parent->ChildCount() : -1) + " siblings " +
                     std::to_string(gameObject().SiblingIndex()) + " roots " +
                     std::to_string(GetEngine().Roots().size()));
    if (parent) {
      for (const GameObject* o : parent->Children()) {
        if (!o) {
          notes->push_back("null child");
        }
      }
    }
    for (const GameObject* o : GetEngine().Roots()) {
      if (!o) {
        notes->push_back("null root");
      }
    }
  }
};

}  // namespace

TEST_F(EngineFixture, SceneChangeTearsRootsDownInCreationOrder) {
  struct Case {
    const char* name;
    std::function<void(Engine&)> change;
  };
  const Case cases[] = {
      {"in a frame",
       [](Engine& e) {
         e.GetScenes().LoadScene("Next");
         e.Tick(kFrame);
       }},
      {"at once", [](Engine& e) { e.GetScenes().LoadSceneNow("Next"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.GetScenes().RegisterScene("First", [this](Engine& e) {
      for (const char* name : {"r1", "r2", "r3"}) {
        GameObject& root = e.CreateGameObject(name);
        Add(root, name);
        Add(e.CreateGameObject(std::string(name) + "c", &root), std::string(name) + "c");
      }
    });
    engine.GetScenes().RegisterScene("Next", [](Engine& e) { e.CreateGameObject("next"); });
    engine.GetScenes().LoadSceneNow("First");
    GameObject& kept = engine.CreateGameObject("kept");
    Add(kept, "kept");
    engine.DontDestroyOnLoad(kept);
    engine.Tick(kFrame);
    Take();

    c.change(engine);
    Lines lines = Take();
    // Drops the kept object's lines: a Tick calls its frame hooks and LoadSceneNow alone does not,
    // while the old scene's order must be the same in both cases.
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("kept."); });
    // Within a root, OnDisable goes from parent to child and OnDestroy from child to parent. One
    // root is finished before the next begins.
    EXPECT_EQ(lines, (Lines{"r1.OnDisable", "r1c.OnDisable", "r1c.OnDestroy", "r1.OnDestroy",
                            "r2.OnDisable", "r2c.OnDisable", "r2c.OnDestroy", "r2.OnDestroy",
                            "r3.OnDisable", "r3c.OnDisable", "r3c.OnDestroy", "r3.OnDestroy"}));
    EXPECT_EQ(Names(engine.Roots()), (Lines{"kept", "next"}));
    EXPECT_EQ(engine.ObjectCount(), 2u);
    // Without this, kept would live on into the second case and spoil its root list; next goes
    // when that case loads First.
    engine.Destroy(kept);
    Take();
  }
}

// Siblings destroyed front first leave the rest in order, and every way of reading the
// hierarchy agrees on it, hooks run during the teardown included.
TEST_F(EngineFixture, SiblingsDestroyedInOneFrameLeaveTheRestInOrder) {
  GameObject& pool = engine.CreateGameObject("Pool");
  Lines notes;
  std::vector<Ref<GameObject>> doomed;
  for (int i = 0; i < 6; ++i) {
    GameObject& item = engine.CreateGameObject("i" + std::to_string(i), &pool);
    if (i % 2 == 0) {
      item.AddComponent<Census>().notes = &notes;
      doomed.emplace_back(item);
    }
  }
  GameObject& after = engine.CreateGameObject("After");
  // The Reaper's own object is the third root beside Pool and After, hence "roots 3" in the notes.
  engine.CreateGameObject("Reaper").AddComponent<Reaper>().targets = doomed;
  engine.Tick(kFrame);

  // i0 goes first and sees itself and five others. By i2's turn i0 has left the list, so i2 has
  // moved from index 2 to 1.
  EXPECT_EQ(notes, (Lines{"i0 sees 6 siblings 0 roots 3", "i2 sees 5 siblings 1 roots 3",
                          "i4 sees 4 siblings 2 roots 3"}));
  EXPECT_EQ(Names(pool.Children()), (Lines{"i1", "i3", "i5"}));
  EXPECT_EQ(pool.ChildCount(), 3);
  ASSERT_NE(pool.Child(2), nullptr);
  EXPECT_EQ(pool.Child(2)->Name(), "i5");
  EXPECT_EQ(engine.Find("Pool/i3")->SiblingIndex(), 1);
  EXPECT_EQ(engine.ObjectCount(), 6u);

  GameObject& added = engine.CreateGameObject("added", &pool);
  EXPECT_EQ(added.SiblingIndex(), 3);
  added.SetSiblingIndex(0);
  EXPECT_EQ(Names(pool.Children()), (Lines{"added", "i1", "i3", "i5"}));
  EXPECT_EQ(engine.Find("Pool/i5")->SiblingIndex(), 3);
  EXPECT_EQ(after.SiblingIndex(), 1);
}

// Roots leave from anywhere (destroyed, or moved under another object) and the rest keep
// their order; objects go in any order and each is still found and destroyed.
TEST_F(EngineFixture, RootsAndObjectsLeaveInAnyOrder) {
  std::vector<Ref<GameObject>> roots;
  for (int i = 0; i < 8; ++i) {
    GameObject& root = engine.CreateGameObject("r" + std::to_string(i));
    Add(root, root.Name());
    roots.emplace_back(root);
  }
  // r5 leaves the root list without being destroyed: with r0 and r3 destroyed, the list loses
  // three entries but the object count only two.
  roots[5]->SetParent(roots[1].Get());
  engine.Destroy(*roots[0]);
  engine.Destroy(*roots[3]);
  EXPECT_EQ(Names(engine.Roots()), (Lines{"r1", "r2", "r4", "r6", "r7"}));
  EXPECT_EQ(roots[6]->SiblingIndex(), 3);
  // Back at the top level, r5 goes last and not to its old place.
  roots[5]->SetParent(nullptr);
  EXPECT_EQ(Names(engine.Roots()), (Lines{"r1", "r2", "r4", "r6", "r7", "r5"}));
  EXPECT_EQ(engine.ObjectCount(), 6u);

  for (int i : {7, 2, 5, 1}) {
    engine.Destroy(*roots[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(Names(engine.Roots()), (Lines{"r4", "r6"}));
  EXPECT_EQ(engine.ObjectCount(), 2u);
  EXPECT_EQ(engine.Find("r6"), roots[6].Get());
  Take();
  engine.Destroy(*roots[4]);
  EXPECT_EQ(Take(), (Lines{"r4.OnDisable", "r4.OnDestroy"}));
  EXPECT_EQ(Names(engine.Roots()), (Lines{"r6"}));
}

namespace {
// Replaces the scene from its Update, before later components have had theirs.
class SceneSwitcher : public Component {
 public:
  // The call tears down the scene this component is in, so nothing here may touch the component
  // after it.
  void Update() override { GetEngine().GetScenes().LoadSceneNow("Next"); }
};
}  // namespace

// Objects kept across the change, enabled after the switch, still get this frame's hooks once.
TEST_F(EngineFixture, SceneReplacedFromUpdateStopsTheOldSceneAtOnce) {
  // Two frames of 1/60 second stay far below this step, which keeps FixedUpdate out of the lines.
  engine.SetFixedDeltaTime(1.0f);
  engine.GetScenes().RegisterScene("First", [this](Engine& e) {
    e.CreateGameObject("Switch").AddComponent<SceneSwitcher>();
    for (const char* name : {"a", "b", "c"}) {
      Add(e.CreateGameObject(name), name);
    }
  });
  engine.GetScenes().RegisterScene("Next",
                                   [this](Engine& e) { Add(e.CreateGameObject("n"), "n"); });
  engine.GetScenes().LoadSceneNow("First");
  for (const char* name : {"k1", "k2"}) {
    GameObject& kept = engine.CreateGameObject(name);
    Add(kept, name);
    engine.DontDestroyOnLoad(kept);
  }
  Take();
  engine.Tick(kFrame);
  // The Starts come before the first Update, so a, b and c start and are then torn down without
  // one Update. n wakes during the load, after this frame's Starts, and so gets neither Update nor
  // LateUpdate yet.
  EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "c.Start", "k1.Start", "k2.Start", "a.OnDisable",
                           "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "c.OnDisable",
                           "c.OnDestroy", "n.Awake", "n.OnEnable", "k1.Update", "k2.Update",
                           "k1.LateUpdate", "k2.LateUpdate"}))
      << "the old scene gets no more hooks once it is gone; the new one starts next frame";
  engine.Tick(kFrame);
  EXPECT_EQ(Take(), (Lines{"n.Start", "k1.Update", "k2.Update", "n.Update", "k1.LateUpdate",
                           "k2.LateUpdate", "n.LateUpdate"}));
}
