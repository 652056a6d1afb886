#pragma once

// The physics layer's types, for headers that only refer to them.
namespace platform {
class BoxCollider;
class CapsuleCollider;
class Collider;
struct Collision;
class Physics;
class Rigidbody;
}  // namespace platform
