#include "kit/basic/PropBlast.h"

#include <glm/glm.hpp>

#include "kit/Effects.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/Blast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kit::basic {

void DetonateProp(platform::Component& prop, float radius, float damage, float force) {
  platform::GameObject& object = prop.gameObject();
  bool any = false;
  glm::vec3 low{0.0f};
  glm::vec3 high{0.0f};
  for (platform::Collider* c : object.GetComponentsInChildren<platform::Collider>()) {
    const platform::Bounds box = c->bounds();
    low = any ? glm::min(low, box.min()) : box.min();
    high = any ? glm::max(high, box.max()) : box.max();
    any = true;
    // Gone before the blast, so the prop neither shelters anything nor takes its own blast.
    c->SetEnabled(false);
  }
  const glm::vec3 point = any ? (low + high) * 0.5f : prop.transform().Position();
  platform::Engine& engine = prop.GetEngine();
  // Seen and heard as a grenade's blast is, through the player's effects.
  const Player* player = engine.Get<KitWorld>().FindPlayer();
  if (Effects* effects = player ? player->effects.Get() : nullptr) {
    effects->Explosion(point, radius);
  }
  // The prop cannot tell who hit it (a plain damage receiver takes only an amount), so its
  // blast is its own.
  Explode(engine, point, radius, damage, force, &prop.transform(), false);
  engine.Destroy(object);
}

}  // namespace kit::basic
