#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/store/SettingsStore.h"

namespace app {

// A recorded session: what a run was started with, and per frame the step and the input the
// engine took (docs/recording.md describes the bytes).
inline constexpr std::uint32_t kRecordingFormat = 2;
inline constexpr std::string_view kRecordingMagic = "SNIPREC\n";

// This build's identity: a recording made by another build is refused, since the same input
// need not give the same game there.
[[nodiscard]] const std::string& BuildIdentity();

// How the recorded run began.
struct RecordingHeader {
  std::string build;
  std::uint64_t seed = 1;
  std::string startClock;  // the local date and time at start, "yyyy-MM-dd HH:mm:ss"
  float frameRate = 60.0f;
  int botLevel = 0;  // the window's --bot: the level it played from the start; 0 for none
  std::string botSkill;
  int windowWidth = 1280;
  int windowHeight = 720;
  // The save as it was before the start-up scene loaded.
  std::vector<std::pair<std::string, platform::SettingsStore::Value>> save;
};

// One input of a frame, in the order the engine took it.
struct RecordedInput {
  enum class Kind : std::uint8_t {
    Press,        // a virtual button held from this frame on (name)
    Release,      // ... let go (name)
    Axis,         // a virtual axis's raw value (name, value)
    PointerMove,  // the interface pointer, in canvas units (point)
    PointerDown,  // (point)
    PointerUp,    // (point)
    Click,        // a click on the object at path (name)
    Drag,         // a drag on the object at path by an offset (name, point)
    Command,      // a console line that ran no frames and gave no other input (name)
  };
  Kind kind = Kind::Press;
  std::string name;
  float value = 0.0f;
  glm::vec2 point{0.0f};
  friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
};

// What the game's state was at a frame: short named values, compared while replaying.
using StateDigest = std::vector<std::pair<std::string, std::string>>;

// Parts of the digest a frame's end check can name: one bit each in its item's byte.
inline constexpr std::size_t kFrameCheckParts = 7;

struct RecordedFrame {
  float step = 0.0f;                  // real seconds of the frame
  std::optional<glm::ivec2> screen;   // the screen's size, when it changed
  std::optional<std::int64_t> clock;  // the clock (DateTime seconds), when it changed
  std::optional<bool> paused;         // the application paused (minimised), when it changed
  std::vector<RecordedInput> inputs;  // before and at the frame's start
  std::optional<StateDigest> digest;  // once a second of game time, at the frame's start
  // The state at the frame's end: a bit for each digest part (by its place) that changed during
  // the frame, and a 16-bit hash of the changed parts' values; 0 and 0 when none changed.
  std::uint8_t changedParts = 0;
  std::uint16_t changedHash = 0;
};

// Writes a recording: the header, then frame after frame, each flushed whole, so that a
// crash loses at most the frame being written.
class RecordingEncoder {
 public:
  explicit RecordingEncoder(const RecordingHeader& header);
  // The bytes of the header and every frame so far.
  [[nodiscard]] const std::string& Bytes() const { return bytes_; }
  // Appends a frame; answers its bytes (the ones appended).
  std::string_view Add(const RecordedFrame& frame);
  [[nodiscard]] std::int64_t FrameCount() const { return frames_; }

 private:
  // Defines name in out when it is new; its number.
  std::uint64_t Id(std::string& out, const std::string& name);
  std::string bytes_;
  std::map<std::string, std::uint64_t, std::less<>> names_;
  float step_ = -1.0f;
  std::int64_t clock_ = 0;
  std::int64_t frames_ = 0;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
};

// Reads a recording. A file cut short (a crash while it was written) keeps every whole frame.
// Refuses another format or build with one line naming both (unless anyBuild: a tool reading
// another program's recordings); error receives why.
[[nodiscard]] std::optional<Recording> DecodeRecording(std::string_view bytes, std::string& error,
                                                       bool anyBuild = false);
[[nodiscard]] std::optional<Recording> ReadRecording(const std::filesystem::path& file,
                                                     std::string& error);

// A file a recording goes to as it grows: what was recorded before it opened, then every
// frame, flushed.
class RecordingFile {
 public:
  RecordingFile() = default;
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  ~RecordingFile() { Close(); }
  // Opens (replacing) file with bytes; false with error when it cannot be written.
  bool Open(const std::filesystem::path& file, std::string_view bytes, std::string& error);
  void Append(std::string_view bytes);
  void Close();
  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace app
