// Writes every clip of assets/audio/clips.json, made as the game makes it, to
// <folder>/<name>.wav (16-bit mono at the game's sample rate), so the sounds can be heard and
// looked at without running the game. `make sounds` runs it into docs/sounds/ and draws a
// spectrogram beside each with sox:
//
//   build/release/tools/sniper_soundgen assets docs/sounds
//
// Music is written as its loop, once round.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/desktop/SoundSynth.h"
#include "platform/engine/Engine.h"

namespace {

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.put(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  const auto rate = static_cast<std::uint32_t>(platform::desktop::kSampleRate);
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  Put(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, rate, 4);
  Put(out, rate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, data, 4);
  for (float s : samples) {
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put(out, static_cast<std::uint16_t>(v), 2);
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: sniper_soundgen ASSETS_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  platform::Engine engine;
  platform::Audio& audio = engine.Get<platform::Audio>();
  if (auto error = audio.Load(argv[1])) {
    std::cerr << "sniper_soundgen: " << error->Message() << "\n";
    return 1;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (const std::string& name : audio.ClipNames()) {
    const platform::AudioClip* clip = audio.Clip(name);
    const std::vector<float> samples = platform::desktop::SynthesizeClip(*clip);
    if (!WriteWav(folder / (name + ".wav"), samples)) {
      std::cerr << "sniper_soundgen: cannot write " << (folder / (name + ".wav")) << "\n";
      return 1;
    }
    std::cout << name << " " << static_cast<double>(samples.size()) / platform::desktop::kSampleRate
              << " s\n";
  }
  return 0;
}
