/*
 * Keeps the playback clock of a source: a main clip with playing and paused flags, and a list of
 * one-shots with positions of their own. Play and the one-shot calls pass the same check, record
 * the play with Audio and then ask to be tracked. Advance later moves the positions on and reports
 * whether the source still needs frames. Stop, which also runs on disable, clears playback but
 * leaves the tracked flag for Advance to settle.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform {

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

bool AudioSource::CanPlay(const AudioClip* what, const char* call) {
  if (!what) {
    GetEngine().GetLog().Warning(std::string("AudioSource.") + call + " on " + gameObject().Path() +
                                 ": no clip");
    return false;
  }
  if (!isActiveAndEnabled()) {
    GetEngine().GetLog().Warning(std::string("AudioSource.") + call + " on " + gameObject().Path() +
                                 ": the source is disabled or its object inactive");
    return false;
  }
  return true;
}

void AudioSource::StartTracking() {
  // Stop does not clear the flag, so Stop and Play within one frame do not put the source in
  // Audio's list twice.
  if (tracked_) {
    return;
  }
  tracked_ = true;
  GetEngine().Get<Audio>().Track(*this);
}

void AudioSource::Play() {
  if (!CanPlay(clip, "Play")) {
    return;
  }
  playingClip_ = clip;
  playing_ = true;
  paused_ = false;
  position_ = 0.0f;
  GetEngine().Get<Audio>().Record(*this, *clip, std::clamp(volume, 0.0f, 1.0f), false);
  StartTracking();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0.0f;
  playingClip_ = nullptr;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (playing_) {
    paused_ = true;
  }
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!CanPlay(oneShot, "PlayOneShot")) {
    return;
  }
  oneShots_.push_back({oneShot, 0.0f});
  GetEngine().Get<Audio>().Record(
      *this, *oneShot, std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f), true);
  StartTracking();
}

void AudioSource::PlayOneShotAt(const AudioClip* oneShot, glm::vec3 point, float volumeScale) {
  if (!CanPlay(oneShot, "PlayOneShotAt")) {
    return;
  }
  oneShots_.push_back({oneShot, 0.0f});
  GetEngine().Get<Audio>().Record(
      *this, *oneShot, std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f), true, &point);
  StartTracking();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) {
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::Advance(float seconds) {
  // Seconds of clip, not of real time: 0.5 s at pitch -2 and time pitch 0.5 moves on by 0.5. A
  // negative pitch counts towards the end as well, and pitch 0 gives no step.
  const float step = seconds * std::abs(pitch) * GetEngine().Get<Audio>().TimePitch(*this);
  if (playing_ && !paused_ && playingClip_) {
    position_ += step;
    const float length = playingClip_->length;
    if (position_ >= length) {
      if (loop && length > 0.0f) {
        // The overshoot is kept so loops do not drift: 1.25 in a clip of 1 s becomes 0.25.
        position_ = std::fmod(position_, length);
      } else {
        playing_ = false;
        position_ = 0.0f;
        playingClip_ = nullptr;
      }
    }
  }
  std::erase_if(oneShots_, [step](OneShot& shot) {
    shot.position += step;
    return shot.position >= shot.clip->length;
  });
  // A paused clip still has playing_ set, so it stays tracked.
  tracked_ = playing_ || !oneShots_.empty();
  return tracked_;
}

}  // namespace platform
