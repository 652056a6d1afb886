#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {
struct AudioClip;
}  // namespace platform

namespace platform::desktop {

// Made clips kept on disk (beside the save), so a start-up after the first reads them instead
// of making them again. A clip's file is <folder>/<name>.pcm: a key of everything its sound is
// made from (SoundKey), then 16-bit samples. A file whose key differs, or that is short or
// unreadable, is made again and written over; the cache never fails a play.
class SoundCache {
 public:
  // No folder: nothing is kept, every clip is made.
  explicit SoundCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The clip's samples: read when the cache holds them for its key, otherwise made by
  // SynthesizeClip and stored.
  [[nodiscard]] std::vector<float> Samples(const AudioClip& clip);

  // How often Samples read a file and how often it made the clip.
  [[nodiscard]] int Reads() const { return reads_; }
  [[nodiscard]] int Makes() const { return makes_; }

 private:
  [[nodiscard]] std::optional<std::vector<float>> Read(const AudioClip& clip,
                                                       std::uint64_t key) const;
  void Write(const AudioClip& clip, std::uint64_t key, const std::vector<float>& samples) const;

  std::filesystem::path folder_;
  int reads_ = 0;
  int makes_ = 0;
};

// A hash of a clip's name, length and design, and of the way sounds are made: any change to
// them gives another key.
[[nodiscard]] std::uint64_t SoundKey(const AudioClip& clip);

}  // namespace platform::desktop
