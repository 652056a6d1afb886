/*
 * Returns a clip's samples from a file on disk when the key stored there matches the clip as it is
 * now, and otherwise synthesises them and stores the result. SoundKey feeds the clip's fields
 * through Hash in a fixed order, so a changed design misses with no further bookkeeping. Read and
 * Write must agree on one layout: magic, key and sample count, then 16-bit samples, all in the
 * machine's own byte order. Stream and file system failures end as a miss or an unwritten file,
 * not as an error for the caller.
 */
#include "platform/desktop/SoundCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/desktop/SoundSynth.h"

namespace platform::desktop {

namespace {

// Raised whenever the way clips are made changes, so old files are made again.
constexpr std::uint64_t kMakerVersion = 1;
constexpr std::uint32_t kMagic = 0x31444E53;  // "SND1"

// 64-bit FNV-1a: each byte is xored in before the multiplication, so order counts as well as
// content. Floats go in by bit pattern, so 0.0 and -0.0 give different keys.
class Hash {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
  }
  void Add(float v) { Add(&v, sizeof v); }
  void Add(std::uint64_t v) { Add(&v, sizeof v); }
  void Add(const SoundLayer& layer) {
    Add(static_cast<std::uint64_t>(layer.wave));
    for (float v : {layer.gain, layer.attack, layer.hold, layer.decay, layer.frequency,
                    layer.sweepTo, layer.sweepTime, layer.lowpass, layer.highpass}) {
      Add(v);
    }
    // The count goes in ahead of the times to mark where the list ends; otherwise a layer's last
    // time and the first value after it would hash as one unbroken run.
    Add(static_cast<std::uint64_t>(layer.at.size()));
    for (float v : layer.at) {
      Add(v);
    }
  }
  [[nodiscard]] std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t SoundKey(const AudioClip& clip) {
  Hash hash;
  hash.Add(kMakerVersion);
  hash.Add(clip.name.data(), clip.name.size());
  hash.Add(clip.length);
  if (const ClipDesign* design = clip.design.get()) {
    hash.Add(static_cast<std::uint64_t>(design->layers.size()));
    for (const SoundLayer& layer : design->layers) {
      hash.Add(layer);
    }
    if (design->score) {
      hash.Add(design->score->tempo);
      hash.Add(design->score->step);
      for (const ScoreTrack& track : design->score->tracks) {
        hash.Add(track.sound);
        hash.Add(static_cast<std::uint64_t>(track.steps.size()));
        for (float v : track.steps) {
          hash.Add(v);
        }
      }
    }
    if (design->echo) {
      hash.Add(design->echo->delay);
      hash.Add(design->echo->feedback);
      hash.Add(design->echo->mix);
    }
  }
  return hash.Value();
}

std::vector<float> SoundCache::Samples(const AudioClip& clip) {
  if (folder_.empty()) {
    ++makes_;
    return SynthesizeClip(clip);
  }
  const std::uint64_t key = SoundKey(clip);
  if (auto kept = Read(clip, key)) {
    ++reads_;
    // *kept is an lvalue, so without the move the whole sample vector would be copied.
    return std::move(*kept);
  }
  ++makes_;
  std::vector<float> samples = SynthesizeClip(clip);
  Write(clip, key, samples);
  return samples;
}

std::optional<std::vector<float>> SoundCache::Read(const AudioClip& clip, std::uint64_t key) const {
  std::ifstream in(folder_ / (clip.name + ".pcm"), std::ios::binary);
  std::uint32_t magic = 0;
  std::uint64_t kept = 0;
  std::uint64_t count = 0;
  // The header takes 20 bytes, read field by field so no struct padding enters the layout. A
  // missing file needs no test of its own, as these reads then leave the stream failed.
  in.read(reinterpret_cast<char*>(&magic), sizeof magic);
  in.read(reinterpret_cast<char*>(&kept), sizeof kept);
  in.read(reinterpret_cast<char*>(&count), sizeof count);
  // A clip is at most an hour; anything longer is a damaged file.
  if (!in || magic != kMagic || kept != key || count > 3600ull * kSampleRate) {
    return std::nullopt;
  }
  std::vector<std::int16_t> stored(count);
  in.read(reinterpret_cast<char*>(stored.data()),
          static_cast<std::streamsize>(count * sizeof(std::int16_t)));
  // Fewer bytes than count promised also fail the stream, so a file cut short is a miss.
  if (!in) {
    return std::nullopt;
  }
  std::vector<float> samples(count);
  std::transform(stored.begin(), stored.end(), samples.begin(),
                 [](std::int16_t v) { return static_cast<float>(v) / 32767.0f; });
  return samples;
}

void SoundCache::Write(const AudioClip& clip, std::uint64_t key,
                       const std::vector<float>& samples) const {
  std::error_code failed;
  std::filesystem::create_directories(folder_, failed);
  const std::filesystem::path path = folder_ / (clip.name + ".pcm");
  const std::filesystem::path part = folder_ / (clip.name + ".pcm.part");
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    const std::uint64_t count = samples.size();
    out.write(reinterpret_cast<const char*>(&kMagic), sizeof kMagic);
    out.write(reinterpret_cast<const char*>(&key), sizeof key);
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    std::vector<std::int16_t> stored(samples.size());
    // Clamped before scaling because a mix may pass 1: 0.5 is stored as 16384 and reads back as
    // about 0.50002, while 1.5 is stored as 32767 and reads back as 1.
    std::transform(samples.begin(), samples.end(), stored.begin(), [](float v) {
      return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    out.write(reinterpret_cast<const char*>(stored.data()),
              static_cast<std::streamsize>(stored.size() * sizeof(std::int16_t)));
    if (!out) {
      // Closed first because Windows, for one, may refuse to delete a file that is still open. A
      // folder that could not be created ends up here too, since the stream never opened.
      out.close();
      std::filesystem::remove(part, failed);
      return;
    }
  }
  // Renamed into place whole, so a reader never sees half a file.
  std::filesystem::rename(part, path, failed);
}

}  // namespace platform::desktop
