#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

constexpr int kColliders = 200;
constexpr int kRays = 256;
constexpr float kRayLength = 150.0f;
constexpr float kSweepRadius = 0.2f;  // the auto-shoot assist radius
constexpr unsigned kSeed = 20260101;

enum class Kind { Sphere, Box, Capsule };

struct Placement {
  Kind kind;
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 size;  // sphere: radius; box: full size; capsule: radius, end-to-end height
};

struct Probe {
  glm::vec3 origin;
  glm::vec3 direction;
};

// 200 mixed shapes spread over a 100 x 20 x 100 volume, and rays from inside it.
struct Scene {
  std::vector<Placement> shapes;
  std::vector<Probe> rays;

  Scene() {
    std::mt19937 rng(kSeed);
    auto uniform = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    for (int i = 0; i < kColliders; ++i) {
      Placement p;
      p.kind = static_cast<Kind>(i % 3);
      p.position = {uniform(-50, 50), uniform(0, 20), uniform(-50, 50)};
      p.rotation =
          glm::normalize(glm::quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
      if (p.kind == Kind::Sphere) p.size = glm::vec3(uniform(0.3f, 1.5f));
      if (p.kind == Kind::Box) p.size = {uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)};
      if (p.kind == Kind::Capsule) p.size = {uniform(0.3f, 0.6f), uniform(1.5f, 2.5f), 0};
      shapes.push_back(p);
    }
    for (int i = 0; i < kRays; ++i) {
      const glm::vec3 origin{uniform(-50, 50), uniform(0, 20), uniform(-50, 50)};
      const glm::vec3 target{uniform(-50, 50), uniform(0, 20), uniform(-50, 50)};
      rays.push_back({origin, glm::normalize(target - origin)});
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

struct Ours {
  Engine engine;
  Physics& physics = engine.Get<Physics>();

  Ours() {
    for (const Placement& p : TheScene().shapes) {
      GameObject& o = engine.CreateGameObject("shape");
      o.transform.SetPosition(p.position);
      o.transform.SetRotation(p.rotation);
      if (p.kind == Kind::Sphere) o.AddComponent<SphereCollider>().SetRadius(p.size.x);
      if (p.kind == Kind::Box) o.AddComponent<BoxCollider>().SetSize(p.size);
      if (p.kind == Kind::Capsule) {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.SetRadius(p.size.x);
        c.SetHeight(p.size.y);
      }
    }
  }
};

btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

struct BulletWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  BulletWorld() {
    for (const Placement& p : TheScene().shapes) {
      if (p.kind == Kind::Sphere) shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
      if (p.kind == Kind::Box) shapes.push_back(std::make_unique<btBoxShape>(Bt(p.size * 0.5f)));
      if (p.kind == Kind::Capsule)
        shapes.push_back(std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2.0f * p.size.x));
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shapes.back().get());
      object->setWorldTransform(btTransform(
          btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w), Bt(p.position)));
      world.addCollisionObject(object.get());
      objects.push_back(std::move(object));
    }
    world.updateAabbs();
  }
  ~BulletWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_OursRaycast(benchmark::State& state) {
  Ours ours;
  const auto& rays = TheScene().rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OursRaycast);

// The first query after something moved re-reads the placements that changed.
void BM_OursRaycastAfterMove(benchmark::State& state) {
  Ours ours;
  Transform& moved = ours.engine.Roots().front()->transform;
  const auto& rays = TheScene().rays;
  std::size_t i = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    moved.SetPosition({0.0f, static_cast<float>(i % 7), 0.0f});
    auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_OursRaycastAfterMove);

void BM_BulletRaycast(benchmark::State& state) {
  BulletWorld bullet;
  const auto& rays = TheScene().rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    const btVector3 from = Bt(r.origin);
    const btVector3 to = Bt(r.origin + r.direction * kRayLength);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    bullet.world.rayTest(from, to, result);
    hits += result.hasHit();
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletRaycast);

void BM_OursSphereCast(benchmark::State& state) {
  Ours ours;
  const auto& rays = TheScene().rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    auto hit = ours.physics.SphereCast(r.origin, kSweepRadius, r.direction, kRayLength, kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OursSphereCast);

void BM_BulletSphereCast(benchmark::State& state) {
  BulletWorld bullet;
  btSphereShape sphere(kSweepRadius);
  const auto& rays = TheScene().rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    const btTransform from(btQuaternion::getIdentity(), Bt(r.origin));
    const btTransform to(btQuaternion::getIdentity(), Bt(r.origin + r.direction * kRayLength));
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    bullet.world.convexSweepTest(&sphere, from, to, result);
    hits += result.hasHit();
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletSphereCast);

// Not a timing: over the ray set, how often the two worlds disagree on whether a ray hits, and
// on where (by more than 1 cm).
void BM_AgreementCheck(benchmark::State& state) {
  Ours ours;
  BulletWorld bullet;
  int hitDiffers = 0;
  int distanceDiffers = 0;
  for (auto _ : state) {
    hitDiffers = distanceDiffers = 0;
    for (const Probe& r : TheScene().rays) {
      auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
      const btVector3 from = Bt(r.origin);
      const btVector3 to = Bt(r.origin + r.direction * kRayLength);
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      bullet.world.rayTest(from, to, result);
      if (hit.has_value() != result.hasHit()) {
        ++hitDiffers;
      } else if (hit &&
                 std::abs(hit->distance - result.m_closestHitFraction * kRayLength) > 1e-2f) {
        ++distanceDiffers;
      }
    }
  }
  state.counters["hitDiffers"] = hitDiffers;
  state.counters["distanceDiffers"] = distanceDiffers;
}
BENCHMARK(BM_AgreementCheck)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
