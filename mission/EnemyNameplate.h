#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "kit/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/ui/Fwd.h"

namespace platform {
class Model;
}  // namespace platform

// An enemy's name label and health bar on the heads-up display, kept over its head while the
// player's camera sees the head (not behind scenery, not behind the camera, not too far), and
// hidden once the enemy is dead. On the enemy's root object; the plate itself lives on the HUD.
// Plates never cover one another: after every LateUpdate, NameplateBoard lays out all of
// them, nearest enemy first, each later one raised above any it would overlap (and left out
// when that would stack it higher than kMaxRaises plates).
class EnemyNameplate : public platform::Component {
 public:
  static constexpr float kAboveHead = 0.5f;
  static constexpr float kMaxDistance = 160.0f;
  // A plate raised over more plates than this, to keep clear of them, is not shown.
  static constexpr int kMaxRaises = 2;

  platform::Ref<platform::GameObject> plate;
  platform::Ref<platform::Text> label;
  platform::Ref<platform::Image> bar;
  platform::Ref<kit::EnemyHealth> health;
  float headHeight = 1.65f;
  // The visible body: when set, the plate sits kAboveHead over its head node (HeadPoint, the
  // head's centre) in every pose; else headHeight and kAboveHead above the root.
  platform::Ref<platform::Model> figure;

  // Makes the plate under hud (a screen-space canvas's panel) with the enemy's name.
  void Build(platform::GameObject& hud, const std::string& name);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NameplateBoard;
  // Finds where this frame's plate wants to be and whether it shows.
  void Aim();

  bool shown_ = false;
  int headNode_ = -1;
  const void* headOf_ = nullptr;  // the model headNode_ was found in
  float distance_ = 0.0f;
  glm::vec2 wanted_{0.0f};
};

// The enabled plates, laid out together once a frame after the components' LateUpdate.
class NameplateBoard : public platform::System {
 public:
  using System::System;

  void Add(EnemyNameplate& plate);
  void Remove(const EnemyNameplate& plate);
  void LateFrame() override;

 private:
  std::vector<EnemyNameplate*> plates_;  // each removes itself when disabled
  std::vector<EnemyNameplate*> shown_;
  std::vector<glm::vec2> placed_;
};
