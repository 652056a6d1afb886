#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Layers.h"
#include "kit/basic/BasicEnemyAnimator.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicHitZone.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Model.h"
#include "scenes/GameContent.h"
#include "scenes/Looks.h"
#include "scenes/support/SceneFixture.h"
#include "support/TestFolder.h"

namespace {

const std::shared_ptr<const GameContent>& Content() { return scenetests::ShippedContent(); }

constexpr float kProbe = 0.01f;  // the radius of the point a zone must hold

// The middle of the box around the vertices of node's mesh, where the pose draws them.
glm::vec3 DrawnCentre(const platform::Model& model, std::string_view node) {
  const platform::ModelAsset& asset = *model.asset;
  const int index = asset.FindNode(node);
  EXPECT_GE(index, 0) << node;
  const auto& mesh = asset.meshes[static_cast<std::size_t>(asset.nodes[index].mesh)];
  const glm::mat4 place = model.transform().LocalToWorldMatrix() *
                          model.NodeMatrices()[static_cast<std::size_t>(index)];
  glm::vec3 low(std::numeric_limits<float>::max());
  glm::vec3 high(-std::numeric_limits<float>::max());
  for (const platform::ModelVertex& v : mesh.vertices) {
    const glm::vec3 p = glm::vec3(place * glm::vec4(v.position, 1.0f));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return (low + high) * 0.5f;
}

struct FigureFixture : ::testing::Test {
  platform::Engine engine;

  platform::GameObject& Enemy(const kit::basic::EnemyKind& kind, float yaw) {
    kit::basic::EnemyBuild build;
    build.position = {3.0f, 0.0f, -2.0f};
    build.yawDegrees = yaw;
    platform::GameObject& enemy = kit::basic::BuildBasicEnemy(engine, kind, build);
    DressEnemy(engine, enemy, kind, FigureOf(*Content(), kind));
    return enemy;
  }

  // The name of the first hit zone a ray from 4 m out along from meets on its way to point.
  std::string ZoneHit(glm::vec3 point, glm::vec3 from) {
    const glm::vec3 origin = point + glm::normalize(from) * 4.0f;
    const auto hit = engine.Get<platform::Physics>().Raycast(
        origin, glm::normalize(point - origin), 8.0f, platform::LayerBit(kLayerEnemy),
        platform::QueryTriggerInteraction::Ignore);
    if (!hit) {
      return "nothing";
    }
    return hit->collider->gameObject().Name();
  }

  // The hit zone whose collider holds point ("nothing" for none, "several" for more).
  std::string Holder(glm::vec3 point) {
    const auto inside = engine.Get<platform::Physics>().OverlapSphere(
        point, kProbe, platform::LayerBit(kLayerEnemy), platform::QueryTriggerInteraction::Ignore);
    std::string found = "nothing";
    for (const platform::Collider* c : inside) {
      if (!c->gameObject().GetComponent<kit::basic::BasicHitZone>()) {
        continue;
      }
      found = found == "nothing" ? c->gameObject().Name() : "several";
    }
    return found;
  }
};

}  // namespace

// In every clip of every kind, at its start, middle and end, the head zone holds the head as
// drawn and the chest zone the chest; in the clips of a live figure a shot from in front (and
// from either side) at the drawn head meets the head zone first, and one at the drawn chest
// the chest zone: the zones follow the pose, the body capsule stays inside them. (A falling
// figure's bent trunk may cover its head; it is dead by then.)
TEST_F(FigureFixture, AShotAtTheDrawnHeadOrChestOfEachPoseMeetsThatZone) {
  int tried = 0;
  for (const kit::basic::EnemyKind& kind : Content()->enemies.kinds) {
    platform::GameObject& enemy = Enemy(kind, 30.0f);
    platform::Model& model = *enemy.GetComponentInChildren<platform::Model>();
    auto& animator = *enemy.GetComponent<kit::basic::BasicEnemyAnimator>();
    animator.held = true;
    for (const platform::ModelClip& clip : model.asset->clips) {
      for (const float share : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(kind.name + " " + clip.name + " at " + std::to_string(share));
        ASSERT_TRUE(model.Play(clip.name, false, 0.0f, true));
        model.Advance(clip.duration * share);
        for (auto* zone : enemy.GetComponentsInChildren<kit::basic::BasicHitZone>()) {
          zone->Follow();
        }
        animator.FitCapsule();
        const glm::vec3 head = DrawnCentre(model, "Head");
        const glm::vec3 chest = DrawnCentre(model, "Torso");
        EXPECT_EQ(Holder(head), "Head");
        EXPECT_EQ(Holder(chest), "Chest");
        if (clip.name.rfind("death_", 0) == 0) {
          continue;
        }
        const glm::vec3 forward = enemy.transform.Forward();
        const glm::vec3 side = enemy.transform.Right();
        for (const glm::vec3 from : {forward, side, -side}) {
          EXPECT_EQ(ZoneHit(head, from), "Head");
          EXPECT_EQ(ZoneHit(chest, from), "Chest");
          ++tried;
        }
      }
    }
    engine.Destroy(enemy);
    engine.Tick(0.0f);
  }
  EXPECT_GE(tried, 3 * 8 * 3 * 3);
}

// Crouched behind cover, the head is where the figure draws it: lower than standing, so
// the zone a standing figure's head had is empty.
TEST_F(FigureFixture, ACrouchedFigureCarriesItsHeadZoneDown) {
  const kit::basic::EnemyKind& kind = Content()->enemies.kinds.front();
  platform::GameObject& enemy = Enemy(kind, 0.0f);
  platform::Model& model = *enemy.GetComponentInChildren<platform::Model>();
  enemy.GetComponent<kit::basic::BasicEnemyAnimator>()->held = true;
  platform::GameObject* head = enemy.FindChild("Head");
  ASSERT_NE(head, nullptr);
  const float standing = head->transform.Position().y;
  EXPECT_NEAR(standing, kind.eyeHeight, 0.15f);
  ASSERT_TRUE(model.Play("crouch", true, 0.0f, true));
  head->GetComponent<kit::basic::BasicHitZone>()->Follow();
  EXPECT_LT(head->transform.Position().y, standing - 0.3f);
  EXPECT_EQ(ZoneHit(enemy.transform.Position() + glm::vec3(0.0f, standing, 0.0f),
                    enemy.transform.Forward()),
            "nothing");
}

// The clip a figure plays for what its enemy does.
TEST(EnemyClipTest, ThePoseFollowsTheBrain) {
  using kit::basic::EnemyDoing;
  using kit::basic::EnemyState;
  struct Case {
    EnemyDoing doing;
    const char* clip;
  };
  const Case cases[] = {
      {{EnemyState::Idle, false}, "idle"},
      {{EnemyState::Patrol, true}, "walk"},
      {{EnemyState::Patrol, false}, "idle"},
      {{EnemyState::TakeCover, true}, "run"},
      {{EnemyState::TakeCover, false, true, false}, "crouch"},
      {{EnemyState::TakeCover, false, true, true}, "aim_crouched"},
      {{EnemyState::Alerted, false}, "aim"},
      {{EnemyState::Attack, true}, "run"},
      {{EnemyState::Attack, false, false, true, false}, "aim"},
      {{EnemyState::Attack, false, false, true, true}, "fire"},
      {{EnemyState::HitReaction, false}, "hit"},
      {{EnemyState::Dead, false, false, false, false, {0, 0, 1}}, "death_forward"},
      {{EnemyState::Dead, false, false, false, false, {0, 0, -1}}, "death_backward"},
      {{EnemyState::Dead, false, false, false, false, {0, 0, 0}}, "death_backward"},
      {{EnemyState::Dead, false, false, false, false, {0.9f, 0, 0.3f}}, "death_side"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::basic::EnemyClip(c.doing), c.clip) << c.clip;
  }
}

// A shipped model that is broken, missing, or lacks what the game plays stops the load with
// one line naming its file.
TEST(GameContentModelsTest, ABadOrIncompleteModelStopsTheLoad) {
  struct Case {
    const char* what;
    void (*spoil)(const std::filesystem::path& models);
    const char* file;
    const char* rule;
  };
  const Case cases[] = {
      {"cut short",
       [](const std::filesystem::path& m) {
         std::filesystem::resize_file(m / "figure_heavy.glb", 100);
       },
       "figure_heavy.glb", ": not a glTF 2.0 binary: "},
      {"missing",
       [](const std::filesystem::path& m) { std::filesystem::remove(m / "figure_rebel.glb"); },
       "figure_rebel.glb", ": the model is missing"},
      {"without its clips",
       [](const std::filesystem::path& m) {
         std::filesystem::copy_file(m / "figure_sniper.glb", m / "weapon_grenade.glb",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       "weapon_grenade.glb", ": /animations: a clip named \"reload\" is required"},
  };
  for (const Case& c : cases) {
    testsupport::TestFolder folder;
    const std::filesystem::path assets = folder / "assets";
    std::filesystem::copy(SNIPER_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    c.spoil(assets / "models");
    const auto loaded = GameContent::Load(assets);
    ASSERT_FALSE(loaded) << c.what;
    const std::string message = loaded.error->Message();
    const std::string file = (assets / "models" / c.file).string();
    EXPECT_EQ(message.rfind(file + c.rule, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}
