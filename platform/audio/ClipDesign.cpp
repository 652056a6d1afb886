/*
 * Turns the JSON of a designs document into ClipDesign values, stopping at the first broken rule.
 * ParseClipDesigns reads the echoes first, since clips refer to them by name, and then the layers
 * or the score of each clip. ReadScore in turn reads a track's sound with ReadLayer and its notes
 * with ReadNotes. An error carries the place it was found at and is handed straight up, so a
 * partly filled design does not get out. Optional fields left out keep the defaults of the
 * structs.
 */
#include "platform/audio/ClipDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Upper bound of the envelope and sweep times, and the limit passed to ReadLayer for start times.
constexpr float kMaxSeconds = 60.0f;
constexpr float kMaxHz = 20000.0f;

std::string Format(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The number field key of object into out, from min to max; left as it is when missing.
std::optional<AssetError> ReadNumber(const nlohmann::json& object, std::string_view key, float min,
                                     float max, const AssetPlace& at, float& out) {
  auto field = OptionalField(object, key, JsonType::Number, at);
  if (!field) {
    return field.error;
  }
  // A missing field is a successful result holding a null pointer, so it takes a test of its own
  // after the error test.
  if (!*field.value) {
    return std::nullopt;
  }
  const double v = (*field.value)->get<double>();
  if (!std::isfinite(v) || v < min || v > max) {
    return at.Child(key).Error("must be a number from " + Format(min) + " to " + Format(max));
  }
  out = static_cast<float>(v);
  return std::nullopt;
}

std::optional<AssetError> ReadWave(const nlohmann::json& object, const AssetPlace& at, Wave& out) {
  // A new wave needs an entry here and its name in the error text below.
  static constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves{
      {{"noise", Wave::Noise},
       {"sine", Wave::Sine},
       {"triangle", Wave::Triangle},
       {"square", Wave::Square},
       {"saw", Wave::Saw}}};
  auto field = RequireField(object, "wave", JsonType::Text, at);
  if (!field) {
    return field.error;
  }
  const auto text = (*field.value)->get<std::string>();
  for (const auto& [name, wave] : kWaves) {
    if (text == name) {
      out = wave;
      return std::nullopt;
    }
  }
  return at.Child("wave").Error("must be one of noise, sine, triangle, square, saw");
}

AssetResult<SoundLayer> ReadLayer(const nlohmann::json& value, const AssetPlace& at,
                                  float clipLength) {
  // This also refuses a value that is not an object, before any field is looked up.
  if (auto wrong = CheckFields(value,
                               {"wave", "gain", "at", "attack", "hold", "decay", "frequency",
                                "sweepTo", "sweepTime", "lowpass", "highpass"},
                               at)) {
    return *wrong;
  }
  SoundLayer layer;
  std::optional<AssetError> wrong = ReadWave(value, at, layer.wave);
  // Key, lowest value, highest value and target of the plain number fields. The braced list needs
  // entries of one type, so the bounds must be floats and the targets float pointers.
  for (auto read : {
           std::tuple{"gain", 0.0f, 4.0f, &layer.gain},
           std::tuple{"attack", 0.0f, kMaxSeconds, &layer.attack},
           std::tuple{"hold", 0.0f, kMaxSeconds, &layer.hold},
           std::tuple{"decay", 0.001f, kMaxSeconds, &layer.decay},
           std::tuple{"frequency", 1.0f, kMaxHz, &layer.frequency},
           std::tuple{"sweepTo", 0.0f, kMaxHz, &layer.sweepTo},
           std::tuple{"sweepTime", 0.0f, kMaxSeconds, &layer.sweepTime},
           std::tuple{"lowpass", 0.0f, kMaxHz, &layer.lowpass},
           std::tuple{"highpass", 0.0f, kMaxHz, &layer.highpass},
       }) {
    // An error from ReadWave or from an earlier field ends the loop before it can be overwritten,
    // so the first one is reported.
    if (wrong) {
      break;
    }
    wrong = ReadNumber(value, std::get<0>(read), std::get<1>(read), std::get<2>(read), at,
                       *std::get<3>(read));
  }
  if (wrong) {
    return *wrong;
  }
  auto starts = OptionalField(value, "at", JsonType::Array, at);
  if (!starts) {
    return *starts.error;
  }
  if (*starts.value) {
    const nlohmann::json& list = **starts.value;
    // The default start at 0 is dropped: a given list replaces it instead of adding to it.
    layer.at.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      // An entry that is not a number becomes -1, so it fails the range test below and gets the
      // same message.
      const double v = list[i].is_number() ? list[i].get<double>() : -1.0;
      // The end is excluded: with a clipLength of 60, a start at 59.5 passes and one at 60 does
      // not.
      if (!std::isfinite(v) || v < 0.0 || v >= clipLength) {
        return at.Child("at").Child(i).Error(
            "must be a number of seconds from 0 to below the "
            "clip's length (" +
            Format(clipLength) + ")");
      }
      layer.at.push_back(static_cast<float>(v));
    }
    // Leaving "at" out means one start at 0, but an empty list would make a layer that does not
    // sound, so it is refused.
    if (layer.at.empty()) {
      return at.Child("at").Error("must list at least one start time");
    }
  }
  return layer;
}

// Splits the text at white space, one token to a step, and encodes the steps as ScoreTrack wants
// them. With an ownFrequency of 100, "A4 - . x" gives 440, -1, 0, 100.
AssetResult<std::vector<float>> ReadNotes(std::string_view text, const AssetPlace& at,
                                          float ownFrequency) {
  std::vector<float> steps;
  std::istringstream in{std::string(text)};
  std::string token;
  while (in >> token) {
    if (token == ".") {
      steps.push_back(0.0f);
    } else if (token == "-") {
      // A held step is stored as -1, not 0, so "A4 - -" passes, while a "-" at the start or after
      // a rest has nothing to hold.
      if (steps.empty() || steps.back() == 0.0f) {
        return at.Error("\"-\" must follow a note or another \"-\"");
      }
      steps.push_back(-1.0f);
    } else if (token == "x") {
      // ReadLayer keeps the frequency at 1 Hz or above, so this cannot be mistaken for a rest (0)
      // or a hold (-1).
      steps.push_back(ownFrequency);
    } else if (auto hz = NoteFrequency(token)) {
      steps.push_back(*hz);
    } else {
      return at.Error("\"" + token + "\" is not a note (A4, C#5, Bb2), \"x\", \"-\" or \".\"");
    }
  }
  if (steps.empty()) {
    return at.Error("must hold at least one step");
  }
  return steps;
}

AssetResult<MusicScore> ReadScore(const nlohmann::json& value, const AssetPlace& at) {
  if (auto wrong = CheckFields(value, {"tempo", "step", "tracks"}, at)) {
    return *wrong;
  }
  MusicScore score;
  if (auto wrong = ReadNumber(value, "tempo", 20.0f, 300.0f, at, score.tempo)) {
    return *wrong;
  }
  if (auto wrong = ReadNumber(value, "step", 0.0625f, 4.0f, at, score.step)) {
    return *wrong;
  }
  auto tracks = RequireField(value, "tracks", JsonType::Array, at);
  if (!tracks) {
    return *tracks.error;
  }
  const nlohmann::json& list = **tracks.value;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const AssetPlace track = at.Child("tracks").Child(i);
    if (auto wrong = CheckFields(list[i], {"sound", "notes"}, track)) {
      return *wrong;
    }
    auto sound = RequireField(list[i], "sound", JsonType::Object, track);
    auto notes = RequireField(list[i], "notes", JsonType::Text, track);
    if (!sound || !notes) {
      // When both fields are wrong, the error of the sound is the one returned.
      return sound ? *notes.error : *sound.error;
    }
    auto layer = ReadLayer(**sound.value, track.Child("sound"), kMaxSeconds);
    if (!layer) {
      return *layer.error;
    }
    // The sound has to be read before the notes, because "x" stands for its frequency.
    auto steps =
        ReadNotes((*notes.value)->get<std::string>(), track.Child("notes"), layer.value->frequency);
    if (!steps) {
      return *steps.error;
    }
    score.tracks.push_back(ScoreTrack{*layer.value, *steps.value});
  }
  if (score.tracks.empty()) {
    return at.Child("tracks").Error("must hold at least one track");
  }
  return score;
}

}  // namespace

// Lines of 8 and 16 steps give 16; a score without tracks gives 0.
std::size_t MusicScore::StepCount() const {
  std::size_t count = 0;
  for (const ScoreTrack& track : tracks) {
    count = std::max(count, track.steps.size());
  }
  return count;
}

// Counts semitones from A4 and scales 440 Hz by 2^(n/12). For "C#5", C is -9, the sharp makes it
// -8 and octave 5 adds 12, so n is 4 and the result about 554.37 Hz.
std::optional<float> NoteFrequency(std::string_view note) {
  // Octave numbers change at C, so C to G lie below the A of their octave and B lies above it.
  static constexpr std::array<int, 7> kFromA{0, 2, -9, -7, -5, -4, -2};  // A B C D E F G
  if (note.size() < 2 || note.size() > 3 || note[0] < 'A' || note[0] > 'G') {
    return std::nullopt;
  }
  int semitones = kFromA[static_cast<std::size_t>(note[0] - 'A')];
  std::size_t at = 1;
  if (note[at] == '#' || note[at] == 'b') {
    semitones += note[at] == '#' ? 1 : -1;
    ++at;
  }
  // The octave digit must be the last character, which refuses "A44". The length is tested first:
  // for "C#" at is already 2, and note[at] would lie past the end.
  if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') {
    return std::nullopt;
  }
  semitones += (note[at] - '4') * 12;
  return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
}

AssetResult<ClipDesigns> ParseClipDesigns(const nlohmann::json& document, std::string_view file,
                                          const std::vector<std::string>& clipNames) {
  const AssetPlace top = AssetPlace::Document(std::string(file));
  if (auto wrong = CheckFields(document, {"echoes", "clips"}, top)) {
    return *wrong;
  }
  // Echoes are checked whether or not a clip uses them.
  std::map<std::string, SoundEcho, std::less<>> echoes;
  auto echoList = OptionalField(document, "echoes", JsonType::Object, top);
  if (!echoList) {
    return *echoList.error;
  }
  if (*echoList.value) {
    for (const auto& [name, value] : (*echoList.value)->items()) {
      const AssetPlace at = top.Child("echoes").Child(name);
      if (auto wrong = CheckName(name, at)) {
        return *wrong;
      }
      if (auto wrong = CheckFields(value, {"delay", "feedback", "mix"}, at)) {
        return *wrong;
      }
      SoundEcho echo;
      std::optional<AssetError> wrong = ReadNumber(value, "delay", 0.01f, 2.0f, at, echo.delay);
      if (!wrong) {
        wrong = ReadNumber(value, "feedback", 0.0f, 0.9f, at, echo.feedback);
      }
      if (!wrong) {
        wrong = ReadNumber(value, "mix", 0.0f, 1.0f, at, echo.mix);
      }
      if (wrong) {
        return *wrong;
      }
      echoes[name] = echo;
    }
  }
  auto clips = RequireField(document, "clips", JsonType::Object, top);
  if (!clips) {
    return *clips.error;
  }
  ClipDesigns designs;
  for (const auto& [name, value] : (*clips.value)->items()) {
    const AssetPlace at = top.Child("clips").Child(name);
    if (std::find(clipNames.begin(), clipNames.end(), name) == clipNames.end()) {
      return at.Error("must name a clip of clips.json");
    }
    if (auto wrong = CheckFields(value, {"layers", "score", "echo"}, at)) {
      return *wrong;
    }
    ClipDesign design;
    auto layers = OptionalField(value, "layers", JsonType::Array, at);
    auto score = OptionalField(value, "score", JsonType::Object, at);
    auto echo = OptionalField(value, "echo", JsonType::Text, at);
    // The order of this list decides which error is returned when several fields have the wrong
    // type.
    for (const auto* field : {&layers, &score, &echo}) {
      if (!*field) {
        return *field->error;
      }
    }
    // Both sides are equal when both fields are there or both are missing, so exactly one of them
    // gets past this test. The branch below relies on that when it reads the score without testing
    // for it.
    if (!*layers.value == !*score.value) {
      return at.Error("must have either \"layers\" or \"score\"");
    }
    if (*layers.value) {
      const nlohmann::json& list = **layers.value;
      if (list.empty()) {
        return at.Child("layers").Error("must hold at least one layer");
      }
      for (std::size_t i = 0; i < list.size(); ++i) {
        auto layer = ReadLayer(list[i], at.Child("layers").Child(i), kMaxSeconds);
        if (!layer) {
          return *layer.error;
        }
        design.layers.push_back(*layer.value);
      }
    } else {
      auto read = ReadScore(**score.value, at.Child("score"));
      if (!read) {
        return *read.error;
      }
      design.score = *read.value;
    }
    if (*echo.value) {
      const auto echoName = (*echo.value)->get<std::string>();
      auto found = echoes.find(echoName);
      if (found == echoes.end()) {
        return at.Child("echo").Error("\"" + echoName + "\" is not one of \"echoes\"");
      }
      // The echo is copied into the design, so designs sharing an echo do not depend on the local
      // table.
      design.echo = found->second;
    }
    designs[name] = std::move(design);
  }
  return designs;
}

}  // namespace platform
