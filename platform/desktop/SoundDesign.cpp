/*
 * Turns a clip's design into float samples, either by playing the tracks of its score or by
 * sounding each layer at its listed times. RenderDesign sizes a silent buffer, AddLayer mixes
 * soundings into it, and Echo runs last, over the finished mix. A score is rendered as a loop
 * whose tails and echoes wrap round to the start, while plain layers stop at the clip's end. One
 * Noise generator serves the whole render, so reordering the loops changes the noise each sounding
 * gets. Sums are not limited to -1..1 here.
 */
#include "platform/desktop/SoundDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/desktop/SoundSynth.h"

namespace platform::desktop {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// An envelope below this (-80 dB) has ended.
constexpr float kSilent = 1e-4f;
constexpr float kEchoLowpass = 2500.0f;  // Hz

// Step of a one-pole filter with its cutoff at hz: the share of the remaining distance covered per
// sample, from 0 at 0 Hz towards 1.
float Coefficient(float hz) {
  return 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(kSampleRate));
}

float WaveAt(Wave wave, float phase, Noise& noise) {
  const float cycle = phase - std::floor(phase);
  switch (wave) {
    case Wave::Noise:
      return noise.Next();
    case Wave::Sine:
      return std::sin(kTwoPi * cycle);
    case Wave::Triangle:
      // Starts at 1, crosses 0 at a quarter cycle and reaches -1 at the half.
      return 4.0f * std::abs(cycle - 0.5f) - 1.0f;
    case Wave::Square:
      return cycle < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
      return 2.0f * cycle - 1.0f;
  }
  return 0.0f;
}

// Adds one sounding of layer from sample start, at frequency (Hz), held hold seconds; where it
// passes the end of out it stops, or goes on from the start when wrap is set.
void AddLayer(std::vector<float>& out, const SoundLayer& layer, std::size_t start, float frequency,
              float hold, bool wrap, Noise& noise) {
  const float rate = static_cast<float>(kSampleRate);
  const float sweep = layer.sweepTime > 0.0f ? layer.sweepTime : layer.decay;
  // The defaults switch a filter off: with lowA at 1, low equals raw, and with highA at 0, under
  // stays 0.
  const float lowA = layer.lowpass > 0.0f ? Coefficient(layer.lowpass) : 1.0f;
  const float highA = layer.highpass > 0.0f ? Coefficient(layer.highpass) : 0.0f;
  // The tail runs on to kSilent, about 1.33 times decay: a decay of 0.3 s ends after 0.4 s.
  const float fall = 6.9078f / layer.decay;  // 60 dB over decay
  float phase = 0.0f;
  float low = 0.0f;
  float under = 0.0f;  // the part the high-pass takes away
  const std::size_t size = out.size();
  // A wrapped sounding gets one lap at most, so it never overlaps itself.
  const std::size_t limit = wrap ? size : size - std::min(start, size);
  for (std::size_t i = 0; i < limit; ++i) {
    const float t = static_cast<float>(i) / rate;
    float envelope = 1.0f;
    if (t < layer.attack) {
      envelope = t / layer.attack;
    } else if (t > layer.attack + hold) {
      envelope = std::exp(-(t - layer.attack - hold) * fall);
      if (envelope < kSilent) {
        break;
      }
    }
    float f = frequency;
    if (layer.sweepTo > 0.0f) {
      // Sweeps by equal ratios, not equal steps: from 800 to 200 Hz it passes 400 halfway, then
      // holds 200.
      f = frequency * std::pow(layer.sweepTo / frequency, std::min(t / sweep, 1.0f));
    }
    // Summed sample by sample so that a changing f bends the pitch without a jump in the wave.
    phase += f / rate;
    const float raw = WaveAt(layer.wave, phase, noise);
    low += (raw - low) * lowA;
    under += (low - under) * highA;
    out[(start + i) % size] += (low - under) * envelope * layer.gain;
  }
}

void Echo(std::vector<float>& s, const SoundEcho& echo, bool wrap) {
  const auto delay = static_cast<std::size_t>(echo.delay * static_cast<float>(kSampleRate));
  if (delay == 0 || delay >= s.size()) {
    return;
  }
  std::vector<float> wet(s.size(), 0.0f);
  // Each repeat comes back duller, as from far walls and slopes.
  const float dull = Coefficient(kEchoLowpass);
  float low = 0.0f;
  // A looping clip goes round twice so the repeats from its end reach its start.
  const int rounds = wrap ? 2 : 1;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i < delay && !wrap) {
        continue;
      }
      // Adding the size first keeps the unsigned subtraction from going below zero: with 100
      // samples and a delay of 30, i = 10 reads 80. The dry signal in s stays untouched until both
      // rounds are over.
      const std::size_t from = (i + s.size() - delay) % s.size();
      low += ((s[from] + wet[from]) * echo.feedback - low) * dull;
      wet[i] = low;
    }
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    // wet already carries one factor of feedback, so dividing by it makes mix the level of the
    // first repeat. Dulling aside, feedback 0.5 and mix 0.3 give 0.3, 0.15, 0.075.
    s[i] += wet[i] * echo.mix / std::max(echo.feedback, 0.01f);
  }
}

}  // namespace

std::vector<float> RenderDesign(const ClipDesign& design, float length, std::string_view seed) {
  Noise noise(seed);
  const float rate = static_cast<float>(kSampleRate);
  if (design.score) {
    const MusicScore& score = *design.score;
    const float stepSeconds = score.StepSeconds();
    const std::size_t steps = score.StepCount();
    std::vector<float> s(static_cast<std::size_t>(static_cast<float>(steps) * stepSeconds * rate),
                         0.0f);
    if (s.empty()) {
      return s;
    }
    for (const ScoreTrack& track : score.tracks) {
      for (std::size_t step = 0; step < steps; ++step) {
        const float hz = track.steps[step % track.steps.size()];
        if (hz <= 0.0f) {
          continue;
        }
        // A positive step starts a note, zero is a rest and a negative step prolongs the note
        // before it, even across the loop's end. Steps 220, -1, -1, 0 hold 220 Hz for three.
        std::size_t held = 1;
        while (held < steps && track.steps[(step + held) % track.steps.size()] < 0.0f) {
          ++held;
        }
        const float gate = static_cast<float>(held) * stepSeconds;
        const auto start = static_cast<std::size_t>(static_cast<float>(step) * stepSeconds * rate);
        // The attack counts as part of the gate, so a 0.5 s gate with a 0.05 s attack holds for
        // 0.45 s, plus the sound's own hold.
        AddLayer(s, track.sound, start, hz,
                 std::max(gate - track.sound.attack, 0.0f) + track.sound.hold, true, noise);
      }
    }
    if (design.echo) {
      Echo(s, *design.echo, true);
    }
    return s;
  }
  std::vector<float> s(static_cast<std::size_t>(std::max(length, 0.0f) * rate), 0.0f);
  if (s.empty()) {
    return s;
  }
  for (const SoundLayer& layer : design.layers) {
    for (float at : layer.at) {
      const auto start = static_cast<std::size_t>(at * rate);
      if (start < s.size()) {
        AddLayer(s, layer, start, layer.frequency, layer.hold, false, noise);
      }
    }
  }
  if (design.echo) {
    Echo(s, *design.echo, false);
  }
  return s;
}

}  // namespace platform::desktop
