#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/System.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"

namespace platform {

struct EngineConfig {
  std::uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  // The settings store; an in-memory one when empty.
  std::unique_ptr<SettingsStore> store;
  // The wall clock; a fixed clock at 2026-01-01 09:00 when not set (headless runs repeat).
  std::optional<Clock> clock;
  std::filesystem::path dataFolder;
  std::filesystem::path assetsFolder;
  bool echoLog = false;
};

// The engine: owns every game object, the frame loop, both clocks, the routines, the scenes,
// the settings store, the generator, the log and the engine systems. One engine is current at
// a time (see Current()); the game's process-wide objects reach it through Engine::Current().
//
// One frame, Tick(realDt), in this order:
//   1. Clocks: real time += realDt; game step = min(realDt, maximumDeltaTime) * timeScale.
//   2. Scenes: background loads advance; a requested scene change happens here.
//   3. Systems' BeginFrame.
//   4. Fixed steps, as many as the game time owes (none at time scale 0): pending Start,
//      then FixedUpdate of every running component, then systems' FixedStep (physics).
//   5. Start of every component enabled since the last frame and not yet started.
//   6. Update of every running component.
//   7. Routines waiting on time, on the next frame or on a predicate resume.
//   8. Systems' Frame (tweens, service stand-ins).
//   9. LateUpdate of every running component, then systems' LateFrame.
//  10. Routines waiting for the end of the frame resume.
//  11. Destroyed objects and components go (OnDisable, OnDestroy), in the order destroyed.
//  12. The settings store commits the frame's changes, the only commit a frame makes (while
//      saving fails, it retries on a schedule and keeps them queued; SaveProblem says so).
// Steps 4, 6 and 9 call only the components whose class overrides that hook (see Component).
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();  // destroys every object (OnDisable, OnDestroy), commits the store

  // The current engine: the one running a frame or a hook, else the one made last and not yet
  // destroyed. So code run by an engine's hooks reaches that engine even while a newer one
  // lives (tests nest engines). Calling it with no live engine is a programming error (aborts).
  [[nodiscard]] static Engine& Current();
  [[nodiscard]] static bool HasCurrent();

  void Tick(float realDt);

  // Makes an active object, at the root of the scene or under parent.
  GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
  // Marks an object (with its children) or a component for destruction at the end of the
  // frame. Outside a frame it happens at once, or, from inside a hook, once the hook returns.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps a root object (and its children) across scene changes.
  void DontDestroyOnLoad(GameObject& object);
  [[nodiscard]] bool IsKeptAcrossScenes(const GameObject& object) const;

  // The root objects, kept ones included, in creation order.
  [[nodiscard]] const std::vector<GameObject*>& Roots() const {
    if (rootGaps_) {
      GameObject::CloseGaps(roots_, rootGaps_);
    }
    return roots_;
  }
  // An object by path from a root ("Canvas/Panel/Button"); the first match wins. Inactive
  // objects are found too.
  [[nodiscard]] GameObject* Find(std::string_view path) const;
  // The first active object with this tag, depth first over the roots.
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  // Every live component of type T on active objects (or all, with includeInactive).
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (GameObject* root : Roots()) {
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) {
        found.push_back(t);
      }
    }
    return found;
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : Roots()) {
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) {
        return t;
      }
    }
    return nullptr;
  }
  [[nodiscard]] std::size_t ObjectCount() const { return objects_.size(); }

  // The engine system of type T, made on first use.
  template <class T>
  T& Get() {
    if (System* found = FindSystem(typeid(T))) {
      return static_cast<T&>(*found);
    }
    auto owned = std::make_unique<T>(*this);
    T& system = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return system;
  }
  template <class T>
  [[nodiscard]] T* Find() const {
    return static_cast<T*>(FindSystem(typeid(T)));
  }

  // The clocks, read-only: only the frame loop advances them.
  [[nodiscard]] const Time& GetTime() const { return time_; }
  // The time scale (0 stops game time and fixed steps; real time goes on), for the console
  // and the game's pause alike. A negative or non-finite scale is refused (false).
  bool SetTimeScale(float scale);
  // The game seconds of one fixed step; a step that is not positive and finite is refused.
  bool SetFixedDeltaTime(float step);
  [[nodiscard]] SceneManager& GetScenes() { return scenes_; }
  [[nodiscard]] SettingsStore& GetStore() { return *store_; }
  [[nodiscard]] Random& GetRandom() { return random_; }
  [[nodiscard]] Log& GetLog() { return log_; }
  [[nodiscard]] Clock& GetClock() { return clock_; }
  [[nodiscard]] Application& GetApplication() { return application_; }
  [[nodiscard]] RoutineScheduler& GetRoutines() { return routines_; }
  [[nodiscard]] bool InFrame() const { return inFrame_; }
  // Whether a hook or a Guarded call is running (a commit now would split its frame).
  [[nodiscard]] bool InHook() const { return hookDepth_ > 0; }
  // Rises whenever a component is added, marked for destruction or removed, or an object gets
  // a new parent: what GetComponent or GetComponentInParent would find may change only when it
  // does, so an answer kept with it stays good while it holds.
  [[nodiscard]] std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }

  // Commits the store at once (scene change, pause, exit), even while its frame commits wait to
  // retry a failure. Asked inside a frame or a hook, the commit waits for the frame's end, so
  // that a frame's changes land in one commit.
  void CommitStore();
  // The end of the next (or current) frame commits at once, whatever the retry schedule: for a
  // change that must be durable soon, without splitting the frame it belongs to.
  void RequestCommit() { commitRequested_ = true; }
  // What the player should be told while progress is not being saved; empty while it is.
  [[nodiscard]] std::string SaveProblem() const { return store_->SaveProblem(); }

  // Runs call on behalf of component the way the engine runs its hooks: what escapes it is
  // logged with the object's path and the component's type, and the caller goes on. A
  // destruction asked for inside waits until the outermost such call returns, so the caller
  // may still walk the objects it was walking. For systems and UI code that call into
  // components (collision callbacks, handlers).
  template <class F>
  void Guarded(Component& component, const char* hook, F&& call) {
    BusyScope busy(*this);
    try {
      call();
    } catch (const std::exception& e) {
      LogHookError(component, hook, e.what());
    } catch (...) {
      LogHookError(component, hook, "unknown exception");
    }
  }

 private:
  // The engine layer's own bookkeeping, kept from game code: objects and components report
  // their activity here, the scene manager clears scenes, routines log what they throw.
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class RoutineScheduler;

  // While one is alive, destruction requested outside a frame waits until the outermost
  // scope ends, so a walk over the hierarchy never meets a freed object.
  class BusyScope {
   public:
    explicit BusyScope(Engine& engine) : engine_(engine), outer_(MakeCurrent(&engine)) {
      ++engine_.hookDepth_;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() {
      if (--engine_.hookDepth_ == 0 && !engine_.inFrame_ && engine_.HasPendingDestruction()) {
        engine_.FlushDestroyed();
      }
      MakeCurrent(outer_);
    }

   private:
    Engine& engine_;
    Engine* outer_;  // the engine that was current before this scope
  };

  void RegisterRunning(Component& component);
  void UnregisterRunning(Component& component);
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);
  [[nodiscard]] bool HasPendingDestruction() const {
    return !destroyObjects_.empty() || !destroyComponents_.empty();
  }
  void LogHookError(Component& component, const char* hook, const char* what);
  // Destroys every object not kept across scenes, at once (the scene change's first half).
  void DestroySceneObjects();

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<System> system;
  };
  // Makes engine the running one (none: the newest live engine is current); returns the one
  // that was running.
  static Engine* MakeCurrent(Engine* engine);
  void AddSystem(std::type_index type, std::unique_ptr<System> system);
  // Calls hook on every system in its order, over the systems there were when the outermost
  // walk began: a system a hook adds (it may sit before the one running) takes part from the
  // next walk on, and none runs twice. Walks may nest (a scene unloading inside a frame hook).
  template <class Hook>
  void WalkSystems(Hook&& hook) {
    if (systemWalks_ == 0 && walkOrderStale_) {
      walkOrder_.clear();
      for (const SystemEntry& entry : systems_) {
        walkOrder_.push_back(entry.system.get());
      }
      walkOrderStale_ = false;
    }
    ++systemWalks_;
    struct Done {
      int& walks;
      ~Done() { --walks; }
    } done{systemWalks_};
    for (std::size_t i = 0; i < walkOrder_.size(); ++i) {
      hook(*walkOrder_[i]);
    }
  }
  // The system made as type, or nullptr. Asked many times a frame (a camera's screen size):
  // the same type's name is the same pointer, so that is tried on every entry before any
  // comparison of names, which a mismatch costs.
  [[nodiscard]] System* FindSystem(const std::type_info& type) const;
  void RunStarts();
  // Calls the hook named name on every started component in its list, as the list stood when
  // the walk began.
  void RunFrameHook(std::size_t hook, const char* name, void (Component::*call)());
  void FlushDestroyed();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  // Frees an object that has left the hierarchy, in constant time.
  void ForgetObject(GameObject& object);
  // Closes the gaps in the frame hook lists: every gap when all is set (the end of a frame),
  // else only in a list that is more than half gaps, so leaving stays constant time on
  // average. Never while a list is being walked.
  void CompactFrameLists(bool all);

  Time time_;
  Log log_;
  Random random_;
  Clock clock_;
  Application application_;
  std::unique_ptr<SettingsStore> store_;
  RoutineScheduler routines_;
  SceneManager scenes_;
  std::vector<SystemEntry> systems_;
  std::vector<System*> walkOrder_;  // systems_ as WalkSystems walks them; kept between frames
  bool walkOrderStale_ = true;      // a system was added since walkOrder_ was made
  int systemWalks_ = 0;             // walks under way

  std::vector<std::unique_ptr<GameObject>> objects_;  // in no order; each knows its slot
  mutable std::vector<GameObject*> roots_;            // null gaps only while rootGaps_
  mutable bool rootGaps_ = false;
  // Per frame hook, the enabled components on active objects whose class overrides it, in
  // the order they were enabled; null where one has left since the last compaction.
  std::array<std::vector<Component*>, Component::kFrameHookCount> frameLists_;
  std::array<std::size_t, Component::kFrameHookCount> frameListGaps_{};
  int walkingFrameLists_ = 0;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  bool commitRequested_ = false;
  int hookDepth_ = 0;
  std::uint64_t hierarchyVersion_ = 0;
};

}  // namespace platform
