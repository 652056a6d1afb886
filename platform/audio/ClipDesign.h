#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/AssetReader.h"

namespace platform {

// What a layer's sound is made of.
enum class Wave { Noise, Sine, Triangle, Square, Saw };

// One layer of a clip: a noise or an oscillator under an envelope (a linear attack, a hold at
// full level, then an exponential fall of 60 dB over decay seconds), its pitch sweeping from
// frequency to sweepTo over sweepTime, through an optional low-pass and high-pass. It sounds
// once at each of its start times.
struct SoundLayer {
  Wave wave = Wave::Noise;
  float gain = 1.0f;
  std::vector<float> at{0.0f};  // seconds into the clip
  float attack = 0.001f;
  float hold = 0.0f;
  float decay = 0.1f;
  float frequency = 440.0f;  // Hz; noise ignores it
  float sweepTo = 0.0f;      // Hz; 0 holds the frequency
  float sweepTime = 0.0f;    // seconds; 0 sweeps over the decay
  float lowpass = 0.0f;      // Hz; 0 is none
  float highpass = 0.0f;     // Hz; 0 is none
};

// A feedback echo: each repeat delay seconds after the last, feedback times as loud; mix is
// how much of the echo is heard over the dry sound.
struct SoundEcho {
  float delay = 0.3f;
  float feedback = 0.3f;
  float mix = 0.4f;
};

// One line of a score: a sound and the notes it plays, a step each. A note is a name and an
// octave ("A4", "C#5", "Bb2"), "x" the sound's own frequency (drums), "-" holds the note before
// for one more step, "." is a rest. A line shorter than the score repeats.
struct ScoreTrack {
  SoundLayer sound;
  std::vector<float> steps;  // Hz of a note starting there; 0 rest; -1 held
};

// Music: lines played together at tempo beats a minute, each step `step` beats long. The score
// lasts as long as its longest line and is made to loop without a seam.
struct MusicScore {
  float tempo = 100.0f;
  float step = 0.5f;
  std::vector<ScoreTrack> tracks;

  [[nodiscard]] float StepSeconds() const { return step * 60.0f / tempo; }
  [[nodiscard]] std::size_t StepCount() const;
};

// How a clip is made: layers (a sound effect) or a score (music), with an optional echo.
struct ClipDesign {
  std::vector<SoundLayer> layers;
  std::optional<MusicScore> score;
  std::optional<SoundEcho> echo;
};

// The designs of <assets>/audio/sounds.json: {"echoes": {name: echo}, "clips": {clip: design}}.
// Every clip named must be in clipNames; a design is {"layers": [...]} or {"score": {...}},
// with "echo" naming one of the echoes. The first broken rule is returned, naming the file, the
// entry and the rule.
using ClipDesigns = std::map<std::string, ClipDesign, std::less<>>;
[[nodiscard]] AssetResult<ClipDesigns> ParseClipDesigns(const nlohmann::json& document,
                                                        std::string_view file,
                                                        const std::vector<std::string>& clipNames);
// Hz of a note name such as "A4" (440), "C#5" or "Bb2"; nullopt when it is not one.
[[nodiscard]] std::optional<float> NoteFrequency(std::string_view note);

}  // namespace platform
