#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace platform {

// A component that plays clips: one main clip (Play, Stop, Pause, looping) and any number of
// overlapping one-shots. Playback runs on real time, so sounds carry on while the game is paused;
// while game time is slowed every sound but music is slowed too (Audio::TimePitch). A clip ends
// after length / |pitch × time pitch| seconds unless it loops. Every play goes into the
// Audio system's log, a muted one too (marked muted): muting silences a source, it does not stop
// it playing.
class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;  // the main clip; owned by the Audio system
  float volume = 1.0f;              // 0..1; values outside are clamped when played
  float pitch = 1.0f;               // playback speed; 0 holds the sound, below 0 plays backwards
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;  // play clip each time the source becomes enabled
  // 0: heard as it is, from the centre (interface, music); 1: heard from the object's place,
  // panned, quieter and duller with distance from the listener. Values between blend the two.
  float spatialBlend = 0.0f;

  // The main clip or a one-shot is playing (a paused clip is not).
  [[nodiscard]] bool isPlaying() const;
  // Seconds into the main clip.
  [[nodiscard]] float time() const { return position_; }
  // The main clip being played (paused or not), or nullptr once it ended or was stopped.
  [[nodiscard]] const AudioClip* playingClip() const { return playing_ ? playingClip_ : nullptr; }
  [[nodiscard]] bool isPaused() const { return paused_; }

  // Plays clip from its start, restarting it if it was playing. Without a clip, or while this
  // source is disabled or its object inactive, nothing plays and a warning is logged.
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  // Holds the main clip where it is; UnPause carries on from there.
  void Pause();
  void UnPause();
  // Plays oneShot once over whatever is playing, at volume × volumeScale. Same refusals as Play.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  // The same, heard from a point of the world instead of from this source (an impact where the
  // shot landed), fully placed whatever spatialBlend says.
  void PlayOneShotAt(const AudioClip* oneShot, glm::vec3 point, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;

  // Called by the Audio system each frame: moves playback on by seconds of real time. False once
  // nothing is playing or paused any more.
  bool Advance(float seconds);

 private:
  [[nodiscard]] bool CanPlay(const AudioClip* what, const char* call);
  void StartTracking();

  const AudioClip* playingClip_ = nullptr;
  bool playing_ = false;
  bool paused_ = false;
  bool tracked_ = false;  // in the Audio system's list of sources to advance
  float position_ = 0.0f;
  struct OneShot {
    const AudioClip* clip = nullptr;
    float position = 0.0f;  // seconds into the clip
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace platform
