#include "mission/EnemyNameplate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Layers.h"
#include "kit/EnemyHealth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Model.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr glm::vec2 kPlateSize{120.0f, 34.0f};
constexpr glm::vec2 kBarSize{90.0f, 7.0f};
constexpr int kFontSize = 13;
// The name's plate: a share of the plate's width, and a little taller than the text.
constexpr float kNameBackWidth = 0.8f;
constexpr float kNameBackHeight = 16.0f;
// The room a plate keeps clear around it from the next, in canvas units.
constexpr glm::vec2 kPlateGap{4.0f, 2.0f};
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
  // A dark plate under the name, so it reads over snow and sky as over night ground.
  platform::GameObject& nameBack = engine.CreateGameObject("NameBack", &root);
  platform::RectTransform::Ensure(nameBack).SetSize(
      {kPlateSize.x * kNameBackWidth, kNameBackHeight});
  platform::RectTransform::Ensure(nameBack).SetAnchoredPosition({0.0f, 8.0f});
  nameBack.AddComponent<platform::Image>().color = platform::Color{0.06f, 0.06f, 0.08f, 0.55f};
  platform::GameObject& text = engine.CreateGameObject("Name", &root);
  platform::RectTransform::Ensure(text).SetSize({kPlateSize.x, kPlateSize.y / 2.0f});
  platform::RectTransform::Ensure(text).SetAnchoredPosition({0.0f, 8.0f});
  label = &text.AddComponent<platform::Text>(name);
  label->fontSize = kFontSize;
  label->alignment = platform::TextAnchor::MiddleCenter;
  label->color = platform::Color{1.0f, 0.9f, 0.86f, 1.0f};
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

void EnemyNameplate::Aim() {
  shown_ = false;
  if (!plate) {
    return;
  }
  platform::Camera* camera = platform::Camera::main();
  glm::vec3 head = transform().Position() + glm::vec3(0.0f, headHeight + kAboveHead, 0.0f);
  if (const platform::Model* body = figure.Get(); body && body->asset) {
    if (headOf_ != body->asset.get()) {
      headNode_ = body->asset->FindNode("HeadPoint");
      headOf_ = body->asset.get();
    }
    if (headNode_ >= 0) {
      const glm::mat4& node = body->NodeMatrices()[static_cast<std::size_t>(headNode_)];
      head =
          body->transform().TransformPoint(glm::vec3(node[3])) + glm::vec3(0.0f, kAboveHead, 0.0f);
    }
  }
  bool shown = camera && health && health->IsAlive();
  glm::vec3 viewport{0.0f};
  if (shown) {
    const glm::vec3 eye = camera->transform().Position();
    viewport = camera->WorldToViewportPoint(head);
    distance_ = glm::distance(eye, head);
    shown = viewport.z > 0.0f && distance_ <= kMaxDistance && viewport.x >= 0.0f &&
            viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f &&
            !GetEngine().Get<platform::Physics>().Linecast(
                eye, head, kHidingLayers, platform::QueryTriggerInteraction::Ignore);
  }
  shown_ = shown;
  // Anchored at the lower left of a panel that covers the screen, whatever its shape.
  const auto* rect = plate->GetComponent<platform::RectTransform>();
  wanted_ =
      glm::vec2(viewport) * (rect ? rect->ParentRect().size()
                                  : glm::vec2(platform::Canvas::kWidth, platform::Canvas::kHeight));
}

void EnemyNameplate::OnEnable() { GetEngine().Get<NameplateBoard>().Add(*this); }

void EnemyNameplate::OnDisable() {
  GetEngine().Get<NameplateBoard>().Remove(*this);
  if (plate) {
    plate->SetActive(false);
  }
}

void NameplateBoard::Add(EnemyNameplate& plate) {
  if (std::find(plates_.begin(), plates_.end(), &plate) == plates_.end()) {
    plates_.push_back(&plate);
  }
}

void NameplateBoard::Remove(const EnemyNameplate& plate) { std::erase(plates_, &plate); }

void NameplateBoard::LateFrame() {
  shown_.clear();
  for (EnemyNameplate* p : plates_) {
    p->Aim();
    if (p->plate) {
      p->plate->SetActive(p->shown_);
    }
    if (p->shown_) {
      shown_.push_back(p);
    }
  }
  std::stable_sort(
      shown_.begin(), shown_.end(),
      [](const EnemyNameplate* a, const EnemyNameplate* b) { return a->distance_ < b->distance_; });
  const glm::vec2 room = kPlateSize + kPlateGap;
  placed_.clear();
  for (EnemyNameplate* p : shown_) {
    glm::vec2 at = p->wanted_;
    // Raised over each plate it would cover until it covers none; each raise clears one
    // plate for good, so this ends within as many rounds as there are plates. A plate that
    // would climb higher than kMaxRaises plates goes out: a tower of names says nothing.
    int raises = 0;
    for (std::size_t round = 0; round <= placed_.size(); ++round) {
      const auto over = std::find_if(placed_.begin(), placed_.end(), [&](glm::vec2 q) {
        return std::abs(q.x - at.x) < room.x && std::abs(q.y - at.y) < room.y;
      });
      if (over == placed_.end()) {
        break;
      }
      at.y = over->y + room.y;
      ++raises;
    }
    if (raises > EnemyNameplate::kMaxRaises) {
      p->plate->SetActive(false);
      continue;
    }
    placed_.push_back(at);
    if (auto* rect = p->plate->GetComponent<platform::RectTransform>()) {
      rect->SetAnchoredPosition(at);
    }
    if (p->bar && p->health->initialHitPoints > 0.0f) {
      p->bar->SetFillAmount(p->health->hitPoints / p->health->initialHitPoints);
    }
  }
}

void EnemyNameplate::OnDestroy() {
  GetEngine().Get<NameplateBoard>().Remove(*this);
  if (plate) {
    GetEngine().Destroy(*plate);
  }
}
