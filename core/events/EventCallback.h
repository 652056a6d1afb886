#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

// The readable name of an event argument type, used in the bus's signature errors. Common
// types have short fixed names; anything else falls back to its demangled C++ name.
// Specialise EventTypeName for a type to give it a fixed name.
[[nodiscard]] std::string DemangledTypeName(const std::type_info& type);

template <class T>
struct EventTypeName {
  static std::string Get() { return DemangledTypeName(typeid(T)); }
};
template <>
struct EventTypeName<bool> {
  static std::string Get() { return "bool"; }
};
template <>
struct EventTypeName<int> {
  static std::string Get() { return "int"; }
};
template <>
struct EventTypeName<float> {
  static std::string Get() { return "float"; }
};
template <>
struct EventTypeName<double> {
  static std::string Get() { return "double"; }
};
template <>
struct EventTypeName<std::string> {
  static std::string Get() { return "string"; }
};
template <>
struct EventTypeName<platform::Ref<platform::GameObject>> {
  static std::string Get() { return "Ref<GameObject>"; }
};
template <>
struct EventTypeName<platform::Ref<platform::Transform>> {
  static std::string Get() { return "Ref<Transform>"; }
};

// The exact signature of an event's listeners: the identity of one argument list (one
// object per list, compared by address) and its names for error texts. A callback type is
// written "Callback" with no argument and "Callback<float, bool>" with some.
struct EventSignature {
  std::size_t arity = 0;
  std::string (*callbackName)() = nullptr;
  std::string (*argumentName)(std::size_t index) = nullptr;
};

namespace event_detail {

template <class... A>
std::string ArgumentName(std::size_t index) {
  std::string names[] = {EventTypeName<A>::Get()..., std::string()};
  return index < sizeof...(A) ? names[index] : std::string();
}

template <class... A>
std::string CallbackName() {
  if constexpr (sizeof...(A) == 0) {
    return "Callback";
  } else {
    std::string name = "Callback<";
    std::size_t index = 0;
    ((name += (index++ ? ", " : "") + EventTypeName<A>::Get()), ...);
    return name + ">";
  }
}

template <class... A>
struct SignatureOf {
  static constexpr EventSignature value{sizeof...(A), &CallbackName<A...>, &ArgumentName<A...>};
};

// One distinct address per method or function pointer type, so that equal bytes of
// different pointer types never compare equal.
template <class M>
struct KindTag {
  static constexpr char id = 0;
};
struct FunctionKind {
  static constexpr char id = 0;
};

struct MethodProbe {
  virtual ~MethodProbe() = default;
  void Method() {}
};
// Large enough for any member function pointer on the Itanium ABI (pointer + adjustment).
inline constexpr std::size_t kMethodBytes = sizeof(&MethodProbe::Method);

}  // namespace event_detail

// The signature object of an argument list; equal lists give the same address.
template <class... A>
[[nodiscard]] constexpr const EventSignature& SignatureOf() {
  return event_detail::SignatureOf<A...>::value;
}

// A listener of the event bus: a callable taking const references to A... that remembers
// what it calls, so that two callbacks built separately for the same method on the same
// object compare equal (and one removes the other). Three forms:
//   Callback<float>(&Foo::OnValue, foo)     a member function on an object
//   Callback<float>(&OnValue)               a free function
//   Callback<float>(function, token)        any callable; equal when the tokens are equal
// A... are plain value types (float, not const float&); a method taking const float& or
// float both fit Callback<float>. Zero to three arguments. Objects travel as handles
// (platform::Ref<platform::Transform>), never as raw pointers: a listener may run, or keep
// what it was given, after the object is destroyed, and a handle then reads as empty.
template <class... A>
class Callback {
  static_assert(sizeof...(A) <= 3, "an event carries at most three arguments");
  static_assert((std::is_same_v<A, std::decay_t<A>> && ...),
                "event argument types are plain value types (float, not const float&)");
  static_assert((!std::is_pointer_v<A> && ...),
                "objects travel on the bus as platform::Ref handles, not raw pointers");

 public:
  using Function = std::function<void(const A&...)>;

  template <class C, class O, class... P>
  requires(sizeof...(P) == sizeof...(A) && std::is_convertible_v<O*, C*> &&
           std::is_invocable_v<void (C::*)(P...), C*, const A&...>)
      Callback(void (C::*method)(P...), O* object)
      : object_(static_cast<C*>(object)) {
    SetMethod(method);
    thunk_ = [](const Callback& self, const A&... args) {
      auto call = self.template GetMethod<void (C::*)(P...)>();
      (static_cast<C*>(const_cast<void*>(self.object_))->*call)(args...);
    };
  }

  template <class C, class O, class... P>
  requires(sizeof...(P) == sizeof...(A) && std::is_convertible_v<const O*, const C*> &&
           std::is_invocable_v<void (C::*)(P...) const, const C*, const A&...>)
      Callback(void (C::*method)(P...) const, const O* object)
      : object_(static_cast<const C*>(object)) {
    SetMethod(method);
    thunk_ = [](const Callback& self, const A&... args) {
      auto call = self.template GetMethod<void (C::*)(P...) const>();
      (static_cast<const C*>(self.object_)->*call)(args...);
    };
  }

  template <class... P>
  requires(sizeof...(P) == sizeof...(A) && std::is_invocable_v<void (*)(P...), const A&...>)
      Callback(void (*function)(P...)) {
    SetMethod(function);
    thunk_ = [](const Callback& self, const A&... args) {
      self.template GetMethod<void (*)(P...)>()(args...);
    };
  }

  // Any callable, identified by token: callbacks with the same token are equal.
  Callback(Function function, const void* token)
      : object_(token),
        kind_(&event_detail::FunctionKind::id),
        function_(std::make_shared<const Function>(std::move(function))) {
    thunk_ = [](const Callback& self, const A&... args) { (*self.function_)(args...); };
  }

  void operator()(const A&... args) const { thunk_(*this, args...); }

  // Same method (or function, or token) on the same object.
  friend bool operator==(const Callback& a, const Callback& b) {
    return a.kind_ == b.kind_ && a.object_ == b.object_ &&
           std::memcmp(a.method_, b.method_, sizeof a.method_) == 0;
  }

  [[nodiscard]] static constexpr const EventSignature& Signature() { return SignatureOf<A...>(); }

 private:
  using Thunk = void (*)(const Callback&, const A&...);

  template <class M>
  void SetMethod(M method) {
    static_assert(sizeof(M) <= sizeof method_);
    kind_ = &event_detail::KindTag<M>::id;
    std::memcpy(method_, &method, sizeof(M));
  }
  template <class M>
  [[nodiscard]] M GetMethod() const {
    M method;
    std::memcpy(&method, method_, sizeof(M));
    return method;
  }

  Thunk thunk_ = nullptr;
  const void* object_ = nullptr;
  const void* kind_ = nullptr;
  alignas(void*) unsigned char method_[event_detail::kMethodBytes] = {};
  std::shared_ptr<const Function> function_;
};
