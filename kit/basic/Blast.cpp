#include "kit/basic/Blast.h"

#include <optional>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "kit/Damage.h"
#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {

namespace {

// What takes a blast's damage once: an enemy (whichever of its colliders is reached), the player
// (its body or its lean collider), or else the object the collider is on.
const platform::GameObject* ReceiverOf(const platform::Collider& collider) {
  const platform::GameObject& object = collider.gameObject();
  if (const auto* health = object.GetComponentInParent<EnemyHealth>()) {
    return &health->gameObject();
  }
  if (const auto* player = object.GetComponentInParent<Player>()) {
    return &player->gameObject();
  }
  return &object;
}

// How far point lies from the solid, 0 inside it.
float DistanceTo(const platform::WorldShape& shape, glm::vec3 point) {
  if (shape.kind == platform::ShapeKind::Box) {
    glm::vec3 outside(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
      const float along = glm::dot(point - shape.center, shape.axes[axis]);
      outside[axis] = glm::max(glm::abs(along) - shape.halfExtents[axis], 0.0f);
    }
    return glm::length(outside);
  }
  const glm::vec3 segment = shape.segmentB - shape.segmentA;
  const float span = glm::dot(segment, segment);
  const float t =
      span > 0.0f ? glm::clamp(glm::dot(point - shape.segmentA, segment) / span, 0.0f, 1.0f) : 0.0f;
  return glm::max(glm::length(point - (shape.segmentA + segment * t)) - shape.radius, 0.0f);
}

glm::vec3 Away(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  return length > 0.0f ? d / length : glm::vec3(0.0f);
}

// How close to a surface a blast sits on it.
constexpr float kSurfaceSkin = 0.05f;

// The scenery that shelters target from a blast at point: the first thing the line between
// them meets, not counting the surface the blast sits on when the line leaves it (a grenade on
// the ground is not behind the ground; one against a wall is still behind the wall).
std::optional<platform::RaycastHit> CoverBetween(platform::Physics& physics, glm::vec3 point,
                                                 glm::vec3 target) {
  auto cover =
      physics.Linecast(point, target, kBlastCoverLayers, platform::QueryTriggerInteraction::Ignore);
  if (!cover || !cover->collider || glm::distance(point, target) <= kSurfaceSkin) {
    return cover;
  }
  const platform::WorldShape surface = cover->collider->ShapeInWorld();
  const glm::vec3 past = point + Away(point, target) * kSurfaceSkin;
  if (DistanceTo(surface, point) > kSurfaceSkin || DistanceTo(surface, past) <= 0.0f) {
    return cover;
  }
  return physics.Linecast(past, target, kBlastCoverLayers,
                          platform::QueryTriggerInteraction::Ignore);
}

}  // namespace

// Whatever a receiver does, the queue ends empty and ready for the next outermost blast.
class Blasts::RunningScope {
 public:
  RunningScope(bool& running, std::deque<Pending>& queue) : running_(running), queue_(queue) {
    running_ = true;
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
  ~RunningScope() {
    running_ = false;
    queue_.clear();
  }

 private:
  bool& running_;
  std::deque<Pending>& queue_;
};

void Explode(platform::Engine& engine, glm::vec3 point, float radius, float damage, float force,
             platform::Transform* attacker, bool byPlayer) {
  engine.Get<Blasts>().Explode(point, radius, damage, force, attacker, byPlayer);
}

void Blasts::Explode(glm::vec3 point, float radius, float damage, float force,
                     platform::Transform* attacker, bool byPlayer) {
  queue_.push_back({point, radius, damage, force, attacker, byPlayer});
  if (running_) {
    return;
  }
  const RunningScope scope(running_, queue_);
  for (std::size_t chained = 0; !queue_.empty(); ++chained) {
    if (chained == kMaxChain) {
      GetEngine().GetLog().Warning("Blasts: a chain stopped after " + std::to_string(kMaxChain) +
                                   " blasts; " + std::to_string(queue_.size()) + " more dropped");
      break;
    }
    const Pending blast = queue_.front();
    queue_.pop_front();
    ++count_;
    Run(blast);
  }
}

void Blasts::Run(const Pending& blast) {
  if (!(blast.radius > 0.0f)) {
    return;
  }
  platform::Physics& physics = GetEngine().Get<platform::Physics>();
  const glm::vec3 point = blast.point;

  // Everything is gathered before anything is damaged: damage may destroy what was found.
  struct Reached {
    platform::Ref<platform::Collider> collider;
    const platform::GameObject* receiver;
    float distance;
    glm::vec3 center;
  };
  std::vector<Reached> reached;
  for (platform::Collider* collider : physics.OverlapSphere(
           point, blast.radius, kBlastLayers, platform::QueryTriggerInteraction::Ignore)) {
    const platform::Bounds bounds = collider->bounds();
    const float distance = DistanceTo(collider->ShapeInWorld(), point);
    const platform::GameObject* receiver = ReceiverOf(*collider);
    // Scenery between the point and the collider's middle shelters it, unless what the line
    // meets first belongs to the same receiver.
    const auto cover = CoverBetween(physics, point, bounds.center);
    if (cover && cover->collider && ReceiverOf(*cover->collider) != receiver) {
      continue;
    }
    reached.push_back({collider, receiver, distance, bounds.center});
  }

  const auto share = [&](float distance) { return glm::max(0.0f, 1.0f - distance / blast.radius); };

  std::vector<platform::Ref<platform::Rigidbody>> pushed;
  for (const Reached& r : reached) {
    platform::Rigidbody* body = r.collider ? r.collider->attachedRigidbody() : nullptr;
    if (!body || body->isKinematic) {
      continue;
    }
    bool seen = false;
    for (const auto& p : pushed) {
      seen = seen || p == body;
    }
    if (seen) {
      continue;
    }
    pushed.emplace_back(body);
    body->AddForce(Away(point, body->worldCenterOfMass()) * blast.force * share(r.distance),
                   platform::ForceMode::Impulse);
  }

  // The nearest collider of each receiver takes the hit.
  std::vector<const Reached*> nearest;
  for (const Reached& r : reached) {
    bool merged = false;
    for (const Reached*& n : nearest) {
      if (n->receiver != r.receiver) {
        continue;
      }
      if (r.distance < n->distance) {
        n = &r;
      }
      merged = true;
    }
    if (!merged) {
      nearest.push_back(&r);
    }
  }
  for (const Reached* r : nearest) {
    const float amount = blast.damage * share(r->distance);
    platform::Collider* collider = r->collider.Get();
    if (!collider || !(amount > 0.0f)) {
      continue;
    }
    DamageInfo hit;
    hit.kind = DamageKind::Blast;
    hit.amount = amount;
    hit.attackDirection = Away(point, r->center);
    hit.attackerPosition = point;
    hit.point = point;
    hit.attacker = blast.attacker;
    hit.byPlayer = blast.byPlayer;
    hit.explosion = true;
    hit.hitBody = collider->attachedRigidbody();
    hit.bodyForce = blast.force * share(r->distance);
    Damage(*collider, hit);
  }
}

}  // namespace kit::basic
