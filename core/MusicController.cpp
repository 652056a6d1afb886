/*
 * Plays the short button, bonus and head-shot sounds through one controller that outlives scene
 * changes. The first one to wake takes Instance, and the static Play methods do nothing while it
 * is empty. The sound setting is read afresh on waking, each frame and before each effect.
 */
#include "core/MusicController.h"

#include "core/ArchiveData.h"
#include "core/LogDropped.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiInput.h"

void MusicController::PlayButtonSound() {
  if (Instance) {
    Instance->PlayEffect(Instance->buttonClip);
  }
}

void MusicController::PlayBonusSound() {
  if (Instance) {
    Instance->PlayEffect(Instance->bonusClip);
  }
}

void MusicController::PlayHeadShotSound() {
  if (Instance) {
    Instance->PlayEffect(Instance->headShotClip);
  }
}

void MusicController::Awake() {
  // A second controller destroys its whole object and returns before it registers or creates
  // anything, so the first keeps its place.
  if (Instance && Instance.Get() != this) {
    GetEngine().Destroy(gameObject());
    return;
  }
  Instance = this;
  GetEngine().DontDestroyOnLoad(gameObject());
  GetEngine().Get<platform::UiInput>().SetClickSound(&MusicController::PlayButtonSound);
  if (!effectsSource) {
    platform::AudioSource& source = gameObject().AddComponent<platform::AudioSource>();
    source.playOnAwake = false;
    effectsSource = &source;
  }
  platform::Audio& audio = GetEngine().Get<platform::Audio>();
  if (!buttonClip) {
    buttonClip = audio.Clip(kButtonClipName);
  }
  if (!bonusClip) {
    bonusClip = audio.Clip(kBonusClipName);
  }
  if (!headShotClip) {
    headShotClip = audio.Clip(kHeadShotClipName);
  }
  RefreshMute();
}

// Also each frame, so a sound still playing falls silent as soon as the setting goes off.
void MusicController::Update() { RefreshMute(); }

void MusicController::PlayEffect(const platform::AudioClip* clip) {
  if (!effectsSource) {
    LogDropped(*this, "PlayEffect", "no effectsSource");
    return;
  }
  if (!clip) {
    return;
  }
  // The setting may have changed since the last Update, and the effect about to start must already
  // follow it.
  RefreshMute();
  effectsSource->PlayOneShot(clip);
}

void MusicController::RefreshMute() {
  if (effectsSource) {
    effectsSource->mute = !ArchiveData::GetInstance().GetSoundIsOn();
  }
}
