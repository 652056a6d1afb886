#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Names one listener added to a UiEvent; empty (0) when none.
struct UiListenerHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const UiListenerHandle&, const UiListenerHandle&) = default;
};

// A widget's event (a button's click, a toggle's or slider's change): listeners called in the
// order added. Invoke calls the listeners present when it starts, so a listener may add or
// remove listeners, or destroy the widget that owns the event; such changes count from the
// next Invoke. An exception from a listener stops the invocation and reaches the caller.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Adds a listener at the end; an empty function is ignored (empty handle).
  UiListenerHandle AddListener(Listener listener) {
    if (!listener) {
      return {};
    }
    const UiListenerHandle handle{++lastId_};
    entries_.push_back({handle.id, std::make_shared<Listener>(std::move(listener))});
    return handle;
  }
  // Removes the listener added under handle; false when it is not (or no longer) there.
  bool RemoveListener(UiListenerHandle handle) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id == handle.id) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { entries_.clear(); }
  [[nodiscard]] int ListenerCount() const { return static_cast<int>(entries_.size()); }

  // Calls every listener present now, in order.
  void Invoke(Args... args) const {
    if (entries_.empty()) {
      return;
    }
    // The snapshot owns the callables: after this line nothing of *this is touched, so a
    // listener may destroy the owner of this event.
    std::vector<std::shared_ptr<Listener>> snapshot;
    snapshot.reserve(entries_.size());
    for (const Entry& e : entries_) {
      snapshot.push_back(e.listener);
    }
    for (const auto& listener : snapshot) {
      (*listener)(args...);
    }
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Listener> listener;
  };
  std::vector<Entry> entries_;
  std::uint64_t lastId_ = 0;
};

}  // namespace platform
