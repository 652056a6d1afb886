#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

namespace {
Routine::Handle Innermost(Routine::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

Routine::Handle ParentOf(Routine::Handle root, Routine::Handle h) {
  for (Routine::Handle p = root; p; p = p.promise().child)
    if (p.promise().child == h) return p;
  return {};
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.root) Routine(e.root).Reset();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  const std::uint64_t id = nextId_++;
  entries_.push_back(Entry{id, &owner, routine.Release()});
  {
    // The first run is a hook like any other: what it destroys goes once it returns, so a run
    // that kills its own object and then fails still has an owner to name in the log.
    Engine::BusyScope busy(engine_);
    ++resuming_;
    Advance(id);
    --resuming_;
  }
  // Asked after the scope: the destruction it let through may have stopped this routine.
  const bool alive = IsRunning(RoutineHandle{id});
  if (resuming_ == 0) Compact();
  return alive ? RoutineHandle{id} : RoutineHandle{};
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

bool RoutineScheduler::Advance(std::uint64_t id) {
  for (;;) {
    Entry* entry = FindEntry(id);
    if (!entry || !entry->root || entry->stopped) return false;
    const Routine::Handle root = entry->root;
    const Routine::Handle h = Innermost(root);
    Component* owner = entry->owner;
    entry->running = true;
    h.resume();  // may start, stop or destroy anything; re-find the entry afterwards
    entry = FindEntry(id);
    entry->running = false;
    if (h.promise().error) {
      std::string what = "unknown exception";
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      engine_.LogHookError(*owner, "routine", what.c_str());
      entry->stopped = true;
    }
    if (entry->stopped) {
      Routine(entry->root).Reset();
      entry->root = {};
      return false;
    }
    if (h.done()) {
      if (h == root) {
        Routine(entry->root).Reset();
        entry->root = {};
        return false;
      }
      // A nested routine ended: its parent goes on in the same frame.
      Routine::Handle parent = ParentOf(root, h);
      parent.promise().child = {};
      h.destroy();
      continue;
    }
    if (h.promise().wait.kind == RoutineWait::Kind::Child) continue;  // start the child now
    return true;
  }
}

bool RoutineScheduler::Ready(const RoutineWait& wait, Phase phase) const {
  const Time& time = engine_.GetTime();
  if (wait.kind == RoutineWait::Kind::EndOfFrame) return phase == Phase::EndOfFrame;
  if (phase != Phase::Update || time.frameCount <= wait.frame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::GameTime:
      return time.time >= wait.deadline;
    case RoutineWait::Kind::RealTime:
      return time.realtimeSinceStartup >= wait.deadline;
    case RoutineWait::Kind::Until:
      return !wait.until || wait.until();
    default:
      return true;
  }
}

void RoutineScheduler::Resume(Phase phase) {
  ++resuming_;
  const std::size_t count = entries_.size();  // routines started now wait for a later pass
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = entries_[i];
    if (!entry.root || entry.stopped || entry.running) continue;
    const std::uint64_t id = entry.id;
    Component* owner = entry.owner;
    bool ready = false;
    engine_.Guarded(*owner, "routine wait",
                    [&] { ready = Ready(Innermost(entries_[i].root).promise().wait, phase); });
    if (ready) Advance(id);
  }
  --resuming_;
  if (resuming_ == 0) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  Entry* entry = FindEntry(handle.id);
  if (!entry || !entry->root) return;
  entry->stopped = true;
  if (!entry->running) {
    Routine(entry->root).Reset();
    entry->root = {};
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == &owner && entries_[i].root) Stop(RoutineHandle{entries_[i].id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const Entry& e : entries_)
    if (e.id == handle.id) return e.root && !e.stopped;
  return false;
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return e.root && !e.stopped; }));
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.root; });
}

}  // namespace platform
