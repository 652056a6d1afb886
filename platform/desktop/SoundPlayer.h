#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/Fwd.h"
#include "platform/desktop/SoundCache.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

namespace platform::desktop {

// Plays what the engine's AudioSources play through SDL's audio, from clips made (SoundSynth,
// kept in a SoundCache beside the save) when each is first played and kept from then on, so
// opening the window does not pay for clips a session never plays. It listens to the Audio
// system's plays: a source's main clip sounds while the source plays it (held while paused,
// repeated while it loops), a one-shot for its clip's length. Each source's mute, volume and
// pitch are read as the sound is mixed, so muting a playing source silences it at once, and so
// is where it is heard from (Audio::Place: pan, distance, low-pass, the time's pitch), so a
// sound follows its source and the listener as they move. The Audio system's voice cap ends
// voices.
//
// Mixing runs on the game's thread: each Update tops the device's queue up to about
// kQueueSeconds ahead, so no state is shared with SDL's audio thread.
class SoundPlayer {
 public:
  static constexpr float kQueueSeconds = 0.06f;

  // Opens the default device; without one (or with SDL_AUDIODRIVER=dummy) the game runs
  // silent and note says why.
  SoundPlayer(Engine& engine, std::string& note);
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;
  ~SoundPlayer();

  // Mixes the sounds of the time since the last call into the device's queue.
  void Update();

  [[nodiscard]] bool HasDevice() const { return device_ != 0; }
  // The made clips kept in "sound-cache" beside the save (none without a save folder).
  [[nodiscard]] const SoundCache& Cache() const { return cache_; }
  // The sounds being mixed now.
  [[nodiscard]] std::size_t VoiceCount() const { return voices_.size(); }
  // The clips synthesised so far: those played at least once.
  [[nodiscard]] std::size_t SynthesizedClipCount() const { return clips_.size(); }
  // Mixes frames stereo frames into out (interleaved left, right), advancing every sound;
  // Update calls it, tests call it to hear a frame.
  void Mix(float* out, std::size_t frames);

 private:
  // Starts SDL's audio and opens the default device; says why not when it cannot.
  std::string OpenDevice();
  // Writes what the sound libraries printed into the log, a line each, at debug level.
  void LogLibraryOutput(const std::string& text);

  struct Voice {
    Ref<const AudioSource> source;
    const AudioClip* clip = nullptr;
    const std::vector<float>* samples = nullptr;
    double position = 0.0;  // in samples, into the clip's samples
    double played = 0.0;    // samples played, for a one-shot's end
    float scale = 1.0f;     // a one-shot's volume scale
    bool oneShot = false;
    std::uint64_t id = 0;         // the Audio system's voice; the voice cap may end it
    float low = 0.0f;             // the distance low-pass's state
    std::optional<glm::vec3> at;  // a one-shot heard from a point of its own
  };
  void Start(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot);
  [[nodiscard]] const std::vector<float>& Samples(const AudioClip& clip);

  Engine& engine_;
  SoundCache cache_;
  std::uint32_t device_ = 0;
  std::map<std::string, std::vector<float>, std::less<>> clips_;
  std::vector<Voice> voices_;
  std::vector<float> buffer_;
};

}  // namespace platform::desktop
