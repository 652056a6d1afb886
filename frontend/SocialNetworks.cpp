/*
 * Shares the store page link. Start prepares the name and link that sharing and copying use, so it
 * must run before either. ShareURL checks the network and starts a routine, which sends the intent
 * and then opens the panel.
 */
#include "frontend/SocialNetworks.h"

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "platform/ui/Text.h"

void SocialNetworks::Start() {
  platform::Engine& engine = GetEngine();
  gameName = engine.GetApplication().productName;
  // The bridge refuses (and logs) a bad identifier or address; the link then stays empty.
  gameURL = engine.Get<platform::AndroidBridge>()
                .StorePageLink(storeDetailsAddress, engine.GetApplication().identifier)
                .value_or(std::string());
}

void SocialNetworks::ShareURL() {
  // Checked at each press, so a share works once the network returns.
  if (GetEngine().Get<platform::AndroidBridge>().InternetReachability() ==
      platform::NetworkReachability::NotReachable) {
    return;
  }
  StartRoutine(ShareAndroidText());
}

platform::Routine SocialNetworks::ShareAndroidText() {
  co_await platform::EndOfFrame{};
  using Intent = platform::AndroidBridge::Intent;
  Intent intent;
  intent.SetAction(Intent::ACTION_SEND);
  intent.SetType(kTextType);
  intent.PutExtra(Intent::EXTRA_SUBJECT, gameName);
  intent.PutExtra(Intent::EXTRA_TEXT, gameURL);
  GetEngine().Get<platform::AndroidBridge>().StartActivity(
      Intent::CreateChooser(intent, kChooserTitle));
  // The texts are filled before the panel is activated, so it does not appear with old ones.
  if (shareNameText) {
    shareNameText->text = gameName;
  }
  if (shareLinkText) {
    shareLinkText->text = gameURL;
  }
  if (sharePanel) {
    sharePanel->SetActive(true);
  }
}

// Copies whatever Start stored, which is an empty text when the bridge refused the link.
void SocialNetworks::CopyLink() { GetEngine().GetApplication().SetClipboardText(gameURL); }

void SocialNetworks::CloseSharePanel() {
  if (sharePanel) {
    sharePanel->SetActive(false);
  }
}
