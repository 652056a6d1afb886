#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"

namespace platform {

class Component;
class Engine;

// Runs the routines of every component. Each routine belongs to one component and ends with
// it; nested routines (co_await of another Routine) run innermost first.
class RoutineScheduler {
 public:
  enum class Phase { Update, EndOfFrame };

  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs routine to its first wait and keeps it if it has not ended.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  // Resumes every routine whose wait is over in this phase.
  void Resume(Phase phase);
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
  [[nodiscard]] std::size_t Count() const;

 private:
  struct Entry {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;  // owned; null once ended or stopped
    bool stopped = false;  // stop requested; the frame goes once it is not running
    bool running = false;  // inside resume() right now (a routine may stop itself)
  };
  // Resumes the innermost routine of entry id until it waits again; false when it ended.
  bool Advance(std::uint64_t id);
  // Entries stay in id order, so finding one is a binary search.
  [[nodiscard]] Entry* FindEntry(std::uint64_t id);
  [[nodiscard]] const Entry* FindEntry(std::uint64_t id) const;
  [[nodiscard]] bool Ready(const RoutineWait& wait, Phase phase) const;
  // Takes a routine that ends or is stopped off its owner's list. Only for a routine not yet
  // stopped: its owner is then alive, as destroying a component stops its routines first.
  static void Retire(const Entry& entry);
  // Marks the entry stopped and frees its frame, unless it is running (it goes once its step
  // returns).
  void Halt(Entry& entry);
  // Frees the entry's frame; the entry itself goes at the next compaction.
  void Free(Entry& entry);
  // Drops ended entries: always after a resume pass, else once they are half the list, so
  // starting routines one by one stays constant time on average.
  void Compact(bool all);

  Engine& engine_;
  std::vector<Entry> entries_;
  std::size_t ended_ = 0;  // entries whose frame is gone, not yet dropped
  std::uint64_t nextId_ = 1;
  int resuming_ = 0;  // depth of Resume calls; compaction waits until it is 0
};

}  // namespace platform
