/*
 * Animates float, vector and colour values over time by calling a getter once and a setter on
 * later frames. Add puts each tween in a slot of a shared pool, Frame steps the live ones, and
 * Step either applies an eased value or hands over to Finish. A Tween is a slot index and a
 * generation looked up in the pool at each call, so a handle to an ended tween does nothing. User
 * functions may create or kill tweens while a pass runs, which is why new tweens wait for the next
 * pass and ended slots are reclaimed only after it.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace detail {

// One animated value of type T. start stays at its default until CaptureStart reads it through
// get.
template <class T>
struct Channel {
  std::function<T()> get;
  std::function<void(T)> set;
  T start{};
  T end{};
};
using AnyChannel = std::variant<Channel<float>, Channel<glm::vec3>, Channel<Color>>;

// One pool slot, reused by tween after tween. Add resets every field but generation, which must
// survive so that old handles stay stale.
struct TweenEntry {
  std::uint32_t generation = 0;
  bool active = false;
  bool started = false;
  bool fresh = false;  // made during the current pass: starts in the next one
  bool realTime = false;
  Ease ease = Tweener::kDefaultEase;
  LoopType loopType = LoopType::Restart;
  TweenProperty property = TweenProperty::Custom;
  // Negative repeats endlessly; SetLoops stores either -1 or a count of at least 1.
  int loops = 1;
  float duration = 0.0f;
  float delay = 0.0f;
  double elapsed = 0.0;  // since creation, delay included; double so endless loops keep precision
  // Identifies the animated thing when a new tween replaces an old one; it is only compared, never
  // dereferenced.
  const void* key = nullptr;
  Ref<Object> target;
  AnyChannel channel;
  std::function<void()> onComplete;
};

struct TweenPool {
  // A deque keeps entries in place when a setter or callback makes a new tween mid-pass.
  std::deque<TweenEntry> entries;
  std::vector<std::uint32_t> freeSlots;
  // Ended during the pass: their functions may still be on the call stack, so they are cleared
  // once the pass is over.
  std::vector<std::uint32_t> pendingReclaim;
  // Slots whose fresh flag Frame must clear after the pass. None is listed twice, since a slot
  // that ends in a pass is not reused before it is over.
  std::vector<std::uint32_t> freshSlots;
  // Equals the number of active entries: Add raises it and End lowers it.
  std::size_t activeCount = 0;
  bool advancing = false;

  // Null once the tween has ended, even if its slot is in use again: a handle to slot 3 at
  // generation 0 fails after End raises the slot to 1.
  TweenEntry* Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= entries.size()) {
      return nullptr;
    }
    TweenEntry& e = entries[index];
    return e.active && e.generation == generation ? &e : nullptr;
  }

  // The entry must be active. A second End would lower activeCount again and list the slot twice,
  // letting two tweens share it.
  void End(std::uint32_t index) {
    TweenEntry& e = entries[index];
    e.active = false;
    ++e.generation;
    --activeCount;
    if (advancing) {
      pendingReclaim.push_back(index);
    } else {
      Reclaim(index);
    }
  }

  void Reclaim(std::uint32_t index) {
    TweenEntry& e = entries[index];
    e.target = nullptr;
    e.channel = AnyChannel{};
    e.onComplete = nullptr;
    freeSlots.push_back(index);
  }
};

}  // namespace detail

namespace {

using detail::AnyChannel;
using detail::Channel;
using detail::TweenEntry;
using detail::TweenPool;

// Written as a * (1 - s) + b * s so that s = 0 and s = 1 give a and b exactly.
float Lerp(float a, float b, float s) { return a * (1.0f - s) + b * s; }
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float s) { return a * (1.0f - s) + b * s; }
Color Lerp(const Color& a, const Color& b, float s) {
  return {Lerp(a.r, b.r, s), Lerp(a.g, b.g, s), Lerp(a.b, b.b, s), Lerp(a.a, b.a, s)};
}

// Runs the caller's getter, which may kill this very tween, so callers look the entry up again
// afterwards.
void CaptureStart(AnyChannel& channel) {
  std::visit([](auto& c) { c.start = c.get(); }, channel);
}

void Apply(AnyChannel& channel, float share) {
  std::visit([share](auto& c) { c.set(Lerp(c.start, c.end, share)); }, channel);
}

// Where a finished tween rests: the end, or the start after an even number of yoyo loops.
float FinalPosition(const TweenEntry& e) {
  if (e.loopType == LoopType::Yoyo && e.loops > 0 && e.loops % 2 == 0) {
    return 0.0f;
  }
  return 1.0f;
}

// Applies the final value and calls the completion of entry index, which must be live.
void Finish(TweenPool& pool, std::uint32_t index, bool alive) {
  TweenEntry& e = pool.entries[index];
  const float share = EaseValue(e.ease, FinalPosition(e));
  // The functions are moved out before End, because outside a pass End clears the slot at once and
  // the callback may start a tween that reuses it. The tween is therefore already inactive when
  // its last setter call and onComplete run.
  AnyChannel channel = std::move(e.channel);
  std::function<void()> onComplete = std::move(e.onComplete);
  pool.End(index);
  // With its target gone the tween ends silently: neither the setter nor the completion runs.
  if (!alive) {
    return;
  }
  Apply(channel, share);
  if (onComplete) {
    onComplete();
  }
}

// Advances entry index by dt seconds of its clock.
void Step(TweenPool& pool, std::uint32_t index, float dt) {
  TweenEntry& e = pool.entries[index];
  const std::uint32_t generation = e.generation;
  // Checked before any getter or setter, since those may reach into the target.
  if (!e.target) {
    pool.End(index);
    return;
  }
  e.elapsed += dt;
  if (e.elapsed < e.delay) {
    return;
  }
  // The start value is read only when the delay has passed, so changes made to it during the delay
  // are taken into account.
  if (!e.started) {
    e.started = true;
    CaptureStart(e.channel);
    if (!pool.Find(index, generation)) {
      return;
    }
  }
  const double t = e.elapsed - e.delay;
  const double duration = e.duration;
  // A zero duration finishes on the first step after the delay, even with endless loops, and so
  // never reaches the divisions below. With duration 2 and 3 loops the tween finishes at t = 6.
  if (duration <= 0.0 || (e.loops >= 0 && t >= duration * e.loops)) {
    Finish(pool, index, true);
    return;
  }
  // With duration 2 and t = 3.5, loop is 1 and fraction 0.75. Yoyo then runs backwards from
  // position 0.25, which OutQuad eases to 0.4375; Restart would ease 0.75 itself.
  const double loop = std::floor(t / duration);
  const float fraction = static_cast<float>((t - loop * duration) / duration);
  const bool backwards = e.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
  // The setter may end this tween, so nothing reads the entry after this call.
  Apply(e.channel, EaseValue(e.ease, backwards ? 1.0f - fraction : fraction));
}

}  // namespace

// Input is clamped to 0..1, and both curves map 0 to 0 and 1 to 1, so a finished tween lands
// exactly on its start or end. OutQuad moves fast first: 0.5 gives 0.75.
float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
  }
  return t;
}

bool Tween::IsActive() const {
  auto pool = pool_.lock();
  return pool && pool->Find(index_, generation_);
}

Tween& Tween::SetEase(Ease ease) {
  if (auto pool = pool_.lock()) {
    if (TweenEntry* e = pool->Find(index_, generation_)) {
      e->ease = ease;
    }
  }
  return *this;
}

// Zero becomes 1 and any negative count -1. The count is weighed against the whole running time,
// so lowering it to 2 at t = 2.5 with duration 1 finishes the tween on its next step.
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto pool = pool_.lock()) {
    if (TweenEntry* e = pool->Find(index_, generation_)) {
      e->loops = loops < 0 ? -1 : std::max(loops, 1);
      e->loopType = type;
    }
  }
  return *this;
}

// Counted from creation, not from this call: at elapsed 1.0 a delay of 0.4 puts the tween at t =
// 0.6. A started tween given a delay beyond its elapsed time pauses until then and keeps its
// captured start.
Tween& Tween::SetDelay(float seconds) {
  if (auto pool = pool_.lock()) {
    if (TweenEntry* e = pool->Find(index_, generation_)) {
      e->delay = std::max(seconds, 0.0f);
    }
  }
  return *this;
}

// Switches which clock later steps add from; the time already elapsed stays.
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (auto pool = pool_.lock()) {
    if (TweenEntry* e = pool->Find(index_, generation_)) {
      e->realTime = ignoreTimeScale;
    }
  }
  return *this;
}

// Replaces an earlier action. It runs only through Finish, so a kill without completion drops it.
Tween& Tween::OnComplete(std::function<void()> action) {
  if (auto pool = pool_.lock()) {
    if (TweenEntry* e = pool->Find(index_, generation_)) {
      e->onComplete = std::move(action);
    }
  }
  return *this;
}

void Tween::Kill(bool complete) {
  // This shared pointer keeps the pool in existence until Kill returns, whatever the getter,
  // setter or completion does.
  auto pool = pool_.lock();
  if (!pool) {
    return;
  }
  TweenEntry* e = pool->Find(index_, generation_);
  if (!e) {
    return;
  }
  // Without completion the value stays where the last step left it.
  if (!complete) {
    pool->End(index_);
    return;
  }
  const bool alive = static_cast<bool>(e->target);
  // A yoyo that ends on its start needs the start even if it never ran.
  if (alive && !e->started) {
    e->started = true;
    CaptureStart(e->channel);
    if (!pool->Find(index_, generation_)) {
      return;
    }
  }
  Finish(*pool, index_, alive);
}

// The old tween is killed first, while its handle is still held. If creating the new one already
// replaced it, the generation no longer matches and the kill does nothing.
void TweenHandle::Set(Tween tween) {
  tween_.Kill();
  tween_ = std::move(tween);
}

Tweener::Tweener(Engine& engine) : System(engine), pool_(std::make_shared<TweenPool>()) {}

Tweener::~Tweener() = default;

namespace {

template <class T>
Tween Add(const std::shared_ptr<TweenPool>& pool, Object& target, std::function<T()> getter,
          std::function<void(T)> setter, T end, float duration, TweenProperty property,
          const void* key, auto&& makeHandle) {
  if (!key) {
    key = &target;
  }
  // Two tweens of one property on one key would overwrite each other each frame, so the older ends
  // where it is, without completion. Different properties do not replace one another: LocalMove
  // and LocalMoveX on the same transform both keep running. Custom tweens are never replaced.
  if (property != TweenProperty::Custom) {
    for (std::uint32_t i = 0; i < pool->entries.size(); ++i) {
      const TweenEntry& other = pool->entries[i];
      if (other.active && other.key == key && other.property == property) {
        pool->End(i);
      }
    }
  }
  std::uint32_t index;
  if (!pool->freeSlots.empty()) {
    index = pool->freeSlots.back();
    pool->freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(pool->entries.size());
    pool->entries.emplace_back();
  }
  TweenEntry& e = pool->entries[index];
  const std::uint32_t generation = e.generation;
  e = TweenEntry{};
  e.generation = generation;
  e.active = true;
  // A tween made by a callback during a pass may land behind or ahead of the loop; the flag makes
  // it wait for the next pass in either case.
  e.fresh = pool->advancing;
  if (e.fresh) {
    pool->freshSlots.push_back(index);
  }
  e.property = property;
  e.duration = std::max(duration, 0.0f);
  e.key = key;
  e.target = &target;
  e.channel = Channel<T>{std::move(getter), std::move(setter), T{}, end};
  ++pool->activeCount;
  return makeHandle(index, generation);
}

}  // namespace

Tween Tweener::To(Object& target, std::function<float()> getter, std::function<void(float)> setter,
                  float end, float duration, TweenProperty property, const void* key) {
  return Add<float>(pool_, target, std::move(getter), std::move(setter), end, duration, property,
                    key, [this](std::uint32_t i, std::uint32_t g) { return Tween(pool_, i, g); });
}

Tween Tweener::To(Object& target, std::function<glm::vec3()> getter,
                  std::function<void(glm::vec3)> setter, glm::vec3 end, float duration,
                  TweenProperty property, const void* key) {
  return Add<glm::vec3>(pool_, target, std::move(getter), std::move(setter), end, duration,
                        property, key,
                        [this](std::uint32_t i, std::uint32_t g) { return Tween(pool_, i, g); });
}

Tween Tweener::To(Object& target, std::function<Color()> getter, std::function<void(Color)> setter,
                  Color end, float duration, TweenProperty property, const void* key) {
  return Add<Color>(pool_, target, std::move(getter), std::move(setter), end, duration, property,
                    key, [this](std::uint32_t i, std::uint32_t g) { return Tween(pool_, i, g); });
}

// Matches by target, not key, so it also ends tweens that were given a key of their own. The size
// is read anew on each turn because a completion may add entries.
int Tweener::Kill(const Object& target, bool complete) {
  int killed = 0;
  for (std::uint32_t i = 0; i < pool_->entries.size(); ++i) {
    const TweenEntry& e = pool_->entries[i];
    if (!e.active || e.target.Get() != &target) {
      continue;
    }
    Tween(pool_, i, e.generation).Kill(complete);
    ++killed;
  }
  return killed;
}

// No final values are applied and no completions run.
void Tweener::KillAll() {
  for (std::uint32_t i = 0; i < pool_->entries.size(); ++i) {
    if (pool_->entries[i].active) {
      pool_->End(i);
    }
  }
}

std::size_t Tweener::ActiveCount() const { return pool_->activeCount; }

void Tweener::Frame() {
  TweenPool& pool = *pool_;
  const Time& time = GetEngine().GetTime();
  pool.advancing = true;
  // Entries added during the pass land at the end or in free slots; both are marked fresh.
  for (std::uint32_t i = 0; i < pool.entries.size(); ++i) {
    TweenEntry& e = pool.entries[i];
    if (!e.active || e.fresh) {
      continue;
    }
    // An exception from a getter, setter or completion stops only the tween that threw; the others
    // still advance.
    try {
      Step(pool, i, e.realTime ? time.unscaledDeltaTime : time.deltaTime);
    } catch (const std::exception& error) {
      GetEngine().GetLog().Error(std::string("Tween failed and was stopped: ") + error.what());
      // Finish ends the tween before it runs the last setter and the completion, so a throw from
      // those finds it inactive already. The slot cannot hold another tween yet, as reclaiming
      // waits for the end of the pass.
      if (pool.entries[i].active) {
        pool.End(i);
      }
    } catch (...) {
      GetEngine().GetLog().Error("Tween failed and was stopped: unknown exception");
      if (pool.entries[i].active) {
        pool.End(i);
      }
    }
  }
  pool.advancing = false;
  for (std::uint32_t i : pool.freshSlots) {
    pool.entries[i].fresh = false;
  }
  pool.freshSlots.clear();
  // Only from here on can the slots that ended in this pass be reused.
  for (std::uint32_t i : pool.pendingReclaim) {
    pool.Reclaim(i);
  }
  pool.pendingReclaim.clear();
}

// The target is the game object, so the tween ends with it and DOKill finds it; the key is the
// transform, so a second DOScale replaces the first.
Tween DOScale(Transform& transform, glm::vec3 end, float duration) {
  Transform* t = &transform;
  GameObject& object = transform.gameObject();
  return object.GetEngine().Get<Tweener>().To(
      object, std::function<glm::vec3()>([t] { return t->LocalScale(); }),
      std::function<void(glm::vec3)>([t](glm::vec3 v) { t->SetLocalScale(v); }), end, duration,
      TweenProperty::Scale, t);
}

Tween DOScale(Transform& transform, float end, float duration) {
  return DOScale(transform, glm::vec3(end), duration);
}

Tween DOLocalMove(Transform& transform, glm::vec3 end, float duration) {
  Transform* t = &transform;
  GameObject& object = transform.gameObject();
  return object.GetEngine().Get<Tweener>().To(
      object, std::function<glm::vec3()>([t] { return t->LocalPosition(); }),
      std::function<void(glm::vec3)>([t](glm::vec3 v) { t->SetLocalPosition(v); }), end, duration,
      TweenProperty::LocalMove, t);
}

Tween DOLocalMoveX(Transform& transform, float end, float duration) {
  Transform* t = &transform;
  GameObject& object = transform.gameObject();
  return object.GetEngine().Get<Tweener>().To(
      object, std::function<float()>([t] { return t->LocalPosition().x; }),
      std::function<void(float)>([t](float x) {
        // The position is read afresh on every step, so changes made to y and z meanwhile are
        // kept.
        glm::vec3 p = t->LocalPosition();
        p.x = x;
        t->SetLocalPosition(p);
      }),
      end, duration, TweenProperty::LocalMoveX, t);
}

// Keyed by the colour's address, so several colours of one owner animate independently. The setter
// writes through a raw pointer, so color must live at least as long as owner.
Tween DOColor(Component& owner, Color& color, Color end, float duration) {
  Color* c = &color;
  return owner.GetEngine().Get<Tweener>().To(owner, std::function<Color()>([c] { return *c; }),
                                             std::function<void(Color)>([c](Color v) { *c = v; }),
                                             end, duration, TweenProperty::Color, c);
}

// Alpha is a separate property from Color, so a fade does not replace a running DOColor. Both
// write alpha, and the one in the later slot has the last word each frame.
Tween DOFade(Component& owner, Color& color, float alpha, float duration) {
  Color* c = &color;
  return owner.GetEngine().Get<Tweener>().To(owner, std::function<float()>([c] { return c->a; }),
                                             std::function<void(float)>([c](float a) { c->a = a; }),
                                             alpha, duration, TweenProperty::Alpha, c);
}

// Here the key is the owner, as there is no address to tell colours apart: a second call on the
// same owner replaces the first even if its functions reach another colour.
Tween DOColor(Component& owner, std::function<Color()> getter, std::function<void(Color)> setter,
              Color end, float duration) {
  return owner.GetEngine().Get<Tweener>().To(owner, std::move(getter), std::move(setter), end,
                                             duration, TweenProperty::Color, &owner);
}

Tween DOFade(Component& owner, std::function<Color()> getter, std::function<void(Color)> setter,
             float alpha, float duration) {
  // Shared because both lambdas need the getter: the setter reads the current colour and changes
  // only its alpha.
  auto get = std::make_shared<std::function<Color()>>(std::move(getter));
  return owner.GetEngine().Get<Tweener>().To(
      owner, std::function<float()>([get] { return (*get)().a; }),
      std::function<void(float)>([get, set = std::move(setter)](float a) {
        Color c = (*get)();
        c.a = a;
        set(c);
      }),
      alpha, duration, TweenProperty::Alpha, &owner);
}

// Ends every tween whose target is the game object, moves and scales alike. Those made by DOColor
// and DOFade have a component as target and are not matched.
int DOKill(Transform& transform, bool complete) {
  GameObject& object = transform.gameObject();
  return object.GetEngine().Get<Tweener>().Kill(object, complete);
}

}  // namespace platform
