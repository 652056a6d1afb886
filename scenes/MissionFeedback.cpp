/*
 * Turns changes in the mission's counters and the player's hit points into short-lived visual and
 * audio cues. Update compares the current values with those TakeCounts stored on the previous
 * frame, raises markers or a flash for the differences, then stores the new values and writes the
 * results into the widgets. The alpha and fill methods compute from the state and the frame time
 * in now_, so they change nothing themselves. BuildMissionFeedback creates the widgets under the
 * play panel, so manager.gamePlayPanel must be set before it runs.
 */
#include "scenes/MissionFeedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/vec2.hpp>

#include "kit/Player.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "mission/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Color;
using platform::GameObject;

constexpr glm::vec2 kScreen{platform::Canvas::kWidth, platform::Canvas::kHeight};
constexpr glm::vec2 kMarkerSize{44.0f, 44.0f};
constexpr float kKillMarkerScale = 1.5f;
// The edge reaches past the virtual screen a little, so wide windows see it at their sides.
constexpr glm::vec2 kEdgeSize{kScreen.x * 1.4f, kScreen.y * 1.1f};
constexpr glm::vec2 kRingSize{96.0f, 96.0f};
const Color kHitColour{1.0f, 1.0f, 1.0f, 1.0f};
const Color kHeadColour{1.0f, 0.78f, 0.2f, 1.0f};
const Color kKillColour{0.95f, 0.15f, 0.12f, 1.0f};
// Zero alpha here and in the low-health colour keeps both edges invisible until Update writes
// their alpha; red, green and blue stay as set here.
const Color kFlashColour{0.85f, 0.0f, 0.0f, 0.0f};
const Color kLowHealthColour{0.55f, 0.0f, 0.0f, 0.0f};
const Color kRingColour{1.0f, 0.85f, 0.3f, 0.9f};
constexpr const char* kReloadButtonPath = "TouchControls/Reload";
constexpr const char* kMarkerClip = "hit_tick";
constexpr const char* kHeartbeatClip = "heartbeat";

platform::Image& Overlay(platform::Engine& engine, const char* name, GameObject& parent,
                         glm::vec2 size, const char* sprite, Color colour) {
  GameObject& object = engine.CreateGameObject(name, &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  platform::Image& image = object.AddComponent<platform::Image>();
  image.SetSprite(sprite);
  image.color = colour;
  // Feedback drawn over the controls: a finger goes through it to the control beneath.
  image.raycastTarget = false;
  return image;
}

}  // namespace

float MissionFeedback::FlashAlpha() const {
  if (flashStart_ < 0.0) {
    return 0.0f;
  }
  const auto t = static_cast<float>((now_ - flashStart_) / kFlashSeconds);
  return t >= 1.0f ? 0.0f : flashStrength_ * (1.0f - t);
}

float MissionFeedback::LowHealthAlpha() const {
  const kit::Player* p = player.Get();
  // Written as a negated comparison so a NaN maximum is rejected along with zero. At a maximum of
  // 100, exactly 25 points gives no pulse; 24 does.
  if (!p || p->IsDead() || !(p->maximumHitPoints > 0.0f) ||
      p->hitPoints >= p->maximumHitPoints * kLowHealthShare) {
    return 0.0f;
  }
  // The sine is shifted into 0 to 1, so the alpha swings between 0.25 and 0.55. It stays above
  // zero while health is low, which Update relies on to time the heartbeat.
  const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(now_) * 2.0f *
                                            std::numbers::pi_v<float> * kLowHealthPulseHz);
  return kLowHealthAlphaLow + (kLowHealthAlphaHigh - kLowHealthAlphaLow) * wave;
}

float MissionFeedback::ReloadFill() const {
  const kit::Player* p = player.Get();
  const auto* set =
      p ? dynamic_cast<const kit::basic::BasicWeaponSet*>(p->weaponSet.Get()) : nullptr;
  const kit::basic::BasicWeapon* weapon = set ? set->CurrentBasicWeapon() : nullptr;
  // The 0.01 floor keeps the ring visible at the very start of a reload, since Update hides it at
  // a fill of zero.
  return weapon && weapon->IsReloading() ? std::max(weapon->ReloadProgress(), 0.01f) : 0.0f;
}

void MissionFeedback::TakeCounts() {
  if (const GameManager* m = manager.Get()) {
    lastKills_ = m->enemyKilled;
    lastHeadShots_ = m->headShots;
  }
  if (const kit::Player* p = player.Get()) {
    lastHitPoints_ = p->hitPoints;
  }
}

void MissionFeedback::Start() {
  now_ = GetEngine().GetTime().realtimeSinceStartup;
  // Without this baseline, the first Update would compare against zeros and could show markers for
  // counts that already existed.
  TakeCounts();
}

void MissionFeedback::Play(const platform::AudioClip* clip) {
  if (platform::AudioSource* source = audioSource.Get();
      clip && source && source->isActiveAndEnabled()) {
    source->PlayOneShot(clip);
  }
}

void MissionFeedback::ShowMarker(Marker marker, double now) {
  // A kill outranks a head hit, which outranks a plain hit, while the stronger one shows.
  if (now < markerUntil_ && marker < shownMarker_) {
    return;
  }
  // Repeating the marker already showing extends its time without another tick.
  if (marker != shownMarker_ || now >= markerUntil_) {
    Play(markerClip);
  }
  shownMarker_ = marker;
  markerUntil_ = now + (marker == Marker::Kill ? kKillMarkerSeconds : kMarkerSeconds);
}

void MissionFeedback::Update() {
  now_ = GetEngine().GetTime().realtimeSinceStartup;
  const GameManager* m = manager.Get();
  const kit::Player* p = player.Get();
  const auto* basic = dynamic_cast<const kit::basic::BasicPlayer*>(p);
  const bool lit = basic && basic->HitMarkerVisible();
  // Only the change from unlit to lit counts, so a marker that stays lit for several frames raises
  // one hit.
  if (lit && !lastHitMarker_) {
    ShowMarker(Marker::Hit, now_);
  }
  lastHitMarker_ = lit;
  if (m && m->headShots > lastHeadShots_) {
    ShowMarker(Marker::Head, now_);
  }
  if (m && m->enemyKilled > lastKills_) {
    ShowMarker(Marker::Kill, now_);
  }
  if (p && p->hitPoints < lastHitPoints_ && p->maximumHitPoints > 0.0f) {
    const float share = (lastHitPoints_ - p->hitPoints) / p->maximumHitPoints;
    // Losing 20 of 100 points gives 0.2 / 0.35, about 0.57; losing 5 gives 0.14, which is raised
    // to 0.3.
    flashStrength_ = std::clamp(share / kFlashFullShare, kFlashFloor, 1.0f);
    flashStart_ = now_;
  }
  // Must follow the comparisons above, or every difference would be lost. Healing also moves the
  // baseline up, so later damage is measured from the healed value.
  TakeCounts();
  if (now_ >= markerUntil_) {
    shownMarker_ = Marker::None;
  }

  if (platform::Image* image = hitMarker.Get()) {
    image->gameObject().SetActive(shownMarker_ != Marker::None);
    image->color = shownMarker_ == Marker::Kill   ? kKillColour
                   : shownMarker_ == Marker::Head ? kHeadColour
                                                  : kHitColour;
    const float scale = shownMarker_ == Marker::Kill ? kKillMarkerScale : 1.0f;
    platform::RectTransform::Ensure(image->gameObject()).SetSize(kMarkerSize * scale);
  }
  if (platform::Image* image = edgeFlash.Get()) {
    image->color.a = FlashAlpha() * kFlashAlpha;
  }
  if (platform::Image* image = lowHealth.Get()) {
    image->color.a = LowHealthAlpha();
    // nextHeartbeat_ starts at zero, so the first beat sounds as soon as health is low. It is not
    // reset on recovery, so a quick relapse still waits out the interval.
    if (image->color.a > 0.0f && now_ >= nextHeartbeat_) {
      Play(heartbeatClip);
      nextHeartbeat_ = now_ + kHeartbeatSeconds;
    }
  }
  if (platform::Image* image = reloadRing.Get()) {
    const float fill = ReloadFill();
    image->gameObject().SetActive(fill > 0.0f);
    image->SetFillAmount(fill);
  }
}

void BuildMissionFeedback(platform::Engine& engine, GameManager& manager) {
  GameObject* play = manager.gamePlayPanel.Get();
  if (!play) {
    return;
  }
  MissionFeedback& feedback = manager.gameObject().AddComponent<MissionFeedback>();
  feedback.manager = manager;
  // Taken once at build time, so manager.player must already be set.
  feedback.player = manager.player;
  platform::Audio& audio = engine.Get<platform::Audio>();
  feedback.markerClip = audio.Clip(kMarkerClip);
  feedback.heartbeatClip = audio.Clip(kHeartbeatClip);
  platform::AudioSource& source = manager.gameObject().AddComponent<platform::AudioSource>();
  source.playOnAwake = false;
  feedback.audioSource = source;
  // Created before the damage flash so that the flash draws over it.
  feedback.lowHealth =
      Overlay(engine, "LowHealthEdge", *play, kEdgeSize, "screen_edge", kLowHealthColour);
  feedback.edgeFlash =
      Overlay(engine, "DamageFlash", *play, kEdgeSize, "screen_edge", kFlashColour);
  platform::Image& marker =
      Overlay(engine, "HitMarker", *play, kMarkerSize, "hit_marker", kHitColour);
  marker.gameObject().SetActive(false);
  feedback.hitMarker = marker;
  // Without a reload button at this path reloadRing stays empty and Update skips it.
  if (GameObject* reload = play->FindChild(kReloadButtonPath)) {
    platform::Image& ring =
        Overlay(engine, "ReloadRing", *reload, kRingSize, "page_dot", kRingColour);
    ring.type = platform::Image::Type::Filled;
    ring.fillMethod = platform::Image::FillMethod::Radial360;
    ring.fillOrigin = 2;
    ring.gameObject().SetActive(false);
    feedback.reloadRing = ring;
  }
}
