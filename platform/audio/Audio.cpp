#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform {

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

bool IsValidName(std::string_view name) {
  return !name.empty() && name.size() <= Audio::kMaxNameLength &&
         std::all_of(name.begin(), name.end(), IsNameChar);
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

Audio::Audio(Engine& engine) : System(engine) {
  const std::filesystem::path& assets = engine.GetApplication().assetsPath;
  if (assets.empty()) return;
  const std::filesystem::path file = assets / kClipsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    engine.GetLog().Warning("Audio: no clip table at " + file.string());
    return;
  }
  std::string error;
  if (!LoadClips(file, &error)) engine.GetLog().Error(error);
}

Audio::~Audio() = default;

bool Audio::LoadClips(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, file.string() + ": cannot be read");
  std::ostringstream content;
  content << in.rdbuf();
  return LoadClipsFromText(content.str(), file.string(), error);
}

bool Audio::LoadClipsFromText(std::string_view text, std::string_view origin, std::string* error) {
  using nlohmann::json;
  const std::string where(origin);
  // The parser keeps the last of repeated keys silently; a repeated clip name is an authoring
  // slip, so it is caught while parsing.
  std::set<std::string, std::less<>> seen;
  std::string repeated;
  json::parser_callback_t watchKeys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!seen.insert(key).second && repeated.empty()) repeated = key;
    }
    return true;
  };
  const json table = json::parse(text.begin(), text.end(), watchKeys, false);
  if (table.is_discarded()) return Fail(error, where + ": not valid JSON");
  if (!table.is_object())
    return Fail(error, where + ": must be an object of clip name to length in seconds");
  if (!repeated.empty())
    return Fail(error, where + ": entry \"" + repeated + "\": clip name appears more than once");

  std::vector<std::pair<std::string, float>> parsedClips;
  for (const auto& [name, value] : table.items()) {
    if (!IsValidName(name))
      return Fail(error, where + ": entry \"" + name +
                             "\": a clip name is 1 to 64 letters, digits, '_', '-' or '.'");
    const double length = value.is_number() ? value.get<double>() : -1.0;
    if (!value.is_number() || !std::isfinite(length) || length <= 0.0 || length > kMaxClipLength)
      return Fail(error, where + ": entry \"" + name +
                             "\": length must be a number of seconds above 0 and at most 3600");
    parsedClips.emplace_back(name, static_cast<float>(length));
  }
  for (const auto& [name, length] : parsedClips) AddClip(name, length);
  return true;
}

const AudioClip& Audio::AddClip(const std::string& name, float length) {
  AudioClip& clip = clips_[name];
  clip.name = name;
  clip.length = std::max(length, 0.0f);
  return clip;
}

const AudioClip* Audio::Clip(std::string_view name) const {
  if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
  GetEngine().GetLog().Warning("Audio: no clip named \"" + std::string(name) + "\"");
  return nullptr;
}

std::vector<std::string> Audio::ClipNames() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

void Audio::Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
  if (played_.size() >= kMaxLogged) played_.pop_front();
  played_.push_back(AudioPlay{GetEngine().GetTime().frameCount, source.gameObject().Path(),
                              clip.name, volume, source.pitch, source.mute, oneShot});
}

void Audio::Track(AudioSource& source) { playing_.emplace_back(source); }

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
  const float dt = GetEngine().GetTime().unscaledDeltaTime;
  // Sources only leave here; Advance never starts another source.
  std::erase_if(playing_, [dt](const Ref<AudioSource>& ref) {
    AudioSource* source = ref.Get();
    return !source || !source->Advance(dt);
  });
}

}  // namespace platform
