#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/physics/AabbTree.h"
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider;
class GameObject;
class Rigidbody;
class Transform;

// A set of layers, one bit per layer 0-31.
using LayerMask = std::uint32_t;

// The layer the default ray layers leave out.
inline constexpr int kIgnoreRaycastLayer = 2;

[[nodiscard]] constexpr LayerMask LayerBit(int layer) { return LayerMask{1} << (layer & 31); }
inline constexpr LayerMask kAllLayers = ~LayerMask{0};
inline constexpr LayerMask kDefaultRaycastLayers = ~LayerBit(kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// How far short of the first touch a capsule cast's distance stops, so that a body moved by it
// is left clear of what it met rather than just inside it.
inline constexpr float kCapsuleCastSkin = 1e-3f;

// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// One hit of a query. distance is how far the ray (or the sphere's centre) travelled; point is
// on the struck collider's surface; normal is that surface's outward normal there.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;  // empty once the collider is destroyed

  [[nodiscard]] GameObject* gameObject() const;
  [[nodiscard]] Transform* transform() const;
  // The struck collider's rigid body, or nullptr.
  [[nodiscard]] Rigidbody* rigidbody() const;
};

// A point where two colliders touch. normal points from the other collider towards this one;
// separation is negative while they overlap.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float separation = 0.0f;
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What a component is told about a contact: the other side, where they touch, and the other's
// velocity as seen from this side (other minus this).
struct Collision {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.0f};

  [[nodiscard]] GameObject* gameObject() const;
  [[nodiscard]] Transform* transform() const;
};

// The physics world: the registered colliders and bodies, the queries over them and the fixed
// step that moves bodies and reports contacts. Reached as engine.Get<Physics>().
//
// Queries see every registered collider as its transform stands at the moment of the call.
// Ray and sphere queries never report a collider their start point (or start sphere) is
// already inside: a ray cast from within an enemy's body leaves that body silently, as one
// cast from a camera inside the player's capsule must. Capsule casts are for moving bodies and
// do the opposite (see CapsuleCast). Directions need not be unit length; a zero direction, a
// negative or NaN distance or radius hits nothing.
//
// Fixed step, in order: bodies move (gravity, forces, drag, then velocity); contacts are found
// for every collider of a body against every other collider; non-kinematic bodies are pushed
// out of what they touch along the contact normal and lose the velocity into it (with
// friction); then OnCollisionEnter (first step of a contact) or OnCollisionStay (later steps)
// and OnTriggerEnter (first step a collider is inside a trigger) go to every component of the
// objects involved: each collider's object and, when different, its body's object. A contact
// needs a non-kinematic body on one side; a trigger entry needs any body on one side.
class Physics final : public System {
 public:
  explicit Physics(Engine& engine);
  ~Physics() override;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;

  // The nearest hit along the ray within maxDistance, or none.
  [[nodiscard]] std::optional<RaycastHit> Raycast(
      glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
      LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest hit along the ray within maxDistance on a collider accept takes, or none; ties
  // go to the collider registered first, as in RaycastAll. For a caller that looks past some
  // colliders (its own): one query that stops at the nearest, instead of every hit on the way.
  [[nodiscard]] std::optional<RaycastHit> RaycastNearestAccepted(
      glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask,
      QueryTriggerInteraction triggers, const std::function<bool(const Collider&)>& accept);
  // Every collider the ray crosses within maxDistance, one hit each (its entry), in the order
  // the colliders registered: NOT sorted by distance.
  [[nodiscard]] std::vector<RaycastHit> RaycastAll(
      glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
      LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The first collider a sphere of radius touches when swept from origin along direction.
  [[nodiscard]] std::optional<RaycastHit> SphereCast(
      glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance = kInfinity,
      LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest hit on the segment from start to end, or none.
  [[nodiscard]] std::optional<RaycastHit> Linecast(
      glm::vec3 start, glm::vec3 end, LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The first collider a capsule (the points within radius of the segment point1-point2) meets
  // when swept from where it stands along direction, for moving a body and sliding it along
  // what it meets. point is where the capsule first touches the struck surface and normal that
  // surface's outward normal there; distance is how far the capsule may go and stay
  // kCapsuleCastSkin short of the touch, never below 0. A capsule that starts touching or
  // overlapping a collider and moves into it (against the normal) reports it at distance 0,
  // the normal pointing the way out; one moving along or away from it is not held back by it.
  [[nodiscard]] std::optional<RaycastHit> CapsuleCast(
      glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction,
      float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same for capsule's shape with its object at position and rotation (its scale kept).
  // capsule itself is never hit; keep its body's other colliders out with layerMask.
  [[nodiscard]] std::optional<RaycastHit> CapsuleCast(
      const CapsuleCollider& capsule, glm::vec3 position, glm::quat rotation, glm::vec3 direction,
      float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching or inside the sphere, in registration order. The pointers are for
  // use at once; hold a Ref to keep one.
  [[nodiscard]] std::vector<Collider*> OverlapSphere(
      glm::vec3 center, float radius, LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching or inside the capsule, in registration order.
  [[nodiscard]] std::vector<Collider*> OverlapCapsule(
      glm::vec3 point1, glm::vec3 point2, float radius, LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same for capsule's shape with its object at position and rotation (its scale kept),
  // leaving capsule itself out.
  [[nodiscard]] std::vector<Collider*> OverlapCapsule(
      const CapsuleCollider& capsule, glm::vec3 position, glm::quat rotation,
      LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Brings every registered shape up to date with its transform (queries do it). Only the
  // colliders whose transforms moved since are read again.
  void SyncTransforms();
  [[nodiscard]] std::size_t ColliderCount() const { return colliders_.size(); }

  void FixedStep(float dt) override;

  // Called by Collider and Rigidbody on enable, disable and destruction.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Refresh(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);

 private:
  // The world box of one collider, packed for the scan.
  using Proxy = AabbTree::Box;
  struct Slot {
    Collider* collider;
    const Transform* transform;
    glm::mat4 world;
    std::uint64_t version;  // the transform's WorldVersion when world was read
    std::uint32_t leaf;     // in tree_
    bool queued;            // in moved_
  };
  // Two colliders in contact at one step; normal points from b towards a.
  struct Pair {
    Ref<Collider> a;
    Ref<Collider> b;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
  };

  [[nodiscard]] bool SkipsTriggers(QueryTriggerInteraction triggers) const;
  // Whether collider index takes part now: not being destroyed, on a layer of mask, and not a
  // trigger when triggers are skipped. Read live so layer changes count at once.
  [[nodiscard]] bool Accepts(std::size_t index, LayerMask mask, bool skipTriggers) const;
  // Reads collider index's shape and box again and tells the tree.
  void Refresh(std::size_t index);
  void ReadShape(std::size_t index);
  // Installed on the transforms of registered colliders: queues those colliders.
  static void TransformMoved(Transform& transform);
  void Queue(std::size_t index);
  // Brings the shapes and the tree up to date for a query.
  void Prepare();
  // The nearest hit of a ray (no sweepRadius) or of a sphere swept along it.
  // Only colliders accept takes count, when it is given.
  std::optional<RaycastHit> Nearest(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    std::optional<float> sweepRadius, LayerMask layerMask,
                                    QueryTriggerInteraction triggers,
                                    const std::function<bool(const Collider&)>* accept = nullptr);
  std::optional<RaycastHit> SweepCapsule(glm::vec3 point1, glm::vec3 point2, float radius,
                                         glm::vec3 direction, float maxDistance,
                                         LayerMask layerMask, QueryTriggerInteraction triggers,
                                         const Collider* skip);
  // Registered colliders (but skip) that pass the filters and overlap shape, in registration
  // order.
  std::vector<Collider*> Overlapping(const WorldShape& shape, LayerMask layerMask,
                                     QueryTriggerInteraction triggers, const Collider* skip);
  void MoveBodies(float dt);
  void FindContacts(std::vector<Pair>& touching, std::vector<Pair>& inside);
  void Dispatch(const std::vector<Pair>& touching, const std::vector<Pair>& inside);

  std::vector<Proxy> proxies_;
  AabbTree tree_;
  std::vector<std::uint32_t> moved_;  // colliders whose transforms moved since the last sync
  std::vector<WorldShape> shapes_;
  std::vector<Slot> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Pair> touching_;  // colliding pairs of the last step
  std::vector<Pair> inside_;    // trigger pairs of the last step
};

}  // namespace platform
