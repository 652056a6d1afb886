/*
 * Keeps reusable objects in numbered slots, lending them out and taking them back. SetSlot must
 * give a slot its factory before Take can serve it; Take then reuses a waiting entry or has Make
 * add one, and Recycle puts the object back to waiting. The inUse flag of an entry decides who may
 * have the object, so it is set before an object wakes and cleared after it has gone to sleep.
 * Activation and reset can run other code, so objects are held by Ref across those calls and
 * checked again.
 */
#include "kit/basic/BasicPool.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kit/KitWorld.h"
#include "kit/basic/Poolable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kit::basic {

void BasicPool::Awake() { GetEngine().Get<KitWorld>().pool = this; }

void BasicPool::OnDestroy() {
  KitWorld& world = GetEngine().Get<KitWorld>();
  // Another pool that woke later may have taken this place; its registration must survive this
  // one's end.
  if (world.pool == this) {
    world.pool = nullptr;
  }
}

void BasicPool::SetSlot(std::size_t slot, Factory factory, std::size_t prewarm) {
  SetSlot(slot, std::move(factory), prewarm, values.maximumPerSlot);
}

void BasicPool::SetSlot(std::size_t slot, Factory factory, std::size_t prewarm, std::size_t cap) {
  // Refused before slots_ is touched, so a slot set up earlier keeps its working factory and cap.
  if (!factory) {
    GetEngine().GetLog().Warning("BasicPool: slot " + std::to_string(slot) + " has no factory");
    return;
  }
  Slot& set = slots_[slot];
  set.factory = std::move(factory);
  set.cap = cap;
  Prune(set);
  // Entries already there count, in use or not: with 2 left, prewarm 5 and cap 3, one more is
  // made. A cap lowered below the present count destroys nothing.
  while (set.entries.size() < std::min(prewarm, cap)) {
    const std::size_t index = Make(set);
    const platform::Ref<platform::GameObject> object = set.entries[index].object;
    if (object) {
      object->SetActive(false);
    }
  }
}

BasicPool::Slot* BasicPool::FindSlot(std::size_t slot) {
  const auto found = slots_.find(slot);
  return found == slots_.end() ? nullptr : &found->second;
}

const BasicPool::Slot* BasicPool::FindSlot(std::size_t slot) const {
  const auto found = slots_.find(slot);
  return found == slots_.end() ? nullptr : &found->second;
}

// Returns an index, not a reference, because a later push_back may move the entries.
std::size_t BasicPool::Make(Slot& slot) {
  platform::GameObject& object = slot.factory(GetEngine());
  Park(object);
  slot.entries.push_back(Entry{&object, false});
  return slot.entries.size() - 1;
}

void BasicPool::Park(platform::GameObject& object) {
  if (object.Parent() != &gameObject()) {
    object.SetParent(&gameObject());
  }
}

void BasicPool::Prune(Slot& slot) {
  std::erase_if(slot.entries,
                [](const Entry& entry) { return !entry.object || entry.object->IsDestroying(); });
}

platform::GameObject* BasicPool::Take(std::size_t slot) {
  Slot* found = FindSlot(slot);
  if (!found) {
    GetEngine().GetLog().Warning("BasicPool: no slot " + std::to_string(slot));
    return nullptr;
  }
  // Destroyed objects must not use up the cap: with cap 3 and one of three destroyed, two entries
  // remain and a new object may be made.
  Prune(*found);
  const auto waiting = std::find_if(found->entries.begin(), found->entries.end(),
                                    [](const Entry& entry) { return !entry.inUse; });
  std::size_t index = static_cast<std::size_t>(waiting - found->entries.begin());
  if (waiting == found->entries.end()) {
    if (found->entries.size() >= found->cap) {
      GetEngine().GetLog().Warning("BasicPool: slot " + std::to_string(slot) + " has all " +
                                   std::to_string(found->cap) + " of its objects out");
      return nullptr;
    }
    index = Make(*found);
  }
  // Marked before the object wakes, so its own hooks taking from this slot get another one.
  found->entries[index].inUse = true;
  const platform::Ref<platform::GameObject> object = found->entries[index].object;
  // Waking the object may destroy it or change the entries, so from here on only the Ref is used,
  // not the index.
  object->SetActive(true);
  if (!object) {
    return nullptr;
  }
  // Gathered as Refs before the first reset, since one reset may destroy a component still to
  // come.
  std::vector<platform::Ref<Poolable>> resets;
  for (Poolable* poolable : object->GetComponentsInChildren<Poolable>(true)) {
    resets.emplace_back(poolable);
  }
  for (const platform::Ref<Poolable>& poolable : resets) {
    if (poolable) {
      poolable->ResetForPool();
    }
  }
  return object.Get();
}

void BasicPool::Recycle(std::size_t slot, platform::GameObject& object) {
  Slot* found = FindSlot(slot);
  const auto same = [&object](const Entry& entry) { return entry.object == &object; };
  if (!found || std::none_of(found->entries.begin(), found->entries.end(), same)) {
    GetEngine().GetLog().Warning("BasicPool: '" + object.Path() + "' is not an object of slot " +
                                 std::to_string(slot));
    return;
  }
  const auto entry = std::find_if(found->entries.begin(), found->entries.end(), same);
  // A second return changes nothing, and a dying object stays marked as out until Prune drops it.
  if (!entry->inUse || object.IsDestroying()) {
    return;
  }
  const platform::Ref<platform::GameObject> held = &object;
  object.SetActive(false);
  if (held) {
    Park(*held);
  }
  // Looked up again: the object's hooks may have changed the slot's list.
  const auto again = std::find_if(found->entries.begin(), found->entries.end(), same);
  if (again != found->entries.end()) {
    // Cleared last, so a hook that takes from this slot during deactivation cannot be handed this
    // same object.
    again->inUse = false;
  }
}

std::size_t BasicPool::CountAll(std::size_t slot) const {
  const Slot* found = FindSlot(slot);
  if (!found) {
    return 0;
  }
  return static_cast<std::size_t>(std::count_if(
      found->entries.begin(), found->entries.end(),
      [](const Entry& entry) { return entry.object && !entry.object->IsDestroying(); }));
}

std::size_t BasicPool::CountInUse(std::size_t slot) const {
  const Slot* found = FindSlot(slot);
  if (!found) {
    return 0;
  }
  // Counts a subset of what CountAll counts, so the unsigned subtraction in CountWaiting cannot
  // wrap.
  return static_cast<std::size_t>(
      std::count_if(found->entries.begin(), found->entries.end(), [](const Entry& entry) {
        return entry.inUse && entry.object && !entry.object->IsDestroying();
      }));
}

}  // namespace kit::basic
