#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/AssetReader.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {

class AudioSource;

// One play, as the headless backend records it.
struct AudioPlay {
  std::int64_t frame = 0;
  std::string source;  // path of the source's object
  std::string clip;
  float volume = 0.0f;  // the source's volume times the one-shot's scale
  float pitch = 1.0f;
  bool muted = false;
  bool oneShot = false;

  // Something could be heard: not muted and above zero volume.
  [[nodiscard]] bool Audible() const { return !muted && volume > 0.0f; }
};

// The audio system: the clip table, the playing sources and the log of what played.
//
// Clips come from <assets>/audio/clips.json, an object of clip name -> length in seconds, read
// at start-up by Load (the system itself reads nothing when made). A table that breaks a rule
// (not an object, a repeated or malformed name, a length that is not a number above 0 and at
// most kMaxClipLength) is rejected whole, with an AssetError naming the file, the entry and the
// rule. Clips are never removed, so a pointer to one stays valid as long as the engine.
class Audio : public System {
 public:
  static constexpr const char* kClipsFile = "audio/clips.json";
  static constexpr float kMaxClipLength = 3600.0f;
  // The log keeps the latest plays only, so long runs do not grow without bound.
  static constexpr std::size_t kMaxLogged = 4096;

  explicit Audio(Engine& engine);
  ~Audio() override;

  // Reads <assetsFolder>/audio/clips.json; adds or updates its clips. On a broken rule nothing
  // is changed and the error is returned.
  [[nodiscard]] std::optional<AssetError> Load(const std::filesystem::path& assetsFolder);
  // The same from JSON text; origin names it in errors.
  [[nodiscard]] std::optional<AssetError> LoadClipsFromText(std::string_view text,
                                                            std::string_view origin);
  // Adds a clip, or changes the length of the one of that name; the clip keeps its address.
  const AudioClip& AddClip(const std::string& name, float length);
  // The clip of that name, or nullptr (logged as a warning).
  [[nodiscard]] const AudioClip* Clip(std::string_view name) const;
  [[nodiscard]] std::size_t ClipCount() const { return clips_.size(); }
  [[nodiscard]] std::vector<std::string> ClipNames() const;

  // Called by AudioSource for each play.
  void Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot);
  // Told of every play as it is recorded, after the log (the desktop's mixer); none when empty.
  using PlayListener = std::function<void(const AudioSource& source, const AudioClip& clip,
                                          float volume, bool oneShot)>;
  void SetPlayListener(PlayListener listener) { playListener_ = std::move(listener); }
  // Called by AudioSource when it starts playing, so that it is advanced each frame.
  void Track(AudioSource& source);

  // The plays recorded, oldest first.
  [[nodiscard]] const std::deque<AudioPlay>& Played() const { return played_; }
  // Some recorded play of clip (an audible one, unless audibleOnly is false).
  [[nodiscard]] bool WasPlayed(std::string_view clip, bool audibleOnly = true) const;
  [[nodiscard]] std::size_t AudibleCount() const;
  void ClearLog() { played_.clear(); }

  // Moves every playing source on by the frame's real time.
  void LateFrame() override;

 private:
  std::optional<AssetError> LoadClipTable(const AssetResult<nlohmann::json>& table,
                                          std::string_view file);

  std::map<std::string, AudioClip, std::less<>> clips_;
  std::deque<AudioPlay> played_;
  std::vector<Ref<AudioSource>> playing_;
  PlayListener playListener_;
};

}  // namespace platform
