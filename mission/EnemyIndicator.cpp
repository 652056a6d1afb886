/*
 * Turns on-screen arrows towards the enemies reported by OnDamageEffect. HandleTargetStateChanged
 * maps an enemy to an arrow that GetIndicator reuses or makes, LateUpdate rotates the mapped
 * arrows each frame, and RemoveTargetFromDict ends a mapping. IndicatorTargets keeps the pairs in
 * slots that are emptied and refilled; DropStale runs before the lookups and the drawing so that
 * neither works on a pair that no longer holds.
 */
#include "mission/EnemyIndicator.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "mission/Indicators.h"
#include "mission/ScreenIndicatorCore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

std::optional<std::size_t> IndicatorTargets::IndexOf(const platform::Transform& target) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] && slots_[i]->target.Get() == &target) {
      return i;
    }
  }
  return std::nullopt;
}

Indicators* IndicatorTargets::Find(const platform::Transform& target) const {
  const std::optional<std::size_t> index = IndexOf(target);
  return index ? slots_[*index]->arrow.Get() : nullptr;
}

bool IndicatorTargets::Contains(const platform::Transform& target) const {
  return IndexOf(target).has_value();
}

// Does not look for an existing entry, so the caller must have found none for this target; a
// duplicate would be hidden behind the first in IndexOf. The last freed slot is refilled first:
// with slots 0 to 2 in use and 1 removed, the next target goes into 1 and the vector stays at
// three.
void IndicatorTargets::Add(platform::Transform& target, Indicators& arrow) {
  Entry entry{&target, &arrow};
  ++count_;
  if (!free_.empty()) {
    slots_[free_.back()] = std::move(entry);
    free_.pop_back();
    return;
  }
  slots_.emplace_back(std::move(entry));
}

bool IndicatorTargets::Remove(const platform::Transform& target) {
  const std::optional<std::size_t> index = IndexOf(target);
  if (!index) {
    return false;
  }
  // The slot is emptied rather than erased, which keeps the indices held in free_ valid. free_ and
  // count_ must change together with it.
  slots_[*index].reset();
  free_.push_back(*index);
  --count_;
  return true;
}

void IndicatorTargets::DropStale() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) {
      continue;
    }
    const Indicators* arrow = slots_[i]->arrow.Get();
    const platform::Transform* target = slots_[i]->target.Get();
    // An arrow that now points at another enemy no longer belongs to this entry, even though both
    // objects still exist.
    if (target && arrow && arrow->_target.Get() == target) {
      continue;
    }
    slots_[i].reset();
    free_.push_back(i);
    --count_;
  }
}

bool IndicatorTargets::Maps(const Indicators& arrow) const {
  return std::any_of(slots_.begin(), slots_.end(), [&arrow](const std::optional<Entry>& slot) {
    return slot && slot->arrow.Get() == &arrow;
  });
}

// Returns copies, so a caller's loop is not disturbed if slots change meanwhile. Pairs with a null
// side are left out, which makes count_ an upper bound for the reserve.
std::vector<IndicatorTargets::Entry> IndicatorTargets::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(count_);
  for (const std::optional<Entry>& slot : slots_) {
    if (slot && slot->target && slot->arrow) {
      entries.push_back(*slot);
    }
  }
  return entries;
}

void EnemyIndicator::Awake() {
  if (!instance) {
    instance = this;
  }
  mainCamera = platform::Camera::main();
  const platform::Screen& screen = GetEngine().Get<platform::Screen>();
  screenCentre = {static_cast<float>(screen.Width()) / 2.0f,
                  static_cast<float>(screen.Height()) / 2.0f, 0.0f};
  // A 1920 by 1080 screen has its centre at (960, 540); an offset of 0.9 would give bounds of
  // (864, 486).
  screenBounds = screenCentre * screenBoundOffset;
}

void EnemyIndicator::OnDestroy() {
  // Awake lets the first object claim instance, so destroying a later one must not clear it.
  if (instance.Get() == this) {
    instance = nullptr;
  }
}

void EnemyIndicator::OnEnable() {
  EventDispatcher::GetInstance().GetEventManagerInstance().AddEventListener(
      EventStringEnum::OnDamageEffect, &EnemyIndicator::HandleTargetStateChanged, this);
}

void EnemyIndicator::OnDisable() {
  // Event, method and object must match those given in OnEnable for the listener to be found
  // again.
  EventDispatcher::GetInstance().GetEventManagerInstance().RemoveEventListener(
      EventStringEnum::OnDamageEffect, &EnemyIndicator::HandleTargetStateChanged, this);
}

void EnemyIndicator::HandleTargetStateChanged(const platform::Ref<platform::Transform>& target,
                                              bool isAdd) {
  platform::Transform* enemy = target.Get();
  if (!enemy) {
    return;
  }
  // Stale pairs go first, otherwise Find could return an arrow that already serves another enemy.
  targetsDict.DropStale();
  if (!isAdd) {
    // Hides the arrow unless its fade is already under way. The mapping itself stays, so a new hit
    // on this enemy finds the same arrow.
    if (Indicators* arrow = targetsDict.Find(*enemy); arrow && !arrow->isDoFade) {
      arrow->HideDamageIndicatorImg(true);
    }
    return;
  }
  Indicators* arrow = targetsDict.Find(*enemy);
  if (!arrow) {
    arrow = GetIndicator();
    if (!arrow) {
      return;
    }
    targetsDict.Add(*enemy, *arrow);
  }
  arrow->gameObject().SetActive(true);
  arrow->StartTimeTimer(false);
  arrow->ShowIndicator(target);
}

Indicators* EnemyIndicator::GetIndicator() {
  // An arrow freed by its timer still waits for its own enemy's next hit.
  for (const platform::Ref<Indicators>& arrow : indicatorsList) {
    if (arrow && !arrow->isUed && !targetsDict.Maps(*arrow)) {
      return arrow.Get();
    }
  }
  // Reached when each pooled arrow is in use or still mapped; without a maker the hit simply shows
  // no arrow.
  if (!makeIndicator) {
    GetEngine().GetLog().Warning("EnemyIndicator: no arrow template to copy");
    return nullptr;
  }
  Indicators& made = makeIndicator(GetEngine());
  if (const Indicators* prefab = _indicatorPrefab.Get()) {
    const platform::Transform& from = prefab->transform();
    // The parent is set before the local scale, angles and position, so that the copied values are
    // relative to the same parent as the template's.
    made.gameObject().SetParent(prefab->gameObject().Parent(), false);
    made.transform().SetLocalScale(from.LocalScale());
    made.transform().SetLocalEulerAngles(from.LocalEulerAngles());
    made.transform().SetLocalPosition(from.LocalPosition());
  }
  // The new arrow joins the pool, where later calls can reuse it once it is free and unmapped.
  indicatorsList.emplace_back(&made);
  return &made;
}

void EnemyIndicator::RemoveTargetFromDict(const platform::Ref<platform::Transform>& target,
                                          Indicators* ind) {
  const platform::Transform* enemy = target.Get();
  // An enemy that is gone or not mapped ends the call here, and ind is then left as it is.
  if (!enemy || !targetsDict.Remove(*enemy)) {
    return;
  }
  if (ind) {
    ind->gameObject().SetActive(false);
  }
}

void EnemyIndicator::LateUpdate() {
  targetsDict.DropStale();
  const platform::Camera* camera = mainCamera.Get();
  if (targetsDict.empty() || !camera) {
    return;
  }
  const platform::Transform& view = camera->transform();
  for (const IndicatorTargets::Entry& entry : targetsDict.Entries()) {
    const platform::Transform* enemy = entry.target.Get();
    Indicators* arrow = entry.arrow.Get();
    if (!enemy || !arrow) {
      continue;
    }
    const glm::vec3 d = enemy->Position() - view.Position();
    // The length is tested first because a zero vector cannot be normalized; an enemy exactly at
    // the camera counts as not ahead. For one not ahead the offset changes sign, so (0, 1, 0)
    // becomes (0, -1, 0).
    const bool ahead = glm::length(d) > 0.0f && glm::dot(view.Forward(), glm::normalize(d)) > 0.0f;
    const glm::vec3 offset = ahead ? offsetEnemyPositon : -offsetEnemyPositon;
    glm::vec3 p = ScreenIndicatorCore::GetScreenPosition(*camera, enemy->Position() + offset);
    float angle = 0.0f;
    ScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, screenCentre, screenBounds);
    arrow->SetIndicatorRotation(angle);
  }
}
