#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Camera;
class Engine;
class Transform;
}  // namespace platform

class Indicators;

// Enemy -> arrow, enumerated as the engine's dictionary enumerates: in order of insertion,
// except that a new entry takes the slot of the entry removed last.
class IndicatorTargets {
 public:
  struct Entry {
    platform::Ref<platform::Transform> target;
    platform::Ref<Indicators> arrow;
  };

  // The arrow mapped to target, or nullptr when target has no entry.
  [[nodiscard]] Indicators* Find(const platform::Transform& target) const;
  [[nodiscard]] bool Contains(const platform::Transform& target) const;
  // Adds target -> arrow; target must not be in the map.
  void Add(platform::Transform& target, Indicators& arrow);
  // False when target has no entry.
  bool Remove(const platform::Transform& target);
  // Removes every entry whose enemy or arrow is gone, or whose arrow has left that enemy.
  void DropStale();
  // Whether an entry names arrow.
  [[nodiscard]] bool Maps(const Indicators& arrow) const;
  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] std::size_t size() const { return count_; }
  // The entries whose enemy and arrow still exist, in enumeration order.
  [[nodiscard]] std::vector<Entry> Entries() const;

 private:
  [[nodiscard]] std::optional<std::size_t> IndexOf(const platform::Transform& target) const;

  std::vector<std::optional<Entry>> slots_;
  std::vector<std::size_t> free_;  // removed slots, the last removed at the back
  std::size_t count_ = 0;
};

// The damage-direction arrows around the screen centre: one per enemy that has hit the player
// lately ("OnDamageEffect" from enemy fire), turned each late frame towards that enemy, even
// off screen or behind. Each arrow serves one enemy at a time: one freed by its timer stays
// mapped to its enemy, so that enemy's next hit shows it again; one whose hit ended, or whose
// enemy is gone, leaves the map and is free for any enemy. A destroyed enemy leaves the map by
// the next late frame. instance is the live manager.
class EnemyIndicator : public platform::Component {
 public:
  // Makes one arrow object like the template (children first, then its Indicators).
  using IndicatorFactory = std::function<Indicators&(platform::Engine&)>;

  static inline platform::Ref<EnemyIndicator> instance;

  float screenBoundOffset = 0.9f;
  glm::vec3 offsetEnemyPositon{0.0f};
  platform::Ref<platform::Camera> mainCamera;
  glm::vec3 screenCentre{0.0f};
  glm::vec3 screenBounds{0.0f};
  // The template arrow, placed where new arrows go; makeIndicator builds each new one.
  platform::Ref<Indicators> _indicatorPrefab;
  IndicatorFactory makeIndicator;
  IndicatorTargets targetsDict;
  std::vector<platform::Ref<Indicators>> indicatorsList;

  // The listener of "OnDamageEffect": a hit by target shows its arrow (isAdd), or fades it.
  void HandleTargetStateChanged(const platform::Ref<platform::Transform>& target, bool isAdd);
  // The first arrow that is free and serves no enemy, else a new one beside the template;
  // nullptr without a factory.
  Indicators* GetIndicator();
  void RemoveTargetFromDict(const platform::Ref<platform::Transform>& target, Indicators* ind);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
};
