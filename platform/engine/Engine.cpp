#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
  while (!roots_.empty()) DestroyNow(*roots_.back());
  FlushDestroyed();
  systems_.clear();
  CommitStore();
  MakeCurrent(outer == this ? nullptr : outer);
  liveEngines.erase(std::find(liveEngines.begin(), liveEngines.end(), this));
}

Engine& Engine::Current() {
  if (running) return *running;
  if (liveEngines.empty()) {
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

void Engine::AddSystem(std::type_index type, std::unique_ptr<System> system) {
  const int order = system->Order();
  auto at = std::find_if(systems_.begin(), systems_.end(),
                         [order](const SystemEntry& e) { return e.system->Order() > order; });
  systems_.insert(at, SystemEntry{type, std::move(system)});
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

  // 3. Systems' frame start. Systems may be added by hooks; index, don't iterate.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->BeginFrame();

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
      const std::size_t count = running_.size();
      for (std::size_t i = 0; i < count; ++i)
        if (Component* c = running_[i]; c && c->started_)
          Guarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
      for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i].system->FixedStep(time_.fixedDeltaTime);
      time_.deltaTime = frameDelta;
      time_.inFixedStep = false;
    }
  }

  // 5, 6. Start, then Update.
  RunStarts();
  {
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (Component* c = running_[i]; c && c->started_) Guarded(*c, "Update", [c] { c->Update(); });
  }

  // 7. Routines.
  routines_.Resume(RoutineScheduler::Phase::Update);

  // 8. Systems' frame.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Frame();

  // 9. LateUpdate.
  {
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (Component* c = running_[i]; c && c->started_)
        Guarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->LateFrame();

  // 10. End of frame.
  routines_.Resume(RoutineScheduler::Phase::EndOfFrame);

  // 11. Deferred destruction.
  FlushDestroyed();
  CompactRunning();

  // 12. Store, on its retry schedule while saving fails.
  store_->CommitFrame(time_.realtimeSinceStartup);
  inFrame_ = false;
  MakeCurrent(outer);
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Component>> starting;
  starting.swap(pendingStart_);
  for (Ref<Component>& ref : starting) {
    Component* c = ref.Get();
    if (!c || c->started_) continue;
    if (!c->registered_) {
      // Disabled again before its first frame: it starts when next enabled.
      continue;
    }
    c->started_ = true;
    Guarded(*c, "Start", [c] { c->Start(); });
  }
}

void Engine::RegisterRunning(Component& component) {
  component.registered_ = true;
  component.liveIndex_ = static_cast<std::uint32_t>(running_.size());
  running_.push_back(&component);
  if (!component.started_) pendingStart_.emplace_back(component);
}

void Engine::UnregisterRunning(Component& component) {
  component.registered_ = false;
  if (component.liveIndex_ < running_.size() && running_[component.liveIndex_] == &component)
    running_[component.liveIndex_] = nullptr;
  runningDirty_ = true;
  if (!inFrame_) CompactRunning();
}

void Engine::CompactRunning() {
  if (!runningDirty_) return;
  runningDirty_ = false;
  std::size_t out = 0;
  for (Component* c : running_) {
    if (!c) continue;
    c->liveIndex_ = static_cast<std::uint32_t>(out);
    running_[out++] = c;
  }
  running_.resize(out);
}

void Engine::AddRoot(GameObject& object) { roots_.push_back(&object); }

void Engine::RemoveRoot(GameObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (it != roots_.end()) roots_.erase(it);
}

GameObject& Engine::CreateGameObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  BusyScope busy(*this);
  objects_.push_back(std::move(owned));
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
  } else {
    roots_.push_back(&object);
  }
  object.UpdateActiveInHierarchy();
  return object;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  destroyObjects_.emplace_back(object);
  if (!inFrame_ && hookDepth_ == 0) FlushDestroyed();
}

void Engine::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  destroyComponents_.emplace_back(component);
  if (!inFrame_ && hookDepth_ == 0) FlushDestroyed();
}

void Engine::FlushDestroyed() {
  // Hooks run here may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(destroyComponents_);
    for (Ref<Component>& ref : components)
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects_);
    for (Ref<GameObject>& ref : objects)
      if (GameObject* o = ref.Get()) DestroyNow(*o);
  }
  CompactRunning();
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
  if (it != list.end()) list.erase(it);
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
      for (GameObject* child : o->children_) stack.push_back(child);
    }
    object.UpdateActiveInHierarchy();
  }
  if (!guard) return;
  // Children first, so a parent's OnDestroy still sees none of them half-gone.
  while (!object.children_.empty()) DestroyNow(*object.children_.back());
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    routines_.StopAll(*c);
    if (c->registered_) UnregisterRunning(*c);
    if (c->awake_ && !c->destroyHookRun_) {
      c->destroyHookRun_ = true;
      Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    routines_.StopAll(*c);
  }
  // Objects made under this one by its OnDestroy hooks go with it.
  while (!object.children_.empty()) DestroyNow(*object.children_.back());
  if (object.parent_) {
    auto& siblings = object.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
    object.parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&object](const auto& p) { return p.get() == &object; });
  if (it != objects_.end()) objects_.erase(it);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->dontDestroyOnLoad_ = true;
}

bool Engine::IsKeptAcrossScenes(const GameObject& object) const {
  const GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  return root->dontDestroyOnLoad_;
}

void Engine::DestroySceneObjects() {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->SceneUnloading();
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots)
    if (!root->dontDestroyOnLoad_) Destroy(*root);
  FlushDestroyed();
}

GameObject* Engine::Find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->Name() != first || root->destroyedNow_) continue;
    if (slash == std::string_view::npos) return root;
    if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy()) continue;
    if (o->CompareTag(tag)) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

bool Engine::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) return false;
  time_.timeScale = scale;
  return true;
}

bool Engine::SetFixedDeltaTime(float step) {
  if (!std::isfinite(step) || step <= 0.0f) return false;
  time_.fixedDeltaTime = step;
  return true;
}

// The store keeps what it could not write and reports it (SaveProblem); a commit asked for
// here tries at once, whatever its retry schedule.
void Engine::CommitStore() { store_->CommitNow(time_.realtimeSinceStartup); }

void Engine::LogHookError(Component& component, const char* hook, const char* what) {
  const std::string object = component.gameObject_ ? component.gameObject_->Path() : "?";
  log_.Error(std::string("Exception in ") + hook + " of " + component.TypeName() + " on '" +
             object + "': " + what);
}

}  // namespace platform
