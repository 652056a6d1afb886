/*
 * Drives the audio system through an engine without playing real sound: tests ask sources to play,
 * advance time with ticks, then read back the list of recorded plays and the live voices.
 * AudioFixture builds an engine on the shipped assets with one plain source, and
 * PlacedAudioFixture adds a listener and enemies placed in the world. Each test gets a new
 * fixture, so indexes into the recorded plays count from that test's own first play. The table and
 * design tests use a bare engine instead and feed it JSON text, checking the exact error message
 * and that a refused text leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

// Points the engine at the real asset folder, so tests on AudioFixture see the shipped clips and
// designs. SNIPER_ASSETS_DIR must be defined as a macro when this is built.
EngineConfig WithAssets() {
  EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  return config;
}

struct AudioFixture : ::testing::Test {
  // Members are initialised in declaration order and each builds on those above it: audio comes
  // from engine, loadError needs audio, and source needs effects. Reordering them would use
  // references before they are bound. The engine is also destroyed last.
  Engine engine{WithAssets()};
  Audio& audio = engine.Get<Audio>();
  // The start-up load the runner does.
  std::optional<AssetError> loadError = audio.Load(engine.GetApplication().assetsPath);
  GameObject& player = engine.CreateGameObject("SoundPlayer");
  // The parent matters twice: the recorded source name is the path "SoundPlayer/Effects", and
  // destroying player is how a later test takes this source away.
  GameObject& effects = engine.CreateGameObject("Effects", &player);
  AudioSource& source = effects.AddComponent<AudioSource>();
  // Exactly one second long, or ten default frames of Run, which is what the frame counts in the
  // timing tests are worked out from.
  const AudioClip& shot = audio.AddClip("test_shot", 1.0f);

  // Advances real time by frames times dt. The time scale is left as the test set it, so Run(5) is
  // half a second of real time even when the game is paused.
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(dt);
    }
  }
};

}  // namespace

TEST_F(AudioFixture, ShippedClipTableLoads) {
  // The message is only evaluated when the assertion fails, which is just when loadError holds a
  // value, so the dereference is valid.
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
  // One tick before playing, so the recorded frame number is 1 and can be told apart from a zero
  // default.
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
  // The one-shot scale multiplies the source volume: 0.5 * 1.6 = 0.8. The scale itself may be
  // above 1.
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
  // Mute was switched off again before this check, so the record keeps the state at the time of
  // the play rather than following the source.
  EXPECT_TRUE(audio.Played()[0].muted);
  EXPECT_EQ(audio.AudibleCount(), 0u);
  // By default WasPlayed counts only audible plays; passing false also counts the muted and
  // zero-volume ones, which are recorded all the same.
  EXPECT_FALSE(audio.WasPlayed("test_shot"));
  EXPECT_TRUE(audio.WasPlayed("test_shot", false));
}

TEST_F(AudioFixture, RefusedPlaysAreNotRecorded) {
  // Three ways to be refused: Play without a clip, a null one-shot, and a source that has a clip
  // but is disabled. None of them leaves a record, unlike a muted play.
  source.Play();  // no clip
  source.PlayOneShot(nullptr);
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
    int framesStillPlaying;  // of 0.1 s
  };
  // A clip lasts its length divided by the size of the pitch, so the sign does not matter: 1 s at
  // pitch -2 lasts 0.5 s, or 5 frames. The check is made one frame before the end (4) and one
  // frame after it (6), which keeps rounding in the summed frame times from deciding the result.
  // The looping case runs 42 frames, four times round the clip.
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
  // Twenty frames are twice the clip's length, so a clip that kept running while paused would be
  // over by now. Instead it resumes at 0.5 s, and the six frames after that take it to 1.1 s, past
  // its end.
  Run(20);
  source.UnPause();
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);
  Run(6);
  EXPECT_FALSE(source.isPlaying());

  source.PlayOneShot(&shot);
  Run(5);
  // The second shot starts 0.5 s into the first. Six frames later the first is at 1.1 s and over
  // while the second is at 0.6 s, so isPlaying must cover any one-shot in progress. Five more
  // frames end the second too.
  source.PlayOneShot(&shot);
  Run(6);
  EXPECT_TRUE(source.isPlaying());  // the second is still going
  Run(5);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
  GameObject& music = engine.CreateGameObject("BackgroundMusic");
  // Deactivated before the source is added, so that clip and loop can be set before anything wakes
  // it. Activating the object is then what starts the music.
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
  // Destroys the parent while its child's shot is still sounding. After this only audio is read,
  // because source belongs to the destroyed object; the play already recorded must survive.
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
  // Where a table is an object, a valid "ok" entry comes first, so the clip count of 0 checked
  // below proves that good entries before the broken one are not kept either.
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
  // The longest allowed length, 3600, is accepted, as are '.', '-' and '_' in a name. A count of
  // exactly 2 also shows that the refused tables left nothing behind.
  EXPECT_FALSE(audio.LoadClipsFromText(R"({"a": 0.5, "b.c-d_e": 3600})", "clips.json").has_value());
  EXPECT_EQ(audio.ClipCount(), 2u);
}

namespace {

// A listener (the main camera) at the origin looking along +z, and enemies placed around it.
struct PlacedAudioFixture : AudioFixture {
  GameObject& eye = engine.CreateGameObject("Main Camera");
  // The camera is added through a lambda so that the object can be tagged as the main camera
  // within the member initialiser. It reads eye through this, so eye must stay declared above it.
  Camera& camera = [this]() -> Camera& {
    eye.SetTag(Camera::kMainCameraTag);
    return eye.AddComponent<Camera>();
  }();

  // Makes a fully placed source. It does not play on waking, so the recorded plays are only those
  // a test asks for and their indexes can be counted on.
  AudioSource& Enemy(const std::string& name, glm::vec3 at) {
    GameObject& object = engine.CreateGameObject(name);
    object.transform.SetPosition(at);
    AudioSource& enemy = object.AddComponent<AudioSource>();
    enemy.playOnAwake = false;
    enemy.spatialBlend = 1.0f;
    return enemy;
  }
  // Returns the newest record by reference. Dropped shots are recorded too, so the last entry is
  // this shot even when it gets no voice. A test that compares several shots copies the results,
  // but a copy does not show a voice being taken away later.
  const AudioPlay& Shoot(AudioSource& enemy) {
    enemy.PlayOneShot(&shot);
    return audio.Played().back();
  }
};

}  // namespace

TEST_F(PlacedAudioFixture, ShotsPanToTheirSideOfTheListener) {
  struct Case {
    glm::vec3 at;
    float yaw;  // degrees the listener has turned
    float pan;
  };
  // Pan is the sideways part of the direction to the sound, whatever the distance: at (10, 0, 10)
  // it is 10 / sqrt(200) = 0.7071. Ahead and behind both give 0, so pan alone does not tell them
  // apart.
  const Case cases[] = {
      {{-20.0f, 0.0f, 0.0f}, 0.0f, -1.0f},   // on the left
      {{20.0f, 0.0f, 0.0f}, 0.0f, 1.0f},     // on the right
      {{0.0f, 0.0f, 30.0f}, 0.0f, 0.0f},     // ahead
      {{0.0f, 0.0f, -30.0f}, 0.0f, 0.0f},    // behind
      {{-20.0f, 0.0f, 0.0f}, 180.0f, 1.0f},  // on the left of the world, the listener turned round
      {{10.0f, 0.0f, 10.0f}, 0.0f, 0.7071f},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    eye.transform.SetEulerAngles({0.0f, c.yaw, 0.0f});
    const AudioPlay& play = Shoot(Enemy("Enemy" + std::to_string(n++), c.at));
    EXPECT_NEAR(play.placement.pan, c.pan, 1e-3f);
    EXPECT_FALSE(play.dropped);
  }
  // An interface sound stays in the middle, at its own volume.
  source.PlayOneShot(&shot, 0.5f);
  EXPECT_EQ(audio.Played().back().placement.pan, 0.0f);
  EXPECT_FLOAT_EQ(audio.Played().back().Heard(), 0.5f);
}

TEST_F(PlacedAudioFixture, AFarShotIsQuieterAndDullerThanANearOne) {
  const AudioPlay near = Shoot(Enemy("Near", {0.0f, 0.0f, 3.0f}));
  const AudioPlay mid = Shoot(Enemy("Mid", {0.0f, 0.0f, 40.0f}));
  const AudioPlay far = Shoot(Enemy("Far", {0.0f, 0.0f, 200.0f}));
  EXPECT_FLOAT_EQ(near.Heard(), 1.0f) << "within the near distance nothing is lost";
  EXPECT_EQ(near.placement.cutoff, AudioPlacement::kOpenCutoff);
  EXPECT_LT(mid.Heard(), near.Heard());
  EXPECT_LT(far.Heard(), mid.Heard());
  EXPECT_GT(far.Heard(), 0.0f);
  EXPECT_LT(mid.placement.cutoff, near.placement.cutoff);
  EXPECT_LT(far.placement.cutoff, mid.placement.cutoff);
  EXPECT_GE(far.placement.cutoff, Audio::kFarCutoff);

  // Half placed is half way between flat and placed.
  AudioSource& half = Enemy("Half", {0.0f, 0.0f, 40.0f});
  half.spatialBlend = 0.5f;
  // A blend of 0.5 averages the flat volume, 1.0, with that of the fully placed shot at the same
  // 40 units. If Mid were heard at 0.2, this one would be heard at 0.6.
  EXPECT_NEAR(Shoot(half).Heard(), (1.0f + mid.Heard()) * 0.5f, 1e-5f);
}

TEST_F(PlacedAudioFixture, TheVoiceCapDropsTheQuietest) {
  std::vector<AudioSource*> enemies;
  // Fills every voice without a tick in between, so no clip ends meanwhile. Shot i is Played()[i],
  // which lets index 4 stand for the quietest below; this needs kMaxVoices to be at least 5.
  for (std::size_t i = 0; i < Audio::kMaxVoices; ++i) {
    // The fifth is the farthest, so the quietest.
    const float distance = i == 4 ? 300.0f : 10.0f + static_cast<float>(i);
    enemies.push_back(&Enemy("Enemy" + std::to_string(i), {0.0f, 0.0f, distance}));
    Shoot(*enemies.back());
  }
  EXPECT_EQ(audio.Voices().size(), Audio::kMaxVoices);
  EXPECT_EQ(audio.AudibleCount(), Audio::kMaxVoices);

  // A louder shot takes the quietest's voice.
  const std::uint64_t quietest = audio.Played()[4].voice;
  EXPECT_FALSE(Shoot(Enemy("Close", {0.0f, 0.0f, 2.0f})).dropped);
  EXPECT_TRUE(audio.Played()[4].dropped);
  EXPECT_FALSE(audio.IsVoiceLive(quietest));
  EXPECT_EQ(audio.Voices().size(), Audio::kMaxVoices);
  // Still at the cap although one more play is recorded, because the shot that lost its voice no
  // longer counts as audible.
  EXPECT_EQ(audio.AudibleCount(), Audio::kMaxVoices);

  // A shot quieter than every voice is dropped itself.
  EXPECT_TRUE(Shoot(Enemy("Distant", {0.0f, 0.0f, 900.0f})).dropped);
  EXPECT_FALSE(audio.Played().back().Audible());

  // Voices free up as their clips end.
  Run(11);
  EXPECT_TRUE(audio.Voices().empty());
  EXPECT_FALSE(Shoot(Enemy("Later", {0.0f, 0.0f, 900.0f})).dropped);
}

TEST_F(PlacedAudioFixture, SlowedTimeLowersThePitchButNotTheMusic) {
  AudioSource& enemy = Enemy("Enemy", {0.0f, 0.0f, 10.0f});
  enemy.pitch = 0.9f;
  AudioSource& music = engine.CreateGameObject("Music").AddComponent<AudioSource>();
  music.playOnAwake = false;
  music.loop = true;
  music.clip = &shot;
  struct Case {
    float timeScale;
    float pitch;  // the factor on the source's pitch
    float musicShare;
  };
  // The pitch factor follows the time scale down to a floor of kSlowestPitch, but a scale of 0
  // leaves pitch alone. With the enemy's own 0.9, half speed records 0.45. The music keeps its
  // pitch in each case and is turned down by kMusicDuck once time is not at full speed.
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f},
      {0.5f, 0.5f, Audio::kMusicDuck},
      {0.001f, Audio::kSlowestPitch, Audio::kMusicDuck},  // the kill camera
      {0.0f, 1.0f, Audio::kMusicDuck},                    // paused or the result panel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    engine.SetTimeScale(c.timeScale);
    EXPECT_NEAR(Shoot(enemy).pitch, 0.9f * c.pitch, 1e-6f);
    music.Play();
    EXPECT_FLOAT_EQ(audio.Played().back().pitch, 1.0f);
    EXPECT_FLOAT_EQ(audio.Played().back().placement.attenuation, c.musicShare);
  }
  // A slowed clip lasts longer in real time.
  engine.SetTimeScale(0.5f);
  // No tick has run since the loop, so its shots are still in progress. They have to be stopped,
  // or they could keep isPlaying true and hide when the new one ends.
  enemy.Stop();
  enemy.pitch = 1.0f;
  enemy.PlayOneShot(&shot);
  // At half speed the clip takes 1 / 0.5 = 2 s, or 20 frames: still playing after 15, over after
  // 21.
  Run(15);
  EXPECT_TRUE(enemy.isPlaying()) << "a 1 s clip at half pitch lasts 2 s";
  Run(6);
  EXPECT_FALSE(enemy.isPlaying());
}

TEST_F(AudioFixture, ShippedClipsAreAllDesigned) {
  ASSERT_FALSE(loadError.has_value()) << loadError->Message();
  for (const std::string& name : audio.ClipNames()) {
    // The fixture adds this clip itself, so the shipped designs do not cover it.
    if (name == "test_shot") {
      continue;
    }
    SCOPED_TRACE(name);
    const AudioClip* clip = audio.Clip(name);
    ASSERT_NE(clip->design, nullptr);
    // Checked both ways: a clip named "_music" must have a score, and any other clip must not have
    // one.
    EXPECT_EQ(clip->design->score.has_value(), name.ends_with("_music"));
  }
  const MusicScore& menu = *audio.Clip("menu_music")->design->score;
  EXPECT_GE(menu.tracks.size(), 3u) << "melody, bass and drums";
}

TEST(AudioDesignTest, NotesAreNamedByLetterAccidentalAndOctave) {
  // Equal temperament around A4 = 440 Hz, with a factor of 2^(1/12) per semitone. C#5 is four
  // semitones up: 440 * 2^(4/12) = 554.37.
  EXPECT_FLOAT_EQ(*NoteFrequency("A4"), 440.0f);
  EXPECT_NEAR(*NoteFrequency("C4"), 261.63f, 0.01f);
  EXPECT_NEAR(*NoteFrequency("C#5"), 554.37f, 0.01f);
  EXPECT_NEAR(*NoteFrequency("Bb2"), 116.54f, 0.01f);
  // In turn: an unknown letter, no octave, an octave out of range, an accidental without an
  // octave, a lower-case letter and a double accidental.
  for (const char* wrong : {"H4", "A", "A9", "A#", "a4", "C##4"}) {
    EXPECT_FALSE(NoteFrequency(wrong).has_value()) << wrong;
  }
}

TEST(AudioDesignTest, BrokenDesignsAreRejectedWhole) {
  Engine engine;
  Audio& audio = engine.Get<Audio>();
  // The clips must be loaded first, since a design may only name a clip that already exists.
  ASSERT_FALSE(audio.LoadClipsFromText(R"({"shot": 1.0, "theme": 10})", "clips.json"));
  // Puts extra fields into a single noise layer of "shot". The fields are appended straight after
  // the wave, so they must begin with a comma.
  const auto layer = [](const std::string& fields) {
    return R"({"clips": {"shot": {"layers": [{"wave": "noise")" + fields + "}]}}}";
  };
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"clips": {"boom": {"layers": [{"wave": "noise"}]}}})",
       "sounds.json: /clips/boom: must name a clip of clips.json"},
      {R"({"clips": {"shot": {}}})",
       "sounds.json: /clips/shot: must have either \"layers\" or \"score\""},
      {R"({"clips": {"shot": {"layers": []}}})",
       "sounds.json: /clips/shot/layers: must hold at least one layer"},
      {R"({"clips": {"shot": {"layers": [{"wave": "pink"}]}}})",
       "sounds.json: /clips/shot/layers/0/wave: must be one of noise, sine, triangle, square, saw"},
      {layer(R"(, "decay": 0)"),
       "sounds.json: /clips/shot/layers/0/decay: must be a number from 0.001 to 60"},
      {layer(R"(, "gain": "loud")"),
       "sounds.json: /clips/shot/layers/0: field \"gain\" must be a number"},
      {layer(R"(, "at": [0.5, 90])"),
       "sounds.json: /clips/shot/layers/0/at/1: must be a number of seconds from 0 to below the "
       "clip's length (60)"},
      {R"({"clips": {"shot": {"layers": [{"wave": "sine"}], "echo": "cave"}}})",
       "sounds.json: /clips/shot/echo: \"cave\" is not one of \"echoes\""},
      {R"({"echoes": {"cave": {"delay": 5}}, "clips": {}})",
       "sounds.json: /echoes/cave/delay: must be a number from 0.01 to 2"},
      {R"({"clips": {"theme": {"score": {"tracks": [{"sound": {"wave": "sine"}, "notes": "A4 H4"}]}}}})",
       "sounds.json: /clips/theme/score/tracks/0/notes: \"H4\" is not a note (A4, C#5, Bb2), "
       "\"x\", "
       "\"-\" or \".\""},
      {R"({"clips": {"theme": {"score": {"tracks": [{"sound": {"wave": "sine"}, "notes": "- A4"}]}}}})",
       "sounds.json: /clips/theme/score/tracks/0/notes: \"-\" must follow a note or another \"-\""},
      {R"({"clips": {"theme": {"score": {"tracks": []}}}})",
       "sounds.json: /clips/theme/score/tracks: must hold at least one track"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<AssetError> error = audio.LoadDesignsFromText(c.text, "sounds.json");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Message(), c.message);
    EXPECT_EQ(audio.Clip("shot")->design, nullptr) << "nothing is taken from a broken file";
  }
  ASSERT_FALSE(audio.LoadDesignsFromText(
      R"({"echoes": {"cave": {"delay": 0.2}}, "clips": {"shot": {"layers": [{"wave": "sine",
         "at": [0, 0.5], "sweepTo": 80}], "echo": "cave"}, "theme": {"score": {"tempo": 120,
         "tracks": [{"sound": {"wave": "saw"}, "notes": "A2 - . C3"}]}}}})",
      "sounds.json"));
  const ClipDesign& shot = *audio.Clip("shot")->design;
  EXPECT_EQ(shot.layers[0].at, (std::vector<float>{0.0f, 0.5f}));
  EXPECT_FLOAT_EQ(shot.echo->delay, 0.2f);
  const MusicScore& theme = *audio.Clip("theme")->design->score;
  EXPECT_EQ(theme.StepCount(), 4u);
  // 60 / 120 is 0.5 s a beat, and 0.25 s a step means two steps to the beat when the score does
  // not say otherwise.
  EXPECT_FLOAT_EQ(theme.StepSeconds(), 0.25f);
  // A step holds either a frequency or a marker: -1 for "-", which carries the note before it on,
  // and 0 for ".", a rest.
  EXPECT_EQ(theme.tracks[0].steps[1], -1.0f);
  EXPECT_EQ(theme.tracks[0].steps[2], 0.0f);
}
