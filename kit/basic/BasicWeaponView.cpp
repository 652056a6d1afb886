/*
 * Each LateUpdate picks the model for the current weapon, turns changes in that weapon's state
 * into clips and moves the object by a walking bob. Changes are found by comparing the weapon with
 * values kept from the last update, so nothing has to notify the component. Start must record the
 * rest position first, because later positions are computed from it.
 */
#include "kit/basic/BasicWeaponView.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "kit/Player.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/WeaponData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Model.h"

namespace kit::basic {

namespace {

// How quickly the bob settles when the player stops (per second).
constexpr float kBobSettle = 6.0f;

}  // namespace

WeaponClass ClassOf(const WeaponData& data) {
  if (data.projectile) {
    // The projectile decides before the zoom steps are looked at, so a launcher with two zoom
    // steps is still a Launcher.
    return data.projectile->impact ? WeaponClass::Launcher : WeaponClass::Grenade;
  }
  return data.zoomFov.size() > 1 ? WeaponClass::Sniper : WeaponClass::Assault;
}

const char* ClassName(WeaponClass kind) {
  switch (kind) {
    case WeaponClass::Assault:
      return "assault";
    case WeaponClass::Sniper:
      return "sniper";
    case WeaponClass::Launcher:
      return "launcher";
    case WeaponClass::Grenade:
      return "grenade";
  }
  return "assault";
}

std::string BasicWeaponView::Clip() const { return Showing() ? model->Clip() : std::string(); }

bool BasicWeaponView::Showing() const { return model && model->enabled() && model->asset; }

void BasicWeaponView::Start() { rest_ = transform().LocalPosition(); }

void BasicWeaponView::LateUpdate() {
  platform::Model* figure = model.Get();
  BasicWeaponSet* set = weapons.Get();
  if (!figure) {
    return;
  }
  const BasicWeapon* weapon = set ? set->CurrentBasicWeapon() : nullptr;
  // weapon is null whenever set is, so past this check set can be used without another test.
  if (!weapon || set->IsHolstered()) {
    figure->SetEnabled(false);
    if (Player* player = set ? set->GetPlayer() : nullptr) {
      if (auto* effects = dynamic_cast<BasicEffects*>(player->effects.Get())) {
        effects->playerFlashInHand = false;
      }
    }
    // Forgetting the weapon makes the next one drawn count as new, so drawing the same weapon
    // again plays switch.
    shown_ = nullptr;
    return;
  }
  const auto& asset = models[static_cast<std::size_t>(ClassOf(weapon->Data()))];
  if (weapon != shown_ || figure->asset != asset) {
    shown_ = weapon;
    figure->asset = asset;
    figure->speed = 1.0f;
    figure->Play("switch", false, 0.0f, true);
    // Taking over the present shot time and reload state keeps an earlier shot or reload from
    // playing its clip now.
    lastShot_ = weapon->LastShotTime();
    reloading_ = weapon->IsReloading();
  }
  figure->SetEnabled(!weapon->IsZoomed() && asset != nullptr);
  if (Player* player = set->GetPlayer()) {
    if (auto* effects = dynamic_cast<BasicEffects*>(player->effects.Get())) {
      effects->playerFlashInHand = figure->enabled();
    }
  }

  if (set->IsSwitching() && !switching_) {
    figure->speed = 1.0f;
    figure->Play("switch", false, 0.0f, true);
  }
  switching_ = set->IsSwitching();
  if (weapon->LastShotTime() != lastShot_) {
    lastShot_ = weapon->LastShotTime();
    figure->speed = 1.0f;
    figure->Play("fire", false, 0.02f, true);
  }
  if (weapon->IsReloading() && !reloading_ && asset) {
    // The clip fills the weapon's own reload time.
    const int clip = asset->FindClip("reload");
    const float length = clip >= 0 ? asset->clips[static_cast<std::size_t>(clip)].duration : 0.0f;
    const float time = weapon->Data().reloadTime;
    // A 3 s clip for a 2 s reload plays at speed 1.5.
    figure->speed = time > 0.0f && length > 0.0f ? length / time : 1.0f;
    figure->Play("reload", false, 0.1f, true);
  }
  reloading_ = weapon->IsReloading();
  // A reload clip is also cut short once the weapon stops reloading.
  if (figure->Clip().empty() || figure->Finished() || (figure->Clip() == "reload" && !reloading_)) {
    figure->speed = 1.0f;
    figure->Play("idle", true, kIdleBlend);
  }

  // The bob follows the distance walked, so it keeps step at any speed.
  const float dt = GetEngine().GetTime().deltaTime;
  const glm::vec3 place = set->transform().Position();
  float speed = 0.0f;
  if (placed_ && dt > 0.0f) {
    const glm::vec3 moved = place - lastPlace_;
    // Height is left out, so jumping or falling adds no stride.
    const float flat = glm::length(glm::vec2(moved.x, moved.z));
    stride_ += flat;
    speed = flat / dt;
  }
  lastPlace_ = place;
  placed_ = true;
  const float want = std::clamp(speed / kFullBobSpeed, 0.0f, 1.0f);
  // Closes part of the gap, 0.12 of it at a dt of 0.02 s; the cap at 1 stops a long frame from
  // overshooting.
  bob_ += (want - bob_) * std::min(1.0f, kBobSettle * dt);
  // One cycle sways left and right once but dips twice, because of the abs on the cosine.
  const float phase = stride_ / kBobStride * glm::two_pi<float>();
  transform().SetLocalPosition(
      rest_ +
      glm::vec3(std::sin(phase) * kBobWidth, -std::abs(std::cos(phase)) * kBobHeight, 0.0f) * bob_);
}

}  // namespace kit::basic
