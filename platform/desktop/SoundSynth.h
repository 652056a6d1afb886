#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {
struct AudioClip;
}  // namespace platform

namespace platform::desktop {

// Mono samples, -1 to 1, at kSampleRate. No sound files ship: every clip of the clip table is
// made at start-up from its name and length, so each kind of event sounds like its kind.
inline constexpr int kSampleRate = 44100;
// Music repeats a phrase of at most this many seconds for as long as the clip lasts.
inline constexpr float kMusicPhraseSeconds = 8.0f;
// Nothing made here is louder than this, so a few sounds at once rarely clip.
inline constexpr float kSynthPeak = 0.5f;

// A small generator of its own, seeded from a clip's name, so a clip's noise is the same every
// run and draws nothing from the game's generator; white noise from -1 to 1.
class Noise {
 public:
  explicit Noise(std::string_view seed) : state_(std::hash<std::string_view>{}(seed) | 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 23) - 1.0f;
  }

 private:
  std::uint64_t state_;
};

// The sound of a clip by what its name says: "music" (a chord phrase, major for "menu", minor
// otherwise), "gunshot" (a noise burst; "sniper" longer, "pistol" shorter), "explosion",
// "reload" (three mechanical clicks), "click" and "tick" (a short blip), "bonus" and "prize"
// (a rising arpeggio), "head_shot" (a bell), "bullet_time" (a falling sweep), anything else a
// soft tone. Lasts length seconds (a music phrase at most kMusicPhraseSeconds, meant to be
// repeated). The same name and length always give the same samples.
[[nodiscard]] std::vector<float> SynthesizeClip(std::string_view name, float length);

// The sound of a clip: made from its design (SoundDesign) when it has one, otherwise by its name
// as above. Scaled to kSynthPeak; a designed score keeps its own length and loops without a seam.
[[nodiscard]] std::vector<float> SynthesizeClip(const AudioClip& clip);

}  // namespace platform::desktop
