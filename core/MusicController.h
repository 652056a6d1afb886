#pragma once

#include <string_view>

#include "platform/audio/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// The sound-effects player: one live instance for the whole run. The first one awake becomes
// Instance and keeps its object across scenes; any later one (a scene bringing its own)
// destroys its object at once. One-shots play on the effects source, which is muted while the
// sound setting is off.
class MusicController : public platform::Component {
 public:
  // The live sound-effects player, or empty.
  static inline platform::Ref<MusicController> Instance;

  // Clip names looked up in the audio system when a clip field is left empty.
  static constexpr std::string_view kButtonClipName = "button_click";
  static constexpr std::string_view kBonusClipName = "bonus";
  static constexpr std::string_view kHeadShotClipName = "head_shot";

  // The effects source; one is added to this object when left empty.
  platform::Ref<platform::AudioSource> effectsSource;
  const platform::AudioClip* buttonClip = nullptr;
  const platform::AudioClip* bonusClip = nullptr;
  const platform::AudioClip* headShotClip = nullptr;

  // Each plays its one-shot on the live instance; nothing when there is none.
  static void PlayButtonSound();
  static void PlayBonusSound();
  static void PlayHeadShotSound();

  void Awake() override;
  void Update() override;

  // Plays clip once on the effects source, muted while the sound setting is off.
  void PlayEffect(const platform::AudioClip* clip);

 private:
  // Mutes the effects source exactly while the sound setting is off.
  void RefreshMute();
};
