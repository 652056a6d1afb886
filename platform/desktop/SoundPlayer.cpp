/*
 * Turns the plays reported by the Audio system into voices and mixes them into an SDL output
 * queue. The constructor opens the device and registers a listener; a reported play goes through
 * Start, which fetches the clip's samples and adds a voice. Update then measures what the device
 * still holds and has Mix fill the gap, and Mix also drops the voices that have ended. With no
 * device, no listener is set and Update returns at once.
 */
#include "platform/desktop/SoundPlayer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/SoundSynth.h"
#include "platform/desktop/StderrCapture.h"
#include "platform/engine/Engine.h"

namespace platform::desktop {

namespace {

constexpr int kChannels = 2;
constexpr Uint16 kDeviceFrames = 1024;

}  // namespace

namespace {

std::filesystem::path CacheFolder(Engine& engine) {
  const std::filesystem::path& save = engine.GetApplication().persistentDataPath;
  return save.empty() ? std::filesystem::path() : save / "sound-cache";
}

}  // namespace

SoundPlayer::SoundPlayer(Engine& engine, std::string& note)
    : engine_(engine), cache_(CacheFolder(engine)) {
  // The sound libraries below SDL (libasound above all) write their own diagnostics straight
  // to standard error while a driver is tried; they go into the log, and the player reads
  // the one line of the note instead.
  StderrCapture capture;
  note = OpenDevice();
  // Finish puts standard error back before a line is logged, so nothing the log may write there is
  // swallowed.
  LogLibraryOutput(capture.Finish());
  if (device_ == 0) {
    return;
  }
  // The lambda holds this, so the destructor must clear the listener before the player goes.
  engine_.Get<Audio>().SetPlayListener(
      [this](const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
        Start(source, clip, volume, oneShot);
      });
  SDL_PauseAudioDevice(device_, 0);
}

SoundPlayer::~SoundPlayer() {
  if (device_ == 0) {
    return;
  }
  if (Audio* audio = engine_.Find<Audio>()) {
    audio->SetPlayListener(nullptr);
  }
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundPlayer::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return std::string("no sound: ") + SDL_GetError();
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  SDL_AudioSpec have{};
  // No callback is set in want, which puts SDL in queue mode, as Update's SDL_QueueAudio needs.
  // Allowing no changes (the last 0) makes SDL convert to the hardware's format itself, so Mix can
  // count on stereo floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    std::string why = std::string("no sound: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return why;
  }
  return {};
}

void SoundPlayer::LogLibraryOutput(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    if (end > start) {
      engine_.GetLog().Debug("sound library: " + text.substr(start, end - start));
    }
    start = end + 1;
  }
}

const std::vector<float>& SoundPlayer::Samples(const AudioClip& clip) {
  auto it = clips_.find(clip.name);
  if (it == clips_.end()) {
    // Voices keep pointers to these vectors. A std::map does not move its elements when others are
    // added, and nothing here erases one.
    it = clips_.emplace(clip.name, cache_.Samples(clip)).first;
  }
  return it->second;
}

void SoundPlayer::Start(const AudioSource& source, const AudioClip& clip, float volume,
                        bool oneShot) {
  const std::vector<float>& samples = Samples(clip);
  // Mix takes indexes modulo the sample count, so an empty clip must not become a voice.
  if (samples.empty()) {
    return;
  }
  // Play restarts a source's main clip: the sound it was making stops.
  if (!oneShot) {
    std::erase_if(voices_, [&](const Voice& v) { return !v.oneShot && v.source == &source; });
  }
  const auto& played = engine_.Get<Audio>().Played();
  Voice voice{&source, &clip, &samples, 0.0, 0.0, volume, oneShot, 0, 0.0f, {}};
  if (!played.empty()) {
    voice.id = played.back().voice;
    if (played.back().atPoint) {
      voice.at = played.back().placement.position;
    }
  }
  voices_.push_back(voice);
}

void SoundPlayer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * kChannels, 0.0f);
  const Audio& audio = engine_.Get<Audio>();
  // The predicate does the mixing as well: true drops the voice, false keeps it for the next call.
  std::erase_if(voices_, [&](Voice& v) {
    const AudioSource* source = v.source.Get();
    if (!source || !audio.IsVoiceLive(v.id)) {
      return true;
    }
    if (v.oneShot ? !source->isPlaying() : source->playingClip() != v.clip) {
      return true;
    }
    // A paused main clip returns before its position moves, so it resumes where it stopped;
    // one-shots are not held here.
    if (!v.oneShot && source->isPaused()) {
      return false;
    }
    const AudioPlacement placed = audio.Place(*source, v.at ? &*v.at : nullptr);
    const double step = std::abs(placed.pitch);
    if (step <= 0.0) {
      return false;
    }
    const float gain =
        (source->mute ? 0.0f : (v.oneShot ? v.scale : std::clamp(source->volume, 0.0f, 1.0f))) *
        placed.attenuation;
    // Equal-power panning keeps a sound as loud as it moves across.
    const float angle = (placed.pan + 1.0f) * 0.25f * 3.14159265f;
    // Pan -1 gives angle 0, all left at 1.41 times the gain; pan 0 gives a quarter of pi and 1.0
    // times the gain on both sides.
    const float left = gain * std::cos(angle) * std::sqrt(2.0f);
    const float right = gain * std::sin(angle) * std::sqrt(2.0f);
    // A one-pole low-pass at the placement's cutoff; wide open it passes the sound as it is.
    const float open = placed.cutoff >= AudioPlacement::kOpenCutoff ? 1.0f : 0.0f;
    const float alpha =
        std::max(open, 1.0f - std::exp(-2.0f * 3.14159265f * placed.cutoff / kSampleRate));
    const std::vector<float>& s = *v.samples;
    const double size = static_cast<double>(s.size());
    // A looping main clip goes round for ever; otherwise the clip's length ends it.
    const bool endless = !v.oneShot && source->loop;
    const double limit = static_cast<double>(v.clip->length) * kSampleRate;
    for (std::size_t f = 0; f < frames; ++f) {
      // played counts towards the clip's length while position wraps within the samples, which may
      // be shorter: an 8 s phrase in a 20 s clip goes round two and a half times. Both advance by
      // step, so pitch 2 ends a clip in half the time.
      if (!endless && v.played >= limit) {
        return true;
      }
      const auto i = static_cast<std::size_t>(v.position);
      const auto frac = static_cast<float>(v.position - static_cast<double>(i));
      const float a = s[i % s.size()];
      const float b = s[(i + 1) % s.size()];
      v.low += (a + (b - a) * frac - v.low) * alpha;
      out[f * kChannels] += v.low * left;
      out[f * kChannels + 1] += v.low * right;
      v.position += step;
      if (v.position >= size) {
        v.position -= size;
      }
      v.played += step;
    }
    return false;
  });
  for (std::size_t i = 0; i < frames * kChannels; ++i) {
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
}

void SoundPlayer::Update() {
  if (device_ == 0) {
    return;
  }
  const std::size_t frameBytes = sizeof(float) * kChannels;
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / frameBytes;
  const auto target = static_cast<std::size_t>(kQueueSeconds * kSampleRate);
  if (queued >= target) {
    return;
  }
  // The target is about 2646 frames; with 1600 still queued, 1046 are mixed.
  const std::size_t frames = target - queued;
  buffer_.resize(frames * kChannels);
  Mix(buffer_.data(), frames);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * frameBytes));
}

}  // namespace platform::desktop
