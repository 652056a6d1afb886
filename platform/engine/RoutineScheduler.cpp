#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"

namespace platform {

namespace {
Routine::Handle Innermost(Routine::Handle h) {
  while (h.promise().child) {
    h = h.promise().child;
  }
  return h;
}

Routine::Handle ParentOf(Routine::Handle root, Routine::Handle h) {
  for (Routine::Handle p = root; p; p = p.promise().child) {
    if (p.promise().child == h) {
      return p;
    }
  }
  return {};
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.root) {
      Routine(e.root).Reset();
    }
  }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid()) {
    return {};
  }
  const std::uint64_t id = nextId_++;
  entries_.push_back(Entry{id, &owner, routine.Release()});
  owner.routineIds_.push_back(id);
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
  if (resuming_ == 0) {
    Compact(false);
  }
  return alive ? RoutineHandle{id} : RoutineHandle{};
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) const {
  // Ids only grow and compaction keeps the order, so entries_ is sorted by id.
  auto it = std::ranges::lower_bound(entries_, id, {}, &Entry::id);
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
  return const_cast<Entry*>(std::as_const(*this).FindEntry(id));
}

void RoutineScheduler::Retire(const Entry& entry) {
  std::erase(entry.owner->routineIds_, entry.id);
}

void RoutineScheduler::Halt(Entry& entry) {
  entry.stopped = true;
  if (!entry.running) {
    Free(entry);
  }
}

void RoutineScheduler::Free(Entry& entry) {
  // Freeing the frame runs its destructors, which may start routines: take the root first.
  Routine(std::exchange(entry.root, {})).Reset();
  ++ended_;
}

bool RoutineScheduler::Advance(std::uint64_t id) {
  for (;;) {
    Entry* entry = FindEntry(id);
    if (!entry || !entry->root || entry->stopped) {
      return false;
    }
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
      if (!entry->stopped) {
        Retire(*entry);
      }
      entry->stopped = true;
    }
    if (entry->stopped) {
      Free(*entry);
      return false;
    }
    if (h.done()) {
      if (h == root) {
        Retire(*entry);
        Free(*entry);
        return false;
      }
      // A nested routine ended: its parent goes on in the same frame.
      Routine::Handle parent = ParentOf(root, h);
      parent.promise().child = {};
      h.destroy();
      continue;
    }
    if (h.promise().wait.kind == RoutineWait::Kind::Child) {
      continue;  // start the child now
    }
    return true;
  }
}

bool RoutineScheduler::Ready(const RoutineWait& wait, Phase phase) const {
  const Time& time = engine_.GetTime();
  if (wait.kind == RoutineWait::Kind::EndOfFrame) {
    return phase == Phase::EndOfFrame;
  }
  if (phase != Phase::Update || time.frameCount <= wait.frame) {
    return false;
  }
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
    if (!entry.root || entry.stopped || entry.running) {
      continue;
    }
    const std::uint64_t id = entry.id;
    Component* owner = entry.owner;
    bool ready = false;
    engine_.Guarded(*owner, "routine wait",
                    [&] { ready = Ready(Innermost(entries_[i].root).promise().wait, phase); });
    if (ready) {
      Advance(id);
    }
  }
  --resuming_;
  if (resuming_ == 0) {
    Compact(true);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) {
    return;
  }
  Entry* entry = FindEntry(handle.id);
  if (!entry || !entry->root || entry->stopped) {
    return;
  }
  Retire(*entry);
  Halt(*entry);
}

void RoutineScheduler::StopAll(Component& owner) {
  // The owner lists exactly its live routines. Freeing one may start another; take those too.
  while (!owner.routineIds_.empty()) {
    const std::vector<std::uint64_t> ids = std::exchange(owner.routineIds_, {});
    for (std::uint64_t id : ids) {
      if (Entry* entry = FindEntry(id)) {
        Halt(*entry);
      }
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const Entry* e = FindEntry(handle.id);
  return e && e->root && !e->stopped;
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return e.root && !e.stopped; }));
}

void RoutineScheduler::Compact(bool all) {
  if (ended_ == 0 || (!all && ended_ * 2 <= entries_.size())) {
    return;
  }
  ended_ = 0;
  std::erase_if(entries_, [](const Entry& e) { return !e.root; });
}

}  // namespace platform
