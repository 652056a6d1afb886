#include "mission/EnemyNameplate.h"

#include <glm/geometric.hpp>

#include "core/Layers.h"
#include "kit/EnemyHealth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr glm::vec2 kPlateSize{120.0f, 34.0f};
constexpr glm::vec2 kBarSize{90.0f, 7.0f};
constexpr int kFontSize = 13;
// Only scenery hides a plate: an enemy's own zones or another enemy do not.
constexpr platform::LayerMask kHidingLayers =
    platform::LayerBit(kLayerScenery) | platform::LayerBit(kLayerBreakable);

}  // namespace

void EnemyNameplate::Build(platform::GameObject& hud, const std::string& name) {
  platform::Engine& engine = GetEngine();
  platform::GameObject& root = engine.CreateGameObject("Nameplate", &hud);
  platform::RectTransform& rect = platform::RectTransform::Ensure(root);
  rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rect.SetSize(kPlateSize);
  platform::GameObject& text = engine.CreateGameObject("Name", &root);
  platform::RectTransform::Ensure(text).SetSize({kPlateSize.x, kPlateSize.y / 2.0f});
  platform::RectTransform::Ensure(text).SetAnchoredPosition({0.0f, 8.0f});
  label = &text.AddComponent<platform::Text>(name);
  label->fontSize = kFontSize;
  label->alignment = platform::TextAnchor::MiddleCenter;
  label->color = platform::Color{1.0f, 0.85f, 0.8f, 1.0f};
  platform::GameObject& back = engine.CreateGameObject("BarBack", &root);
  platform::RectTransform::Ensure(back).SetSize(kBarSize);
  platform::RectTransform::Ensure(back).SetAnchoredPosition({0.0f, -8.0f});
  back.AddComponent<platform::Image>().color = platform::Color{0.1f, 0.1f, 0.1f, 0.7f};
  platform::GameObject& fill = engine.CreateGameObject("Bar", &back);
  platform::RectTransform::Ensure(fill).SetSize(kBarSize);
  bar = &fill.AddComponent<platform::Image>();
  bar->color = platform::Color{0.9f, 0.15f, 0.12f, 1.0f};
  bar->type = platform::Image::Type::Filled;
  root.SetActive(false);
  plate = &root;
}

void EnemyNameplate::LateUpdate() {
  if (!plate) {
    return;
  }
  platform::Camera* camera = platform::Camera::main();
  const glm::vec3 head = transform().Position() + glm::vec3(0.0f, headHeight + kAboveHead, 0.0f);
  bool shown = camera && health && health->IsAlive();
  glm::vec3 viewport{0.0f};
  if (shown) {
    const glm::vec3 eye = camera->transform().Position();
    viewport = camera->WorldToViewportPoint(head);
    const float distance = glm::distance(eye, head);
    shown = viewport.z > 0.0f && distance <= kMaxDistance && viewport.x >= 0.0f &&
            viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f &&
            !GetEngine().Get<platform::Physics>().Linecast(
                eye, head, kHidingLayers, platform::QueryTriggerInteraction::Ignore);
  }
  plate->SetActive(shown);
  if (!shown) {
    return;
  }
  if (auto* rect = plate->GetComponent<platform::RectTransform>()) {
    // Anchored at the lower left of a panel that covers the screen.
    rect->SetAnchoredPosition(glm::vec2(viewport) * rect->ParentRect().size());
  }
  if (bar && health->initialHitPoints > 0.0f) {
    bar->SetFillAmount(health->hitPoints / health->initialHitPoints);
  }
}

void EnemyNameplate::OnDestroy() {
  if (plate) {
    GetEngine().Destroy(*plate);
  }
}
