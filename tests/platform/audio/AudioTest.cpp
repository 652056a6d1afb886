/*
 * Checks which plays get recorded and how long a source counts as playing, reading the results
 * from Audio rather than listening to sound. In the fixture tests an AudioSource on a child object
 * starts or refuses a play, Audio keeps the record with the volume worked out, and Tick moves
 * playback on by real time. The last test uses a bare engine and feeds clip tables to Audio as
 * text. Frames are 0.1 s and the test clip lasts 1 s, so one frame is a tenth of the clip.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

using namespace platform;

namespace {

EngineConfig WithAssets() {
  EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  return config;
}

// Members are initialised in the order they are declared, so this order is the set-up order: the
// engine before the references taken from it, and the player before the child hung under it.
// Moving a line up could use a reference before it is bound.
struct AudioFixture : ::testing::Test {
  Engine engine{WithAssets()};
  Audio& audio = engine.Get<Audio>();
  // The start-up load the runner does.
  std::optional<AssetError> loadError = audio.Load(engine.GetApplication().assetsPath);
  GameObject& player = engine.CreateGameObject("SoundPlayer");
  GameObject& effects = engine.CreateGameObject("Effects", &player);
  AudioSource& source = effects.AddComponent<AudioSource>();
  const AudioClip& shot = audio.AddClip("test_shot", 1.0f);

  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(dt);
    }
  }
};

}  // namespace

TEST_F(AudioFixture, ShippedClipTableLoads) {
  // The message is built just when the assertion fails, so an empty loadError is not dereferenced
  // on success.
  ASSERT_FALSE(loadError.has_value()) << loadError->Message();
  for (const char* name : {"button_click", "bonus", "head_shot", "reload", "wheel_tick",
                           "wheel_prize", "menu_music", "mission_music", "grenade_explosion"}) {
    SCOPED_TRACE(name);
    const AudioClip* clip = audio.Clip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length, 0.0f);
  }
}

TEST_F(AudioFixture, PlaysAreRecordedWithSourceVolumeAndPitch) {
  // One tick before playing makes the recorded frame 1, which a field left at zero could not
  // match.
  engine.Tick(0.1f);
  source.clip = &shot;
  source.volume = 0.5f;
  source.pitch = 0.9f;
  source.Play();
  source.PlayOneShot(audio.Clip("button_click"), 1.6f);  // 0.8 whatever the source volume
  ASSERT_EQ(audio.Played().size(), 2u);
  const AudioPlay& play = audio.Played()[0];
  EXPECT_EQ(play.frame, 1);
  EXPECT_EQ(play.source, "SoundPlayer/Effects");
  EXPECT_EQ(play.clip, "test_shot");
  EXPECT_FLOAT_EQ(play.volume, 0.5f);
  EXPECT_FLOAT_EQ(play.pitch, 0.9f);
  EXPECT_FALSE(play.oneShot);
  const AudioPlay& click = audio.Played()[1];
  EXPECT_TRUE(click.oneShot);
  // The one-shot's scale multiplies the source volume, 0.5 * 1.6 = 0.8. A scale cut to 1
  // beforehand would give 0.5.
  EXPECT_FLOAT_EQ(click.volume, 0.8f);
  EXPECT_TRUE(audio.WasPlayed("button_click"));
}

TEST_F(AudioFixture, MutedAndSilentPlaysAreRecordedButNotAudible) {
  source.mute = true;
  source.PlayOneShot(&shot);
  EXPECT_TRUE(source.isPlaying());  // muting silences, it does not stop
  source.mute = false;
  source.volume = 0.0f;
  source.PlayOneShot(&shot);
  EXPECT_EQ(audio.Played().size(), 2u);
  EXPECT_TRUE(audio.Played()[0].muted);
  EXPECT_EQ(audio.AudibleCount(), 0u);
  EXPECT_FALSE(audio.WasPlayed("test_shot"));
  // Passing false drops the audibility condition that WasPlayed applies by default, so the muted
  // and zero-volume plays count here.
  EXPECT_TRUE(audio.WasPlayed("test_shot", false));
}

TEST_F(AudioFixture, RefusedPlaysAreNotRecorded) {
  source.Play();  // no clip
  source.PlayOneShot(nullptr);
  // The clip is set before the component is disabled, so the third refusal can come just from the
  // disabled state and not from a missing clip.
  source.clip = &shot;
  source.SetEnabled(false);
  source.Play();
  EXPECT_TRUE(audio.Played().empty());
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(engine.GetLog().Contains("no clip"));
}

TEST_F(AudioFixture, ClipEndsAfterLengthOverPitchInRealTime) {
  struct Case {
    float pitch;
    bool loop;
    // The count stops one frame short of the end, and the two frames run afterwards pass it, so
    // rounding on the exact end frame does not matter. At pitch 2 the clip lasts 1 / 2 = 0.5 s:
    // playing after 4 frames, over after 6. A negative pitch counts by its size, and the looping
    // case runs through four whole lengths.
    int framesStillPlaying;  // of 0.1 s
  };
  const Case cases[] = {
      {1.0f, false, 9}, {2.0f, false, 4}, {-2.0f, false, 4}, {0.5f, false, 19}, {1.0f, true, 40}};
  engine.SetTimeScale(0.0f);  // a paused game still hears its sounds out
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " looping" : ""));
    source.clip = &shot;
    source.pitch = c.pitch;
    source.loop = c.loop;
    source.Play();
    Run(c.framesStillPlaying);
    EXPECT_TRUE(source.isPlaying());
    Run(2);
    EXPECT_EQ(source.isPlaying(), c.loop);
    source.Stop();
  }
}

TEST_F(AudioFixture, PauseHoldsTheClipAndOneShotsOverlap) {
  source.clip = &shot;
  source.Play();
  Run(5);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  // Two seconds is twice the clip's length, so a pause that let time run on would have ended it.
  // Playback resumes at 0.5 s, and six more frames bring it to 1.1 s, past the end.
  Run(20);
  source.UnPause();
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);
  Run(6);
  EXPECT_FALSE(source.isPlaying());

  source.PlayOneShot(&shot);
  Run(5);
  source.PlayOneShot(&shot);
  // The first one-shot is now 1.1 s old and finished, the second 0.6 s old. Five more frames end
  // the second too.
  Run(6);
  EXPECT_TRUE(source.isPlaying());  // the second is still going
  Run(5);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
  GameObject& music = engine.CreateGameObject("BackgroundMusic");
  // The object is inactive before the source is added, so the clip and loop flag are in place when
  // the source is first enabled. On an active object it would be enabled with no clip to play.
  music.SetActive(false);
  AudioSource& background = music.AddComponent<AudioSource>();
  background.clip = audio.Clip("menu_music");
  background.loop = true;
  EXPECT_TRUE(audio.Played().empty());
  music.SetActive(true);
  EXPECT_TRUE(background.isPlaying());
  EXPECT_TRUE(audio.WasPlayed("menu_music"));
  music.SetActive(false);
  EXPECT_FALSE(background.isPlaying());
}

TEST_F(AudioFixture, DestroyedSourceLeavesQuietly) {
  source.PlayOneShot(&shot);
  // Destroying the player takes its child and the source along, so the fixture's references to
  // them must not be used after this. The record in Audio outlives the source.
  engine.Destroy(player);
  Run(3);
  EXPECT_EQ(audio.Played().size(), 1u);
}

TEST(AudioClipTableTest, BrokenTablesAreRejectedWhole) {
  Engine engine;
  Audio& audio = engine.Get<Audio>();
  const std::string length = "length must be a number of seconds above 0 and at most 3600";
  const std::string name = "a name is 1 to 64 letters, digits, '_', '-' or '.'";
  struct Case {
    const char* text;
    std::string message;
  };
  // Each broken table also has a valid part or is broken as a whole, so a clip count of zero shows
  // that nothing is kept from a table with one bad entry.
  const Case cases[] = {
      {R"({"ok": 1.0, "click": 0})", "clips.json: /click: " + length},
      {R"({"ok": 1.0, "click": -2})", "clips.json: /click: " + length},
      {R"({"ok": 1.0, "click": "short"})", "clips.json: /click: " + length},
      {R"({"ok": 1.0, "click": 7200})", "clips.json: /click: " + length},
      {R"({"ok": 1.0, "": 1.0})", "clips.json: /: " + name},
      {R"({"ok": 1.0, "bad name": 1.0})", "clips.json: /bad name: " + name},
      {R"({"ok": 1.0, "click": 0.1, "click": 0.2})",
       "clips.json: key \"click\" appears twice in one object"},
      {R"(["click", 0.1])", "clips.json: must be an object of clip name to length in seconds"},
      {R"({"ok": 1.0,)",
       "clips.json: not valid JSON: line 1, column 12: syntax error while parsing object key - "
       "unexpected end of input; expected string literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<AssetError> error = audio.LoadClipsFromText(c.text, "clips.json");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), c.message);
    EXPECT_EQ(audio.ClipCount(), 0u);
  }
  const std::optional<AssetError> missing = audio.Load("/nonexistent");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->Message(), "/nonexistent/audio/clips.json: cannot be read");
  // The upper limit is inclusive: 3600 is accepted, while 7200 was refused above.
  EXPECT_FALSE(audio.LoadClipsFromText(R"({"a": 0.5, "b.c-d_e": 3600})", "clips.json").has_value());
  EXPECT_EQ(audio.ClipCount(), 2u);
}
