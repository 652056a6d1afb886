#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class GameManager;

namespace kit {
class Player;
}
namespace platform {
class AudioSource;
class Engine;
class Image;
struct AudioClip;
}  // namespace platform

// What the heads-up display shows of the fight beyond the mission's own texts, on real time so
// slow motion does not hold it: the hit marker at the crosshair (white for a hit, gold for a
// head hit, red and larger for a kill), the red edge flash when the player is hurt (as strong
// as the damage), the pulsing red edge while health is low, and the reload ring on the reload
// button, each marker with a tick and the low health with a heartbeat.
class MissionFeedback : public platform::Component {
 public:
  enum class Marker { None, Hit, Head, Kill };

  static constexpr float kMarkerSeconds = 0.3f;
  static constexpr float kKillMarkerSeconds = 0.5f;
  static constexpr float kFlashSeconds = 0.6f;
  // Damage of this share of the maximum or more flashes at full strength; any hit at least
  // kFlashFloor.
  static constexpr float kFlashFullShare = 0.35f;
  static constexpr float kFlashFloor = 0.3f;
  static constexpr float kFlashAlpha = 0.75f;
  // Below this share of the maximum the edge pulses, kLowHealthPulseHz times a second.
  static constexpr float kLowHealthShare = 0.25f;
  static constexpr float kLowHealthPulseHz = 1.2f;
  static constexpr float kLowHealthAlphaLow = 0.25f;
  static constexpr float kLowHealthAlphaHigh = 0.55f;

  platform::Ref<kit::Player> player;
  platform::Ref<GameManager> manager;
  platform::Ref<platform::Image> hitMarker;
  platform::Ref<platform::Image> edgeFlash;
  platform::Ref<platform::Image> lowHealth;
  platform::Ref<platform::Image> reloadRing;
  // The marker's tick and the low-health heartbeat (owned by the Audio system), played through
  // the source on this object.
  const platform::AudioClip* markerClip = nullptr;
  const platform::AudioClip* heartbeatClip = nullptr;
  platform::Ref<platform::AudioSource> audioSource;
  static constexpr float kHeartbeatSeconds = 0.85f;

  // The marker showing now, and the strength of the edge flash (0 to 1) and the low-health edge.
  [[nodiscard]] Marker ShownMarker() const { return shownMarker_; }
  [[nodiscard]] float FlashAlpha() const;
  [[nodiscard]] float LowHealthAlpha() const;
  [[nodiscard]] float ReloadFill() const;

  void Start() override;
  void Update() override;

 private:
  void ShowMarker(Marker marker, double now);
  void TakeCounts();
  void Play(const platform::AudioClip* clip);

  Marker shownMarker_ = Marker::None;
  double markerUntil_ = 0.0;
  double flashStart_ = -1.0;
  float flashStrength_ = 0.0f;
  float lastHitPoints_ = 0.0f;
  int lastKills_ = 0;
  int lastHeadShots_ = 0;
  bool lastHitMarker_ = false;
  double nextHeartbeat_ = 0.0;
  double now_ = 0.0;
};

// Builds the feedback widgets on the mission's play panel and the component that drives them,
// on the mission controller's object.
void BuildMissionFeedback(platform::Engine& engine, GameManager& manager);
