#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace platform {

class Object;

// The record a Ref points through. It outlives its object while any Ref still holds it,
// so a Ref to a destroyed object reads as empty instead of dangling.
struct Lifeline {
  Object* object = nullptr;
  std::uint32_t refs = 0;
};

// Base of everything in a scene that can be destroyed while others refer to it
// (game objects, their transforms and components). Not copyable: identity matters.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // The lifeline shared by every Ref to this object; made on first use.
  [[nodiscard]] Lifeline* GetLifeline() const;

 private:
  mutable Lifeline* lifeline_ = nullptr;
};

// A weak reference to an Object: empty once the object is gone, like an engine's destroyed
// object comparing equal to none. Single-threaded; costs one pointer and a counter.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : line_(object ? object->GetLifeline() : nullptr) { Retain(); }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}
  Ref(const Ref& other) : line_(other.line_) { Retain(); }
  Ref(Ref&& other) noexcept : line_(std::exchange(other.line_, nullptr)) {}
  Ref& operator=(const Ref& other) {
    if (this != &other && line_ != other.line_) {
      Release();
      line_ = other.line_;
      Retain();
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Release();
      line_ = std::exchange(other.line_, nullptr);
    }
    return *this;
  }
  ~Ref() { Release(); }

  // The object, or nullptr when none was set or it has been destroyed.
  [[nodiscard]] T* Get() const {
    return line_ && line_->object ? static_cast<T*>(line_->object) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  void Retain() {
    if (line_) {
      ++line_->refs;
    }
  }
  void Release();

  Lifeline* line_ = nullptr;
};

namespace detail {
void ReleaseLifeline(Lifeline* line);
}

template <class T>
void Ref<T>::Release() {
  if (line_) {
    detail::ReleaseLifeline(std::exchange(line_, nullptr));
  }
}

}  // namespace platform
