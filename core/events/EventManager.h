#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/events/EventCallback.h"

// Raised by the bus when a listener or a publication does not fit the signature already held
// under an event name. what() is the full error text.
class EventSignatureError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The string-keyed publish and subscribe bus. Each event name holds one chain of listeners of
// one exact callback type, in registration order; an empty chain accepts any type.
//
// A publication works on a snapshot of the chain: listeners added or removed while it runs
// take effect from the next publication, so a listener may unsubscribe itself (or others)
// safely. The snapshot is a shared, reference-counted chain; changing a chain that a
// publication holds makes a new one, so a publication during which nobody changes the chain
// allocates nothing.
//
// Errors (EventSignatureError) reach the caller of add, remove or publish; so does anything a
// listener throws, which ends that publication. Main thread only.
class EventManager {
 public:
  // One name's listeners, as the dictionary shows them.
  class Entry {
   public:
    [[nodiscard]] std::size_t ListenerCount() const { return chain_ ? chain_->Size() : 0; }
    // The callback type held ("Callback<float>"), or empty while the chain is empty.
    [[nodiscard]] std::string CallbackTypeName() const;

   private:
    friend class EventManager;
    struct ChainBase;
    // A counted hold on a chain: the entry holds one, each running publication another.
    class ChainRef {
     public:
      ChainRef() = default;
      explicit ChainRef(ChainBase* chain) : chain_(chain) { Retain(); }
      ChainRef(const ChainRef& other) : chain_(other.chain_) { Retain(); }
      ChainRef(ChainRef&& other) noexcept : chain_(std::exchange(other.chain_, nullptr)) {}
      ChainRef& operator=(const ChainRef& other) {
        ChainRef copy(other);
        std::swap(chain_, copy.chain_);
        return *this;
      }
      ChainRef& operator=(ChainRef&& other) noexcept {
        std::swap(chain_, other.chain_);
        return *this;
      }
      ~ChainRef() { Release(); }
      ChainBase* operator->() const { return chain_; }
      ChainBase& operator*() const { return *chain_; }
      explicit operator bool() const { return chain_ != nullptr; }

     private:
      void Retain() {
        if (chain_) {
          ++chain_->refs;
        }
      }
      void Release() {
        if (chain_ && --chain_->refs == 0) {
          delete chain_;
        }
      }
      ChainBase* chain_ = nullptr;
    };
    struct ChainBase {
      explicit ChainBase(const EventSignature& s) : signature(&s) {}
      ChainBase(const ChainBase&) = delete;
      ChainBase& operator=(const ChainBase&) = delete;
      virtual ~ChainBase() = default;
      [[nodiscard]] virtual std::size_t Size() const = 0;
      const EventSignature* signature;
      std::uint32_t refs = 0;
    };
    template <class... A>
    struct Chain final : ChainBase {
      Chain() : ChainBase(SignatureOf<A...>()) {}
      [[nodiscard]] std::size_t Size() const override { return callbacks.size(); }
      std::vector<Callback<A...>> callbacks;
    };

    // Null while empty, so that an emptied name takes any type again.
    ChainRef chain_;
  };

  struct NamedEntry {
    std::string eventCode;
    Entry entry;
  };

  // Every name that ever had a listener added, in the order first added, with its chain.
  [[nodiscard]] const std::vector<NamedEntry>& EventDict() const { return eventDict; }
  // The entry of eventCode, or nullptr.
  [[nodiscard]] const Entry* FindEntry(std::string_view eventCode) const;

  // Appends listener to eventCode's chain (twice added, twice called).
  template <class... A>
  void AddEventListener(std::string_view eventCode, Callback<A...> listener) {
    Entry& entry = CheckAnd_AddNewListener(eventCode, listener);
    Writable<A...>(entry).callbacks.push_back(std::move(listener));
  }
  template <class C, class O, class... P>
  void AddEventListener(std::string_view eventCode, void (C::*method)(P...), O* object) {
    AddEventListener(eventCode, Callback<std::decay_t<P>...>(method, object));
  }
  template <class... P>
  void AddEventListener(std::string_view eventCode, void (*function)(P...)) {
    AddEventListener(eventCode, Callback<std::decay_t<P>...>(function));
  }

  // Removes the last occurrence of listener from eventCode's chain; nothing when absent.
  template <class... A>
  void RemoveEventListener(std::string_view eventCode, const Callback<A...>& listener) {
    if (!CheckIsCanRemoveListener(eventCode, listener)) {
      return;
    }
    Entry& entry = *Lookup(eventCode);
    auto& callbacks = static_cast<Entry::Chain<A...>&>(*entry.chain_).callbacks;
    for (std::size_t i = callbacks.size(); i-- > 0;) {
      if (!(callbacks[i] == listener)) {
        continue;
      }
      if (callbacks.size() == 1) {
        entry.chain_ = Entry::ChainRef();
      } else {
        auto& writable = Writable<A...>(entry).callbacks;
        writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }
  template <class C, class O, class... P>
  void RemoveEventListener(std::string_view eventCode, void (C::*method)(P...), O* object) {
    RemoveEventListener(eventCode, Callback<std::decay_t<P>...>(method, object));
  }
  template <class... P>
  void RemoveEventListener(std::string_view eventCode, void (*function)(P...)) {
    RemoveEventListener(eventCode, Callback<std::decay_t<P>...>(function));
  }

  // Calls every listener of eventCode in registration order with args. Nothing when the name
  // has no listener. Argument types must match the chain's exactly (pass a float as 1.0f,
  // a text as std::string, an object as platform::Ref<platform::Transform>(transform)).
  template <class... A>
  void TriggerEvent(std::string_view eventCode, const A&... args) {
    static_assert(sizeof...(A) <= 3, "an event carries at most three arguments");
    static_assert((!std::is_array_v<A> && ...),
                  "pass texts to the bus as std::string, not as character arrays");
    static_assert((!std::is_pointer_v<A> && ...),
                  "objects travel on the bus as platform::Ref handles, not raw pointers");
    const Entry* entry = Lookup(eventCode);
    if (!entry || !entry->chain_) {
      return;
    }
    if (entry->chain_->signature != &SignatureOf<A...>()) {
      ThrowTriggerError(eventCode, *entry->chain_->signature, SignatureOf<A...>());
    }
    const Entry::ChainRef snapshot = entry->chain_;
    for (const auto& callback : static_cast<const Entry::Chain<A...>&>(*snapshot).callbacks) {
      callback(args...);
    }
  }

  // True when eventCode has an entry, even one whose chain is empty.
  [[nodiscard]] bool IsContainsEvent(std::string_view eventCode) const {
    return Lookup(eventCode) != nullptr;
  }
  // Removes every entry.
  void Clear();

  // The add check: makes eventCode's entry when missing, raises the add error when its
  // chain holds another callback type. Returns the entry.
  template <class... A>
  Entry& CheckAnd_AddNewListener(std::string_view eventCode, const Callback<A...>&) {
    return CheckAdd(eventCode, SignatureOf<A...>());
  }
  // The remove check: false when eventCode has no entry or an empty chain; raises the remove
  // error when its chain holds another callback type.
  template <class... A>
  bool CheckIsCanRemoveListener(std::string_view eventCode, const Callback<A...>&) const {
    return CheckRemove(eventCode, SignatureOf<A...>());
  }

 private:
  [[nodiscard]] const Entry* Lookup(std::string_view eventCode) const;
  [[nodiscard]] Entry* Lookup(std::string_view eventCode) {
    return const_cast<Entry*>(std::as_const(*this).Lookup(eventCode));
  }
  Entry& CheckAdd(std::string_view eventCode, const EventSignature& given);
  [[nodiscard]] bool CheckRemove(std::string_view eventCode, const EventSignature& given) const;
  [[noreturn]] static void ThrowTriggerError(std::string_view eventCode, const EventSignature& held,
                                             const EventSignature& given);

  // The entry's chain, ready to change: a new one when empty, a copy when a publication
  // still holds it, otherwise the chain itself.
  template <class... A>
  static Entry::Chain<A...>& Writable(Entry& entry) {
    if (!entry.chain_) {
      entry.chain_ = Entry::ChainRef(new Entry::Chain<A...>());
    } else if (entry.chain_->refs > 1) {
      auto copy = std::make_unique<Entry::Chain<A...>>();
      copy->callbacks = static_cast<const Entry::Chain<A...>&>(*entry.chain_).callbacks;
      entry.chain_ = Entry::ChainRef(copy.release());
    }
    return static_cast<Entry::Chain<A...>&>(*entry.chain_);
  }

  // Open-addressing index over eventDict: each used slot holds the entry's position + 1 and
  // the low bits of its name's hash. A publication costs one short hash and, on a match of
  // those bits, one name comparison.
  struct IndexSlot {
    std::uint32_t position = 0;  // 0 = free
    std::uint32_t hash = 0;
  };
  [[nodiscard]] static std::uint64_t HashName(std::string_view eventCode);
  void InsertIndex(std::size_t position);
  void Reindex(std::size_t slotCount);

  std::vector<NamedEntry> eventDict;
  std::vector<IndexSlot> index;
};
