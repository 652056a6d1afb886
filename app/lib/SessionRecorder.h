#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/lib/Recording.h"
#include "app/lib/StateDigest.h"
#include "platform/engine/System.h"
#include "platform/input/TouchControls.h"

namespace platform {
struct UiInputEvent;
}

namespace app {

class Console;

// The session's outside input, frame by frame, as the engine takes it: recorded in memory from
// the run's start (and written to files as asked), or checked against a recording that is
// being replayed.
//
// A console line that runs no frames and gives no pointer input (it set some state directly:
// `mission start`, `kit aim`, `store set`) is recorded as a line and run again at the same
// point; the others' effects are in the frames. Lines that only write files or end the run are
// left out.
//
// Its frame start runs just after the touch controls latch their input, so it sees the state
// the frame's game code reads: the frame's step, the screen's size, the clock, the pointer and
// click input given since the last frame, and the virtual buttons and axes as latched. Once a
// second of game time it takes the state's digest there too; a replay takes its own at the
// same point and compares. At the frame's end (its late frame) it takes the digest again and
// keeps which parts changed during the frame and a 16-bit hash of them, so a replay finds a
// difference at the frame whose input made it.
class SessionRecorder final : public platform::System {
 public:
  static constexpr int kOrder = platform::TouchControls::kOrder + 1;

  explicit SessionRecorder(platform::Engine& engine) : System(engine) {}
  [[nodiscard]] int Order() const override { return kOrder; }

  // Starts recording with header; the digests read the state through console. With
  // followSystemClock the clock keeps the system's time but moves only between frames, so that
  // a frame and the input before it see one time. A second call changes nothing.
  void StartRecording(const RecordingHeader& header, Console& console, bool followSystemClock);
  [[nodiscard]] bool IsRecording() const { return encoder_.has_value(); }
  [[nodiscard]] const std::string& Bytes() const;
  [[nodiscard]] std::int64_t FrameCount() const;

  // Writes the recording so far to file, and every later frame as it comes (`record on`).
  bool RecordTo(const std::filesystem::path& file, std::string& error);
  void StopRecordingTo() { output_.Close(); }
  [[nodiscard]] const RecordingFile& Output() const { return output_; }
  // The same, for the window's session file in the data folder.
  bool KeepSessionIn(const std::filesystem::path& file, std::string& error);
  // When the game logs an error: writes the recording so far as report-<time>.rec in folder
  // and tells the player in one line on notices.
  void ReportErrorsTo(const std::filesystem::path& folder, std::ostream& notices);
  // Writes the recording so far as report-<time>.rec in the report folder; its path, or empty.
  std::filesystem::path WriteReport(std::string& error);

  // Replay: checks each recorded digest against the state as it is now.
  void StartChecking(const Recording& recording, Console& console);
  // The first difference found, as one line naming the frame and what differs.
  [[nodiscard]] const std::optional<std::string>& Difference() const { return difference_; }

  void BeginFrame() override;
  void LateFrame() override;

 private:
  void Observe(const platform::UiInputEvent& event);
  void ObserveCommand(const std::string& name, const std::vector<std::string>& words,
                      bool ranFrames);
  void Record();
  void Check();
  // The frame's end: the changed parts of the state, recorded or checked.
  void FinishRecord();
  void CheckFrameEnd();

  Console* console_ = nullptr;
  std::optional<RecordingEncoder> encoder_;
  RecordingFile output_;
  RecordingFile session_;
  bool followSystemClock_ = false;
  std::vector<RecordedInput> pointer_;  // given since the last frame
  bool uiSinceCommand_ = false;         // pointer input given since the last console line
  bool digesting_ = false;
  std::map<std::string, bool, std::less<>> buttons_;  // as last latched
  std::map<std::string, float, std::less<>> axes_;
  std::optional<glm::ivec2> screen_;
  std::optional<std::int64_t> clock_;
  bool paused_ = false;
  std::int64_t digestSecond_ = -1;
  // The frame being recorded, from its start (input, full digest) to its end (what changed).
  std::optional<RecordedFrame> pending_;
  // The digest's part values at the last frame's end, recorded or replayed.
  std::vector<std::string> lastParts_;
  DigestCache digestCache_;
  std::int64_t lastFrame_ = 0;
  std::filesystem::path reportFolder_;
  std::ostream* notices_ = nullptr;
  std::uint64_t errorsSeen_ = 0;

  const Recording* replaying_ = nullptr;
  std::size_t replayFrame_ = 0;
  std::size_t checkedFrame_ = 0;
  std::optional<std::string> difference_;
};

}  // namespace app
