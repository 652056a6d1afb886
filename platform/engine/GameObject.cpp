/*
 * Keeps a scene node's links, sibling order and activity in step. SetActive, SetParent and Attach
 * open a busy scope, change the state, then run the component hooks that follow from it. The first
 * two go through UpdateActiveInHierarchy, which carries the change down the subtree. Sibling lists
 * may hold null gaps, so code here either reads them through Children() or Roots(), or closes the
 * gaps itself before indexing.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

// Members are built in declaration order, so transform gets this object before engine_ and name_
// exist; its constructor must not use them.
GameObject::GameObject(Engine& engine, std::string name)
    : transform(*this), engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) {
    return nullptr;
  }
  return Children()[static_cast<std::size_t>(index)];
}

bool GameObject::ParentActiveInHierarchy() const {
  return parent_ ? parent_->activeInHierarchy_ : true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) {
    return;
  }
  Engine::BusyScope busy(engine_);
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

// Brings activeInHierarchy_ of this subtree in line with activeSelf_ and the parent, running
// the hooks on the way. Hooks may change activity again; each step re-reads the state, so
// the last change wins and no hook runs for a state already left.
void GameObject::UpdateActiveInHierarchy() {
  const bool target = activeSelf_ && ParentActiveInHierarchy() && !destroyedNow_;
  if (target == activeInHierarchy_) {
    return;
  }
  // Set before any hook runs, so a hook sees the new state and a nested call with the same target
  // returns at once.
  activeInHierarchy_ = target;
  if (target) {
    // Indexed, with the size read each round, because a hook may add components and reallocate the
    // vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!activeInHierarchy_) {
        return;
      }
      // A component destroyed before it ever woke gets neither Awake nor OnEnable.
      if (c->destroying_ && !c->awake_) {
        continue;
      }
      if (!c->awake_) {
        c->awake_ = true;
        engine_.Guarded(*c, "Awake", [c] { c->Awake(); });
      }
      if (activeInHierarchy_ && c->enabled_ && !c->registered_) {
        engine_.RegisterRunning(*c);
        engine_.Guarded(*c, "OnEnable", [c] { c->OnEnable(); });
      }
    }
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (activeInHierarchy_) {
        return;
      }
      // Outside the registered_ test, so the routines of disabled components stop too.
      engine_.GetRoutines().StopAll(*c);
      if (c->registered_) {
        engine_.UnregisterRunning(*c);
        engine_.Guarded(*c, "OnDisable", [c] { c->OnDisable(); });
      }
    }
  }
  // Children may be reparented by a hook; walk a snapshot and skip those that left.
  const std::vector<GameObject*> children = Children();
  for (GameObject* child : children) {
    if (child->parent_ == this) {
      child->UpdateActiveInHierarchy();
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t frameHooks) {
  Engine::BusyScope busy(engine_);
  Component* c = component.get();
  c->gameObject_ = this;
  c->frameHooks_ = frameHooks;
  components_.push_back(std::move(component));
  ++engine_.hierarchyVersion_;
  if (!activeInHierarchy_) {
    return;
  }
  // Marked before the call, so an activity change made inside Awake cannot run Awake a second
  // time.
  c->awake_ = true;
  engine_.Guarded(*c, "Awake", [c] { c->Awake(); });
  if (activeInHierarchy_ && c->enabled_ && !c->registered_ && !c->destroying_) {
    engine_.RegisterRunning(*c);
    engine_.Guarded(*c, "OnEnable", [c] { c->OnEnable(); });
  }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) {
    return;
  }
  // Starting at parent itself also refuses making an object its own parent.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      return;  // would make a cycle
    }
  }
  Engine::BusyScope busy(engine_);
  // Read while the old parent is still linked; afterwards these would be computed from the new
  // one.
  const glm::vec3 position = transform.Position();
  const glm::quat rotation = transform.Rotation();
  const glm::vec3 scale = transform.LossyScale();
  if (parent_) {
    LeaveSiblings(parent_->children_, parent_->childGaps_);
  } else {
    engine_.RemoveRoot(*this);
  }
  parent_ = parent;
  ++engine_.hierarchyVersion_;
  if (parent_) {
    JoinSiblings(parent_->children_);
  } else {
    engine_.AddRoot(*this);
  }
  transform.MarkWorldDirty();
  if (worldPositionStays) {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    const glm::vec3 parentScale = parent_ ? parent_->transform.LossyScale() : glm::vec3(1.0f);
    // Divides by the size and restores the sign: world scale 6 under a parent scale of -2 gives 6
    // / 2 * -1 = -3. On an axis where the parent scale is 0, sign gives 0, so the result is 0 and
    // not infinite.
    transform.SetLocalScale(scale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) *
                            glm::sign(parentScale));
  }
  UpdateActiveInHierarchy();
}

int GameObject::SiblingIndex() const {
  // Reading the list closes its gaps, after which the slot is the index.
  const auto& siblings = parent_ ? parent_->Children() : engine_.Roots();
  return siblingSlot_ < siblings.size() && siblings[siblingSlot_] == this
             ? static_cast<int>(siblingSlot_)
             : -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) {
    return;  // root order is creation order
  }
  auto& siblings = parent_->children_;
  // siblingSlot_ counts gaps and the renumbering below dereferences each entry, so no null may
  // remain.
  if (parent_->childGaps_) {
    CloseGaps(siblings, parent_->childGaps_);
  }
  siblings.erase(siblings.begin() + siblingSlot_);
  // Clamped after the removal, so index is the final position: moving A to 2 in A B C D gives B C
  // A D, and 9 becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    siblings[i]->siblingSlot_ = static_cast<std::uint32_t>(i);
  }
}

void GameObject::JoinSiblings(std::vector<GameObject*>& siblings) {
  siblingSlot_ = static_cast<std::uint32_t>(siblings.size());
  siblings.push_back(this);
}

void GameObject::LeaveSiblings(std::vector<GameObject*>& siblings, bool& gaps) {
  // Popping moves no other slot. It leaves gaps as it is, since earlier nulls may remain.
  if (siblingSlot_ + 1 == siblings.size()) {
    siblings.pop_back();
  } else {
    siblings[siblingSlot_] = nullptr;
    gaps = true;
  }
}

void GameObject::CloseGaps(std::vector<GameObject*>& siblings, bool& gaps) {
  gaps = false;
  std::size_t out = 0;
  // Compacts in place, as out never passes the read position: A, null, C becomes A, C, and C's
  // slot goes from 2 to 1.
  for (GameObject* o : siblings) {
    if (!o) {
      continue;
    }
    o->siblingSlot_ = static_cast<std::uint32_t>(out);
    siblings[out++] = o;
  }
  siblings.resize(out);
}

// The path is relative and leaves out this object's own name; an empty one returns this object.
// Among children of equal name the first not torn down is taken, with no return to try another if
// a later step fails.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* child : current->Children()) {
      if (child->name_ == name && !child->destroyedNow_) {
        next = child;
        break;
      }
    }
    if (!next) {
      return nullptr;
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) {
    path.insert(0, 1, '/');
    path.insert(0, p->name_);
  }
  return path;
}

}  // namespace platform
