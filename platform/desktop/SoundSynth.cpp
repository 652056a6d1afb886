/*
 * Builds a clip's samples in memory from sines, filtered noise and exponential decays. A clip with
 * a design goes to RenderDesign; otherwise words found in its name choose one generator, which
 * fills a buffer already sized to the length. Generators work at whatever level suits them,
 * because Normalize afterwards brings the peak to kSynthPeak. They rely on a non-empty buffer,
 * which SynthesizeClip checks first.
 */
#include "platform/desktop/SoundSynth.h"

#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/desktop/SoundDesign.h"

namespace platform::desktop {

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

bool Has(std::string_view name, std::string_view word) {
  return name.find(word) != std::string_view::npos;
}

float Seconds(std::size_t i) { return static_cast<float>(i) / kSampleRate; }

// A 10 ms fade in and out, so no clip starts or stops with a click.
void Fade(std::vector<float>& s) {
  // 441 samples at 44100 Hz, or half of a shorter clip so that the two ramps do not overlap.
  const std::size_t ramp = std::min<std::size_t>(kSampleRate / 100, s.size() / 2);
  for (std::size_t i = 0; i < ramp; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(ramp);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

void Normalize(std::vector<float>& s) {
  float peak = 0.0f;
  for (float v : s) {
    peak = std::max(peak, std::abs(v));
  }
  // A silent buffer stays as it is; scaling it would divide by zero.
  if (peak <= 0.0f) {
    return;
  }
  for (float& v : s) {
    v *= kSynthPeak / peak;
  }
}

float Note(int semitonesFromA4) {
  return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// decay is a rate per second: at 9 the body falls to about 37% in 111 ms, and the crack, three
// times faster, in 37 ms. thump is the boom's frequency in Hz.
void Gunshot(std::vector<float>& s, Noise& noise, float decay, float thump) {
  float low = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    const float n = noise.Next();
    low += (n - low) * 0.25f;  // a one-pole low pass gives the body under the crack
    const float crack = n * std::exp(-t * decay * 3.0f);
    const float body = low * std::exp(-t * decay);
    const float boom = std::sin(kTwoPi * thump * t) * std::exp(-t * decay * 1.5f);
    s[i] = crack * 0.6f + body * 1.2f + boom * 0.5f;
  }
}

void Explosion(std::vector<float>& s, Noise& noise) {
  float low = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    // A fifth of Gunshot's filter step removes more of the high noise; the gain of 3 below makes
    // up for lost level.
    low += (noise.Next() - low) * 0.05f;
    const float rumble = std::sin(kTwoPi * (45.0f - 15.0f * std::min(t, 1.0f)) * t);
    s[i] = (low * 3.0f + rumble * 0.6f) * std::exp(-t * 2.2f);
  }
}

// Two low thumps, the second softer: a heart beating.
void Heartbeat(std::vector<float>& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    float v = 0.0f;
    for (const auto& [start, gain] : {std::pair{0.0f, 1.0f}, std::pair{0.22f, 0.7f}}) {
      // Before its start a beat must add nothing: with u negative the decay would grow instead.
      if (t >= start) {
        const float u = t - start;
        v += gain * std::sin(kTwoPi * 55.0f * u) * std::exp(-u * 18.0f);
      }
    }
    s[i] = v;
  }
}

// at holds fractions of the clip, not seconds: 0.4 in a 2 s clip starts a click at 0.8 s. A click
// stops after 40 ms, when its decay is below 1%, and is added to the buffer so that clicks close
// together in a short clip mix.
void Clicks(std::vector<float>& s, Noise& noise, std::initializer_list<float> at) {
  for (float start : at) {
    const auto first = static_cast<std::size_t>(start * static_cast<float>(s.size()));
    for (std::size_t i = first; i < s.size() && i < first + kSampleRate / 25; ++i) {
      const float t = Seconds(i - first);
      s[i] += (noise.Next() * 0.5f + std::sin(kTwoPi * 1800.0f * t)) * std::exp(-t * 120.0f);
    }
  }
}

void Blip(std::vector<float>& s, float frequency) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    s[i] = std::sin(kTwoPi * frequency * t) * std::exp(-t * 40.0f);
  }
}

void Arpeggio(std::vector<float>& s, std::initializer_list<int> notes) {
  // Each note rings on to the clip's end under the later ones, hence the adding. The minimum of 1
  // keeps the notes from all starting at sample 0 in a clip with fewer samples than notes.
  const std::size_t step = std::max<std::size_t>(s.size() / notes.size(), 1);
  std::size_t index = 0;
  for (int note : notes) {
    const float f = Note(note);
    for (std::size_t i = index * step; i < s.size(); ++i) {
      const float t = Seconds(i - index * step);
      s[i] +=
          (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t)) * std::exp(-t * 3.0f);
    }
    ++index;
  }
}

void Bell(std::vector<float>& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    s[i] = (std::sin(kTwoPi * 1320.0f * t) + 0.5f * std::sin(kTwoPi * 3560.0f * t)) *
           std::exp(-t * 5.0f);
  }
}

void Sweep(std::vector<float>& s) {
  float phase = 0.0f;
  const float length = Seconds(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    const float f = 900.0f - 780.0f * t / length;
    // The phase is summed step by step because the frequency keeps falling, from 900 towards 120
    // Hz; this way the sine stays continuous.
    phase += kTwoPi * f / kSampleRate;
    s[i] = std::sin(phase) * (0.6f + 0.4f * std::sin(kTwoPi * 7.0f * t));
  }
}

// A phrase of four chords, each a bar of plucked arpeggio over a held bass.
void Music(std::vector<float>& s, bool major) {
  constexpr std::array<std::array<int, 3>, 4> kMajor{
      {{-9, -5, -2}, {-4, 0, 3}, {-7, -3, 0}, {-2, 2, 5}}};
  constexpr std::array<std::array<int, 3>, 4> kMinor{
      {{-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}, {-11, -7, -4}}};
  const auto& chords = major ? kMajor : kMinor;
  // An 8 s phrase has 2 s bars, with plucks of 0.33 s in major and 0.25 s in minor.
  const float bar = Seconds(s.size()) / static_cast<float>(chords.size());
  const float pluck = bar / (major ? 6.0f : 8.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Seconds(i);
    // Rounding in t / bar could reach 4 near the end, so the index is capped at the last chord.
    const auto& chord = chords[std::min(static_cast<std::size_t>(t / bar), chords.size() - 1)];
    const float inBar = std::fmod(t, bar);
    const auto step = static_cast<std::size_t>(inBar / pluck);
    const float inPluck = std::fmod(inBar, pluck);
    const float lead = Note(chord[step % chord.size()] + 12);
    const float bass = Note(chord[0] - 12);
    // The lead's sine restarts with each pluck, while the bass runs on t so that it is not cut
    // within a bar; its swell goes from 1 at the bar's start to 0.4 halfway.
    s[i] = 0.5f * std::sin(kTwoPi * lead * inPluck) * std::exp(-inPluck * 6.0f) +
           0.35f * std::sin(kTwoPi * bass * t) * (0.7f + 0.3f * std::cos(kTwoPi * inBar / bar));
  }
}

void Tone(std::vector<float>& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = std::sin(kTwoPi * 660.0f * Seconds(i));
  }
}

}  // namespace

std::vector<float> SynthesizeClip(std::string_view name, float length) {
  const bool music = Has(name, "music");
  const float seconds = std::max(music ? std::min(length, kMusicPhraseSeconds) : length, 0.0f);
  std::vector<float> s(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
  if (s.empty()) {
    return s;
  }
  Noise noise(name);
  // The first match wins, so the order matters: "reload_click" would get the reload's three
  // clicks, not a blip.
  if (music) {
    Music(s, Has(name, "menu"));
  } else if (Has(name, "gunshot")) {
    const float decay = Has(name, "sniper") ? 5.0f : Has(name, "pistol") ? 14.0f : 9.0f;
    Gunshot(s, noise, decay, Has(name, "enemy") ? 70.0f : 95.0f);
  } else if (Has(name, "explosion")) {
    Explosion(s, noise);
  } else if (Has(name, "reload")) {
    Clicks(s, noise, {0.05f, 0.4f, 0.75f});
  } else if (Has(name, "click") || Has(name, "tick")) {
    Blip(s, Has(name, "tick") ? 2400.0f : 1500.0f);
  } else if (Has(name, "bonus") || Has(name, "prize")) {
    Arpeggio(s, {0, 4, 7, 12});
  } else if (Has(name, "heartbeat")) {
    Heartbeat(s);
  } else if (Has(name, "head_shot")) {
    Bell(s);
  } else if (Has(name, "bullet_time")) {
    Sweep(s);
  } else {
    Tone(s);
  }
  Normalize(s);
  Fade(s);
  return s;
}

std::vector<float> SynthesizeClip(const AudioClip& clip) {
  if (!clip.design) {
    return SynthesizeClip(clip.name, clip.length);
  }
  std::vector<float> s = RenderDesign(*clip.design, clip.length, clip.name);
  if (s.empty()) {
    return s;
  }
  Normalize(s);
  // Only the end is faded: a designed clip's first milliseconds are its transient.
  if (!clip.design->score) {
    const std::size_t ramp = std::min<std::size_t>(kSampleRate / 200, s.size());
    for (std::size_t i = 0; i < ramp; ++i) {
      s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(ramp);
    }
  }
  return s;
}

}  // namespace platform::desktop
