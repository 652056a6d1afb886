#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/ExitSignals.h"

namespace platform {

namespace {
// Every live engine, oldest first, and the one running a frame or a hook, if any.
std::vector<Engine*> liveEngines;
Engine* running = nullptr;

constexpr int kMaxFixedStepsPerFrame = 8;  // a long stall is dropped, not replayed
constexpr float kSmoothingFactor = 0.2f;

Clock DefaultClock() { return Clock::Fixed(DateTime{2026, 1, 1, 9, 0, 0}); }
}  // namespace

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      clock_(config.clock ? *config.clock : DefaultClock()),
      application_(*this),
      store_(config.store ? std::move(config.store) : SettingsStore::InMemory()),
      routines_(*this),
      scenes_(*this) {
  // log_ is declared before store_ and so destroyed after it; the pointer stays good for the
  // store's whole life.
  store_->SetLog(&log_);
  time_.fixedDeltaTime = config.fixedDeltaTime;
  application_.persistentDataPath = config.dataFolder;
  application_.assetsPath = config.assetsFolder;
  if (config.echoLog) {
    log_.SetEchoLevel(LogLevel::Info);
  } else {
    log_.SetEchoOff();
  }
  liveEngines.push_back(this);
}

Engine::~Engine() {
  // The hooks of its objects reach this engine while it tears down.
  Engine* const outer = MakeCurrent(this);
  inFrame_ = false;
  // Every object goes, kept ones too: hooks still see a working engine.
  while (!Roots().empty()) {
    DestroyNow(*roots_.back());
  }
  FlushDestroyed();
  walkOrder_.clear();
  systems_.clear();
  CommitStore();
  MakeCurrent(outer == this ? nullptr : outer);
  liveEngines.erase(std::find(liveEngines.begin(), liveEngines.end(), this));
}

Engine& Engine::Current() {
  if (running) {
    return *running;
  }
  if (liveEngines.empty()) {
    // With no engine there is no log to write to, so the message goes to stderr.
    std::fputs("platform::Engine::Current() called with no live engine\n", stderr);
    std::abort();
  }
  return *liveEngines.back();
}

bool Engine::HasCurrent() { return running || !liveEngines.empty(); }

Engine* Engine::MakeCurrent(Engine* engine) {
  Engine* outer = running;
  running = engine;
  return outer;
}

System* Engine::FindSystem(const std::type_info& type) const {
  for (const auto& s : systems_) {
    if (s.type.name() == type.name()) {
      return s.system.get();
    }
  }
  for (const auto& s : systems_) {
    if (s.type == std::type_index(type)) {
      return s.system.get();
    }
  }
  return nullptr;
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<System> system) {
  const int order = system->Order();
  auto at = std::find_if(systems_.begin(), systems_.end(),
                         [order](const SystemEntry& e) { return e.system->Order() > order; });
  systems_.insert(at, SystemEntry{type, std::move(system)});
  walkOrderStale_ = true;
}

void Engine::Tick(float realDt) {
  Engine* const outer = MakeCurrent(this);
  inFrame_ = true;
  realDt = std::max(realDt, 0.0f);
  ++time_.frameCount;
  log_.SetFrame(time_.frameCount);

  // 1. Clocks.
  time_.unscaledDeltaTime = realDt;
  time_.realtimeSinceStartup += realDt;
  const float step = std::min(realDt, time_.maximumDeltaTime) * std::max(time_.timeScale, 0.0f);
  time_.deltaTime = step;
  time_.time += step;
  time_.smoothDeltaTime =
      time_.frameCount == 1
          ? step
          : time_.smoothDeltaTime + (step - time_.smoothDeltaTime) * kSmoothingFactor;

  // 2. Scenes.
  scenes_.Process(realDt);

  // 3. Systems' frame start. A system added by a hook sits in its order, possibly before the
  // one running, so each walk is over the systems as they stood when it began.
  WalkSystems([](System& system) { system.BeginFrame(); });

  // 4. Fixed steps.
  if (time_.fixedDeltaTime > 0.0f && step > 0.0f) {
    fixedAccumulator_ += step;
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
      fixedAccumulator_ -= time_.fixedDeltaTime;
      if (++steps > kMaxFixedStepsPerFrame) {
        fixedAccumulator_ = 0.0;
        break;
      }
      time_.inFixedStep = true;
      time_.fixedTime += time_.fixedDeltaTime;
      const float frameDelta = time_.deltaTime;
      time_.deltaTime = time_.fixedDeltaTime;
      RunStarts();
      RunFrameHook(Component::kFixedUpdateHook, "FixedUpdate", &Component::FixedUpdate);
      WalkSystems([this](System& system) { system.FixedStep(time_.fixedDeltaTime); });
      time_.deltaTime = frameDelta;
      time_.inFixedStep = false;
    }
  }

  // 5, 6. Start, then Update.
  RunStarts();
  RunFrameHook(Component::kUpdateHook, "Update", &Component::Update);

  // 7. Routines.
  routines_.Resume(RoutineScheduler::Phase::Update);

  // 8. Systems' frame.
  WalkSystems([](System& system) { system.Frame(); });

  // 9. LateUpdate.
  RunFrameHook(Component::kLateUpdateHook, "LateUpdate", &Component::LateUpdate);
  WalkSystems([](System& system) { system.LateFrame(); });

  // 10. End of frame.
  routines_.Resume(RoutineScheduler::Phase::EndOfFrame);

  // 11. Deferred destruction.
  FlushDestroyed();
  CompactFrameLists(true);

  // 12. Store, on its retry schedule while saving fails, or at once when asked during the frame.
  if (commitRequested_) {
    commitRequested_ = false;
    store_->CommitNow(time_.realtimeSinceStartup);
  } else {
    store_->CommitFrame(time_.realtimeSinceStartup);
  }
  inFrame_ = false;
  // Asked to end by a signal: what is pending is committed, then the signal ends the process.
  if (const int signal = PendingExitSignal(); signal != 0) {
    store_->CommitNow(time_.realtimeSinceStartup);
    EndBySignal(signal);
  }
  MakeCurrent(outer);
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) {
    return;
  }
  std::vector<Ref<Component>> starting;
  // Taken out first, because a Start hook may enable more components; those queue in the emptied
  // vector for the next call.
  starting.swap(pendingStart_);
  for (Ref<Component>& ref : starting) {
    Component* c = ref.Get();
    // The reference is empty if the component has been freed. One disabled and enabled again
    // before its Start is queued twice, and started_ drops the second entry.
    if (!c || c->started_) {
      continue;
    }
    if (!c->registered_) {
      // Disabled again before its first frame: it starts when next enabled.
      continue;
    }
    // Set before the call, so a Start that throws is not run again.
    c->started_ = true;
    Guarded(*c, "Start", [c] { c->Start(); });
  }
}

void Engine::RunFrameHook(std::size_t hook, const char* name, void (Component::*call)()) {
  // Components enabled by a hook join at the end, beyond count; those that leave become gaps,
  // and no compaction runs while a walk is on.
  const std::vector<Component*>& list = frameLists_[hook];
  ++walkingFrameLists_;
  const std::size_t count = list.size();
  // Indexed because a hook may enable a component, and the push_back can move the list's storage.
  for (std::size_t i = 0; i < count; ++i) {
    // A component enabled since the last RunStarts is already listed but is passed over until its
    // Start has run.
    if (Component* c = list[i]; c && c->started_) {
      Guarded(*c, name, [c, call] { (c->*call)(); });
    }
  }
  --walkingFrameLists_;
}

// The component must not be registered already: a second entry would overwrite its slot, and the
// first could no longer be removed.
void Engine::RegisterRunning(Component& component) {
  component.registered_ = true;
  for (std::size_t hook = 0; hook < Component::kFrameHookCount; ++hook) {
    if (!(component.frameHooks_ & (1u << hook))) {
      continue;
    }
    std::vector<Component*>& list = frameLists_[hook];
    // The size before the push is the index of the new entry, which lets UnregisterRunning find it
    // without a search.
    component.frameSlots_[hook] = static_cast<std::uint32_t>(list.size());
    list.push_back(&component);
  }
  if (!component.started_) {
    pendingStart_.emplace_back(component);
  }
}

void Engine::UnregisterRunning(Component& component) {
  component.registered_ = false;
  for (std::size_t hook = 0; hook < Component::kFrameHookCount; ++hook) {
    if (!(component.frameHooks_ & (1u << hook))) {
      continue;
    }
    // Cleared rather than erased, so the slots of other components and the index of a walk in
    // progress stay right.
    frameLists_[hook][component.frameSlots_[hook]] = nullptr;
    ++frameListGaps_[hook];
  }
  CompactFrameLists(false);
}

void Engine::CompactFrameLists(bool all) {
  if (walkingFrameLists_ > 0) {
    return;
  }
  for (std::size_t hook = 0; hook < Component::kFrameHookCount; ++hook) {
    std::vector<Component*>& list = frameLists_[hook];
    const std::size_t gaps = frameListGaps_[hook];
    // Without all, a list of 10 is left alone at 5 gaps and compacted at 6.
    if (gaps == 0 || (!all && gaps * 2 <= list.size())) {
      continue;
    }
    frameListGaps_[hook] = 0;
    std::size_t out = 0;
    for (Component* c : list) {
      if (!c) {
        continue;
      }
      // Entries slide down in order. out never passes the read position, so no unread entry is
      // overwritten, and each slot must follow its component.
      c->frameSlots_[hook] = static_cast<std::uint32_t>(out);
      list[out++] = c;
    }
    list.resize(out);
  }
}

void Engine::AddRoot(GameObject& object) { object.JoinSiblings(roots_); }

void Engine::RemoveRoot(GameObject& object) { object.LeaveSiblings(roots_, rootGaps_); }

void Engine::ForgetObject(GameObject& object) {
  // Swap with the last one: objects_ only owns, so its order does not matter. The object is
  // freed as owned goes out of scope.
  const std::size_t slot = object.objectSlot_;
  std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
  // If the object is itself the last one, its slot is already empty after the move, and the body
  // would dereference null.
  if (slot + 1 != objects_.size()) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->objectSlot_ = static_cast<std::uint32_t>(slot);
  }
  objects_.pop_back();
}

GameObject& Engine::CreateGameObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  BusyScope busy(*this);
  object.objectSlot_ = static_cast<std::uint32_t>(objects_.size());
  objects_.push_back(std::move(owned));
  if (parent) {
    object.parent_ = parent;
    ++hierarchyVersion_;
    object.JoinSiblings(parent->children_);
  } else {
    AddRoot(object);
  }
  object.UpdateActiveInHierarchy();
  return object;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroying_) {
    return;
  }
  object.destroying_ = true;
  destroyObjects_.emplace_back(object);
  // Inside a frame or a hook the request stays queued, for Tick or the outermost BusyScope to
  // flush.
  if (!inFrame_ && hookDepth_ == 0) {
    FlushDestroyed();
  }
}

void Engine::Destroy(Component& component) {
  if (component.destroying_) {
    return;
  }
  component.destroying_ = true;
  ++hierarchyVersion_;
  destroyComponents_.emplace_back(component);
  if (!inFrame_ && hookDepth_ == 0) {
    FlushDestroyed();
  }
}

void Engine::FlushDestroyed() {
  // Hooks run here may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    // Swapped out so that requests made by hooks go into a fresh queue, which the outer loop then
    // picks up.
    components.swap(destroyComponents_);
    for (Ref<Component>& ref : components) {
      if (Component* c = ref.Get()) {
        DestroyComponentNow(*c);
      }
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects_);
    for (Ref<GameObject>& ref : objects) {
      // Empty when the object has already gone, as when a parent and its child were both queued
      // and the child went with the parent.
      if (GameObject* o = ref.Get()) {
        DestroyNow(*o);
      }
    }
  }
}

void Engine::DestroyComponentNow(Component& component) {
  GameObject& owner = component.gameObject();
  routines_.StopAll(component);
  if (component.registered_) {
    UnregisterRunning(component);
    Guarded(component, "OnDisable", [&component] { component.OnDisable(); });
  }
  if (component.awake_ && !component.destroyHookRun_) {
    component.destroyHookRun_ = true;
    Guarded(component, "OnDestroy", [&component] { component.OnDestroy(); });
  }
  routines_.StopAll(component);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&component](const auto& p) { return p.get() == &component; });
  if (it != list.end()) {
    ++hierarchyVersion_;
    list.erase(it);
    ++hierarchyVersion_;
  }
}

void Engine::DestroyNow(GameObject& object) {
  Ref<GameObject> guard(object);
  object.destroying_ = true;
  // Disable the subtree first (OnDisable from the top down), then destroy bottom up.
  if (!object.destroyedNow_) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->destroyedNow_ = true;
      o->destroying_ = true;
      for (GameObject* child : o->Children()) {
        stack.push_back(child);
      }
    }
    object.UpdateActiveInHierarchy();
  }
  if (!guard) {
    return;
  }
  // Children first, so a parent's OnDestroy still sees none of them half-gone. Last first, so
  // each leaves its siblings without a gap.
  while (!object.Children().empty()) {
    DestroyNow(*object.children_.back());
  }
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    routines_.StopAll(*c);
    if (c->registered_) {
      UnregisterRunning(*c);
    }
    if (c->awake_ && !c->destroyHookRun_) {
      c->destroyHookRun_ = true;
      Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    routines_.StopAll(*c);
  }
  // Objects made under this one by its OnDestroy hooks go with it.
  while (!object.Children().empty()) {
    DestroyNow(*object.children_.back());
  }
  if (object.parent_) {
    object.LeaveSiblings(object.parent_->children_, object.parent_->childGaps_);
    object.parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }
  ++hierarchyVersion_;
  ForgetObject(object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) {
    root = root->parent_;
  }
  // The mark goes on the root, whichever object was passed, because DestroySceneObjects looks at
  // roots alone.
  root->dontDestroyOnLoad_ = true;
}

bool Engine::IsKeptAcrossScenes(const GameObject& object) const {
  const GameObject* root = &object;
  while (root->parent_) {
    root = root->parent_;
  }
  return root->dontDestroyOnLoad_;
}

void Engine::DestroySceneObjects() {
  WalkSystems([](System& system) { system.SceneUnloading(); });
  const std::vector<GameObject*> roots = Roots();
  for (GameObject* root : roots) {
    if (!root->dontDestroyOnLoad_) {
      Destroy(*root);
    }
  }
  FlushDestroyed();
}

GameObject* Engine::Find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') {
    path.remove_prefix(1);
  }
  const std::size_t slash = path.find('/');
  // "/Canvas/Panel" gives first "Canvas" and leaves "Panel" for FindChild. If that finds nothing,
  // the loop goes on to the next root of the same name.
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : Roots()) {
    if (root->Name() != first || root->destroyedNow_) {
      continue;
    }
    if (slash == std::string_view::npos) {
      return root;
    }
    if (GameObject* found = root->FindChild(path.substr(slash + 1))) {
      return found;
    }
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  const std::vector<GameObject*>& roots = Roots();
  std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy()) {
      // Skips the whole subtree, as nothing below an inactive object is active.
      continue;
    }
    if (o->CompareTag(tag)) {
      return o;
    }
    const std::vector<GameObject*>& children = o->Children();
    // Pushed in reverse so that the first child is popped, and searched, first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      stack.push_back(*it);
    }
  }
  return nullptr;
}

bool Engine::SetTimeScale(float scale) {
  // The finite test also refuses NaN, which the comparison with zero would let through.
  if (!std::isfinite(scale) || scale < 0.0f) {
    return false;
  }
  time_.timeScale = scale;
  return true;
}

bool Engine::SetFixedDeltaTime(float step) {
  if (!std::isfinite(step) || step <= 0.0f) {
    return false;
  }
  time_.fixedDeltaTime = step;
  return true;
}

// The store keeps what it could not write and reports it (SaveProblem); a commit asked for
// here tries at once, whatever its retry schedule.
void Engine::CommitStore() {
  if (inFrame_ || hookDepth_ > 0) {
    commitRequested_ = true;
    return;
  }
  commitRequested_ = false;
  store_->CommitNow(time_.realtimeSinceStartup);
}

void Engine::LogHookError(Component& component, const char* hook, const char* what) {
  const std::string object = component.gameObject_ ? component.gameObject_->Path() : "?";
  log_.Error(std::string("Exception in ") + hook + " of " + component.TypeName() + " on '" +
             object + "': " + what);
}

}  // namespace platform
