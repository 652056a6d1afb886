#pragma once

#include <glm/vec3.hpp>

namespace platform {
class Component;
class Engine;
class Transform;
}  // namespace platform

namespace kit::basic {

// The area damage of one detonation at point: everything within radius that the blast can
// reach (no scenery, layers 0 and 1, in between) takes damage falling off linearly from
// damage at the point to 0 at radius, once per receiver (an enemy's health, a player, a plain
// damage receiver), measured to its nearest point; then every dynamic body in reach is pushed
// away from the point by force with the same fall-off. Enemies take it as an explosion by
// attacker. A receiver that explodes in turn must defer its own detonation (the props here
// wait a fuse time), so chains never recurse.
void PropExplode(platform::Engine& engine, glm::vec3 point, float radius, float damage, float force,
                 platform::Transform* attacker, bool byPlayer);

// A prop's detonation: its colliders are switched off, the blast goes off at the centre of its
// colliders, and the prop's object is destroyed.
void DetonateProp(platform::Component& prop, float radius, float damage, float force);

}  // namespace kit::basic
