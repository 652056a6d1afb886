/*
 * Checks sound from synthesis to the mixed output: clips are made from a name or a design, played
 * through sources, and kept in a folder between cache objects. The synthesis and cache tests
 * compare sample vectors directly. The player tests share a fixture that creates one source, and
 * judge what is heard by mixing frames into a buffer and taking the largest magnitude. Several
 * expectations rest on exact equality, so making the same clip twice has to give identical
 * samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/SoundCache.h"
#include "platform/desktop/SoundPlayer.h"
#include "platform/desktop/SoundSynth.h"
#include "platform/engine/Engine.h"

namespace {

using desktoptest::DesktopTest;
using platform::desktop::SynthesizeClip;

// Largest magnitude of either sign, so a wave that only swings negative still counts; an empty
// vector gives 0, which reads as silence.
float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) {
    peak = std::max(peak, std::abs(s));
  }
  return peak;
}

TEST(SoundSynthTest, EveryShippedClipIsMadeToItsLength) {
  const std::pair<const char*, float> clips[] = {
      {"button_click", 0.12f},     {"gunshot_sniper", 1.1f}, {"reload", 1.8f},
      {"grenade_explosion", 2.3f}, {"wheel_prize", 1.9f},    {"mystery", 0.5f}};
  for (auto [name, length] : clips) {
    const std::vector<float> samples = SynthesizeClip(name, length);
    // The product is taken in float and cut to a whole number, not rounded, so the expectation
    // repeats the same arithmetic to land on the same count.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(length * platform::desktop::kSampleRate))
        << name;
    EXPECT_GT(Peak(samples), 0.1f) << name << " is silent";
    EXPECT_LE(Peak(samples), platform::desktop::kSynthPeak + 1e-6f) << name;
    EXPECT_EQ(samples, SynthesizeClip(name, length)) << name << " differs between runs";
  }
  // Music is a phrase to repeat, not a whole track.
  EXPECT_EQ(SynthesizeClip("menu_music", 96.0f).size(),
            static_cast<std::size_t>(platform::desktop::kMusicPhraseSeconds *
                                     platform::desktop::kSampleRate));
  // Both are asked for at 0.5 seconds, so a difference has to come from the samples and not from
  // the length.
  EXPECT_NE(SynthesizeClip("gunshot_rifle", 0.5f), SynthesizeClip("gunshot_pistol", 0.5f));
}

// What a source plays is heard; muted or stopped, it is not.
class SoundPlayerTest : public DesktopTest {
 protected:
  // Runs before a test calls Open, so the clips and the source exist before the player is used. A
  // load that succeeds gives a false result.
  SoundPlayerTest() {
    auto& audio = engine().Get<platform::Audio>();
    EXPECT_FALSE(
        audio.LoadClipsFromText(R"({"gunshot_rifle": 0.65, "mission_music": 142})", "test"));
    source = &engine().CreateGameObject("Speaker").AddComponent<platform::AudioSource>();
  }

  // Two floats per frame, left then right, so 2048 frames need 4096 floats. The buffer starts at
  // zero, so an earlier mix cannot leak into this peak.
  float Loudness() {
    constexpr std::size_t kFrames = 2048;
    std::vector<float> buffer(2 * kFrames);
    desktop().GetSound()->Mix(buffer.data(), kFrames);
    return Peak(buffer);
  }

  platform::AudioSource* source = nullptr;
};

TEST_F(SoundPlayerTest, SourcesAreHeardUnlessMutedOrStopped) {
  ASSERT_TRUE(Open({160, 90}, true));
  // An assertion that ends the test, because the pointer is dereferenced from here on.
  ASSERT_NE(desktop().GetSound(), nullptr) << "the dummy audio driver opens";
  auto& audio = engine().Get<platform::Audio>();
  EXPECT_EQ(desktop().GetSound()->SynthesizedClipCount(), 0u) << "nothing is made before a play";

  source->PlayOneShot(audio.Clip("gunshot_rifle"), 0.5f);
  EXPECT_EQ(desktop().GetSound()->SynthesizedClipCount(), 1u);
  EXPECT_EQ(desktop().GetSound()->VoiceCount(), 1u);
  EXPECT_GT(Loudness(), 0.01f);

  source->mute = true;
  // Exactly zero, not merely quiet: a muted voice may add nothing to the mix.
  EXPECT_EQ(Loudness(), 0.0f) << "muting silences a playing sound at once";
  source->mute = false;

  source->clip = audio.Clip("mission_music");
  source->loop = true;
  // At volume 0 the music still has to take a voice, so the count below is two: the earlier
  // one-shot and this loop.
  source->volume = 0.0f;
  source->Play();
  EXPECT_EQ(desktop().GetSound()->VoiceCount(), 2u);
  // Stop has to end the one-shot as well as the looping clip, taking the count from two to none.
  source->Stop();
  EXPECT_EQ(Loudness(), 0.0f);
  EXPECT_EQ(desktop().GetSound()->VoiceCount(), 0u) << "stopping a source ends its sounds";

  source->volume = 1.0f;
  source->Play();
  // Two clips after three plays: the rifle once and the music twice.
  EXPECT_EQ(desktop().GetSound()->SynthesizedClipCount(), 2u) << "a clip played again is kept";
  const float full = Loudness();
  source->volume = 0.25f;
  const float quarter = Loudness();
  EXPECT_GT(full, 0.01f);
  // Volume falls to a quarter but the bound is a half, which leaves room for two mixes whose peaks
  // differ.
  EXPECT_LT(quarter, full * 0.5f) << "volume scales a playing clip";
}

TEST_F(SoundPlayerTest, APlacedSoundIsMixedToItsSide) {
  ASSERT_TRUE(Open({160, 90}, true));
  ASSERT_NE(desktop().GetSound(), nullptr);
  auto& audio = engine().Get<platform::Audio>();
  source->spatialBlend = 1.0f;
  // Thirty units left and five ahead is about 80 degrees off the facing direction, so nearly all
  // of the sound belongs on one side.
  source->gameObject().transform.SetPosition({-30.0f, 0.0f, 5.0f});  // no camera: origin, +z
  source->PlayOneShot(audio.Clip("gunshot_rifle"));
  constexpr std::size_t kFrames = 4096;
  std::vector<float> buffer(2 * kFrames);
  desktop().GetSound()->Mix(buffer.data(), kFrames);
  float left = 0.0f;
  float right = 0.0f;
  for (std::size_t f = 0; f < kFrames; ++f) {
    left = std::max(left, std::abs(buffer[2 * f]));
    right = std::max(right, std::abs(buffer[2 * f + 1]));
  }
  EXPECT_GT(left, 0.01f);
  EXPECT_LT(right, left * 0.2f) << "a shot from the left is heard on the left";
}

TEST(SoundDesignTest, DesignedClipsAreMadeToTheirLengthAndMusicLoopsWithoutASeam) {
  platform::Engine engine;
  auto& audio = engine.Get<platform::Audio>();
  ASSERT_FALSE(audio.Load(SNIPER_ASSETS_DIR));
  for (const char* name : {"gunshot_sniper", "impact_metal", "reload_sniper", "heartbeat"}) {
    const platform::AudioClip& clip = *audio.Clip(name);
    ASSERT_NE(clip.design, nullptr) << name;
    const std::vector<float> samples = SynthesizeClip(clip);
    EXPECT_EQ(samples.size(),
              static_cast<std::size_t>(clip.length * platform::desktop::kSampleRate))
        << name;
    EXPECT_NEAR(Peak(samples), platform::desktop::kSynthPeak, 1e-5f) << name;
    EXPECT_EQ(samples, SynthesizeClip(clip)) << name << " differs between runs";
    // Only a clip whose first layer begins at time 0 with an attack under 2 ms has to be loud
    // within its first 40 samples; others may fade in.
    if (clip.design->layers[0].at[0] == 0.0f && clip.design->layers[0].attack < 0.002f) {
      EXPECT_GT(Peak({samples.begin(), samples.begin() + 40}), 0.05f)
          << name << " starts with its transient, not a fade";
    }
  }
  EXPECT_NE(SynthesizeClip(*audio.Clip("gunshot_sniper")),
            SynthesizeClip(*audio.Clip("gunshot_enemy")));
  for (const char* name : {"menu_music", "mission_music"}) {
    const platform::AudioClip& clip = *audio.Clip(name);
    const std::vector<float> s = SynthesizeClip(clip);
    const platform::MusicScore& score = *clip.design->score;
    // A designed track's length comes from its score, steps times seconds per step, and not from
    // the clip's own length.
    EXPECT_EQ(s.size(),
              static_cast<std::size_t>(static_cast<float>(score.StepCount()) * score.StepSeconds() *
                                       platform::desktop::kSampleRate))
        << name;
    // Going round, the last sample leads into the first no more sharply than any two
    // neighbours inside the loop do.
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) {
      largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    }
    // The jump from the last sample to the first may be at most half the largest step found inside
    // the loop.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 0.5f) << name;
    EXPECT_GT(Peak({s.begin(), s.begin() + 2000}), 0.01f) << name << " is heard from its start";
  }
}

TEST(SoundCacheTest, AClipIsMadeOnceAndReadAfterwardsUntilItsDesignChanges) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() /
      ("sniper-sound-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Files left by an earlier run would be read instead of made, and the count of makes below would
  // be wrong.
  fs::remove_all(folder);
  platform::Engine engine;
  auto& audio = engine.Get<platform::Audio>();
  ASSERT_FALSE(audio.Load(SNIPER_ASSETS_DIR));
  const platform::AudioClip& shot = *audio.Clip("gunshot_rifle");
  const std::vector<float> made = SynthesizeClip(shot);

  platform::desktop::SoundCache first(folder);
  EXPECT_EQ(first.Samples(shot), made);
  EXPECT_EQ(first.Makes(), 1);

  // A new object on the same folder has served nothing yet, so its samples have to come from what
  // the first one stored.
  platform::desktop::SoundCache second(folder);
  const std::vector<float> read = second.Samples(shot);
  EXPECT_EQ(second.Reads(), 1);
  EXPECT_EQ(second.Makes(), 0);
  ASSERT_EQ(read.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    // Samples read back may be off by up to 1/32000, about 0.00003, whereas freshly made ones are
    // compared exactly.
    ASSERT_NEAR(read[i], made[i], 1.0f / 32000.0f) << i;
  }

  // Another design of the same clip is made again, and so is a damaged file.
  platform::AudioClip changed = shot;
  // Copying the clip shares its design pointer, so the design itself is copied before the gain is
  // halved; otherwise the original clip's key would change too.
  auto design = std::make_shared<platform::ClipDesign>(*shot.design);
  design->layers[0].gain *= 0.5f;
  changed.design = design;
  EXPECT_NE(platform::desktop::SoundKey(changed), platform::desktop::SoundKey(shot));
  EXPECT_EQ(second.Samples(changed), SynthesizeClip(changed));
  EXPECT_EQ(second.Makes(), 1);
  // Cutting the file to 100 bytes leaves too little for the clip. This cache has already served
  // the same clip, so the second make shows that it goes back to the file.
  fs::resize_file(folder / "gunshot_rifle.pcm", 100);
  EXPECT_EQ(second.Samples(shot), made);
  EXPECT_EQ(second.Makes(), 2);

  // With an empty path there is no folder to keep clips in, yet the samples are still made and
  // returned.
  platform::desktop::SoundCache none{fs::path()};
  EXPECT_EQ(none.Samples(shot), made);
  EXPECT_EQ(none.Makes(), 1);
  fs::remove_all(folder);
}

}  // namespace
