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

#include <glm/vec3.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/base/AssetReader.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {

class AudioSource;

// Where a source is heard from, as the listener (the main camera) hears it now.
struct AudioPlacement {
  static constexpr float kOpenCutoff = 20000.0f;  // Hz: no low-pass at all

  glm::vec3 position{0.0f};    // the source's place in the world
  float pan = 0.0f;            // -1 fully left, 0 centre, 1 fully right
  float attenuation = 1.0f;    // the share of the volume left after distance and music ducking
  float cutoff = kOpenCutoff;  // Hz of the low-pass that distance puts on the sound
  float pitch = 1.0f;          // the source's pitch times the time pitch
};

// One play, as the headless backend records it.
struct AudioPlay {
  std::int64_t frame = 0;
  std::string source;  // path of the source's object
  std::string clip;
  float volume = 0.0f;  // the source's volume times the one-shot's scale
  float pitch = 1.0f;   // as played: the source's pitch times the time pitch
  bool muted = false;
  bool oneShot = false;
  AudioPlacement placement;
  bool atPoint = false;     // a one-shot placed at a point of its own (PlayOneShotAt)
  std::uint64_t voice = 0;  // the voice it sounds on
  bool dropped = false;     // taken off (or never given) a voice by the voice cap

  // Something could be heard: not muted, above zero volume and not dropped.
  [[nodiscard]] bool Audible() const { return !muted && volume > 0.0f && !dropped; }
  // How loud it reaches the listener.
  [[nodiscard]] float Heard() const { return Audible() ? volume * placement.attenuation : 0.0f; }
};

// A play that is sounding now; at most Audio::kMaxVoices at once.
struct AudioVoice {
  std::uint64_t id = 0;
  Ref<const AudioSource> source;
  const AudioClip* clip = nullptr;
  float scale = 1.0f;      // a one-shot's volume scale
  float remaining = 0.0f;  // a one-shot's seconds of clip still to play
  bool oneShot = false;
  std::optional<glm::vec3> at;  // where a one-shot placed at a point sounds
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
  // How the clips are made (ClipDesign); read after the clip table when it is there.
  static constexpr const char* kDesignsFile = "audio/sounds.json";
  static constexpr float kMaxClipLength = 3600.0f;
  // The log keeps the latest plays only, so long runs do not grow without bound.
  static constexpr std::size_t kMaxLogged = 4096;
  // Sounds at once; a play beyond them takes the voice of the quietest, or is dropped itself
  // when it would be the quietest.
  static constexpr std::size_t kMaxVoices = 16;
  // Within this many units a placed sound is at full volume and unfiltered; beyond, its volume
  // falls as near / distance and its low-pass closes.
  static constexpr float kNearDistance = 4.0f;
  static constexpr float kFarCutoff = 600.0f;  // Hz: the low-pass never closes below this
  // Music's share of its volume while game time is slowed or stopped (kill camera, results).
  static constexpr float kMusicDuck = 0.3f;
  // While game time is slowed, sounds slow with it, never below this pitch.
  static constexpr float kSlowestPitch = 0.4f;

  explicit Audio(Engine& engine);
  ~Audio() override;

  // Reads <assetsFolder>/audio/clips.json; adds or updates its clips. On a broken rule nothing
  // is changed and the error is returned.
  [[nodiscard]] std::optional<AssetError> Load(const std::filesystem::path& assetsFolder);
  // The same from JSON text; origin names it in errors.
  [[nodiscard]] std::optional<AssetError> LoadClipsFromText(std::string_view text,
                                                            std::string_view origin);
  // Sets the designs of clips from the JSON text of a designs file; all or nothing.
  [[nodiscard]] std::optional<AssetError> LoadDesignsFromText(std::string_view text,
                                                              std::string_view origin);
  // Adds a clip, or changes the length of the one of that name; the clip keeps its address.
  const AudioClip& AddClip(const std::string& name, float length);
  // The clip of that name, or nullptr (logged as a warning).
  [[nodiscard]] const AudioClip* Clip(std::string_view name) const;
  [[nodiscard]] std::size_t ClipCount() const { return clips_.size(); }
  [[nodiscard]] std::vector<std::string> ClipNames() const;

  // Called by AudioSource for each play; at places a one-shot at a point of its own.
  void Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot,
              const glm::vec3* at = nullptr);
  // Told of every play as it is recorded, after the log (the desktop's mixer); none when empty.
  using PlayListener = std::function<void(const AudioSource& source, const AudioClip& clip,
                                          float volume, bool oneShot)>;
  void SetPlayListener(PlayListener listener) { playListener_ = std::move(listener); }
  // Called by AudioSource when it starts playing, so that it is advanced each frame.
  void Track(AudioSource& source);

  // Where source is heard from now. A flat source (spatialBlend 0) is centred and at full
  // volume; a placed one is panned by its side of the listener and fades with distance. With
  // no main camera the listener stands at the origin looking along +z.
  // A one-shot at a point (at) is heard from there, fully placed, whatever the source's blend.
  [[nodiscard]] AudioPlacement Place(const AudioSource& source,
                                     const glm::vec3* at = nullptr) const;
  // Where the listener stands: the main camera, or the origin without one.
  [[nodiscard]] glm::vec3 ListenerPosition() const;
  // The factor on source's pitch from the time scale: while game time runs slower than real
  // time but not stopped, the time scale (at least kSlowestPitch); otherwise, and for music, 1.
  [[nodiscard]] float TimePitch(const AudioSource& source) const;
  // Music: a flat source looping its main clip; ducked while game time is slowed or stopped.
  [[nodiscard]] static bool IsMusic(const AudioSource& source);
  // The voices sounding now, and whether the voice of that id still is.
  [[nodiscard]] const std::vector<AudioVoice>& Voices() const { return voices_; }
  [[nodiscard]] bool IsVoiceLive(std::uint64_t id) const;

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
  std::optional<AssetError> LoadDesigns(const AssetResult<nlohmann::json>& document,
                                        std::string_view file);
  [[nodiscard]] float Loudness(const AudioVoice& voice) const;
  // Gives the play a voice under the cap; false when it is dropped.
  bool TakeVoice(const AudioSource& source, const AudioClip& clip, float scale, bool oneShot,
                 const glm::vec3* at, float loudness, std::uint64_t id);
  void MarkDropped(std::uint64_t id);

  std::map<std::string, AudioClip, std::less<>> clips_;
  std::deque<AudioPlay> played_;
  std::vector<Ref<AudioSource>> playing_;
  PlayListener playListener_;
  std::vector<AudioVoice> voices_;
  std::uint64_t nextVoice_ = 1;
};

}  // namespace platform
