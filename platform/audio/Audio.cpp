/*
 * Holds the table of sound clips, a bounded log of what was played and the list of sources still
 * playing. Clips come from a JSON table, read from a file or from text, through one shared check.
 * Record logs a play and tells the listener, Track adds a source to the playing list, and
 * LateFrame advances those sources and drops the finished ones.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform {

Audio::Audio(Engine& engine) : System(engine) {}

Audio::~Audio() = default;

std::optional<AssetError> Audio::Load(const std::filesystem::path& assetsFolder) {
  const std::filesystem::path file = assetsFolder / kClipsFile;
  return LoadClipTable(ReadJsonAsset(file), file.string());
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
  // Entries are collected first and added only once the whole table has passed, so an error leaves
  // the existing clips as they were.
  std::vector<std::pair<std::string, float>> parsedClips;
  for (const auto& [name, value] : table.value->items()) {
    const AssetPlace at = top.Child(name);
    if (auto wrong = CheckName(name, at)) {
      return wrong;
    }
    // Anything that is not a number becomes -1 and fails the range check below with the same
    // message.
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
  // An existing name is updated in place, so pointers to that clip stay valid and see the new
  // length. Direct callers skip the table's checks; a negative length becomes 0.
  AudioClip& clip = clips_[name];
  clip.name = name;
  clip.length = std::max(length, 0.0f);
  return clip;
}

const AudioClip* Audio::Clip(std::string_view name) const {
  if (auto it = clips_.find(name); it != clips_.end()) {
    return &it->second;
  }
  // An unknown name is logged at each lookup and gives null, which the caller has to handle.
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

void Audio::Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
  // The oldest entry makes room, so the log holds at most kMaxLogged plays.
  if (played_.size() >= kMaxLogged) {
    played_.pop_front();
  }
  played_.push_back(AudioPlay{GetEngine().GetTime().frameCount, source.gameObject().Path(),
                              clip.name, volume, source.pitch, source.mute, oneShot});
  // Called after the play is logged, so a listener that queries the log already finds it.
  if (playListener_) {
    playListener_(source, clip, volume, oneShot);
  }
}

void Audio::Track(AudioSource& source) { playing_.emplace_back(source); }

// Searches only the plays still in the log; one that has been pushed out no longer counts.
bool Audio::WasPlayed(std::string_view clip, bool audibleOnly) const {
  return std::any_of(played_.begin(), played_.end(), [&](const AudioPlay& p) {
    return p.clip == clip && (!audibleOnly || p.Audible());
  });
}

std::size_t Audio::AudibleCount() const {
  return static_cast<std::size_t>(std::count_if(played_.begin(), played_.end(),
                                                [](const AudioPlay& p) { return p.Audible(); }));
}

void Audio::LateFrame() {
  // Unscaled time, so sounds run on at normal pace while game time is slowed or stopped.
  const float dt = GetEngine().GetTime().unscaledDeltaTime;
  // Sources only leave here; Advance never starts another source.
  std::erase_if(playing_, [dt](const Ref<AudioSource>& ref) {
    // A source destroyed while playing reads as null and is dropped too.
    AudioSource* source = ref.Get();
    return !source || !source->Advance(dt);
  });
}

}  // namespace platform
