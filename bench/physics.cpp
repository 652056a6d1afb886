/*
 * Times ray, sphere and capsule casts of the engine's physics against the same casts in Bullet,
 * and counts how often the two give different answers. A seeded generator lays out shapes and rays
 * once per scene size, and both worlds are then filled from that one layout, so their figures
 * describe the same geometry. Each timing builds its world before the measured loop and then runs
 * one cast per iteration, going round the ray list. Some timings also move an object before every
 * ray, to show what the next query pays for the change. The agreement checks run both worlds side
 * by side and report counters in place of a useful time.
 */
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <map>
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

// Also the count at which the scene's half-width is exactly 50, so changing it alters the density
// at the other sizes too.
constexpr int kColliders = 200;  // the scene the timings without a size argument use
constexpr int kRays = 256;
// At 200 shapes the volume is 100 x 20 x 100, whose diagonal is about 143, so a ray of 150 always
// reaches the point it was aimed at. In the larger scenes that point can lie beyond the ray's end.
constexpr float kRayLength = 150.0f;
constexpr float kSweepRadius = 0.2f;  // the auto-shoot assist radius
// A standing character's body: radius and half the length of its core.
constexpr float kBodyRadius = 0.3f;
// With the radius added at both ends the body stands 2 * (0.6 + 0.3) = 1.8 high.
constexpr float kBodyHalfCore = 0.6f;
// A fixed seed makes repeated runs of one build cast the same rays at the same shapes, so their
// timings can be compared.
constexpr unsigned kSeed = 20260101;

// The scene picks a kind by casting i % 3, so the values must stay 0, 1 and 2. Another kind needs
// a new modulus, a size rule, and a branch in both worlds.
enum class Kind { Sphere, Box, Capsule };

// One shape in neutral terms, from which each world makes its own collider. The meaning of size
// depends on kind, and each world converts it to what its shapes expect.
struct Placement {
  Kind kind;
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 size;  // sphere: radius; box: full size; capsule: radius, end-to-end height
};

// The direction is kept at unit length, so that multiplying it by kRayLength gives the true end
// point Bullet needs.
struct Probe {
  glm::vec3 origin;
  glm::vec3 direction;
};

// count mixed shapes spread over a volume 20 high whose floor grows with count so that the
// density stays that of 200 shapes over 100 x 100, and rays from inside it.
struct Scene {
  std::vector<Placement> shapes;
  std::vector<Probe> rays;

  // All values come from one generator in sequence, so an added, removed or reordered draw changes
  // everything generated after it, rays included.
  explicit Scene(int count) {
    std::mt19937 rng(kSeed);
    auto uniform = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    // Area grows with the square of the half-width, hence the root: 200 shapes give 50, 1000 give
    // about 112 and 10000 about 354. The cast to float keeps the division from truncating.
    const float half = 50.0f * std::sqrt(static_cast<float>(count) / kColliders);
    for (int i = 0; i < count; ++i) {
      Placement p;
      // Kinds take turns, so 200 shapes are 67 spheres, 67 boxes and 66 capsules.
      p.kind = static_cast<Kind>(i % 3);
      p.position = {uniform(-half, half), uniform(0, 20), uniform(-half, half)};
      p.rotation =
          glm::normalize(glm::quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
      if (p.kind == Kind::Sphere) {
        p.size = glm::vec3(uniform(0.3f, 1.5f));
      }
      if (p.kind == Kind::Box) {
        p.size = {uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)};
      }
      // The smallest height, 1.5, exceeds twice the largest radius, 1.2, so a straight core is
      // always left between the caps.
      if (p.kind == Kind::Capsule) {
        p.size = {uniform(0.3f, 0.6f), uniform(1.5f, 2.5f), 0};
      }
      shapes.push_back(p);
    }
    // The target only sets the direction; the cast goes on past it to its full length. Origins are
    // not checked against the shapes, so a ray may start inside one.
    for (int i = 0; i < kRays; ++i) {
      const glm::vec3 origin{uniform(-half, half), uniform(0, 20), uniform(-half, half)};
      const glm::vec3 target{uniform(-half, half), uniform(0, 20), uniform(-half, half)};
      rays.push_back({origin, glm::normalize(target - origin)});
    }
  }
};

// Builds a scene on the first request for its size and keeps it for the whole run, so both worlds
// and their ray loops read the same data. Callers hold references to the result; a std::map does
// not move its entries when another size is added, so they stay valid.
const Scene& TheScene(int count = kColliders) {
  static std::map<int, Scene> scenes;
  return scenes.try_emplace(count, count).first->second;
}

// The engine's side of the comparison: one object with one collider per placement. The engine
// member must stay declared before physics, which is initialised from it.
struct Ours {
  Engine engine;
  Physics& physics = engine.Get<Physics>();

  explicit Ours(int count = kColliders) {
    for (const Placement& p : TheScene(count).shapes) {
      GameObject& o = engine.CreateGameObject("shape");
      o.transform.SetPosition(p.position);
      o.transform.SetRotation(p.rotation);
      if (p.kind == Kind::Sphere) {
        o.AddComponent<SphereCollider>().SetRadius(p.size.x);
      }
      if (p.kind == Kind::Box) {
        o.AddComponent<BoxCollider>().SetSize(p.size);
      }
      if (p.kind == Kind::Capsule) {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.SetRadius(p.size.x);
        c.SetHeight(p.size.y);
      }
    }
  }
};

// Converts to Bullet's vector type. The timed Bullet loops call it too, so its small cost is part
// of their figures.
btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

// The same placements as plain collision objects, with no dynamics. Bullet keeps raw pointers to
// shapes and objects, so the two vectors own them, and the members the world is built from are
// declared before it.
struct BulletWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit BulletWorld(int count = kColliders) {
    for (const Placement& p : TheScene(count).shapes) {
      if (p.kind == Kind::Sphere) {
        shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
      }
      if (p.kind == Kind::Box) {
        // btBoxShape takes half extents while size holds the full ones, so a box 3 wide is passed
        // as 1.5.
        shapes.push_back(std::make_unique<btBoxShape>(Bt(p.size * 0.5f)));
      }
      if (p.kind == Kind::Capsule) {
        // btCapsuleShape wants the distance between the cap centres, not the whole height: radius
        // 0.5 and height 2 give 2 - 2 * 0.5 = 1.
        shapes.push_back(std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2.0f * p.size.x));
      }
      auto object = std::make_unique<btCollisionObject>();
      // Exactly one branch above has added a shape, so the last one belongs to this placement.
      object->setCollisionShape(shapes.back().get());
      // Set before the object joins the world, which works out its bounds from the current
      // transform. btQuaternion takes w last, whereas glm's constructor takes it first.
      object->setWorldTransform(btTransform(
          btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w), Bt(p.position)));
      world.addCollisionObject(object.get());
      objects.push_back(std::move(object));
    }
    world.updateAabbs();
  }
  // Unregisters the objects while they still exist. Members are destroyed in reverse order,
  // objects before world, so without this the world's own destructor would go through dangling
  // pointers.
  ~BulletWorld() {
    for (auto& o : objects) {
      world.removeCollisionObject(o.get());
    }
  }
};

int SceneSize(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_OursRaycast(benchmark::State& state) {
  Ours ours(SceneSize(state));
  const auto& rays = TheScene(SceneSize(state)).rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    // The result goes to DoNotOptimize below, which keeps the compiler from dropping the query as
    // unused.
    auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  // The share of casts that hit, to set beside the Bullet figure for the same rays. The two may
  // differ slightly when their iteration counts end part-way through the ray list.
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OursRaycast)->Arg(200)->Arg(1000)->Arg(10000);

// The first ray after one collider moved, as a walking body does: steps of a quarter metre up
// and down within a metre and a half of where it stands. Compare with BM_OursRaycast.
void BM_OursRaycastAfterMove(benchmark::State& state) {
  Ours ours(SceneSize(state));
  const auto& roots = ours.engine.Roots();
  Transform& moved = roots[roots.size() / 2]->transform;
  // A copy taken before the first move, so the offsets are measured from a fixed point and do not
  // add up.
  const glm::vec3 home = moved.Position();
  const auto& rays = TheScene(SceneSize(state)).rays;
  std::size_t i = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    // i has already been advanced, so the offsets run 0.25, 0.5 and so on up to 1.5, then drop to
    // 0. Neighbouring values differ, so the collider really moves before every ray.
    moved.SetPosition(home + glm::vec3(0.0f, 0.25f * static_cast<float>(i % 7), 0.0f));
    auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_OursRaycastAfterMove)->Arg(200)->Arg(1000)->Arg(10000);

// The first ray after one collider jumped across the scene and back (a respawn).
void BM_OursRaycastAfterTeleport(benchmark::State& state) {
  Ours ours(SceneSize(state));
  Transform& moved = ours.engine.Roots().front()->transform;
  const glm::vec3 home = moved.Position();
  const auto& rays = TheScene(SceneSize(state)).rays;
  std::size_t i = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    // Odd passes go to the mirrored point and even ones return. Height is negated too, so a shape
    // at y = 10 lands at -10, below the volume the others are placed in.
    moved.SetPosition(i % 2 ? -home : home);
    auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_OursRaycastAfterTeleport)->Arg(200)->Arg(1000)->Arg(10000);

// The first ray after an object that carries no collider moved (a camera, an empty holder).
void BM_OursRaycastAfterOtherMove(benchmark::State& state) {
  Ours ours(SceneSize(state));
  Transform& moved = ours.engine.CreateGameObject("camera").transform;
  const auto& rays = TheScene(SceneSize(state)).rays;
  std::size_t i = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    moved.SetPosition({0.0f, static_cast<float>(i % 7), 0.0f});
    benchmark::DoNotOptimize(moved.Position());  // read, as a camera's owner does each frame
    auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_OursRaycastAfterOtherMove)->Arg(200)->Arg(1000)->Arg(10000);

void BM_BulletRaycast(benchmark::State& state) {
  BulletWorld bullet(SceneSize(state));
  const auto& rays = TheScene(SceneSize(state)).rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    const btVector3 from = Bt(r.origin);
    const btVector3 to = Bt(r.origin + r.direction * kRayLength);
    // Made anew for each ray, because it keeps the closest fraction found so far and a reused one
    // would carry the last ray's hit over.
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    bullet.world.rayTest(from, to, result);
    hits += result.hasHit();
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletRaycast)->Arg(200)->Arg(1000)->Arg(10000);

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
    // Bullet sweeps between two transforms, so direction and length become an end point. Equal
    // rotations at both ends make it a pure translation.
    const btTransform to(btQuaternion::getIdentity(), Bt(r.origin + r.direction * kRayLength));
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    bullet.world.convexSweepTest(&sphere, from, to, result);
    hits += result.hasHit();
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletSphereCast);

// An upright body swept along each ray, as a character controller's move does.
void BM_OursCapsuleCast(benchmark::State& state) {
  Ours ours(SceneSize(state));
  const auto& rays = TheScene(SceneSize(state)).rays;
  const glm::vec3 core{0.0f, kBodyHalfCore, 0.0f};
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    // The cast takes the centres of the two caps, 0.6 below and above the ray's origin, so the
    // body is centred there just as Bullet's capsule is.
    auto hit = ours.physics.CapsuleCast(r.origin - core, r.origin + core, kBodyRadius, r.direction,
                                        kRayLength, kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OursCapsuleCast)->Arg(200)->Arg(1000)->Arg(10000);

void BM_BulletCapsuleCast(benchmark::State& state) {
  BulletWorld bullet(SceneSize(state));
  // Bullet wants the full distance between cap centres, 1.2, which matches the two core ends
  // passed to the engine's cast.
  btCapsuleShape body(kBodyRadius, 2.0f * kBodyHalfCore);
  const auto& rays = TheScene(SceneSize(state)).rays;
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Probe& r = rays[i++ % rays.size()];
    const btTransform from(btQuaternion::getIdentity(), Bt(r.origin));
    const btTransform to(btQuaternion::getIdentity(), Bt(r.origin + r.direction * kRayLength));
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    bullet.world.convexSweepTest(&body, from, to, result);
    hits += result.hasHit();
    benchmark::DoNotOptimize(result.m_closestHitFraction);
  }
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletCapsuleCast)->Arg(200)->Arg(1000)->Arg(10000);

// Not a timing: over the ray set, how often the two worlds disagree on whether a ray hits, and
// on where (by more than 1 cm).
void BM_AgreementCheck(benchmark::State& state) {
  Ours ours;
  BulletWorld bullet;
  int hitDiffers = 0;
  int distanceDiffers = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counters describe one trip through the rays however many
    // iterations run.
    hitDiffers = distanceDiffers = 0;
    for (const Probe& r : TheScene().rays) {
      auto hit = ours.physics.Raycast(r.origin, r.direction, kRayLength, kAllLayers);
      const btVector3 from = Bt(r.origin);
      const btVector3 to = Bt(r.origin + r.direction * kRayLength);
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      bullet.world.rayTest(from, to, result);
      // A ray adds to one counter at most: distances are compared only when both worlds hit.
      // Bullet reports a fraction of the segment, so 0.1 stands for 15 units along the ray.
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
// Scene and rays are fixed, so one pass gives the whole answer.
BENCHMARK(BM_AgreementCheck)->Iterations(1);

// The same for the sphere cast. startsInside counts the casts whose start sphere already
// overlaps a shape: there the two may disagree by rule rather than by error.
// Bullet's convex sweeps stop up to a few centimetres off a box (the sweep's tolerance and the
// box's collision margin), which is most of distanceDiffers here and below.
void BM_SphereCastAgreementCheck(benchmark::State& state) {
  Ours ours;
  BulletWorld bullet;
  btSphereShape sphere(kSweepRadius);
  int hitDiffers = 0;
  int distanceDiffers = 0;
  int startsInside = 0;
  for (auto _ : state) {
    hitDiffers = distanceDiffers = startsInside = 0;
    for (const Probe& r : TheScene().rays) {
      auto hit =
          ours.physics.SphereCast(r.origin, kSweepRadius, r.direction, kRayLength, kAllLayers);
      const btTransform from(btQuaternion::getIdentity(), Bt(r.origin));
      const btTransform to(btQuaternion::getIdentity(), Bt(r.origin + r.direction * kRayLength));
      btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
      bullet.world.convexSweepTest(&sphere, from, to, result);
      // Counted for every ray, whether or not the worlds disagree on it, so it is a figure to read
      // the differences against and not a part of them.
      startsInside += !ours.physics.OverlapSphere(r.origin, kSweepRadius).empty();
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
  state.counters["startsInside"] = startsInside;
}
BENCHMARK(BM_SphereCastAgreementCheck)->Iterations(1);

// The same for the body's capsule. Ours stops kCapsuleCastSkin short of the touch and meets
// what it starts in when moving into it; the touch is compared.
void BM_CapsuleCastAgreementCheck(benchmark::State& state) {
  Ours ours;
  BulletWorld bullet;
  btCapsuleShape body(kBodyRadius, 2.0f * kBodyHalfCore);
  const glm::vec3 core{0.0f, kBodyHalfCore, 0.0f};
  int hitDiffers = 0;
  int distanceDiffers = 0;
  int startsInside = 0;
  for (auto _ : state) {
    hitDiffers = distanceDiffers = startsInside = 0;
    for (const Probe& r : TheScene().rays) {
      auto hit = ours.physics.CapsuleCast(r.origin - core, r.origin + core, kBodyRadius,
                                          r.direction, kRayLength, kAllLayers);
      const btTransform from(btQuaternion::getIdentity(), Bt(r.origin));
      const btTransform to(btQuaternion::getIdentity(), Bt(r.origin + r.direction * kRayLength));
      btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
      bullet.world.convexSweepTest(&body, from, to, result);
      startsInside +=
          !ours.physics.OverlapCapsule(r.origin - core, r.origin + core, kBodyRadius).empty();
      if (hit.has_value() != result.hasHit()) {
        // Hits at distance 0 are left out, as they give no travelled distance to compare. For the
        // rest the skin is added back, otherwise that deliberate gap would count towards the 1 cm
        // limit.
        ++hitDiffers;
      } else if (hit && hit->distance > 0.0f &&
                 std::abs(hit->distance + kCapsuleCastSkin -
                          result.m_closestHitFraction * kRayLength) > 1e-2f) {
        ++distanceDiffers;
      }
    }
  }
  state.counters["hitDiffers"] = hitDiffers;
  state.counters["distanceDiffers"] = distanceDiffers;
  state.counters["startsInside"] = startsInside;
}
BENCHMARK(BM_CapsuleCastAgreementCheck)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
