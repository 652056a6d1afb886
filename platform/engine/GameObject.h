#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

class Engine;

// A node of the scene: name, tag, layer, activity, a transform with parent and children, and
// components. Made only by Engine::CreateGameObject and owned by the engine; others hold it by
// Ref<GameObject>.
//
// Activity: an object is active in the hierarchy when it and every ancestor are active.
// Becoming active in the hierarchy runs, object by object from the top down (the object's
// components in the order they were added, then each child in child order): Awake for any
// component not yet awake, then OnEnable for each enabled component. Becoming inactive runs
// OnDisable in the same order and stops the routines of the object's components.
class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  [[nodiscard]] Engine& GetEngine() const { return engine_; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // 0 to 31; values outside are clamped.
  [[nodiscard]] int Layer() const { return layer_; }
  void SetLayer(int layer);

  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // True from Engine::Destroy until the object is gone at the end of the frame.
  [[nodiscard]] bool IsDestroying() const { return destroying_; }

  Transform transform;

  [[nodiscard]] GameObject* Parent() const { return parent_; }
  [[nodiscard]] const std::vector<GameObject*>& Children() const {
    if (childGaps_) {
      CloseGaps(children_, childGaps_);
    }
    return children_;
  }
  [[nodiscard]] int ChildCount() const { return static_cast<int>(Children().size()); }
  [[nodiscard]] GameObject* Child(int index) const;
  // Moves this object under parent (nullptr: to the scene root), at the end of its children.
  // With worldPositionStays the world position, rotation and scale are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // The index of this object among its parent's children (or among the scene roots).
  [[nodiscard]] int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // A descendant by a path of child names separated by '/' ("Panel/Button/Text"), or nullptr.
  [[nodiscard]] GameObject* FindChild(std::string_view path) const;
  // This object's path from the scene root ("Canvas/Panel/Button").
  [[nodiscard]] std::string Path() const;

  // Adds a component built from args. Awake and OnEnable run at once when the object is
  // active in the hierarchy, otherwise when it first becomes so.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned), FrameHooksOf<T>());
    return component;
  }
  // The first component of type T (or derived from it) on this object, or nullptr.
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) {
        found.push_back(t);
      }
    }
    return found;
  }
  // Depth first, this object first; inactive objects are skipped unless includeInactive.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) {
      return nullptr;
    }
    if (auto* t = GetComponent<T>()) {
      return t;
    }
    for (GameObject* child : Children()) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  // The nearest component of type T on this object or an ancestor, or nullptr.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (auto* t = o->GetComponent<T>()) {
        return t;
      }
    }
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const {
    return components_;
  }

 private:
  friend class Engine;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
      return;
    }
    for (auto* t : GetComponents<T>()) {
      found.push_back(t);
    }
    for (GameObject* child : Children()) {
      child->CollectInChildren(found, includeInactive);
    }
  }
  void Attach(std::unique_ptr<Component> component, std::uint8_t frameHooks);
  // A parent's children and the engine's roots are left in constant time: the last one is
  // popped, any other leaves a null gap that the next read of the list closes. So tearing
  // down many siblings costs one pass, not one shift each.
  void JoinSiblings(std::vector<GameObject*>& siblings);
  void LeaveSiblings(std::vector<GameObject*>& siblings, bool& gaps);
  static void CloseGaps(std::vector<GameObject*>& siblings, bool& gaps);
  void UpdateActiveInHierarchy();
  [[nodiscard]] bool ParentActiveInHierarchy() const;

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool dontDestroyOnLoad_ = false;
  bool destroyedNow_ = false;  // being torn down: never active again
  GameObject* parent_ = nullptr;
  std::uint32_t siblingSlot_ = 0;  // index in the parent's children_ or the roots, gaps counted
  std::uint32_t objectSlot_ = 0;   // index in the engine's list of owned objects
  mutable std::vector<GameObject*> children_;  // null gaps only while childGaps_
  mutable bool childGaps_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
