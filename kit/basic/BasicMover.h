#pragma once

#include <optional>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Layers.h"
#include "kit/Fwd.h"
#include "kit/Mover.h"
#include "kit/basic/PlayerData.h"
#include "platform/audio/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/physics/Fwd.h"
#include "platform/physics/Physics.h"

namespace kit::basic {

class BasicLeanCollider;

// What the body collides with: scenery, breakable scenery, enemies and any other solid layer;
// never the player's own layers, nor the layer that blocks nothing.
inline constexpr platform::LayerMask kMoverCollisionMask =
    platform::kAllLayers & ~platform::LayerBit(kLayerNeverBlocks) &
    ~platform::LayerBit(kLayerPlayer) & ~platform::LayerBit(kLayerPlayerAlt);

enum class Stance { Standing, Crouching, Prone };  // tallest first

// Our kit's mover: a capsule character controller on the player object, whose position is the
// feet. Values from assets/kit/player.json (MoverValues).
//
// Each frame (none at time scale 0) it reads kit::Input: moveX strafes right and moveY walks
// forward, relative to the way the player object faces; sprintHold runs when walking forward
// while standing; jumpPress jumps from the ground while standing; crouchHold and proneHold pick
// the stance; leanLeftHold and leanRightHold lean. While the player is dead or restarting the
// input counts as released, except that stance and lean stay as they are; the body still falls
// and rides what it stands on.
//
// Every move of the body is a capsule sweep against collisionMask, so nothing thinner than the
// body is passed through at any frame rate: the body slides along what it meets, walks up
// ledges up to stepHeight, stands on ground up to slopeLimit and slides down steeper, keeps to
// the ground walking down slopes and steps, and rides ground that moves (a body or any moved
// collider: the point stood on is followed). A body found overlapping something (a teleport,
// a door closing on it) is pushed out first. Moving the player object from outside (a
// teleport) is allowed: the mover then forgets its speed and ground.
//
// Stances set the body capsule's height (feet kept) at once; a taller stance is taken only
// where the taller body fits, else the tallest that fits. The eye (the lean object's height)
// follows at eyeSpeed. Leaning moves the lean object sideways, short of any wall on that side,
// and rolls it (after the look has turned it); a lean collider under the lean object moves with
// it and passes its hits to the player.
class BasicMover : public kit::Mover {
 public:
  explicit BasicMover(MoverValues moverValues = {}) : values(std::move(moverValues)) {}

  MoverValues values;
  // Found on this object or above it at start when not set.
  platform::Ref<kit::Input> input;
  platform::Ref<kit::Player> player;
  platform::LayerMask collisionMask = kMoverCollisionMask;
  // Made at start under the lean object ("LeanCollider", on the player layer) when not set.
  platform::Ref<BasicLeanCollider> leanCollider;
  // bodyCapsule is found on this object and leanObject as the child "MainCamera" at start when
  // not set.

  // The body's own velocity, metres per second; the ground's motion is not in it.
  [[nodiscard]] glm::vec3 Velocity() const { return velocity_; }
  [[nodiscard]] bool IsGrounded() const { return grounded_; }
  // What the body stands on, or nullptr.
  [[nodiscard]] platform::Collider* Ground() const;
  [[nodiscard]] Stance CurrentStance() const { return stance_; }
  // The eye's height above the feet now, on its way to the stance's.
  [[nodiscard]] float EyeHeight() const { return eyeHeight_; }
  // -1 leaning fully left, 0 upright, 1 fully right.
  [[nodiscard]] float Lean() const { return lean_; }
  [[nodiscard]] float HeightOf(Stance stance) const;
  [[nodiscard]] float EyeHeightOf(Stance stance) const;
  // Whether a body of height fits with its feet at feet.
  [[nodiscard]] bool HasRoom(glm::vec3 feet, float height) const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Controls {
    bool accepted = false;  // false while the player takes no input
    glm::vec2 move{0.0f};
    bool sprint = false;
    bool jump = false;
    Stance stance = Stance::Standing;
    float lean = 0.0f;
  };
  // The centres of the body capsule's end spheres (lower first) and its radius, feet at a point.
  struct Core {
    glm::vec3 bottom;
    glm::vec3 top;
    float radius;
  };
  struct Slide {
    bool blocked = false;  // met something it cannot stand on (walking: a wall)
    bool landed = false;   // came down on ground it can stand on
    std::optional<platform::RaycastHit> ground;
    glm::vec3 normals[4]{};  // the planes slid along, as the velocity should lose them
    int normalCount = 0;
  };

  [[nodiscard]] Controls ReadControls() const;
  [[nodiscard]] Core CoreAt(glm::vec3 feet) const;
  [[nodiscard]] bool IsOwn(const platform::Collider& collider) const;
  [[nodiscard]] bool Walkable(glm::vec3 normal) const;
  // Whether the body with its feet at feet can stand on what hit it: a surface flat enough, or
  // the edge of one (a ledge its round end rests on).
  [[nodiscard]] bool StandsOn(const platform::RaycastHit& hit, glm::vec3 feet) const;
  [[nodiscard]] std::optional<platform::RaycastHit> Cast(glm::vec3 feet, glm::vec3 direction,
                                                         float distance) const;

  void Forget();
  void FollowGround(glm::vec3& feet, float dt);
  void Depenetrate(glm::vec3& feet);
  void UpdateStance(glm::vec3 feet, const Controls& controls);
  void SetBodyHeight(float height);
  void Accelerate(const Controls& controls, float dt);
  void Move(glm::vec3& feet, float dt);
  void MoveOnce(glm::vec3& feet, glm::vec3 step);
  // Moves feet by motion, sliding along what the body meets. In a level move what it cannot
  // stand on is a wall, slid along level; on the ground, what it can stand on is no obstacle;
  // with land, ground it can stand on stops it.
  Slide SlideMove(glm::vec3& feet, glm::vec3 motion, bool level, bool onGround, bool land);
  // A level move on the ground: slides, or goes up a ledge when that gets further.
  Slide StepMove(glm::vec3& feet, glm::vec3 motion);
  void Probe(glm::vec3& feet, float distance);
  void Clip(const Slide& slide);
  void KeepGround(glm::vec3 feet);
  void UpdateLean(const Controls& controls, glm::vec3 feet, float dt);
  void PlaceEye();
  void MakeLeanCollider();
  // Counts the metres walked on the ground this frame and plays a footstep at each stride.
  void Step(float dt);

  platform::Physics* physics_ = nullptr;
  glm::vec3 velocity_{0.0f};
  bool grounded_ = false;
  std::optional<platform::RaycastHit> groundHit_;  // of the latest probe or landing
  platform::Ref<platform::Collider> ground_;
  glm::vec3 groundPoint_{0.0f};  // the feet in ground_'s local space, as last placed
  glm::vec3 groundVelocity_{0.0f};
  glm::vec3 placed_{0.0f};  // where this mover last left the feet
  Stance stance_ = Stance::Standing;
  float eyeHeight_ = 0.0f;
  float lean_ = 0.0f;
  float leanReach_ = 0.0f;   // how far sideways the lean may go now
  glm::vec3 eyeBase_{0.0f};  // the lean object's local position before any lean
  glm::quat appliedRoll_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float stride_ = 0.0f;  // metres walked since the last footstep
  const platform::AudioClip* footstep_ = nullptr;
};

}  // namespace kit::basic
