/*
 * Keeps the table of clips, a bounded log of plays and the limited set of voices that sound at
 * once. Record places a play relative to the listener, lets TakeVoice decide whether it gets a
 * voice, and logs the outcome. LateFrame then advances the tracked sources and retires voices that
 * have ended. Place serves both new plays and the later loudness comparisons, so old and new
 * sounds are weighed by the same rules.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"

namespace platform {

Audio::Audio(Engine& engine) : System(engine) {}

Audio::~Audio() = default;

std::optional<AssetError> Audio::Load(const std::filesystem::path& assetsFolder) {
  const std::filesystem::path file = assetsFolder / kClipsFile;
  // The clip table comes first because the designs are parsed against the clip names it adds.
  if (auto wrong = LoadClipTable(ReadJsonAsset(file), file.string())) {
    return wrong;
  }
  const std::filesystem::path designs = assetsFolder / kDesignsFile;
  std::error_code missing;
  // The error_code overload does not throw; a designs file that is absent or cannot be looked up
  // is simply skipped.
  if (!std::filesystem::exists(designs, missing)) {
    return std::nullopt;
  }
  return LoadDesigns(ReadJsonAsset(designs), designs.string());
}

std::optional<AssetError> Audio::LoadDesignsFromText(std::string_view text,
                                                     std::string_view origin) {
  return LoadDesigns(ParseJsonAsset(text, origin), origin);
}

std::optional<AssetError> Audio::LoadDesigns(const AssetResult<nlohmann::json>& document,
                                             std::string_view file) {
  if (!document) {
    return document.error;
  }
  AssetResult<ClipDesigns> designs = ParseClipDesigns(*document.value, file, ClipNames());
  if (!designs) {
    return designs.error;
  }
  // Reached only when the whole document has parsed, so a faulty one changes no clip.
  for (auto& [name, design] : *designs.value) {
    clips_[name].design = std::make_shared<const ClipDesign>(std::move(design));
  }
  return std::nullopt;
}

std::optional<AssetError> Audio::LoadClipsFromText(std::string_view text, std::string_view origin) {
  return LoadClipTable(ParseJsonAsset(text, origin), origin);
}

std::optional<AssetError> Audio::LoadClipTable(const AssetResult<nlohmann::json>& table,
                                               std::string_view file) {
  if (!table) {
    return table.error;
  }
  const AssetPlace top = AssetPlace::Document(std::string(file));
  if (!table.value->is_object()) {
    return top.Error("must be an object of clip name to length in seconds");
  }
  // Entries are collected first and added after the loop, so one bad entry leaves the existing
  // table as it was.
  std::vector<std::pair<std::string, float>> parsedClips;
  for (const auto& [name, value] : table.value->items()) {
    const AssetPlace at = top.Child(name);
    if (auto wrong = CheckName(name, at)) {
      return wrong;
    }
    // A value that is not a number becomes -1 and fails the same range check as a bad length.
    const double length = value.is_number() ? value.get<double>() : -1.0;
    if (!std::isfinite(length) || length <= 0.0 || length > kMaxClipLength) {
      return at.Error("length must be a number of seconds above 0 and at most " +
                      std::to_string(static_cast<int>(kMaxClipLength)));
    }
    parsedClips.emplace_back(name, static_cast<float>(length));
  }
  for (const auto& [name, length] : parsedClips) {
    AddClip(name, length);
  }
  return std::nullopt;
}

const AudioClip& Audio::AddClip(const std::string& name, float length) {
  // A name already in the table is updated in place and keeps its design; a negative length
  // becomes 0.
  AudioClip& clip = clips_[name];
  clip.name = name;
  clip.length = std::max(length, 0.0f);
  return clip;
}

const AudioClip* Audio::Clip(std::string_view name) const {
  if (auto it = clips_.find(name); it != clips_.end()) {
    return &it->second;
  }
  GetEngine().GetLog().Warning("Audio: no clip named \"" + std::string(name) + "\"");
  return nullptr;
}

std::vector<std::string> Audio::ClipNames() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) {
    names.push_back(name);
  }
  return names;
}

void Audio::Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
                   const glm::vec3* at) {
  // The oldest entry makes room, so WasPlayed and AudibleCount look back over at most kMaxLogged
  // plays.
  if (played_.size() >= kMaxLogged) {
    played_.pop_front();
  }
  AudioPlay play{GetEngine().GetTime().frameCount,
                 source.gameObject().Path(),
                 clip.name,
                 volume,
                 1.0f,
                 source.mute,
                 oneShot,
                 Place(source, at),
                 at != nullptr,
                 nextVoice_++,
                 false};
  play.pitch = play.placement.pitch;
  // Every play uses up a voice id, even one that gets no voice. A muted source competes with
  // loudness 0. The play is logged after this call, and the listener below hears just of plays
  // that got a voice.
  play.dropped = !TakeVoice(source, clip, volume, oneShot, at,
                            source.mute ? 0.0f : volume * play.placement.attenuation, play.voice);
  played_.push_back(play);
  if (playListener_ && !play.dropped) {
    playListener_(source, clip, volume, oneShot);
  }
}

// The source stays listed until its Advance returns false or it is gone; LateFrame does the
// removing.
void Audio::Track(AudioSource& source) { playing_.emplace_back(source); }

AudioPlacement Audio::Place(const AudioSource& source, const glm::vec3* at) const {
  AudioPlacement placed;
  placed.position = at ? *at : source.gameObject().transform.Position();
  placed.pitch = source.pitch * TimePitch(source);
  // An explicit position makes the sound fully spatial, whatever the source's own blend.
  const float blend = at ? 1.0f : std::clamp(source.spatialBlend, 0.0f, 1.0f);
  if (blend > 0.0f) {
    // Without a main camera the world position stands as it is, as if the listener were at the
    // origin, which is also what ListenerPosition returns then.
    glm::vec3 local = placed.position;
    if (const Cameras* cameras = GetEngine().Find<Cameras>()) {
      if (const Camera* listener = cameras->Main()) {
        local = listener->gameObject().transform.InverseTransformPoint(placed.position);
      }
    }
    const float distance = glm::length(local);
    // Left and right by the sound's direction across the listener's view, so a sound straight
    // behind is as centred as one straight ahead.
    const float side = distance > 1e-4f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
    // Full level within kNearDistance, then falling as one over distance: at twice that distance
    // near is 0.5, and with a blend of 0.5 the attenuation is 1 + (0.5 - 1) * 0.5 = 0.75.
    const float near = kNearDistance / std::max(distance, kNearDistance);
    // High frequencies fade with distance too, somewhat more slowly than the level: near 0.5
    // leaves about 0.57 of the open cutoff, and kFarCutoff is the floor.
    const float cutoff = std::max(AudioPlacement::kOpenCutoff * std::pow(near, 0.8f), kFarCutoff);
    placed.pan = side * blend;
    placed.attenuation = 1.0f + (near - 1.0f) * blend;
    placed.cutoff = AudioPlacement::kOpenCutoff + (cutoff - AudioPlacement::kOpenCutoff) * blend;
  }
  const float timeScale = GetEngine().GetTime().timeScale;
  // Music is made quieter in slow motion and while time stands still, but its pitch is left alone
  // by TimePitch.
  if (IsMusic(source) && timeScale < 1.0f) {
    placed.attenuation *= kMusicDuck;
  }
  return placed;
}

glm::vec3 Audio::ListenerPosition() const {
  if (const Cameras* cameras = GetEngine().Find<Cameras>()) {
    if (const Camera* listener = cameras->Main()) {
      return listener->gameObject().transform.Position();
    }
  }
  return glm::vec3(0.0f);
}

float Audio::TimePitch(const AudioSource& source) const {
  const float timeScale = GetEngine().GetTime().timeScale;
  // Pitch follows the time scale just between 0 and 1. A stopped game returns 1, so sounds played
  // during a pause keep their normal pitch.
  if (IsMusic(source) || timeScale <= 0.0f || timeScale >= 1.0f) {
    return 1.0f;
  }
  return std::max(timeScale, kSlowestPitch);
}

bool Audio::IsMusic(const AudioSource& source) {
  // There is no music flag: a looping source with no spatial blend counts as music.
  return source.loop && source.spatialBlend <= 0.0f;
}

bool Audio::IsVoiceLive(std::uint64_t id) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [id](const AudioVoice& v) { return v.id == id; });
}

// Worked out afresh at each comparison, since the source may have moved, been muted or changed
// volume since it started. A one-shot keeps the scale it was played with. A source that is gone or
// muted counts as 0 and so gives way first.
float Audio::Loudness(const AudioVoice& voice) const {
  const AudioSource* source = voice.source.Get();
  if (!source || source->mute) {
    return 0.0f;
  }
  const float volume = voice.oneShot ? voice.scale : std::clamp(source->volume, 0.0f, 1.0f);
  return volume * Place(*source, voice.at ? &*voice.at : nullptr).attenuation;
}

bool Audio::TakeVoice(const AudioSource& source, const AudioClip& clip, float scale, bool oneShot,
                      const glm::vec3* at, float loudness, std::uint64_t id) {
  // Play restarts a source's main clip: the voice it had ends.
  if (!oneShot) {
    // Done before the count below, so restarting a clip reuses its own slot instead of pushing out
    // another sound.
    std::erase_if(voices_,
                  [&](const AudioVoice& v) { return !v.oneShot && v.source.Get() == &source; });
  }
  if (voices_.size() >= kMaxVoices) {
    auto quietest = voices_.end();
    // Starting from the newcomer's loudness means a voice must be strictly quieter to be replaced.
    // Against 0.5, 0.3 and 0.2 a newcomer at 0.4 takes the slot of 0.2, while one at 0.2 is
    // dropped.
    float least = loudness;
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
      if (const float l = Loudness(*it); l < least) {
        least = l;
        quietest = it;
      }
    }
    if (quietest == voices_.end()) {
      return false;
    }
    // The id is read through the iterator, so this must come before the erase.
    MarkDropped(quietest->id);
    voices_.erase(quietest);
  }
  AudioVoice voice{id, Ref<const AudioSource>(source), &clip, scale, clip.length, oneShot, {}};
  if (at) {
    voice.at = *at;
  }
  voices_.push_back(voice);
  return true;
}

void Audio::MarkDropped(std::uint64_t id) {
  // Searched from the newest entry, as a live voice is likely to be recent; if its play has
  // already left the log, nothing is marked.
  for (auto it = played_.rbegin(); it != played_.rend(); ++it) {
    if (it->voice == id) {
      it->dropped = true;
      return;
    }
  }
}

bool Audio::WasPlayed(std::string_view clip, bool audibleOnly) const {
  // Plays that were dropped or muted also match unless audibleOnly is set.
  return std::any_of(played_.begin(), played_.end(), [&](const AudioPlay& p) {
    return p.clip == clip && (!audibleOnly || p.Audible());
  });
}

std::size_t Audio::AudibleCount() const {
  return static_cast<std::size_t>(std::count_if(played_.begin(), played_.end(),
                                                [](const AudioPlay& p) { return p.Audible(); }));
}

void Audio::LateFrame() {
  // Unscaled time lets sounds run on and finish while the game is paused or slowed.
  const float dt = GetEngine().GetTime().unscaledDeltaTime;
  // Sources only leave here; Advance never starts another source.
  std::erase_if(playing_, [dt](const Ref<AudioSource>& ref) {
    AudioSource* source = ref.Get();
    return !source || !source->Advance(dt);
  });
  // Runs after the sources have advanced, because it relies on their playingClip and isPlaying
  // being up to date.
  std::erase_if(voices_, [&](AudioVoice& v) {
    const AudioSource* source = v.source.Get();
    if (!source) {
      return true;
    }
    if (!v.oneShot) {
      // A main clip's voice has no countdown here: it lasts as long as the source still plays that
      // clip.
      return source->playingClip() != v.clip;
    }
    // remaining is in seconds of the clip, so pitch 2 uses up a one-second clip in half a second;
    // the absolute value keeps a negative pitch from adding time.
    v.remaining -= dt * std::abs(source->pitch) * TimePitch(*source);
    return v.remaining <= 0.0f || !source->isPlaying();
  });
}

}  // namespace platform
