#pragma once

namespace platform {
class Component;
}

namespace kit::basic {

// A prop's detonation: its colliders are switched off, the player's effects show and sound an
// explosion at the centre of its colliders, the kit's blast (Explode) goes off there by the
// prop's own transform, not by the player, and the prop's object is destroyed.
void DetonateProp(platform::Component& prop, float radius, float damage, float force);

}  // namespace kit::basic
